// The download engine against the fault server: failed parts leave exact resume files, Yes resumes
// them to a correct archive, No removes everything, and answers that are not the asked range never
// become archive data.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/download_engine.h"
#include "file_utils.h"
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

}  // namespace
