#include "engine/archive_merge.h"

#include <windows.h>

#include "blocks/file_utils.h"
#include "blocks/mapped_file.h"
#include "core_commands.h"
#include "engine/part_files.h"
#include "engine/side_file.h"

namespace {

// Another program has the file open: it cannot be opened without sharing.
bool OpenInAnotherProgram(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The whole archive takes the save path's place. A file there that cannot be replaced stays, and the
// archive stays beside it; the box says where, and why. A read-only file is never replaced, whatever
// the file system would allow.
bool ReplaceSavePath(const std::string& side, const std::string& savePath, DownloadSurface& surface) {
  const DWORD attributes = GetFileAttributesA(savePath.c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (!readOnly && MoveFileExA(side.c_str(), savePath.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  const char* why = readOnly                           ? "保存文件是只读文件，无法替换。"
                    : OpenInAnotherProgram(savePath) ? "保存文件正被其他程序使用，无法替换。"
                                                     : "无法替换保存文件。";
  surface.ShowMessage(std::string(why) + "下载的完整文件已保存为：" + side, DownloadSurface::kButtonsOk, nullptr);
  return false;
}

}  // namespace

bool ArchiveMerge::RefuseFolderAt(const std::string& savePath, DownloadSurface& surface) {
  if (!DirectoryExists(savePath)) return false;
  surface.ShowMessage("保存路径是一个文件夹，无法整合文件。", DownloadSurface::kButtonsOk, nullptr);
  return true;
}

ArchiveMerge::Outcome ArchiveMerge::Run(const std::vector<Part>& parts, const std::string& savePath,
                                        DownloadSurface& surface) {
  // Every part file must be there with its full length before anything is used up.
  int64_t total = 0;
  for (const Part& part : parts) {
    if (FileLength(part.file) != part.length) {
      surface.ShowMessage("缺少临时文件，无法整合文件。", DownloadSurface::kButtonsOk, nullptr);
      return Outcome::kPartMissing;
    }
    total += part.length;
  }
  // One made since the run began: said before any part is used up.
  if (RefuseFolderAt(savePath, surface)) return Outcome::kSavePathIsFolder;

  bool noRoom = false;
  handle_ = CreateSideFile(savePath, side_, noRoom);
  bool ok = handle_ != 0;
  for (size_t i = 0; ok && i < parts.size(); ++i) {
    ok = AppendFileTo(handle_, parts[i].file, &noRoom);
    if (ok) program_host::DeleteNamedFile(parts[i].file);
    surface.ProcessMessages();
  }
  if (handle_) MappedFileClose(handle_);
  handle_ = 0;
  ok = ok && FileLength(side_) == total;
  // From here on the side file is either whole or gone: nothing is left for the end of the process.
  const std::string side = side_;
  side_.clear();
  if (ok) return ReplaceSavePath(side, savePath, surface) ? Outcome::kMerged : Outcome::kFailed;

  if (!side.empty()) program_host::DeleteNamedFile(side);
  // Only a write that the disk had no room for is a full disk.
  surface.ShowMessage(noRoom ? "磁盘空间不足，无法整合文件。" : "无法写入保存文件，无法整合文件。",
                      DownloadSurface::kButtonsOk, nullptr);
  return Outcome::kFailed;
}

void ArchiveMerge::RemoveUnfinished() {
  if (handle_) MappedFileClose(handle_);
  handle_ = 0;
  if (!side_.empty()) program_host::DeleteNamedFile(side_);
  side_.clear();
}
