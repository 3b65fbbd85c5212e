// The download engine on a D: of a few MiB that fills while the pieces are written, while a part is
// assembled and while the parts are merged, or that can make no more files: no crash, a failed part
// is retried and a failed merge says why, the file at the save path stays until a whole archive
// replaces it (a whole archive that cannot replace it stays beside it), and once room is made the
// archive is whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "engine/download_engine.h"
#include "engine/part_files.h"
#include "engine/part_table.h"
#include "engine/progress_text.h"
#include "download_fixture.h"
#include "support/small_file_system.h"
#include "test_files.h"

namespace {

using test_support::FillEntries;
using test_support::FillLeaving;

const char kSavePath[] = "D:\\下载测试\\满盘.zip";
const char kFiller[] = "D:\\filler.bin";
const char kFillerEntries[] = "D:\\entry-";
const char kRetryQuestion[] = "部分数据下载失败，是否重试？选择【否】将删除已下载数据";
const char kKept[] = "keep me";
constexpr int64_t kSize = 8 * 1048576 + 4321;  // parts of 524560 bytes, the last of 524529
constexpr int64_t kDriveBytes = 3 * kSize;
// Room for every directory and file of a run at once, with some to spare; a test uses up the rest
// in a moment.
constexpr int kDriveEntries = 100;

std::string Root(const std::string& rest) { return std::string(DownloadEngine::kTempRoot) + rest; }

std::string FaultUrl(const std::string& path) { return "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + path; }

class DownloadDiskTest : public DownloadFixture {
 protected:
  DownloadDiskTest() : DownloadFixture("TEST_FAULT_PORT", kSavePath) { split.Rebuild(16), split.Split(kSize); }
  void SetUp() override {
    ASSERT_FALSE(Env("TEST_DRIVE_D").empty()) << "TEST_DRIVE_D is not set: the test runs through scripts/wine-run.sh";
    drive = std::make_unique<test_support::SmallFileSystem>(Env("TEST_DRIVE_D"), kDriveBytes, kDriveEntries);
    ASSERT_TRUE(drive->Mounted()) << "no small file system on D: (the tests run as root)";
    DownloadFixture::SetUp();
    WriteWholeFileForTest(kSavePath, kKept);
  }
  void TearDown() override {
    DownloadFixture::TearDown();
    drive.reset();
  }
  // The save path holds what was there before the run, and nothing lies beside it.
  void ExpectSavePathUntouched() {
    EXPECT_EQ(ReadWholeFileForTest(kSavePath), kKept);
    EXPECT_EQ(FileLength(std::string(kSavePath) + ".temp"), -1);
  }
  void ExpectWholeArchive() {
    EXPECT_EQ(CompareWithFixture(kSavePath, kSize), "");
    EXPECT_EQ(surface.LastLabel(), "下载完成！");
    EXPECT_EQ(FileLength(std::string(kSavePath) + ".temp"), -1);
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));
  }

  PartTable split;
  std::unique_ptr<test_support::SmallFileSystem> drive;
};

// The disk fills while the parts are written (room for half of them from the start), while the last
// part is assembled (its answer comes last, and the disk is filled once its piece is written), or
// can make no more files from the start, so that no part has a directory, a piece or a resume file:
// the parts that fail are asked about, and Yes, once room is made, ends with the whole archive,
// counted once.
TEST_F(DownloadDiskTest, APartThatFindsTheDiskFullIsRetried) {
  const int64_t last = split[16].Length();
  const std::string lastPiece = Root("16\\1.temp");
  auto atTheStart = [](const std::string& label) { return label.rfind("- 正在下载:0MB/", 0) == 0; };
  int entries = 0;
  const struct {
    const char* name;
    std::string path;
    std::function<bool(const std::string&)> fillNow;  // asked at every label until the disk is filled
    std::function<bool()> fill;
  } cases[] = {
      {"pieces", "/file", atTheStart, [] { return FillLeaving(kFiller, kSize / 2); }},
      {"assembly", "/bad-part/slow/2/" + std::to_string(split[16].start),
       [&](const std::string&) { return FileLength(lastPiece) == last; },
       [&] { return FillLeaving(kFiller, last / 2); }},
      {"files", "/file", atTheStart, [&] { return (entries = FillEntries(kFillerEntries)) > 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string served = ServeFixture(std::string("disk-") + c.name + ".bin", kSize);
    surface.messages.clear();
    surface.labels.clear();
    // Labels come on the workers too, one at a time.
    std::atomic<int> filled{0};  // 1 filled, -1 could not fill
    surface.onLabel = [&](const std::string& label) {
      if (filled == 0 && c.fillNow(label)) filled = c.fill() ? 1 : -1;
    };
    surface.answer = [&](const RecordingSurface::Message&) {
      ExpectSavePathUntouched();
      DeleteFileA(kFiller);
      for (int i = 0; i < entries; ++i) DeleteFileA((kFillerEntries + std::to_string(i)).c_str());
      entries = 0;
      return DownloadSurface::kAnswerYes;
    };
    Run(FaultUrl(c.path + served));
    EXPECT_EQ(filled, 1);
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, kRetryQuestion);
    ExpectWholeArchive();
    ASSERT_GE(surface.labels.size(), 3u);
    EXPECT_EQ(surface.labels[surface.labels.size() - 3], ProgressText(kSize, kSize, 100));
    WriteWholeFileForTest(kSavePath, kKept);
  }
}

// A merge that cannot be completed, for want of room (the disk filled as the merge begins) or because
// a part file cannot be read (open in another program while little room is left), says why, a full
// disk only when a write found no room, and ends in failure with the save path as it was; a new run,
// once the cause is gone, gives the whole archive.
TEST_F(DownloadDiskTest, AMergeThatCannotBeCompletedLeavesTheSavePathAsItWas) {
  HANDLE held = INVALID_HANDLE_VALUE;
  const std::string part9 = Root("9.temp");
  const struct {
    const char* name;
    std::function<void()> spoil;  // as the merge begins
    std::function<void()> mend;   // when the box is up
    const char* message;
  } cases[] = {
      {"disk full", [&] { ASSERT_TRUE(FillLeaving(kFiller, split[1].Length() / 2)); },
       [] { DeleteFileA(kFiller); }, "磁盘空间不足，无法整合文件。"},
      {"part file open",
       [&] {
         ASSERT_TRUE(FillLeaving(kFiller, 2 * split[1].Length()));
         held = CreateFileA(part9.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
       },
       [&] {
         CloseHandle(held);
         DeleteFileA(kFiller);
       },
       "无法写入保存文件，无法整合文件。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = FaultUrl("/file" + ServeFixture(std::string("disk-merge-") + c.name + ".bin", kSize));
    surface.messages.clear();
    surface.revealed.clear();
    surface.onLabel = [&](const std::string& label) {
      if (label == "下载完毕，开始整合文件") c.spoil();
    };
    surface.answer = [&](const RecordingSurface::Message&) {
      c.mend();
      return DownloadSurface::kAnswerYes;
    };
    Run(url);
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, c.message);
    EXPECT_EQ(surface.messages[0].title, "(default)");
    EXPECT_EQ(surface.LastLabel(), "下载失败");
    EXPECT_TRUE(surface.revealed.empty());
    ExpectSavePathUntouched();
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot)) << "the parts are given back to the disk";

    surface.onLabel = [](const std::string&) {};
    Run(url);
    ExpectWholeArchive();
    WriteWholeFileForTest(kSavePath, kKept);
  }
}

// A whole archive that cannot take the place of the file at the save path (open in another program
// without delete sharing, or read-only) stays beside it under its side name, however little room is
// left, and the box says where and why; the file at the save path stays as it was. A new run, once
// the file is free, replaces it and leaves nothing beside it.
TEST_F(DownloadDiskTest, AWholeArchiveThatCannotReplaceTheSavePathIsKeptBesideIt) {
  const std::string side = std::string(kSavePath) + ".temp";
  HANDLE held = INVALID_HANDLE_VALUE;
  const struct {
    const char* name;
    std::function<void()> protect;  // as the merge begins
    std::function<void()> release;
    const char* why;
  } cases[] = {
      {"open in another program",
       [&] { held = CreateFileA(kSavePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr); },
       [&] { CloseHandle(held); }, "保存文件正被其他程序使用，无法替换。"},
      {"read-only", [] { SetFileAttributesA(kSavePath, FILE_ATTRIBUTE_READONLY); },
       [] { SetFileAttributesA(kSavePath, FILE_ATTRIBUTE_NORMAL); }, "保存文件是只读文件，无法替换。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = FaultUrl("/file" + ServeFixture(std::string("disk-kept-") + c.name + ".bin", kSize));
    surface.messages.clear();
    surface.revealed.clear();
    surface.onLabel = [&](const std::string& label) {
      if (label != "下载完毕，开始整合文件") return;
      ASSERT_TRUE(FillLeaving(kFiller, 2 * split[1].Length()));
      c.protect();
    };
    Run(url);
    c.release();
    DeleteFileA(kFiller);
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, c.why + std::string("下载的完整文件已保存为：") + side);
    EXPECT_EQ(surface.LastLabel(), "下载失败");
    EXPECT_TRUE(surface.revealed.empty());
    EXPECT_EQ(ReadWholeFileForTest(kSavePath), kKept);
    EXPECT_EQ(CompareWithFixture(side, kSize), "");
    EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));

    surface.onLabel = [](const std::string&) {};
    Run(url);
    ExpectWholeArchive();
    WriteWholeFileForTest(kSavePath, kKept);
  }
}

}  // namespace
