// Commands 69-77: code-page conversions and URL encoding, with their own
// defaults when the optional argument is omitted (type word 0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "code_page_recorder.h"
#include "command_call.h"

namespace {

using namespace call;
using ::testing::Each;

constexpr int kA2W = 69, kA2WPoint = 70, kToGb2312 = 71, kToGb2312Ptr = 72, kToUtf8 = 73, kUrlEncode = 74,
              kUrlDecode = 75, kW2A = 76, kW2APoint = 77;

// An argument the host marks as omitted, though its value part holds junk: only
// the type word says whether it was given.
ArgumentValue OmittedHolding(int32_t junk) {
  ArgumentValue arg = Int(junk);
  arg.type = 0;
  return arg;
}

const Bytes kWideZhong = {0x2D, 0x4E, 0x00, 0x00};  // 中 and the terminator
// The u8 literal holds E4 B8 AD, while the plain literal "中" in these tests stands for the GBK
// bytes D6 D0. The checks depend on the two differing.
const char kUtf8Zhong[] = u8"中";

TEST(EncodingCommands, A2WConvertsWithTheCodePageOr936) {
  EXPECT_EQ(ResultBytes(Command(kA2W, {Text("abc"), Omitted()})),
            (Bytes{0x61, 0, 0x62, 0, 0x63, 0, 0, 0}));
  EXPECT_EQ(ResultBytes(Command(kA2W, {Text("中"), Omitted()})), kWideZhong);
  EXPECT_EQ(ResultBytes(Command(kA2W, {Text(kUtf8Zhong), Int(65001)})), kWideZhong);
  // Were the junk value used as the code page, D6 D0 would be read as UTF-8 and would not give 中.
  EXPECT_EQ(ResultBytes(Command(kA2W, {Text("中"), OmittedHolding(65001)})), kWideZhong);
  // A null text converts like an empty one: the result is the two-byte terminator alone, not an
  // empty set.
  EXPECT_EQ(ResultBytes(Command(kA2W, {Text(nullptr), Omitted()})), (Bytes{0, 0}));
}

TEST(EncodingCommands, AGivenZeroIsTheSystemCodePage) {
  const char text[] = "\xB0\xA1z";  // a double-byte character of the system code page, then z
  wchar_t expected[8] = {};
  // The expected text comes from the system itself, so the test holds whatever the system code
  // page is. Length -1 includes the terminator. This call is made before the recorder exists,
  // which keeps it out of the recorded list.
  MultiByteToWideChar(CP_ACP, 0, text, -1, expected, 8);
  HostBytes wide(WideBytes(expected));
  Bytes a2w, a2wPoint;
  std::string w2a, w2aPoint;
  std::vector<UINT> asked;
  {
    // The recorder lives only in this block. Results and the recorded code pages are copied out,
    // and the checks run after it is gone.
    CodePageRecorder recorder;
    a2w = ResultBytes(Command(kA2W, {Text(text), Int(0)}));
    a2wPoint = ResultBytes(Command(kA2WPoint, {Int(reinterpret_cast<int32_t>(text)), Int(0)}));
    w2a = ResultText(Command(kW2A, {ByteSetArg(wide.get()), Int(0)}));
    w2aPoint = ResultText(Command(kW2APoint, {Int(reinterpret_cast<int32_t>(expected)), Int(0)}));
    asked = recorder.codePages();
  }
  EXPECT_EQ(a2w, WideBytes(expected));
  EXPECT_EQ(a2wPoint, WideBytes(expected));
  EXPECT_EQ(w2a, text);
  EXPECT_EQ(w2aPoint, text);
  ASSERT_FALSE(asked.empty()) << "the recorder must see the conversions";
  // Where the system code page is 936, asking for 0 or for 936 yields the same text, so only the
  // recorded numbers can tell the two apart.
  EXPECT_THAT(asked, Each(0u)) << "the system code page is asked for by 0, not as 936";
}

TEST(EncodingCommands, A2WPointReadsTheAddressedText) {
  EXPECT_EQ(ResultBytes(Command(kA2WPoint, {Int(reinterpret_cast<int32_t>(kUtf8Zhong)), Int(65001)})), kWideZhong);
  EXPECT_EQ(ResultBytes(Command(kA2WPoint, {Int(reinterpret_cast<int32_t>("中")), Omitted()})), kWideZhong);
  // Address 0 counts as an empty text, just as a null text argument does for the command above.
  EXPECT_EQ(ResultBytes(Command(kA2WPoint, {Int(0), Omitted()})), (Bytes{0, 0}));
}

TEST(EncodingCommands, Utf8AndGbkBothWays) {
  // The seven UTF-8 bytes of the input come back as five GBK bytes: two for each Chinese character
  // and one for the letter.
  EXPECT_EQ(ResultText(Command(kToGb2312, {Text(u8"中文a")})), "中文a");
  EXPECT_EQ(ResultText(Command(kToGb2312Ptr, {Int(reinterpret_cast<int32_t>(u8"载入"))})), "载入");
  EXPECT_EQ(ResultText(Command(kToGb2312Ptr, {Int(0)})), "");
  EXPECT_EQ(ResultText(Command(kToUtf8, {Text("中")})), "\xE4\xB8\xAD");
  EXPECT_EQ(ResultText(Command(kToUtf8, {Text(nullptr)})), "");
}

TEST(EncodingCommands, W2AConvertsUpToTheFirstZeroUnit) {
  HostBytes zhongA(WideBytes(L"中a"));
  EXPECT_EQ(ResultText(Command(kW2A, {ByteSetArg(zhongA.get()), Omitted()})), "中a");
  EXPECT_EQ(ResultText(Command(kW2A, {ByteSetArg(zhongA.get()), Int(65001)})), u8"中a");
  // Three bytes hold one whole unit, 0x0061, and no zero unit, so here the length of the set has
  // to end the text.
  HostBytes unterminated(Bytes{0x61, 0, 0x62});  // an odd last byte is ignored
  EXPECT_EQ(ResultText(Command(kW2A, {ByteSetArg(unterminated.get()), Omitted()})), "a");
  EXPECT_EQ(ResultText(Command(kW2A, {ByteSetArg(nullptr), Omitted()})), "");
  EXPECT_EQ(ResultText(Command(kW2APoint, {Int(reinterpret_cast<int32_t>(L"中")), Omitted()})), "中");
  EXPECT_EQ(ResultText(Command(kW2APoint, {Int(reinterpret_cast<int32_t>(L"中")), Int(65001)})), kUtf8Zhong);
  EXPECT_EQ(ResultText(Command(kW2APoint, {Int(0), Omitted()})), "");
}

// Shared by the encoding and decoding tables. The flag is a whole argument record rather than a
// bool, since omitted is a third state beside true and false.
struct UrlCase {
  const char* text;
  ArgumentValue utf8Flag;
  const char* expected;
};

// By default the GBK text is turned into UTF-8 before escaping, so 中 becomes %e4%b8%ad; with the
// flag false its own bytes D6 D0 are escaped. Escapes have two lower-case hex digits, hence %09
// for a tab, and a space is %20 rather than a plus sign.
TEST(EncodingCommands, UrlEncodeLeavesOnlyLettersDigitsAndTheDot) {
  const UrlCase cases[] = {
      {"a b.c", Omitted(), "a%20b.c"},
      {"中", Omitted(), "%e4%b8%ad"},
      {"中", Bool(false), "%d6%d0"},
      {"中", Bool(true), "%e4%b8%ad"},
      {"\t", Omitted(), "%09"},
      {"A-Z_0~9", Omitted(), "A%2dZ%5f0%7e9"},
      {"/:?&=%", Omitted(), "%2f%3a%3f%26%3d%25"},
      {"\x7f\xff", Bool(false), "%7f%ff"},
      {"", Omitted(), ""},
      {nullptr, Omitted(), ""},
  };
  for (const UrlCase& c : cases) {
    EXPECT_EQ(ResultText(Command(kUrlEncode, {Text(c.text), c.utf8Flag})), c.expected) << (c.text ? c.text : "null");
  }
}

// Escapes are undone first, then the bytes are taken as UTF-8 and returned as GBK. With the flag
// false the bytes are returned as they stand, so %e4%b8%ad stays three bytes. Hex digits of either
// case are accepted, and a percent sign without digits after it is kept.
TEST(EncodingCommands, UrlDecodeReadsUtf8UnlessTold) {
  const UrlCase cases[] = {
      {"%e4%b8%ad", Omitted(), "中"},
      {"%e4%b8%ad", Bool(false), "\xE4\xB8\xAD"},
      {"%d6%d0", Bool(false), "中"},
      {"a%20b%2Fc?x=%41", Omitted(), "a b/c?x=A"},
      {"100%", Omitted(), "100%"},
      {"", Omitted(), ""},
      {nullptr, Bool(false), ""},
  };
  for (const UrlCase& c : cases) {
    EXPECT_EQ(ResultText(Command(kUrlDecode, {Text(c.text), c.utf8Flag})), c.expected) << (c.text ? c.text : "null");
  }
}

}  // namespace
