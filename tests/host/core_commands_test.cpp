// The host's core file, INI and conversion commands as the download engine relies on them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core_commands.h"

using namespace program_host;

namespace {

// A fresh GBK-named directory under the temporary folder, removed with its files afterwards.
class CoreFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test runs at the same time apart. CreateDirectoryA fails on an existing
    // directory, so a leftover one with this name fails the test at once.
    dir_ = std::string(temp) + "核心命令" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
  }
  void TearDown() override {
    // RemoveDirectoryA removes only an empty directory, so a test that creates another file has to
    // add its name here. Deleting a name that was never created simply fails and is ignored.
    for (const char* name : {"重试.ini", "整体.bin", "empty.bin"}) DeleteFileA((dir_ + name).c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  std::string dir_;
};

TEST_F(CoreFiles, IniValuesRoundTripAndAMissingKeyGivesTheDefault) {
  const std::string file = dir_ + "重试.ini";
  // The file does not exist yet; reading then gives the default, which is the empty text unless
  // one is passed.
  EXPECT_EQ(ReadIniText(file, "retry", "start"), "");
  EXPECT_EQ(ReadIniText(file, "retry", "start", "无"), "无");
  WriteIniText(file, "retry", "start", "1048577");
  WriteIniText(file, "retry", "seq", "值");
  EXPECT_EQ(ReadIniText(file, "retry", "start"), "1048577");
  EXPECT_EQ(ReadIniText(file, "retry", "seq"), "值");
  EXPECT_EQ(ReadIniText(file, "retry", "end", "x"), "x");
  EXPECT_EQ(ReadIniText(file, "other", "start"), "");
  // A value longer than the first read buffer comes back whole.
  const std::string longValue(1000, '7');
  WriteIniText(file, "retry", "end", longValue);
  EXPECT_EQ(ReadIniText(file, "retry", "end"), longValue);
  // rfind from position 0 is a starts-with check: the section header has to be the very first
  // bytes of the file.
  EXPECT_EQ(ReadWholeFile(file).rfind("[retry]", 0), 0u);
}

TEST_F(CoreFiles, WholeFileRoundTripReplaceAndDelete) {
  const std::string file = dir_ + "整体.bin";
  EXPECT_EQ(ReadWholeFile(file), "");
  // The length is given because the text contains a NUL, where the constructor would otherwise
  // stop after "a".
  const std::string bytes("a\0b\xff\r\n", 6);
  ASSERT_TRUE(WriteWholeFile(file, bytes));
  EXPECT_EQ(ReadWholeFile(file), bytes);
  // One byte replaces six, so the read below would show any remainder of the old content.
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  EXPECT_EQ(ReadWholeFile(file), "x");
  ASSERT_TRUE(WriteWholeFile(dir_ + "empty.bin", ""));
  // Asks for the file's attributes because ReadWholeFile gives an empty text for a missing file as
  // well.
  EXPECT_NE(GetFileAttributesA((dir_ + "empty.bin").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteNamedFile(file));
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(DeleteNamedFile(file));
  // A missing directory is not created on the way; the write just reports failure.
  EXPECT_FALSE(WriteWholeFile(dir_ + "无此目录\\f.bin", "x"));
}

TEST(CoreConversions, NumbersAndTextAsTheProgressAndResumeTextsUseThem) {
  EXPECT_EQ(NumberText(int64_t{0}), "0");
  EXPECT_EQ(NumberText(int64_t{4294967296}), "4294967296");
  EXPECT_EQ(NumberText(-1), "-1");
  // Two decimals are the most shown, not a fixed width: 200.0 gives "200", 1.5 stays "1.5" and
  // 15.2587890625 becomes "15.26". A small negative number must round to "0", not "-0".
  struct { double value; const char* text; } doubles[] = {
      {RoundTo(0.0, 2), "0"},       {RoundTo(200.0, 2), "200"},       {RoundTo(1.5, 2), "1.5"},
      {RoundTo(15.2587890625, 2), "15.26"}, {RoundTo(0.004, 2), "0"}, {RoundTo(-0.001, 2), "0"},
      {RoundTo(4095.999, 2), "4096"}, {RoundTo(2.675001, 2), "2.68"},
  };
  for (const auto& c : doubles) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  EXPECT_EQ(TextToInt64("209715199"), 209715199);
  // 8589934592 is 2 to the power of 33, so a conversion through 32 bits would lose it.
  EXPECT_EQ(TextToInt64("8589934592"), 8589934592LL);
  // Reading stops at the first character that is no digit; with no digits in front the result is
  // 0.
  EXPECT_EQ(TextToInt64("12abc"), 12);
  EXPECT_EQ(TextToInt64(""), 0);
  EXPECT_EQ(TextToInt64("abc"), 0);
}

}  // namespace
