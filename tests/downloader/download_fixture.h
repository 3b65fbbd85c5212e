#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "blocks/file_utils.h"
#include "engine/download_engine.h"
#include "recording_surface.h"
#include "test_files.h"

// A download engine over a recording surface, saving to `savePath` in a folder that exists, once the
// server named by the environment variable `serverPort` is running.
class DownloadFixture : public ::testing::Test {
 protected:
  DownloadFixture(const char* serverPort, const char* savePath) : serverPort_(serverPort), savePath_(savePath) {}
  void SetUp() override {
    ASSERT_FALSE(Env(serverPort_).empty()) << serverPort_ << " is not set: the server is not running";
    EnsureDirectoryTree("D:\\下载测试\\");
    DeleteFileA(savePath_);
    surface.savePathBox = savePath_;
  }
  void TearDown() override { RemoveServedFixtures(); }
  void Run(const std::string& url) { engine.RunDownload(url, savePath_); }

  RecordingSurface surface;
  DownloadEngine engine{ProcessDownloadContext(), surface};

 private:
  const char* serverPort_;
  const char* savePath_;
};
