/*
 * Chooses the failure label by whether the path is a directory.
 */
#include "engine/save_failure.h"

#include "blocks/file_utils.h"

std::string SaveFailureText(const std::string& savePath) {
  if (DirectoryExists(savePath)) return "下载失败：保存路径是一个文件夹";
  return "下载失败";
}
