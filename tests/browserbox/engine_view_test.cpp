// The box's inner window as the engine's input: character and key messages, the
// Tab key and its hook, the unit found from the window, and the hit test of a
// borderless window.
#include "browser_box_fixture.h"

namespace {

std::string ViewName(const Box& box) { return "v" + std::to_string(standin_view_serial(box.view())); }

TEST_F(BrowserBoxTest, KeyMessagesReachTheEngineWithTheirCodesAndFlags) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* call;
    const char* expected;  // after the view
  };
  const Case cases[] = {
      // A Chinese character typed into the box stays one UTF-16 unit.
      {WM_CHAR, 0x4E2D, 0, "wkeFireKeyPressEvent", "20013, 0x0, 0)"},
      {WM_KEYDOWN, 'A', 1 << 30, "wkeFireKeyDownEvent", "65, 0x4000, 0)"},
      {WM_KEYDOWN, VK_RIGHT, 1 << 24, "wkeFireKeyDownEvent", "39, 0x100, 0)"},
      {WM_KEYUP, 'A', (1 << 30) | (1 << 31) | (1 << 29), "wkeFireKeyUpEvent", "65, 0x4000, 0)"},
  };
  Box box = CreateBox();
  for (const Case& c : cases) {
    standin_clear_log();
    SendMessageW(box.inner(), c.message, c.wParam, c.lParam);
    std::string expected = std::string(c.call) + "(" + ViewName(box) + ", " + c.expected;
    EXPECT_NE(EngineLog().find(expected), std::string::npos) << expected << "\n" << EngineLog();
  }
}

int g_editTabs = 0;
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK CountingEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB) ++g_editTabs;
  return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(BrowserBoxTest, TabKeyIsDispatchedOnceMoreOnlyToEngineViews) {
  Box box = CreateBox();
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 0, 400, 100, 20, window_, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  g_editTabs = 0;
  g_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingEditProc)));

  PostMessageW(edit, WM_KEYDOWN, VK_TAB, 0);
  PumpUntilIdle();
  EXPECT_EQ(g_editTabs, 1);

  standin_clear_log();
  PostMessageW(box.inner(), WM_KEYDOWN, VK_TAB, 0);
  PumpUntilIdle();
  EXPECT_EQ(Count(EngineLog(), "wkeFireKeyDownEvent(" + ViewName(box) + ", 9,"), 2) << EngineLog();
  DestroyWindow(edit);
}

// Once the host has had the library free its data (code 6: the engine finalised,
// the hook removed), the next box brings both back.
TEST_F(BrowserBoxTest, EngineAndTabHookComeBackAfterTheLibrarysDataIsFreed) {
  CreateBox();
  standin_clear_log();
  host_runtime::NotifyLibrary(library_, 6);
  EXPECT_EQ(EngineLog(), "wkeFinalize()\n");
  Box box = CreateBox();
  EXPECT_EQ(EngineLog().find("wkeInitialize()\n"), EngineLog().find("wkeFinalize()\n") + 14) << EngineLog();
  standin_clear_log();
  PostMessageW(box.inner(), WM_KEYDOWN, VK_TAB, 0);
  PumpUntilIdle();
  EXPECT_EQ(Count(EngineLog(), "wkeFireKeyDownEvent(" + ViewName(box) + ", 9,"), 2) << EngineLog();
}

// The inner window finds its unit through the outer one the first time and keeps
// it on itself from then on.
TEST_F(BrowserBoxTest, InnerWindowKeepsTheUnitItFoundOnItsParent) {
  Box box = CreateBox();
  SendMessageW(box.inner(), WM_NULL, 0, 0);
  void* unit = GetPropA(box.outer(), "pUnitInfoDorik");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(GetPropA(box.inner(), "pUnitInfoDorik"), unit);
}

TEST_F(BrowserBoxTest, BorderlessHitTestFindsEdgesAndCorners) {
  Box box = CreateBox(std::nullopt, 200, 100);
  wkeSetUserKeyValue(box.view(), "kvIsZoom", reinterpret_cast<void*>(1));
  struct Case {
    int x, y, hit;
  };
  const Case cases[] = {
      {2, 2, HTTOPLEFT},       {100, 2, HTTOP},         {197, 50, HTRIGHT},   {197, 92, HTBOTTOMRIGHT},
      {192, 97, HTBOTTOMRIGHT}, {2, 97, HTBOTTOMLEFT},  {197, 2, HTTOPRIGHT}, {2, 50, HTLEFT},
      {100, 97, HTBOTTOM},     {100, 50, HTCLIENT},
  };
  for (const Case& c : cases) {
    POINT point = {c.x, c.y};
    ClientToScreen(box.inner(), &point);
    EXPECT_EQ(SendMessageW(box.inner(), WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), c.hit)
        << c.x << ", " << c.y;
  }
  // Without the flag the window's own procedure answers.
  wkeSetUserKeyValue(box.view(), "kvIsZoom", nullptr);
  POINT corner = {2, 2};
  ClientToScreen(box.inner(), &corner);
  EXPECT_EQ(SendMessageW(box.inner(), WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
}

}  // namespace
