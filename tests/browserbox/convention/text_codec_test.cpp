/*
 * Checks the conversions between narrow text and UTF-16 byte sets, and between GBK and UTF-8. Two
 * tables run each direction over empty, null, cut-off and refused input, and the remaining tests
 * cover null sources and a round trip. Throughout, input that cannot be converted gives an empty
 * value in a real block, so the tests read results without a null check.
 */
#include <gtest/gtest.h>

#include "browserbox/convention/text_codec.h"
#include "test_bytes.h"

namespace {

struct ToWideCase {
  const char* name;
  const char* text;
  // Left empty it means GBK, code page 936.
  OptionalCodePage codePage;
  Bytes wide;
};

class TextToWideCases : public testing::TestWithParam<ToWideCase> {};

TEST_P(TextToWideCases, GivesUnitsWithTerminator) {
  const ToWideCase& c = GetParam();
  OwnedBytes fromText = TextToWide(c.text, c.codePage);
  OwnedBytes fromPointer = PtrToWide(c.text, c.codePage);
  EXPECT_EQ(fromText->dimensions, 1);
  EXPECT_EQ(DataOf(fromText.get()), c.wide);
  EXPECT_EQ(DataOf(fromPointer.get()), c.wide);
}

// Units are stored low byte first, so U+4E2D appears as 2D 4E. A refused code page leaves the
// terminator alone, two zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Codec, TextToWideCases,
    testing::Values(ToWideCase{"Empty", "", std::nullopt, {0, 0}},
                    ToWideCase{"Null", nullptr, std::nullopt, {0, 0}},
                    ToWideCase{"Ascii", "abc", 936u, {0x61, 0, 0x62, 0, 0x63, 0, 0, 0}},
                    ToWideCase{"GbkWhenNotGiven", "中文", std::nullopt, {0x2D, 0x4E, 0x87, 0x65, 0, 0}},
                    ToWideCase{"Utf8Given", u8"中", 65001u, {0x2D, 0x4E, 0, 0}},
                    // A given code page is used as given, not replaced by 936.
                    ToWideCase{"WesternGiven", "\xC4", 1252u, {0xC4, 0x00, 0, 0}},
                    ToWideCase{"RefusedCodePage", "abc", 12345u, {0, 0}}),
    [](const testing::TestParamInfo<ToWideCase>& info) { return std::string(info.param.name); });

struct ToTextCase {
  const char* name;
  Bytes wide;  // the byte set's data
  const char* text;
};

class WideBytesToTextCases : public testing::TestWithParam<ToTextCase> {};

TEST_P(WideBytesToTextCases, EndsAtFirstZeroUnit) {
  const ToTextCase& c = GetParam();
  // The length counts bytes, not UTF-16 units, which is what makes an odd size possible.
  OwnedBytes set = NewByteSet(c.wide.data(), static_cast<int32_t>(c.wide.size()));
  OwnedText text = WideBytesToText(set.get());
  ASSERT_TRUE(IsHeapBlock(text.get()));
  EXPECT_STREQ(text.get(), c.text);
}

// Seven bytes hold three whole units, so the odd case drops the trailing 0x64 and gives "abc". A
// set without a terminator ends at its length.
INSTANTIATE_TEST_SUITE_P(
    Codec, WideBytesToTextCases,
    testing::Values(ToTextCase{"Empty", {}, ""},
                    ToTextCase{"OddLastByteIgnored", {0x61, 0, 0x62, 0, 0x63, 0, 0x64}, "abc"},
                    ToTextCase{"EmbeddedZeroUnit", {0x61, 0, 0, 0, 0x62, 0}, "a"},
                    ToTextCase{"WithoutTerminator", {0x61, 0, 0x62, 0}, "ab"},
                    ToTextCase{"WithTerminator", {0x61, 0, 0x62, 0, 0, 0}, "ab"},
                    ToTextCase{"Chinese", {0x2D, 0x4E, 0x87, 0x65}, "中文"}),
    [](const testing::TestParamInfo<ToTextCase>& info) { return std::string(info.param.name); });

TEST(Codec, NullInputsGiveTheEmptyTextAsNewBlocks) {
  OwnedText fromNullSet = WideBytesToText(nullptr);
  OwnedText fromNullAddress = WideToText(nullptr);
  OwnedText refused = WideToText(L"abc", 12345u);
  for (const OwnedText* text : {&fromNullSet, &fromNullAddress, &refused}) {
    ASSERT_TRUE(IsHeapBlock(text->get()));
    EXPECT_STREQ(text->get(), "");
  }
  // Even empty results are separate blocks, so each owner can free its own.
  EXPECT_NE(fromNullSet.get(), fromNullAddress.get());
}

TEST(Codec, WideToTextConvertsToGbk) {
  // With no code page given the result is GBK: two bytes for each Chinese character, one for each
  // Latin letter.
  EXPECT_EQ(TextBytes(WideToText(L"载入URL").get()), (Bytes{0xD4, 0xD8, 0xC8, 0xEB, 'U', 'R', 'L'}));
  EXPECT_STREQ(WideToText(L"abc", 65001u).get(), "abc");
}

TEST(Codec, GbkUtf8RoundTrip) {
  // The plain literal has to be compiled to GBK bytes for this test to hold, while the u8 literal
  // is UTF-8 regardless.
  const char* gbk = "欢迎使用Velmora支持库！ 下载完成";
  OwnedText utf8 = GbkToUtf8(gbk);
  EXPECT_STREQ(utf8.get(), u8"欢迎使用Velmora支持库！ 下载完成");
  EXPECT_STREQ(Utf8ToGbk(utf8.get()).get(), gbk);
  EXPECT_STREQ(Utf8PtrToGbk(utf8.get()).get(), gbk);
  EXPECT_STREQ(GbkToUtf8("").get(), "");
  EXPECT_STREQ(Utf8PtrToGbk(nullptr).get(), "");
}

}  // namespace
