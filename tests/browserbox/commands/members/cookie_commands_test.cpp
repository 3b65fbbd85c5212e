// Cookie commands on a real box: the round trip through the engine's jar, the
// on/off switch, the cookie commands and the storage paths.
#include "member_box.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

// The page's HTML is passed in with the command, so this URL is never fetched; it only gives the
// cookies a host and path to match.
constexpr char kPageUrl[] = "http://127.0.0.1:1/cookies/";

class CookieCommandTest : public MemberTest {
 protected:
  // A box showing a page of kPageUrl, whose cookies the getters read.
  Box BoxWithPage() {
    Box box = CreateBox();
    // The load must finish before the box is returned, because the cookie getters read the cookies
    // of the page shown.
    CallMember(box, 195, {TextValue("<html><body>cookies</body></html>"), TextValue(kPageUrl)});
    PumpUntilIdle();
    return box;
  }
};

TEST_F(CookieCommandTest, SetCookiesComeBackInGbkAndInUtf16) {
  Box box = BoxWithPage();
  EXPECT_EQ(TakeText(CallMember(box, 106)), "");
  // An empty jar still yields the UTF-16 terminator, so the byte set has two bytes and not none.
  EXPECT_EQ(TakeBytes(CallMember(box, 107)), std::string(2, '\0'));

  standin_clear_log();
  CallMember(box, 109, {TextValue(kPageUrl), TextValue("a=1; path=/")});
  CallMember(box, 109, {TextValue(kPageUrl), TextValue(u8"b=值; path=/")});  // the line is UTF-8
  EXPECT_TRUE(Logged(box, std::string("wkeSetCookie({v}, ") + kPageUrl + ", a=1; path=/)")) << EngineLog();

  // Plain literals hold GBK bytes, so this matches only if the library converted the engine's
  // text.
  EXPECT_EQ(TakeText(CallMember(box, 106)), "a=1; b=值");  // GBK
  // Eight UTF-16 units and the terminator: 18 bytes.
  EXPECT_EQ(TakeBytes(CallMember(box, 107)), WideBytes(L"a=1; b=值"));

  CallMember(box, 202, {IntValue(wkeCookieCommandClearAllCookies)});
  EXPECT_EQ(TakeText(CallMember(box, 106)), "");
}

TEST_F(CookieCommandTest, SwitchAndCommandsReachTheEngineUnchanged) {
  Box box = CreateBox();
  // With junk bools on, 110 passes only if the library reduces the engine's answer to exactly 0 or
  // 1 in all 32 bits.
  standin_set_junk_bools(1);
  CallMember(box, 108, {BoolValue(false)});
  EXPECT_EQ(Setting(box, "wkeSetCookieEnabled"), "0");
  EXPECT_EQ(Value32(CallMember(box, 110)), 0u);
  CallMember(box, 108, {BoolValue(true)});
  EXPECT_EQ(Setting(box, "wkeSetCookieEnabled"), "1");
  EXPECT_EQ(Value32(CallMember(box, 110)), 1u);

  // Each command overwrites the same setting, so it is checked inside the loop: 3 must read back
  // as "3" before 7 replaces it.
  for (int32_t command : {2, 3, 7}) {
    CallMember(box, 202, {IntValue(command)});
    EXPECT_EQ(Setting(box, "wkePerformCookieCommand"), std::to_string(command));
  }
}

TEST_F(CookieCommandTest, StoragePathsReachTheEngineAsUtf16) {
  Box box = CreateBox();
  // GBK texts and UTF-16 byte sets must end in the same engine function. The last case shows that
  // an empty path is still passed on.
  ExpectEngineCalls(box, {
      {111, {TextValue("D:\\饼干")}, u8"wkeSetCookieJarPath({v}, D:\\饼干)"},
      {112, {WideValue(L"D:\\饼干W")}, u8"wkeSetCookieJarPath({v}, D:\\饼干W)"},
      {113, {TextValue("D:\\饼干\\c.dat")}, u8"wkeSetCookieJarFullPath({v}, D:\\饼干\\c.dat)"},
      {114, {WideValue(L"D:\\饼干\\w.dat")}, u8"wkeSetCookieJarFullPath({v}, D:\\饼干\\w.dat)"},
      {205, {TextValue("D:\\储存")}, u8"wkeSetLocalStorageFullPath({v}, D:\\储存)"},
      {206, {WideValue(L"D:\\储存W")}, u8"wkeSetLocalStorageFullPath({v}, D:\\储存W)"},
      {111, {TextValue("")}, "wkeSetCookieJarPath({v}, )"},
  });
}

}  // namespace
