// The download engine against nginx on loopback: every byte lands once and in place, and the
// requests are exactly the ranges of the split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "engine/download_engine.h"
#include "engine/part_files.h"
#include "engine/part_table.h"
#include "blocks/file_utils.h"
#include "download_fixture.h"
#include "recording_surface.h"
#include "test_files.h"

namespace {

const char kSavePath[] = "D:\\下载测试\\Orvane安全.zip";

// The names in a folder.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

class DownloadEngineTest : public DownloadFixture {
 protected:
  DownloadEngineTest() : DownloadFixture("TEST_HTTP_PORT", kSavePath) {}
};

// The Range headers a download of `total` bytes must send: the probe, then each part's
// sub-requests of at most 1048577 bytes.
std::vector<std::string> ExpectedRanges(int64_t total) {
  std::vector<std::string> ranges{"bytes=0-0"};
  PartTable table;
  table.Rebuild(16);
  for (int n = 1, made = table.Split(total); n <= made; ++n) {
    for (int64_t s = table[n].start; s <= table[n].end; s += 1048577) {
      ranges.push_back("bytes=" + std::to_string(s) + "-" + std::to_string(std::min(s + 1048576, table[n].end)));
    }
  }
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

TEST_F(DownloadEngineTest, DownloadsFilesOfEverySizeByteForByte) {
  const int64_t sizes[] = {1, 15, 16, 255, 256, 1000, 16777232, 200 * 1048576 + 4321};
  for (int64_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string urlPath = ServeFixture("engine-" + std::to_string(size) + ".bin", size);
    surface.labels.clear();
    surface.barHistory.clear();
    Run(NginxUrl(urlPath));
    EXPECT_EQ(CompareWithFixture(kSavePath, size), "");
    ASSERT_FALSE(surface.labels.empty());
    EXPECT_EQ(surface.LastLabel(), "下载完成！");
    EXPECT_EQ(surface.bar, 100);
    // The bar is written only when its value changes, however many sub-requests a percent takes.
    EXPECT_TRUE(std::adjacent_find(surface.barHistory.begin(), surface.barHistory.end(),
                                   std::greater_equal<int>()) == surface.barHistory.end());
    EXPECT_TRUE(surface.messages.empty());
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));
    std::vector<std::string> logged = LoggedRanges(urlPath);
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, ExpectedRanges(size));
  }
  ASSERT_EQ(surface.revealed.size(), std::size(sizes));
  EXPECT_EQ(surface.revealed.back(), kSavePath);
}

TEST_F(DownloadEngineTest, ProgressStartsAtZeroAndCountsEveryByteOnce) {
  const int64_t size = 3 * 1048576;
  Run(NginxUrl(ServeFixture("engine-progress.bin", size)));
  ASSERT_GE(surface.labels.size(), 4u);
  EXPECT_EQ(surface.labels.front(), "- 正在下载:0MB/3MB  进度:0%");
  EXPECT_EQ(surface.labels[surface.labels.size() - 3], "- 正在下载:3MB/3MB  进度:100%");
  EXPECT_EQ(surface.labels[surface.labels.size() - 2], "下载完毕，开始整合文件");
  EXPECT_TRUE(std::is_sorted(surface.barHistory.begin(), surface.barHistory.end()));
}

// 84 bytes make 14 parts of 6 bytes, each 7.142857 % of the file: the bar and the label's percentage
// take every value rounded to the nearest whole number (28.57 % as 29), never cut off.
TEST_F(DownloadEngineTest, TheBarAndTheLabelShowTheRoundedPercentage) {
  Run(NginxUrl(ServeFixture("engine-rounding.bin", 84)));
  const std::vector<int> rounded = {0, 7, 14, 21, 29, 36, 43, 50, 57, 64, 71, 79, 86, 93, 100};
  EXPECT_EQ(surface.barHistory, rounded);
  const char kPercent[] = "进度:";
  std::vector<int> shown;
  for (const std::string& label : surface.labels) {
    const size_t at = label.find(kPercent);
    if (at != std::string::npos) shown.push_back(std::atoi(label.c_str() + at + sizeof kPercent - 1));
  }
  EXPECT_EQ(shown, rounded);
}

// A part whose piece or part file cannot be written is a failed part: its data stays, Yes goes on from
// its resume file to a whole archive and No removes everything.
TEST_F(DownloadEngineTest, APartThatCannotBeWrittenOrAssembledIsRetriedNotLost) {
  const int64_t size = 100000;
  const std::string url = NginxUrl(ServeFixture("engine-blocked.bin", size));
  const struct {
    const char* blocked;  // made a directory once the run has started
    int answer;
  } cases[] = {
      {"3.temp", DownloadSurface::kAnswerYes}, {"3\\1.temp", DownloadSurface::kAnswerYes},
      {"3.temp", 0}, {"3\\1.temp", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.blocked) + (c.answer ? " Yes" : " No"));
    const std::string blocker = std::string(DownloadEngine::kTempRoot) + c.blocked;
    DeleteFileA(kSavePath);
    surface.messages.clear();
    surface.onLabel = [&](const std::string& label) {
      if (label.rfind("- 正在下载:0MB/", 0) == 0) EnsureDirectoryTree(blocker + "\\");
    };
    surface.answer = [&](const RecordingSurface::Message&) {
      RemoveDirectoryA(blocker.c_str());
      return c.answer;
    };
    Run(url);
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, "部分数据下载失败，是否重试？选择【否】将删除已下载数据");
    if (c.answer) {
      EXPECT_EQ(CompareWithFixture(kSavePath, size), "");
      EXPECT_EQ(surface.LastLabel(), "下载完成！");
    } else {
      EXPECT_FALSE(FileExists(kSavePath));
      EXPECT_EQ(surface.LastLabel(), "下载失败");
    }
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));
  }
}

// A piece that was written but is gone, cut short or held open by someone else when its part is
// assembled fails the part: Yes fetches the part again or joins its pieces again, and the archive is
// whole and counted once.
TEST_F(DownloadEngineTest, APieceSpoiledBeforeItsPartIsAssembledFailsThePart) {
  const int64_t size = 1048576;  // parts of 65537 bytes, one sub-request and one piece each
  const std::string url = NginxUrl(ServeFixture("engine-spoiled.bin", size));
  const std::string piece = std::string(DownloadEngine::kTempRoot) + "3\\1.temp";
  HANDLE held = INVALID_HANDLE_VALUE;
  const struct {
    const char* name;
    std::function<bool()> spoil;  // false while the writer still has the piece open
  } cases[] = {
      {"gone", [&] { return DeleteFileA(piece.c_str()) != 0; }},
      {"cut short",
       [&] {
         HANDLE file = CreateFileA(piece.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         if (file == INVALID_HANDLE_VALUE) return false;
         SetFilePointer(file, 100, nullptr, FILE_BEGIN);
         SetEndOfFile(file);
         CloseHandle(file);
         return true;
       }},
      {"held open",
       [&] {
         held = CreateFileA(piece.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         return held != INVALID_HANDLE_VALUE;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(kSavePath);
    surface.messages.clear();
    surface.labels.clear();
    // Part 3 labels its last sub-request after writing its piece and before assembling it; labels
    // come one at a time, on the workers too.
    bool spoiled = false;
    surface.onLabel = [&](const std::string&) {
      if (!spoiled && FileLength(piece) == 65537) spoiled = c.spoil();
    };
    surface.answer = [&](const RecordingSurface::Message&) {
      if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
      return surface.messages.size() == 1 ? DownloadSurface::kAnswerYes : 0;  // Yes once, then No
    };
    Run(url);
    EXPECT_TRUE(spoiled);
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, "部分数据下载失败，是否重试？选择【否】将删除已下载数据");
    EXPECT_EQ(CompareWithFixture(kSavePath, size), "");
    EXPECT_EQ(surface.LastLabel(), "下载完成！");
    ASSERT_GE(surface.labels.size(), 3u);
    EXPECT_EQ(surface.labels[surface.labels.size() - 3], "- 正在下载:1MB/1MB  进度:100%");
  }
}

TEST_F(DownloadEngineTest, LeftoversOfAnInterruptedRunAreNeverMerged) {
  // An earlier run of a file of this size left its part files, of the right lengths but stale bytes,
  // and a resume file behind.
  const int64_t size = 100000;
  const std::string url = NginxUrl(ServeFixture("engine-after-leftovers.bin", size));
  PartTable table;
  table.Rebuild(16);
  for (int n = 1, made = table.Split(size); n <= made; ++n) {
    WriteWholeFileForTest(std::string(DownloadEngine::kTempRoot) + std::to_string(n) + ".temp",
                          std::string(static_cast<size_t>(table[n].Length()), 'x'));
  }
  EnsureDirectoryTree(std::string(DownloadEngine::kTempRoot) + "12\\");
  WriteWholeFileForTest(std::string(DownloadEngine::kTempRoot) + "12\\retry.ini", "[retry]\r\nstart=0\r\n");
  // This run cannot assemble part 3 until the question: its part file is held open by someone else.
  const std::string part3 = std::string(DownloadEngine::kTempRoot) + "3.temp";
  HANDLE held = INVALID_HANDLE_VALUE;
  auto release = [&] {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  };
  surface.onLabel = [&](const std::string& label) {
    if (label.rfind("- 正在下载:0MB/", 0) == 0)
      held = CreateFileA(part3.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (label == "下载完毕，开始整合文件") release();
  };
  surface.answer = [&](const RecordingSurface::Message&) {
    release();
    return DownloadSurface::kAnswerYes;
  };
  Run(url);
  release();
  EXPECT_EQ(CompareWithFixture(kSavePath, size), "");
  EXPECT_EQ(surface.LastLabel(), "下载完成！");
}

// The merge checks every part file before it empties the save path, and the parts that made no
// archive are removed.
TEST_F(DownloadEngineTest, AMissingOrShortPartFileStopsTheMergeBeforeTheSavePathIsTouched) {
  const std::string url = NginxUrl(ServeFixture("engine-merge.bin", 100000));
  const std::string part3 = std::string(DownloadEngine::kTempRoot) + "3.temp";
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [&] { DeleteFileA(part3.c_str()); }},
      {"short", [&] { WriteWholeFileForTest(part3, "short"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFileForTest(kSavePath, "keep me");
    surface.messages.clear();
    surface.onLabel = [&](const std::string& label) {
      if (label == "下载完毕，开始整合文件") c.spoil();
    };
    Run(url);
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, "缺少临时文件，无法整合文件。");
    EXPECT_EQ(surface.messages[0].title, "(default)");
    EXPECT_EQ(surface.LastLabel(), "下载失败");
    EXPECT_EQ(ReadWholeFileForTest(kSavePath), "keep me");
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));
    EXPECT_TRUE(surface.revealed.empty());
  }
}

// A directory standing at the save path cannot become the archive: the run ends saying so, at once
// when it stands there at the start and at the merge when it was made meanwhile; nothing of the
// download is left, and the directory keeps what it holds.
TEST_F(DownloadEngineTest, ADirectoryAtTheSavePathEndsTheRunSayingWhy) {
  const std::string inside = std::string(kSavePath) + "\\inside.txt";
  auto makeDirectory = [&] {
    EnsureDirectoryTree(std::string(kSavePath) + "\\");
    WriteWholeFileForTest(inside, "keep me");
  };
  const struct {
    const char* name;
    const char* madeAt;  // the label at which the directory is made; null: before the run
  } cases[] = {{"before the run", nullptr}, {"before the merge", "下载完毕，开始整合文件"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string urlPath =
        ServeFixture(std::string("engine-directory-") + (c.madeAt ? "late" : "early") + ".bin", 5000);
    surface.messages.clear();
    surface.labels.clear();
    DeleteDirectoryTree(DownloadEngine::kTempRoot);  // so that whatever the run leaves shows
    surface.onLabel = [&](const std::string& label) {
      if (c.madeAt && label == c.madeAt) makeDirectory();
    };
    if (!c.madeAt) makeDirectory();
    Run(NginxUrl(urlPath));
    EXPECT_EQ(surface.LastLabel(), "下载失败：保存路径是一个文件夹");
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, "保存路径是一个文件夹，无法整合文件。");
    EXPECT_EQ(surface.messages[0].title, "(default)");
    EXPECT_TRUE(surface.revealed.empty());
    EXPECT_EQ(ReadWholeFileForTest(inside), "keep me");
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));
    EXPECT_EQ(LoggedRanges(urlPath).empty(), c.madeAt == nullptr) << "requests made";
    DeleteDirectoryTree(kSavePath);
  }
}

// What stands at the merge's own name beside the save path costs the download nothing: a file an
// earlier merge left goes, a folder or a read-only file is someone else's and stays as it was while
// the merge takes another name. The saved archive is an ordinary file, and nothing else is left.
TEST_F(DownloadEngineTest, WhatStandsAtTheSideNameCostsNothing) {
  const std::string folder = "D:\\下载测试\\旁边\\";
  const std::string savePath = folder + "Orvane安全.zip";
  const std::string side = savePath + ".temp";
  const std::string url = NginxUrl(ServeFixture("engine-side.bin", 100000));
  const struct {
    const char* name;
    std::function<void()> place;
    std::string kept;  // a file of what stays, holding "keep me"; empty when nothing does
  } cases[] = {
      {"an earlier merge's file", [&] { WriteWholeFileForTest(side, "stale"); }, ""},
      {"a folder",
       [&] {
         EnsureDirectoryTree(side + "\\");
         WriteWholeFileForTest(side + "\\inside.txt", "keep me");
       },
       side + "\\inside.txt"},
      {"a read-only file",
       [&] {
         WriteWholeFileForTest(side, "keep me");
         SetFileAttributesA(side.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       side},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteDirectoryTree(folder);
    EnsureDirectoryTree(folder);
    c.place();
    surface.messages.clear();
    engine.RunDownload(url, savePath);
    EXPECT_TRUE(surface.messages.empty());
    EXPECT_EQ(surface.LastLabel(), "下载完成！");
    EXPECT_EQ(CompareWithFixture(savePath, 100000), "");
    EXPECT_EQ(GetFileAttributesA(savePath.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    std::vector<std::string> left = {"Orvane安全.zip"};
    if (!c.kept.empty()) left.push_back("Orvane安全.zip.temp");
    EXPECT_EQ(Entries(folder), left);
    if (!c.kept.empty()) {
      EXPECT_EQ(ReadWholeFileForTest(c.kept), "keep me");
    }
  }
  DeleteDirectoryTree(folder);
}

// A save path as long as the system takes (259 characters) is saved, its name's last characters
// Chinese, so that a name beside it has to be cut between double-byte characters.
TEST_F(DownloadEngineTest, ASavePathOfUpTo259CharactersIsSaved) {
  const std::string folder = "D:\\下载测试\\" + std::string(120, 'd') + "\\";
  const std::string url = NginxUrl(ServeFixture("engine-long.bin", 100000));
  for (int length : {255, 259}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 137, 'a') + "长名字的存档文件";
    const std::string savePath = folder + name;
    ASSERT_EQ(MultiByteToWideChar(936, 0, savePath.c_str(), -1, nullptr, 0), length + 1);
    DeleteDirectoryTree(folder);
    EnsureDirectoryTree(folder);
    surface.messages.clear();
    engine.RunDownload(url, savePath);
    EXPECT_TRUE(surface.messages.empty());
    EXPECT_EQ(CompareWithFixture(savePath, 100000), "");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{name});
  }
  DeleteDirectoryTree(folder);
}

TEST_F(DownloadEngineTest, ARunAskedForDuringARunIsRefused) {
  const std::string first = NginxUrl(ServeFixture("engine-first.bin", 5000));
  const std::string second = NginxUrl(ServeFixture("engine-second.bin", 7000));
  size_t labelsBefore = 0, labelsAfter = 0;
  surface.onLabel = [&](const std::string& label) {
    if (label != "下载完毕，开始整合文件") return;
    labelsBefore = surface.labels.size();
    engine.RunDownload(second, kSavePath);
    labelsAfter = surface.labels.size();
  };
  Run(first);
  EXPECT_EQ(labelsAfter, labelsBefore);
  EXPECT_EQ(CompareWithFixture(kSavePath, 5000), "");
  EXPECT_TRUE(LoggedRanges(second.substr(second.rfind('/'))).empty());
}

TEST_F(DownloadEngineTest, AnUnreachableServerGivesTheSizeMessageAndLeavesTheSavePath) {
  WriteWholeFileForTest(kSavePath, "keep me");
  Run("http://127.0.0.1:1/nothing.bin");
  ASSERT_EQ(surface.messages.size(), 1u);
  EXPECT_EQ(surface.messages[0].text, "无法得到下载文件大小，取消下载");
  EXPECT_EQ(surface.messages[0].title, "错误");
  EXPECT_TRUE(surface.labels.empty());
  EXPECT_EQ(surface.bar, -1);
  EXPECT_EQ(ReadWholeFileForTest(kSavePath), "keep me");
}

TEST_F(DownloadEngineTest, AMissingFileGivesTheSizeMessage) {
  Run(NginxUrl("/no-such-file.bin"));
  ASSERT_EQ(surface.messages.size(), 1u);
  EXPECT_EQ(surface.messages[0].text, "无法得到下载文件大小，取消下载");
}

}  // namespace
