/*
 * Checks the conversion of text to UTF-16 byte strings and the helpers that test, create and
 * delete directories. The conversion tests compare raw bytes, terminator included. The path tests
 * build real files and directories under a scratch directory with a non-ASCII name, so
 * narrow-string paths have to survive such characters at several levels.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "blocks/file_utils.h"
#include "test_support.h"

namespace {

// Builds the expected bytes from a wide literal. A wchar_t has two bytes on Windows, and c_str()
// guarantees the terminator, so reading size() + 1 units is valid: L"ab" gives 6 bytes.
ByteSet Utf16Bytes(const std::wstring& text) {
  return ByteSet(reinterpret_cast<const char*>(text.c_str()), 2 * (text.size() + 1));
}

TEST(ToUtf16, GivesLittleEndianCharactersWithTerminator) {
  EXPECT_EQ(ToUtf16(""), ByteSet());
  EXPECT_EQ(ToUtf16("D:\\Orvane安全.zip"), Utf16Bytes(L"D:\\Orvane\u5B89\u5168.zip"));
  ByteSet stripped = Utf16Bytes(L"ab");
  // Cuts the 6 bytes of "ab" to 4, which drops the two-byte terminator; passing true asks ToUtf16
  // for this form.
  stripped.resize(4);
  EXPECT_EQ(ToUtf16("ab", true), stripped);
}

TEST(Utf16UpToNul, CutsAtTheFirstNulCharacter) {
  struct Case {
    ByteSet in;
    bool terminate;
    ByteSet out;
  } cases[] = {
      {ByteSet("a", 1), false, ByteSet()},                    // shorter than one character
      {ByteSet("\0\0a\0", 4), false, ByteSet()},              // first character is NUL
      {ByteSet("a\0b\0", 4), false, ByteSet()},               // no NUL: the scan runs past the end
      {ByteSet("a\0\0\0b\0", 6), false, ByteSet("a\0", 2)},
      {ByteSet("a\0\0\0b\0", 6), true, ByteSet("a\0\0\0", 4)},
      {ByteSet("\0a\0\0", 4), false, ByteSet("\0a", 2)},      // U+6100: a zero byte is not a NUL character
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16UpToNul(c.in, c.terminate), c.out);
}

class PathTest : public ::testing::Test {
 protected:
  ScratchDir dir_{"blocks-路径"};
};

TEST_F(PathTest, TellsFilesFromDirectories) {
  std::string file = dir_ / "Orvane安全.zip";
  WriteWholeFile(file, "zip");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_TRUE(DirectoryExists(dir_.Path()));
  EXPECT_FALSE(FileExists(dir_.Path()));
  EXPECT_FALSE(FileExists(dir_ / "缺少.zip"));
  EXPECT_FALSE(DirectoryExists(dir_ / "缺少"));
}

TEST_F(PathTest, EnsureDirectoryTreeMakesEveryMissingLevel) {
  std::string deep = dir_ / "下载\\pxDownload\\3\\";
  ASSERT_TRUE(EnsureDirectoryTree(deep));
  EXPECT_TRUE(DirectoryExists(dir_ / "下载\\pxDownload\\3"));
  EXPECT_TRUE(EnsureDirectoryTree(deep)) << "an existing tree is a success";
  EXPECT_TRUE(EnsureDirectoryTree(dir_ / "无斜杠"));
  EXPECT_TRUE(DirectoryExists(dir_ / "无斜杠"));
}

TEST_F(PathTest, EnsureDirectoryTreeFailsBelowAFile) {
  // A plain file occupies the name of a needed level, so no directory can be made beneath it.
  WriteWholeFile(dir_ / "file", "x");
  EXPECT_FALSE(EnsureDirectoryTree(dir_ / "file\\sub\\"));
}

TEST_F(PathTest, DeleteDirectoryTreeRemovesNestedAndReadOnlyFiles) {
  std::string root = dir_ / "pxDownload\\";
  ASSERT_TRUE(EnsureDirectoryTree(root + "1\\"));
  ASSERT_TRUE(EnsureDirectoryTree(root + "2\\深\\"));
  WriteWholeFile(root + "1.temp", "part");
  WriteWholeFile(root + "1\\1.temp", "piece");
  WriteWholeFile(root + "2\\深\\retry.ini", "[retry]");
  // Windows refuses to delete a file with this attribute, so the tree can go only if the attribute
  // is cleared first.
  ASSERT_TRUE(SetFileAttributesA((root + "2\\深\\retry.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(DeleteDirectoryTree(root));
  EXPECT_FALSE(DirectoryExists(root));
  EXPECT_TRUE(DirectoryExists(dir_.Path()));
}

TEST_F(PathTest, DeleteDirectoryTreeOfAMissingOrEmptyPathIsFalse) {
  EXPECT_FALSE(DeleteDirectoryTree(dir_ / "缺少\\"));
  EXPECT_FALSE(DeleteDirectoryTree(""));  // must never turn into the drive's root
}

}  // namespace
