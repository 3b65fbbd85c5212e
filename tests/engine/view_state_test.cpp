// A view's own state: the key/value store, the test switches, settings recorded as
// given, input answered as switched, painting and cookies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine_test_support.h"

using namespace engine_test;
using ::testing::HasSubstr;

namespace {

// Checks what a view remembers and how it answers, mostly by calling an engine function and then
// reading the outcome through a getter or through the standin_ query functions. Setters without a
// getter are looked up by their own name, with the value held as text. Switches that alter the
// engine's answers are set without naming a view, so the fixture resets before and after each
// test. Loads and paint notifications arrive later, which is why such tests pump until idle before
// they look.
class ViewStateTest : public ::testing::Test {
 protected:
  void SetUp() override { standin_reset(); }
  // Some tests leave a switch as they last set it, such as the junk bools or the input answer, and
  // rely on this reset instead of restoring it themselves.
  void TearDown() override { standin_reset(); }
};

TEST_F(ViewStateTest, KeyValueStoreHoldsCopiedKeysPerViewAndDiesWithTheView) {
  TestView a, b;
  EXPECT_EQ(wkeGetUserKeyValue(a.get(), "kvNeverWritten"), nullptr);
  char key[] = "kvCounter";
  // The value is an arbitrary number dressed as a pointer. The store has to hand it back unchanged
  // and must not read through it.
  wkeSetUserKeyValue(a.get(), key, reinterpret_cast<void*>(0x12345678));
  // Rewrites the caller's buffer after the call. Had the store kept the pointer instead of the
  // text, the value would now be found under the new name. Both names are 9 characters long, so
  // the copy fits the array.
  strcpy(key, "kvOther!!");
  EXPECT_EQ(wkeGetUserKeyValue(a.get(), "kvCounter"), reinterpret_cast<void*>(0x12345678));
  EXPECT_EQ(wkeGetUserKeyValue(a.get(), "kvOther!!"), nullptr);
  EXPECT_EQ(wkeGetUserKeyValue(b.get(), "kvCounter"), nullptr);

  // A stored null reads the same as a key that was never written, so callers cannot tell the two
  // apart.
  wkeSetUserKeyValue(a.get(), "kvCounter", nullptr);
  EXPECT_EQ(wkeGetUserKeyValue(a.get(), "kvCounter"), nullptr);

  wkeSetUserKeyValue(b.get(), "kvGone", reinterpret_cast<void*>(7));
  wkeDestroyWebView(b.get());
  // The view was destroyed by hand on the line before, so the wrapper has to let go of its handle.
  b.Forget();
  // Created after b is gone, so a value kept by address would show up here if the new view landed
  // at the old one's place.
  TestView c;
  EXPECT_EQ(wkeGetUserKeyValue(c.get(), "kvGone"), nullptr);
}

TEST_F(ViewStateTest, CreateFailsWhileSwitchedAndViewsAreCounted) {
  // The starting count is measured, not taken to be zero, so the test compares only the changes it
  // causes.
  int before = standin_live_view_count();
  standin_set_create_fails(1);
  EXPECT_EQ(wkeCreateWebView(), nullptr);
  EXPECT_EQ(standin_live_view_count(), before);
  // Must come before the TestView below, whose own creation would otherwise fail.
  standin_set_create_fails(0);
  TestView view;
  EXPECT_NE(view.get(), nullptr);
  EXPECT_EQ(standin_live_view_count(), before + 1);
}

TEST_F(ViewStateTest, BoolAnswersCarryJunkInTheUpperBytesWhenSwitched) {
  // Declares the result as 32 bits, so the test sees the whole return register. A bool result is
  // defined only in its low byte, and the normal declaration would hide the rest.
  typedef uint32_t(__cdecl * RawBoolQuery)(wkeWebView);
  // The functions are looked up by name in the loaded module, since the header's declarations
  // return bool.
  HMODULE engine = GetModuleHandleW(L"node.dll");
  auto isCookieEnabled = reinterpret_cast<RawBoolQuery>(reinterpret_cast<void*>(GetProcAddress(engine, "wkeIsCookieEnabled")));
  auto isLoading = reinterpret_cast<RawBoolQuery>(reinterpret_cast<void*>(GetProcAddress(engine, "wkeIsLoading")));
  ASSERT_NE(isCookieEnabled, nullptr);
  TestView view;
  EXPECT_EQ(isCookieEnabled(view.get()), 1u);
  EXPECT_EQ(isLoading(view.get()), 0u);
  standin_set_junk_bools(1);
  // The low byte, 01 here and 00 for the next query, is the real answer. A caller testing all 32
  // bits would take 0xA5A5A500 for true although the view is not loading.
  EXPECT_EQ(isCookieEnabled(view.get()), 0xA5A5A501u);
  EXPECT_EQ(isLoading(view.get()), 0xA5A5A500u);
  EXPECT_TRUE(wkeIsCookieEnabled(view.get()));  // a caller that reads the low byte sees true and false
  EXPECT_FALSE(wkeIsLoading(view.get()));
}

TEST_F(ViewStateTest, InitialiseAndFinaliseSetTheFlag) {
  wkeInitialize();
  EXPECT_TRUE(wkeIsInitialize());
  wkeFinalize();
  EXPECT_FALSE(wkeIsInitialize());
  wkeSettings settings = {};
  settings.mask = 4;
  // Starts from the finalized state left just above, so the flag has to turn from false to true by
  // way of this second entry point.
  wkeInitializeEx(&settings);
  EXPECT_TRUE(wkeIsInitialize());
}

TEST_F(ViewStateTest, BoolArgumentIsReadFromItsLowByteOnly) {
  // Passes the flag as 32 bits, so the test chooses the upper bytes that a bool parameter would
  // not let it set.
  typedef void(__cdecl * RawFlagSetter)(wkeWebView, uint32_t);
  auto setMouse = reinterpret_cast<RawFlagSetter>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"node.dll"), "wkeSetMouseEnabled")));
  TestView view;
  // The low byte is 00, so this means false although the whole word is not zero; 0x00000101 below
  // has low byte 01 and means true.
  setMouse(view.get(), 0xFFFFFF00u);
  EXPECT_STREQ(standin_view_setting(view.get(), "wkeSetMouseEnabled"), "0");
  setMouse(view.get(), 0x00000101u);
  EXPECT_STREQ(standin_view_setting(view.get(), "wkeSetMouseEnabled"), "1");
}

TEST_F(ViewStateTest, SettersAreRecordedAsGiven) {
  TestView view;
  wkeWebView v = view.get();
  // Pairs each setter with the name its value is recorded under, so one loop covers them all. A
  // new flag needs only a new row.
  struct Flag {
    void(__cdecl* set)(wkeWebView, bool);
    const char* name;
  } flags[] = {
      {wkeSetNavigationToNewWindowEnable, "wkeSetNavigationToNewWindowEnable"},
      {wkeSetMouseEnabled, "wkeSetMouseEnabled"},
      {wkeSetTouchEnabled, "wkeSetTouchEnabled"},
      {wkeSetNpapiPluginsEnabled, "wkeSetNpapiPluginsEnabled"},
      {wkeSetHeadlessEnabled, "wkeSetHeadlessEnabled"},
      {wkeSetDragEnable, "wkeSetDragEnable"},
      {wkeSetDragDropEnable, "wkeSetDragDropEnable"},
      {wkeSetMemoryCacheEnable, "wkeSetMemoryCacheEnable"},
      {wkeSetCspCheckEnable, "wkeSetCspCheckEnable"},
      {wkeSetEditable, "wkeSetEditable"},
      {wkeSetTransparent, "wkeSetTransparent"},
      {wkeSetCookieEnabled, "wkeSetCookieEnabled"},
  };
  for (const Flag& f : flags) {
    // Null means the setter has not been called on this view, which differs from a recorded "0".
    EXPECT_EQ(standin_view_setting(v, f.name), nullptr) << f.name;
    f.set(v, true);
    EXPECT_STREQ(standin_view_setting(v, f.name), "1") << f.name;
    f.set(v, false);
    EXPECT_STREQ(standin_view_setting(v, f.name), "0") << f.name;
  }

  // Wide paths are recorded as UTF-8, so the one character 4E2D becomes the three bytes E4 B8 AD.
  wkeSetCookieJarPath(v, L"C:\\\x4E2D\\jar");
  wkeSetLocalStorageFullPath(v, L"C:\\store\\local");
  wkeSetViewNetInterface(v, "192.0.2.7");
  // The parameter's name becomes part of the lookup key after a colon, and its values are joined
  // with bars, so 5 and 1.5 end the record as "|5|1.5".
  wkeSetDeviceParameter(v, "navigator.maxTouchPoints", "", 5, 1.5f);
  wkeAddPluginDirectory(v, L"C:\\plugins");
  wkeSetResourceGc(v, 30);
  // The command is recorded as the number of its enumerator, here 2.
  wkePerformCookieCommand(v, wkeCookieCommandFlushCookiesToFile);
  EXPECT_STREQ(standin_view_setting(v, "wkeSetCookieJarPath"), "C:\\\xE4\xB8\xAD\\jar");
  EXPECT_STREQ(standin_view_setting(v, "wkeSetLocalStorageFullPath"), "C:\\store\\local");
  EXPECT_STREQ(standin_view_setting(v, "wkeSetViewNetInterface"), "192.0.2.7");
  EXPECT_STREQ(standin_view_setting(v, "wkeSetDeviceParameter:navigator.maxTouchPoints"), "|5|1.5");
  EXPECT_STREQ(standin_view_setting(v, "wkeAddPluginDirectory"), "C:\\plugins");
  EXPECT_STREQ(standin_view_setting(v, "wkeSetResourceGc"), "30");
  EXPECT_STREQ(standin_view_setting(v, "wkePerformCookieCommand"), "2");

  // Without a view the option goes to the engine-wide record; with one it goes to that view's
  // record alone, as the last check confirms.
  wkeSetDebugConfig(nullptr, "showDevTools", "\xE4\xB8\xAD");
  wkeSetDebugConfig(v, "imageMinimumInterval", "10");
  EXPECT_STREQ(standin_global_setting("wkeSetDebugConfig:showDevTools"), "\xE4\xB8\xAD");
  EXPECT_STREQ(standin_view_setting(v, "wkeSetDebugConfig:imageMinimumInterval"), "10");
  EXPECT_EQ(standin_global_setting("wkeSetDebugConfig:imageMinimumInterval"), nullptr);
}

TEST_F(ViewStateTest, ValuesReadBackAsSet) {
  TestView view;
  wkeWebView v = view.get();
  // A view with no name yet answers null, not an empty string.
  EXPECT_EQ(wkeGetName(v), nullptr);
  wkeSetName(v, "main view");
  EXPECT_STREQ(wkeGetName(v), "main view");
  wkeSetUserAgentW(v, L"Agent/\x4E2D");
  EXPECT_STREQ(wkeGetUserAgent(v), "Agent/\xE4\xB8\xAD");
  EXPECT_EQ(wkeGetZoomFactor(v), 1.0f);
  wkeSetZoomFactor(v, 1.5f);
  wkeSetMediaVolume(v, 0.25f);
  // 1.5 and 0.25 are exact in a float, so plain equality is enough.
  EXPECT_EQ(wkeGetZoomFactor(v), 1.5f);
  EXPECT_EQ(wkeGetMediaVolume(v), 0.25f);
  EXPECT_TRUE(wkeIsAwake(v));
  wkeSleep(v);
  EXPECT_FALSE(wkeIsAwake(v));
  wkeWake(v);
  EXPECT_TRUE(wkeIsAwake(v));
  HostWindow window;
  wkeSetHandle(v, window.get());
  EXPECT_EQ(wkeGetHostHWND(v), window.get());
  wkeResize(v, 321, 123);
  EXPECT_EQ(wkeGetWidth(v), 321);
  EXPECT_EQ(wkeGetHeight(v), 123);
  // Until a content size is given, the content is as wide as the view, 321; afterwards it is 100
  // while the view keeps its own size.
  EXPECT_EQ(wkeGetContentWidth(v), 321);
  standin_set_content_size(v, 100, 50);
  EXPECT_EQ(wkeGetContentWidth(v), 100);
  EXPECT_EQ(wkeGetContentHeight(v), 50);
  EXPECT_TRUE(wkeIsMainFrame(v, wkeWebFrameGetMainFrame(v)));
  EXPECT_FALSE(wkeIsWebRemoteFrame(v, wkeWebFrameGetMainFrame(v)));
  EXPECT_EQ(wkeGetVersion(), 0x00010000u);
  EXPECT_STRNE(wkeGetVersionString(), "");
}

TEST_F(ViewStateTest, ProxyRecordsAreCopiedAsGiven) {
  TestView view;
  wkeProxy given = {};
  given.type = WKE_PROXY_SOCKS5;
  strcpy(given.hostname, "proxy.example");
  given.port = 8080;
  strcpy(given.username, "user");
  strcpy(given.password, "secret");
  wkeSetViewProxy(view.get(), &given);
  // Reuses the record with another type for the engine-wide proxy. The view's copy must still say
  // SOCKS5 afterwards, which shows that the two are stored apart and by value.
  given.type = WKE_PROXY_HTTP;
  wkeSetProxy(&given);
  memset(&given, 0, sizeof given);  // the caller frees its record right after the call

  wkeProxy seen = {};
  // Read only after the caller's record has been wiped, so text kept by pointer would come back
  // blank.
  ASSERT_EQ(standin_view_proxy(view.get(), &seen), 1);
  EXPECT_EQ(seen.type, WKE_PROXY_SOCKS5);
  EXPECT_STREQ(seen.hostname, "proxy.example");
  EXPECT_EQ(seen.port, 8080);
  EXPECT_STREQ(seen.username, "user");
  EXPECT_STREQ(seen.password, "secret");
  ASSERT_EQ(standin_global_proxy(&seen), 1);
  EXPECT_EQ(seen.type, WKE_PROXY_HTTP);
  wkeProxy none = {};
  wkeSetProxy(&none);  // later tests fetch without a proxy
}

TEST_F(ViewStateTest, InputIsRecordedAndAnsweredAsSwitched) {
  TestView view;
  wkeWebView v = view.get();
  // Log lines name a view by "v" and its serial number, so the expected text is built at run time.
  std::string name = "v" + std::to_string(standin_view_serial(v));
  // Each row fires one kind of input and holds the exact log line for it. Key codes are logged in
  // decimal, so 0x4E2D shows as 20013, while messages and flags are in hex. Negative coordinates
  // and wheel deltas must keep their sign.
  struct Case {
    bool (*fire)(wkeWebView);
    std::string line;
  } cases[] = {
      {[](wkeWebView v) { return wkeFireKeyDownEvent(v, 13, 0x4000, false); }, "wkeFireKeyDownEvent(" + name + ", 13, 0x4000, 0)"},
      {[](wkeWebView v) { return wkeFireKeyUpEvent(v, 9, 0x100, true); }, "wkeFireKeyUpEvent(" + name + ", 9, 0x100, 1)"},
      {[](wkeWebView v) { return wkeFireKeyPressEvent(v, 0x4E2D, 0, false); }, "wkeFireKeyPressEvent(" + name + ", 20013, 0x0, 0)"},
      {[](wkeWebView v) { return wkeFireMouseEvent(v, WM_LBUTTONDOWN, -5, 7, MK_LBUTTON); }, "wkeFireMouseEvent(" + name + ", 0x201, -5, 7, 0x1)"},
      {[](wkeWebView v) { return wkeFireContextMenuEvent(v, -1, -1, 0); }, "wkeFireContextMenuEvent(" + name + ", -1, -1, 0x0)"},
      {[](wkeWebView v) { return wkeFireMouseWheelEvent(v, 10, 20, -120, MK_SHIFT); }, "wkeFireMouseWheelEvent(" + name + ", 10, 20, -120, 0x4)"},
      {[](wkeWebView v) {
         // Starts at 99 so that a result of 0 proves the engine wrote it.
         LRESULT result = 99;
         bool handled = wkeFireWindowsMessage(v, nullptr, WM_SETCURSOR, 0, 0, &result);
         return handled && result == 0;
       }, "wkeFireWindowsMessage(" + name + ", 00000000, 0x20, 0, 0)"},
  };
  // Runs the table for both answers, because the log line must be the same whether or not the page
  // handles the input.
  for (int handled : {1, 0}) {
    standin_set_input_handled(handled);
    for (const Case& c : cases) {
      // Cleared before each call so that the comparison below also catches extra entries.
      standin_clear_log();
      EXPECT_EQ(c.fire(v), handled == 1) << c.line;
      EXPECT_EQ(standin_log(), c.line + "\n");
    }
  }
}

TEST_F(ViewStateTest, PagePaintsIntoTheViewDcAndAfterResizesTellsThePaintCallback) {
  TestView view;
  wkeWebView v = view.get();
  std::vector<std::string> paints;
  wkeOnPaintUpdated(v, [](wkeWebView, void* param, HDC dc, int x, int y, int cx, int cy) {
    static_cast<std::vector<std::string>*>(param)->push_back(std::to_string(x) + "," + std::to_string(y) + " " +
                                                             std::to_string(cx) + "x" + std::to_string(cy));
  }, &paints);
  wkeResize(v, 200, 100);
  wkeLoadHTMLW(v, L"<title>\x6807\x9898 Title</title><body>Some body text</body>");
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_FALSE(paints.empty());
  // Only the last notification is checked, since the resize and the load may each cause one.
  EXPECT_EQ(paints.back(), "0,0 200x100");

  BITMAP bitmap = {};
  // The bitmap selected into the view's DC must have the size given to wkeResize.
  GetObjectW(GetCurrentObject(wkeGetViewDC(v), OBJ_BITMAP), sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 200);
  EXPECT_EQ(bitmap.bmHeight, 100);

  // 816 bytes, or 204 pixels, per row: 200 visible pixels plus 4 of padding that wkePaint must
  // skip.
  const int pitch = 200 * 4 + 16;
  // Filled with a marker value, so pixels that were not painted can be told from painted ones.
  std::vector<uint32_t> pixels(pitch / 4 * 100, 0x12345678);
  wkePaint(v, pixels.data(), pitch);
  // Counts pixels in the top 40 rows whose colour is not white, ignoring the top byte, to show
  // that some text was drawn without tying the test to a font.
  int ink = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 200; x++)
      if ((pixels[y * pitch / 4 + x] & 0xFFFFFF) != 0xFFFFFF) ink++;
  EXPECT_GT(ink, 20) << "the title is drawn near the top";
  // Index 203 is the last padding pixel of the first row and must still hold the marker.
  EXPECT_EQ(pixels[pitch / 4 - 1], 0x12345678u) << "the bytes past each row stay the caller's";
  // Index 99 * 204 + 199 = 20395 is the bottom right visible pixel, so the painting reached the
  // final row.
  EXPECT_EQ(pixels[99 * pitch / 4 + 199], 0xFFFFFFFFu) << "an opaque white page";

  paints.clear();
  // Clearing the list first means that one later entry can only come from this resize.
  wkeResize(v, 300, 150);
  EXPECT_TRUE(paints.empty()) << "the notification comes later, from the view's thread";
  PumpUntilIdle();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0], "0,0 300x150");
}

struct VisitedCookie {
  std::string line;
};

// Writes a cookie as name=value, domain, path, the secure and httpOnly digits side by side, then
// the expiry. Returning false lets the visit go on: the test gets all three cookies this way.
bool __cdecl VisitCookie(void* params, const char* name, const char* value, const char* domain, const char* path,
                         int secure, int httpOnly, int* expires) {
  auto* seen = static_cast<std::vector<std::string>*>(params);
  seen->push_back(std::string(name) + "=" + value + " " + domain + " " + path + " " + std::to_string(secure) +
                  std::to_string(httpOnly) + " " + std::to_string(*expires));
  return false;
}

TEST_F(ViewStateTest, CookiesComeFromSetCookieAndWkeSetCookieAndGoWithRequests) {
  TestView view;
  wkeWebView v = view.get();
  // With no cookies the answer is null, not an empty string.
  EXPECT_EQ(wkeGetCookie(v), nullptr);
  // Decoded, the query asks for the cookies "a=1" and "b=2; Path=/; HttpOnly". The second is still
  // listed by wkeGetCookie, HttpOnly or not.
  wkeLoadURLW(v, Wide(FaultUrl("/cookies?set=a%3D1&set=b%3D2%3B%20Path%3D%2F%3B%20HttpOnly")).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_STREQ(wkeGetCookie(v), "a=1; b=2");
  // The only cookie with an expiry date, so it alone outlives the clearing of session cookies
  // further down.
  wkeSetCookie(v, FaultUrl("/").c_str(), "c=3; path=/; expires=Fri, 01 Jan 2038 00:00:00 GMT");
  EXPECT_STREQ(wkeGetCookie(v), "a=1; b=2; c=3");
  EXPECT_EQ(Utf8(wkeGetCookieW(v)), "a=1; b=2; c=3");

  std::vector<std::string> visited;
  wkeVisitAllCookie(v, &visited, VisitCookie);
  // Session cookies report expiry 0. For c it is 2145916800, the seconds from 1970 to the start of
  // 2038 in UTC.
  EXPECT_THAT(visited, ::testing::ElementsAre("a=1 127.0.0.1 / 00 0", "b=2 127.0.0.1 / 01 0",
                                              "c=3 127.0.0.1 / 00 2145916800"));

  wkeLoadURLW(v, Wide(FaultUrl("/echo")).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  // The echoed request shows that the cookies were really sent, not just stored.
  EXPECT_THAT(wkeGetSource(v), HasSubstr("Cookie: a=1; b=2; c=3"));

  wkePerformCookieCommand(v, wkeCookieCommandClearSessionCookies);
  EXPECT_STREQ(wkeGetCookie(v), "c=3");
  wkePerformCookieCommand(v, wkeCookieCommandClearAllCookies);
  EXPECT_EQ(wkeGetCookie(v), nullptr);

  // Tried both ways, by a server response and by a direct wkeSetCookie; neither may add a cookie
  // once cookies are off.
  wkeSetCookieEnabled(v, false);
  EXPECT_FALSE(wkeIsCookieEnabled(v));
  wkeLoadURLW(v, Wide(FaultUrl("/cookies?set=d%3D4")).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  wkeSetCookie(v, FaultUrl("/").c_str(), "e=5");
  EXPECT_EQ(wkeGetCookie(v), nullptr) << "a disabled jar takes nothing";
}

}  // namespace
