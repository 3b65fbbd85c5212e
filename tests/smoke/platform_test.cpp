#include <windows.h>
#include <gtest/gtest.h>

// The programs target Chinese Windows: texts and paths are in code page 936.
TEST(Platform, AnsiCodePageIsGbk) { EXPECT_EQ(GetACP(), 936u); }

TEST(Platform, SourceTextsCompileToGbk) {
  const unsigned char expected[] = {0xD4, 0xD8, 0xC8, 0xEB, 'U', 'R', 'L', 0};
  EXPECT_EQ(0, memcmp("载入URL", expected, sizeof expected));
}
