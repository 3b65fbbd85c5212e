// The download engine against the fault server: failed parts leave exact resume files, Yes resumes
// them to a correct archive, No removes everything, and answers that are not the asked range never
// become archive data.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "engine/download_engine.h"
#include "blocks/file_utils.h"
#include "download_fixture.h"
#include "recording_surface.h"
#include "test_files.h"

namespace {

const char kSavePath[] = "D:\\下载测试\\故障.zip";
const char kRetryQuestion[] = "部分数据下载失败，是否重试？选择【否】将删除已下载数据";

std::string FaultUrl(const std::string& path) { return "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + path; }

std::string Root(const std::string& rest) { return std::string(DownloadEngine::kTempRoot) + rest; }

std::string IniValue(const std::string& file, const char* key) {
  char text[64] = {};
  GetPrivateProfileStringA("retry", key, "", text, sizeof text, file.c_str());
  return text;
}

class DownloadFaultsTest : public DownloadFixture {
 protected:
  DownloadFaultsTest() : DownloadFixture("TEST_FAULT_PORT", kSavePath) {}
};

struct ResumeCase {
  const char* name;
  int64_t size;
  int64_t failingStart;  // the sub-request that fails once starts here
  int part;
  const char* start;
  const char* end;
  const char* seq;
  int64_t pieceLength;  // of piece 1 while the part waits, 0 for none
};

TEST_F(DownloadFaultsTest, AFailedPartLeavesItsResumeFileAndYesResumesExactly) {
  const ResumeCase cases[] = {
      // first sub-request of part 3: parts of 131073 bytes, one sub-request each
      {"first-request", 2 * 1048576, 2 * 131073, 3, "262146", "393218", "0", 0},
      // part 1 holds 4194305 bytes: the 3rd sub-request fails with two in the buffer, so the part
      // resumes at its first byte, with a first sub-request as long as the failed one
      {"buffer-held", 64 * 1048576, 2 * 1048577, 1, "0", "1048576", "0", 0},
      // part 1 holds 11796481 bytes: the 11th sub-request fails after piece 1 (10 sub-requests)
      {"after-a-piece", 180 * 1048576, 10485770, 1, "10485770", "11534346", "1", 10485770},
      // the last part, 16, of the file of the first case: 131057 bytes up to the file's last byte
      {"last-part", 2 * 1048576, 15 * 131073, 16, "1966095", "2097151", "0", 0},
      // 100 bytes make 15 parts of 7 bytes, the last one of 2
      {"last-of-15-parts", 100, 98, 15, "98", "99", "0", 0},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string served = ServeFixture(std::string("faults-") + c.name + ".bin", c.size);
    std::string seenStart, seenEnd, seenSeq;
    int64_t seenPiece = -1;
    bool otherResumeFiles = false;
    surface.messages.clear();
    surface.answer = [&](const RecordingSurface::Message&) {
      const std::string partDir = Root(std::to_string(c.part) + "\\");
      seenStart = IniValue(partDir + "retry.ini", "start");
      seenEnd = IniValue(partDir + "retry.ini", "end");
      seenSeq = IniValue(partDir + "retry.ini", "seq");
      WIN32_FILE_ATTRIBUTE_DATA data = {};
      seenPiece = GetFileAttributesExA((partDir + "1.temp").c_str(), GetFileExInfoStandard, &data)
                      ? data.nFileSizeLow : 0;
      for (int n = 1; n <= 16; ++n) {
        if (n != c.part && FileExists(Root(std::to_string(n) + "\\retry.ini"))) otherResumeFiles = true;
      }
      return DownloadSurface::kAnswerYes;
    };
    Run(FaultUrl("/fail-once-at/" + std::to_string(c.failingStart) + served));
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, kRetryQuestion);
    EXPECT_EQ(surface.messages[0].title, "警告");
    EXPECT_EQ(seenStart, c.start);
    EXPECT_EQ(seenEnd, c.end);
    EXPECT_EQ(seenSeq, c.seq);
    EXPECT_EQ(seenPiece, c.pieceLength);
    EXPECT_FALSE(otherResumeFiles);
    EXPECT_EQ(CompareWithFixture(kSavePath, c.size), "");
    EXPECT_EQ(surface.LastLabel(), "下载完成！");
    EXPECT_EQ(surface.bar, 100);
  }
}

TEST_F(DownloadFaultsTest, NoRemovesTheTemporaryRootAndEndsInFailure) {
  const std::string served = ServeFixture("faults-always.bin", 100000);
  WriteWholeFileForTest(kSavePath, "keep me");
  int asked = 0;
  surface.answer = [&](const RecordingSurface::Message&) {
    ++asked;
    return asked == 1 ? DownloadSurface::kAnswerYes : 0;  // Yes once, then No
  };
  Run(FaultUrl("/fail-always-at/6251" + served));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(surface.LastLabel(), "下载失败");
  EXPECT_FALSE(DirectoryExists(DownloadEngine::kTempRoot));
  EXPECT_EQ(ReadWholeFileForTest(kSavePath), "keep me");
}

// Answers that are not exactly the range asked for fail the part instead of becoming data.
TEST_F(DownloadFaultsTest, AnAnswerThatIsNotTheAskedRangeFailsThePart) {
  const std::string served = ServeFixture("faults-bad.bin", 100000);
  const char* faults[] = {"short", "long", "whole", "wrong-range", "status-200", "drop"};
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    WriteWholeFileForTest(kSavePath, "keep me");
    surface.messages.clear();
    surface.labels.clear();
    surface.answer = [](const RecordingSurface::Message&) { return 0; };  // No
    Run(FaultUrl(std::string("/bad-part/") + fault + "/6251" + served));
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, kRetryQuestion);
    EXPECT_EQ(surface.LastLabel(), "下载失败");
    EXPECT_EQ(ReadWholeFileForTest(kSavePath), "keep me");
  }
}

TEST_F(DownloadFaultsTest, AServerIgnoringRangeGivesTheSizeMessage) {
  const std::string served = ServeFixture("faults-norange.bin", 5000);
  WriteWholeFileForTest(kSavePath, "keep me");
  Run(FaultUrl("/ignore-range" + served));
  ASSERT_EQ(surface.messages.size(), 1u);
  EXPECT_EQ(surface.messages[0].text, "无法得到下载文件大小，取消下载");
  EXPECT_EQ(surface.messages[0].title, "错误");
  EXPECT_EQ(ReadWholeFileForTest(kSavePath), "keep me");
}

TEST_F(DownloadFaultsTest, AProbeWithoutAPositiveTotalGivesTheSizeMessage) {
  const char* totals[] = {"0", "*", "12x", "-5", ""};
  for (const char* total : totals) {
    SCOPED_TRACE(total);
    surface.messages.clear();
    Run(FaultUrl(std::string("/probe-total/") + total + "/x.bin"));
    ASSERT_EQ(surface.messages.size(), 1u);
    EXPECT_EQ(surface.messages[0].text, "无法得到下载文件大小，取消下载");
  }
}

// The fault server's log of the requests made under "/log/<key>/": a test that gives a key of its
// own reads none of the requests of the other test programs running at the same time.
std::string FaultLogOf(const std::string& key) {
  const std::string mainLog = Env("TEST_FAULT_LOG");
  return WinePath(mainLog.substr(0, mainLog.rfind('/') + 1) + "requests-" + key + ".log");
}

// The Range headers logged under `key` from line `from` on.
std::vector<std::string> LoggedFaultRanges(const std::string& key, size_t from) {
  std::ifstream log(FaultLogOf(key));
  std::vector<std::string> ranges;
  size_t line = 0;
  for (std::string text; std::getline(log, text); ++line) {
    if (line >= from) ranges.push_back(text.substr(text.find(" | ") + 3));
  }
  return ranges;
}

TEST_F(DownloadFaultsTest, YesResubmitsOnlyTheFailedParts) {
  // Parts of 6251 bytes: parts 3 and 9 fail once, the others finish at the first attempt.
  const std::string served = ServeFixture("faults-two.bin", 100000);
  const std::string key = "yes-resubmits-" + std::to_string(GetCurrentProcessId());
  size_t logged = 0;
  surface.answer = [&](const RecordingSurface::Message&) {
    logged = LoggedFaultRanges(key, 0).size();
    return DownloadSurface::kAnswerYes;
  };
  Run(FaultUrl("/log/" + key + "/fail-once-at/12502,50008" + served));
  ASSERT_EQ(surface.messages.size(), 1u);
  const std::vector<std::string> again = LoggedFaultRanges(key, logged);
  EXPECT_EQ(std::set<std::string>(again.begin(), again.end()),
            (std::set<std::string>{"bytes=12502-18752", "bytes=50008-56258"}));
  EXPECT_EQ(again.size(), 2u);
  EXPECT_EQ(CompareWithFixture(kSavePath, 100000), "");
  DeleteFileA(FaultLogOf(key).c_str());
}

TEST_F(DownloadFaultsTest, ARunAfterARunEndedWithNoStartsFromZero) {
  surface.answer = [](const RecordingSurface::Message&) { return 0; };
  Run(FaultUrl("/fail-always-at/6251" + ServeFixture("faults-then.bin", 100000)));
  ASSERT_EQ(surface.LastLabel(), "下载失败");
  surface.labels.clear();
  surface.barHistory.clear();
  Run(FaultUrl("/file" + ServeFixture("faults-after-no.bin", 100000)));
  ASSERT_FALSE(surface.labels.empty());
  EXPECT_EQ(surface.labels.front(), "- 正在下载:0MB/0.1MB  进度:0%");
  EXPECT_EQ(surface.barHistory.front(), 0);
  EXPECT_EQ(surface.bar, 100);
  EXPECT_EQ(CompareWithFixture(kSavePath, 100000), "");
}

// Committed private memory of this process.
size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// Every sub-request answered with 200 and the whole 1 GiB file: each is refused before its body is
// received, so memory stays small however large the wrong answers are.
TEST_F(DownloadFaultsTest, WrongAnswersOfAHugeFileDoNotTakeTheMemory) {
  const int64_t size = int64_t{1} << 30;
  const std::string served = ServeZeros("faults-huge.bin", size);
  std::atomic<bool> running{true};
  std::atomic<size_t> peak{PrivateBytes()};
  std::thread watcher([&] {
    while (running) {
      peak = std::max(peak.load(), PrivateBytes());
      Sleep(5);
    }
  });
  surface.answer = [](const RecordingSurface::Message&) { return 0; };
  Run(FaultUrl("/after-probe/whole" + served));
  running = false;
  watcher.join();
  ASSERT_EQ(surface.messages.size(), 1u);
  EXPECT_EQ(surface.messages[0].text, kRetryQuestion);
  EXPECT_EQ(surface.LastLabel(), "下载失败");
  EXPECT_LT(peak.load(), size_t{100} << 20) << peak.load() / 1048576 << " MiB";
}

}  // namespace
