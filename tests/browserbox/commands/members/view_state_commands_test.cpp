// View-state commands on a real box: sizes, handles, sleep and focus, volume and
// zoom, name, the key/value store, the view handle and the window-frame settings.
#include "member_box.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

using ViewStateCommandTest = MemberTest;

uint32_t Bits(const void* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

void __stdcall AlertIgnored(wkeWebView, void*, wkeString) {}
void __stdcall ToolsIgnored(wkeWebView, void*) {}

TEST_F(ViewStateCommandTest, GettersGiveTheEnginesAnswers) {
  Box box = CreateBox(std::nullopt, 400, 300);
  standin_set_content_size(box.view(), 123, 45);
  standin_set_cursor_type(box.view(), 2);
  struct {
    int command;
    uint32_t expected;
  } cases[] = {
      {151, static_cast<uint32_t>(wkeGetWidth(box.view()))},
      {149, static_cast<uint32_t>(wkeGetHeight(box.view()))},
      {157, 123},
      {156, 45},
      {148, Bits(box.inner())},
      {158, Bits(wkeGetViewDC(box.view()))},
      {159, 2},
      {153, Bits(box.view())},
  };
  ASSERT_NE(wkeGetWidth(box.view()), wkeGetHeight(box.view()));  // so that a swap shows
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Value32(CallMember(box, c.command)), c.expected);
  }
}

TEST_F(ViewStateCommandTest, SleepWakeAndFocusReachTheEngine) {
  Box box = CreateBox();
  standin_set_junk_bools(1);
  ExpectEngineCalls(box, {
      {184, {}, "wkeSleep({v})"},
      {128, {}, "wkeWake({v})"},
      {129, {}, "wkeSetFocus({v})"},
      {167, {}, "wkeKillFocus({v})"},
  });
  CallMember(box, 184);
  EXPECT_EQ(Value32(CallMember(box, 168)), 0u);
  CallMember(box, 128);
  EXPECT_EQ(Value32(CallMember(box, 168)), 1u);
}

TEST_F(ViewStateCommandTest, VolumeAndZoomKeepTheirFloatBits) {
  Box box = CreateBox();
  ExpectEngineCalls(box, {
      {214, {FloatValue(0.25f)}, "wkeSetMediaVolume({v}, 0.25)"},
      {217, {FloatValue(1.5f)}, "wkeSetZoomFactor({v}, 1.5)"},
  });
  EXPECT_EQ(ResultFloat(CallMember(box, 154)), 0.25f);
  EXPECT_EQ(ResultFloat(CallMember(box, 160)), 1.5f);
}

TEST_F(ViewStateCommandTest, NameGoesToTheEngineAndBackUnchanged) {
  Box box = CreateBox();
  EXPECT_EQ(TakeText(CallMember(box, 155)), "");  // never set: the engine answers null
  CallMember(box, 215, {TextValue("名字")});
  EXPECT_EQ(Setting(box, "wkeSetName"), "名字");  // the GBK bytes as given
  EXPECT_EQ(TakeText(CallMember(box, 155)), "名字");
}

TEST_F(ViewStateCommandTest, KeyValueStoreIsSharedWithTheLibrarysOwnKeys) {
  Box box = CreateBox();
  CallMember(box, 221, {TextValue("program key"), IntValue(-77)});
  EXPECT_EQ(static_cast<int32_t>(Value32(CallMember(box, 162, {TextValue("program key")}))), -77);
  EXPECT_EQ(Value32(CallMember(box, 162, {TextValue("never written")})), 0u);
  // Keys are the program's bytes, unchanged, in the engine's store.
  CallMember(box, 221, {TextValue("程序键"), IntValue(55)});
  EXPECT_EQ(wkeGetUserKeyValue(box.view(), "程序键"), reinterpret_cast<void*>(55));
  wkeSetUserKeyValue(box.view(), "引擎键", reinterpret_cast<void*>(66));
  EXPECT_EQ(Value32(CallMember(box, 162, {TextValue("引擎键")})), 66u);

  CallMember(box, 208, {BoolValue(true)});
  EXPECT_EQ(Value32(CallMember(box, 162, {TextValue("kvIsZoom")})), 1u);
  CallMember(box, 208, {BoolValue(false)});
  EXPECT_EQ(Value32(CallMember(box, 162, {TextValue("kvIsZoom")})), 0u);
}

MINMAXINFO AskSizeLimits(HWND window) {
  MINMAXINFO info = {};
  info.ptMaxPosition = {-1, -2};
  info.ptMaxSize = {-3, -4};
  info.ptMinTrackSize = {-5, -6};
  info.ptMaxTrackSize = {-7, -8};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// The library's own entries hold addresses it frees, calls and writes through; a
// program may read them but its writes change nothing. A name that differs in
// case is the program's own.
TEST_F(ViewStateCommandTest, LibrarysOwnKeysCannotBeWrittenByThePrograms) {
  Box box = CreateBox();
  CallMember(box, 209, {IntValue(1), IntValue(2), IntValue(3), IntValue(4)});
  CallMember(box, 224, {PointerValue(reinterpret_cast<void*>(&AlertIgnored)), IntValue(0)});
  CallMember(box, 182, {PointerValue(reinterpret_cast<void*>(&ToolsIgnored)), TextValue("tools"), IntValue(0)});
  const char* keys[] = {"kvhWnd", "kvOldPorc", "kvIsZoom", "kvMaxRect", "kvTrackMaxSize", "kvTrackMinSize",
                        "kvOnAlertBox", "kvOnTitleChange", "kvOnPaintUpdate", "kvOnShowDevtools",
                        "kvCookieVisitorCallback"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    uint32_t held = Value32(CallMember(box, 162, {TextValue(key)}));
    CallMember(box, 221, {TextValue(key), IntValue(5)});
    EXPECT_EQ(Value32(CallMember(box, 162, {TextValue(key)})), held);
  }
  CallMember(box, 221, {TextValue("kvmaxrect"), IntValue(5)});
  EXPECT_EQ(Value32(CallMember(box, 162, {TextValue("kvmaxrect")})), 5u);

  // What reads them: the window's messages, the setters and the teardown.
  MINMAXINFO limits = AskSizeLimits(box.inner());
  EXPECT_EQ(limits.ptMaxSize.x, 3);
  SendMessageW(box.inner(), WM_NCHITTEST, 0, 0);
  CallMember(box, 210, {IntValue(640), IntValue(480)});
  CallMember(box, 211, {IntValue(20), IntValue(10)});
  CallMember(box, 224, {PointerValue(nullptr), IntValue(0)});
  HWND inner = box.inner();
  DestroyWindow(box.outer());
  EXPECT_FALSE(IsWindow(inner));
}

// A box owns the view it made: another box's view is refused, a handle of 0 leaves
// its window served by its own view, and its teardown destroys its own view only.
TEST_F(ViewStateCommandTest, ViewHandleOfAnotherBoxIsRefusedAndEachBoxDestroysItsOwnView) {
  Box box = CreateBox();
  Box other = CreateBox();
  wkeWebView own = box.view();
  wkeWebView others = other.view();
  const int views = standin_live_view_count();
  CallMember(box, 213, {IntValue(static_cast<int32_t>(Bits(others)))});
  EXPECT_EQ(Value32(CallMember(box, 153)), Bits(own));
  CallMember(box, 215, {TextValue("renamed")});
  EXPECT_EQ(Setting(box, "wkeSetName"), "renamed");
  EXPECT_EQ(Setting(other, "wkeSetName"), "<unset>");

  CallMember(box, 213, {IntValue(0)});
  EXPECT_EQ(Value32(CallMember(box, 153)), 0u);
  // Its window is still served by its own view, and passes on to its own procedure.
  SendMessageW(box.inner(), WM_SIZE, 0, MAKELPARAM(200, 100));
  EXPECT_EQ(wkeGetWidth(own), 200);
  EXPECT_EQ(SendMessageW(box.inner(), WM_NCHITTEST, 0, 0), HTCLIENT);
  CallMember(box, 213, {IntValue(static_cast<int32_t>(Bits(own)))});
  EXPECT_EQ(Value32(CallMember(box, 153)), Bits(own));
  CallMember(box, 213, {IntValue(0)});

  // Destroying the box with handle 0 destroys its own view, and only that one.
  HWND otherInner = other.inner();
  LONG_PTR otherProcedure = GetWindowLongPtrW(otherInner, GWLP_WNDPROC);
  DestroyWindow(box.outer());
  EXPECT_EQ(standin_live_view_count(), views - 1);
  EXPECT_EQ(GetWindowLongPtrW(otherInner, GWLP_WNDPROC), otherProcedure);
  EXPECT_EQ(static_cast<int>(Value32(CallMember(other, 151))), wkeGetWidth(others));
  DestroyWindow(other.outer());
  EXPECT_EQ(standin_live_view_count(), views - 2);
}

TEST_F(ViewStateCommandTest, MaximisedRectangleIsReportedAndTrackSizesLimitNothing) {
  Box box = CreateBox();
  MINMAXINFO before = AskSizeLimits(box.inner());
  CallMember(box, 210, {IntValue(640), IntValue(480)});
  CallMember(box, 211, {IntValue(20), IntValue(10)});
  // Kept under their keys as width and height,
  auto* maxTrack = static_cast<const int32_t*>(wkeGetUserKeyValue(box.view(), "kvTrackMaxSize"));
  auto* minTrack = static_cast<const int32_t*>(wkeGetUserKeyValue(box.view(), "kvTrackMinSize"));
  ASSERT_NE(maxTrack, nullptr);
  ASSERT_NE(minTrack, nullptr);
  EXPECT_EQ(std::vector<int32_t>(maxTrack, maxTrack + 2), (std::vector<int32_t>{640, 480}));
  EXPECT_EQ(std::vector<int32_t>(minTrack, minTrack + 2), (std::vector<int32_t>{20, 10}));
  // but not applied.
  MINMAXINFO after = AskSizeLimits(box.inner());
  EXPECT_EQ(after.ptMinTrackSize.x, before.ptMinTrackSize.x);
  EXPECT_EQ(after.ptMinTrackSize.y, before.ptMinTrackSize.y);
  EXPECT_EQ(after.ptMaxTrackSize.x, before.ptMaxTrackSize.x);
  EXPECT_EQ(after.ptMaxTrackSize.y, before.ptMaxTrackSize.y);

  CallMember(box, 209, {IntValue(10), IntValue(20), IntValue(300), IntValue(400)});
  MINMAXINFO maximised = AskSizeLimits(box.inner());
  EXPECT_EQ(maximised.ptMaxPosition.x, 10);
  EXPECT_EQ(maximised.ptMaxPosition.y, 20);
  EXPECT_EQ(maximised.ptMaxSize.x, 300);
  EXPECT_EQ(maximised.ptMaxSize.y, 400);
}

}  // namespace
