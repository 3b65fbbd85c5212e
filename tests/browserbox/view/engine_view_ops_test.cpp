// EngineView on its own, on a real window with the stand-in engine: attaching and
// destroying, the maximised rectangle, the screenshot, "W" arguments, flags and
// the callbacks it keeps under the view's keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "browserbox/convention/byte_set.h"
#include "browserbox/view/engine_view.h"
#include "standin_probe.h"

extern "C" {
__declspec(dllimport) void* __cdecl wkeGetUserKeyValue(wkeWebView view, const char* key);
__declspec(dllimport) void __cdecl wkeResize(wkeWebView view, int w, int h);
__declspec(dllimport) wkeWebView __cdecl wkeCreateWebView();
__declspec(dllimport) void __cdecl wkeDestroyWebView(wkeWebView view);
__declspec(dllimport) const char* __cdecl wkeGetString(wkeString s);
__declspec(dllimport) const char* __cdecl wkeGetURL(wkeWebView view);
__declspec(dllimport) wkeWebUrlRequestPtr __cdecl wkeNetCreateWebUrlRequest(const char* url, const char* method,
                                                                            const char* mime);
}

namespace {

// What reached the window's own procedure, and how many views lived when it saw WM_DESTROY.
std::vector<UINT> g_passedOn;
int g_liveViewsAtDestroy = -1;
bool Passed(UINT message) { return std::find(g_passedOn.begin(), g_passedOn.end(), message) != g_passedOn.end(); }

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_passedOn.push_back(message);
  if (message == WM_DESTROY) g_liveViewsAtDestroy = standin_live_view_count();
  return DefWindowProcW(window, message, wParam, lParam);
}

class EngineViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_reset();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"EngineViewTestWindow";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, L"EngineViewTestWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(view_.AttachView(window_));
    standin_clear_log();
  }
  void TearDown() override {
    view_.DestroyView();
    if (window_) DestroyWindow(window_);
    standin_reset();
  }

  std::string Log() const { return standin_log(); }
  bool Logged(const std::string& line) const { return ("\n" + Log()).find("\n" + line + "\n") != std::string::npos; }
  std::string Name() const { return "v" + std::to_string(standin_view_serial(view_.GetViewHandle())); }

  HWND window_ = nullptr;
  EngineView view_;
};

TEST_F(EngineViewTest, AttachSubclassesTheWindowAndDestroyGivesItBack) {
  EXPECT_EQ(GetPropA(window_, kEngineViewProperty), &view_);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_, GWLP_WNDPROC)), PlainWindowProc);
  // The library's keys share the store that programs read.
  EXPECT_EQ(view_.GetUserKeyValue("kvhWnd"), reinterpret_cast<intptr_t>(window_));
  EXPECT_FALSE(view_.AttachView(window_));  // one view per wrapper

  view_.DestroyView();
  EXPECT_EQ(view_.GetViewHandle(), nullptr);
  EXPECT_EQ(GetPropA(window_, kEngineViewProperty), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_, GWLP_WNDPROC)), PlainWindowProc);
  EXPECT_EQ(standin_live_view_count(), 0);
  standin_clear_log();
  view_.DestroyView();
  EXPECT_EQ(Log(), "");
}

// A second view on a window that already has one is made, but the window keeps
// sending its messages to the first, also after the second is destroyed.
TEST_F(EngineViewTest, SecondViewOnTheSameWindowLeavesItToTheFirst) {
  EngineView second;
  ASSERT_TRUE(second.AttachView(window_));
  EXPECT_EQ(GetPropA(window_, kEngineViewProperty), &view_);
  second.DestroyView();
  EXPECT_EQ(GetPropA(window_, kEngineViewProperty), &view_);
  standin_clear_log();
  SendMessageW(window_, WM_KEYDOWN, 'A', 0);
  EXPECT_NE(Log().find("wkeFireKeyDownEvent(" + Name() + ", 65,"), std::string::npos) << Log();
}

TEST_F(EngineViewTest, AttachFailsWithoutAWindowOrAView) {
  EngineView other;
  EXPECT_FALSE(other.AttachView(reinterpret_cast<HWND>(0x1234)));
  standin_set_create_fails(1);
  EXPECT_FALSE(other.AttachView(window_));
  standin_set_create_fails(0);
  EXPECT_EQ(other.GetViewHandle(), nullptr);
}

TEST_F(EngineViewTest, TransparentViewMakesTheWindowLayered) {
  view_.DestroyView();
  ASSERT_TRUE(view_.AttachView(window_, true));
  EXPECT_TRUE(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(EngineViewTest, MaxRectFillsOnlyTheMaximisedPositionAndSize) {
  MINMAXINFO info = {};
  info.ptMaxTrackSize = {1111, 2222};
  EXPECT_EQ(view_.ApplyMaxRect(window_, &info), 1);  // nothing set yet

  view_.SetMaxRect(10, 20, 300, 400);
  view_.SetMaxTrackSize(50, 60);
  view_.SetMinTrackSize(5, 6);
  info = {};
  info.ptMaxTrackSize = {1111, 2222};
  info.ptMinTrackSize = {7, 8};
  EXPECT_EQ(SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMaxPosition.x, 10);
  EXPECT_EQ(info.ptMaxPosition.y, 20);
  EXPECT_EQ(info.ptMaxSize.x, 300);
  EXPECT_EQ(info.ptMaxSize.y, 400);
  // The track sizes are kept but limit nothing.
  EXPECT_EQ(info.ptMaxTrackSize.x, 1111);
  EXPECT_EQ(info.ptMinTrackSize.y, 8);
}

using PaintForwarder = void(__cdecl*)(wkeWebView, HWND, HDC, int, int, int, int);

// The engine reports a changed rectangle: a normal window repaints just that part,
// a layered one is updated whole at once and has nothing left to repaint.
TEST_F(EngineViewTest, PaintUpdatesInvalidateTheChangedRectangleOfANormalWindow) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "layered" : "normal");
    view_.DestroyView();
    ASSERT_TRUE(view_.AttachView(window_, transparent));
    auto paint = reinterpret_cast<PaintForwarder>(wkeGetUserKeyValue(view_.GetViewHandle(), "kvOnPaintUpdate"));
    ASSERT_NE(paint, nullptr);
    ValidateRect(window_, nullptr);
    paint(view_.GetViewHandle(), window_, view_.GetViewDC(), 10, 20, 30, 40);
    RECT update = {};
    BOOL pending = GetUpdateRect(window_, &update, FALSE);
    EXPECT_EQ(pending != FALSE, !transparent);
    if (!transparent) {
      EXPECT_EQ(update.left, 10);
      EXPECT_EQ(update.top, 20);
      EXPECT_EQ(update.right, 40);
      EXPECT_EQ(update.bottom, 60);
    }
  }
}

struct BitmapHeader {
  char type[2];
  uint32_t fileSize;
  uint32_t reserved;
  uint32_t pixelOffset;
  uint32_t infoSize;
  int32_t width, height;
  uint16_t planes, bits;
  uint32_t compression, imageSize;
  int32_t xResolution, yResolution;
} __attribute__((packed));

TEST_F(EngineViewTest, CapturePageBitmapIsABmpFileOfTheWholePage) {
  view_.LoadHtml("<html><body>page</body></html>");
  standin_pump_until_idle(5000);
  standin_set_content_size(view_.GetViewHandle(), 100, 50);
  standin_clear_log();

  OwnedBytes file = view_.CapturePageBitmap();
  ASSERT_EQ(ByteSetLength(file.get()), 20054);
  BitmapHeader header;
  std::memcpy(&header, ByteSetData(file.get()), sizeof header);
  EXPECT_EQ(std::string(header.type, 2), "BM");
  EXPECT_EQ(header.fileSize, 20054u);
  EXPECT_EQ(header.pixelOffset, 54u);
  EXPECT_EQ(header.infoSize, 40u);
  EXPECT_EQ(header.width, 100);
  EXPECT_EQ(header.height, -50);
  EXPECT_EQ(header.planes, 1);
  EXPECT_EQ(header.bits, 32);
  EXPECT_EQ(header.imageSize, 20000u);
  EXPECT_EQ(header.xResolution, 3780);

  // Drawn at the content size, then the view's own size and the page's overflow again.
  std::string log = Log();
  size_t hidden = log.find("wkeRunJS(" + Name() + ", document.body.style.overflow='hidden')");
  size_t atContent = log.find("wkeResize(" + Name() + ", 100, 50)");
  size_t painted = log.find("wkePaint(" + Name() + ", buffer, 0)");
  size_t restored = log.find("wkeResize(" + Name() + ", 800, 600)");
  size_t visible = log.find("wkeRunJS(" + Name() + ", document.body.style.overflow='visible')");
  EXPECT_LT(hidden, atContent);
  EXPECT_LT(atContent, painted);
  EXPECT_LT(painted, restored);
  EXPECT_LT(restored, visible);
  EXPECT_NE(visible, std::string::npos) << log;

  EngineView none;
  EXPECT_EQ(ByteSetLength(none.CapturePageBitmap().get()), 0);
}

// A page with no pixels gives the file header alone, and the engine no buffer to draw into.
TEST_F(EngineViewTest, CapturePageBitmapOfAnEmptyPageIsTheHeaderAlone) {
  view_.LoadHtml("<html><body>page</body></html>");
  standin_pump_until_idle(5000);
  for (const SIZE content : {SIZE{0, 50}, SIZE{50, 0}}) {
    SCOPED_TRACE(std::to_string(content.cx) + " x " + std::to_string(content.cy));
    standin_set_content_size(view_.GetViewHandle(), content.cx, content.cy);
    standin_clear_log();
    OwnedBytes file = view_.CapturePageBitmap();
    ASSERT_EQ(ByteSetLength(file.get()), 54);
    BitmapHeader header;
    std::memcpy(&header, ByteSetData(file.get()), sizeof header);
    EXPECT_EQ(std::string(header.type, 2), "BM");
    EXPECT_EQ(header.fileSize, 54u);
    EXPECT_EQ(header.pixelOffset, 54u);
    EXPECT_EQ(header.width, content.cx);
    EXPECT_EQ(header.height, -content.cy);
    EXPECT_EQ(header.bits, 32);
    EXPECT_EQ(header.imageSize, 0u);
    EXPECT_EQ(Log().find("wkePaint("), std::string::npos) << Log();
  }
}

// 40000 x 30000 pixels of 4 bytes exceed 32 bits: the size must not wrap into a
// smaller buffer for the engine to draw past.
TEST_F(EngineViewTest, CapturePageBitmapOfAPageTooLargeForAByteSetIsEmpty) {
  standin_set_content_size(view_.GetViewHandle(), 40000, 30000);
  OwnedBytes file = view_.CapturePageBitmap();
  EXPECT_EQ(ByteSetLength(file.get()), 0);
  std::string log = Log();
  EXPECT_EQ(log.find("wkePaint("), std::string::npos) << log;
  EXPECT_EQ(log.find("wkeResize(" + Name() + ", 40000, 30000)"), std::string::npos) << log;
  EXPECT_NE(log.find("wkeRunJS(" + Name() + ", document.body.style.overflow='visible')"), std::string::npos) << log;
}

// UTF-16 units of `text` and its terminator in a byte set.
OwnedBytes WideBytes(const wchar_t* text) {
  return NewByteSet(text, static_cast<int32_t>((wcslen(text) + 1) * 2));
}

TEST_F(EngineViewTest, WideArgumentsReachTheEngineAsTerminatedText) {
  view_.LoadW(WideBytes(L"http://127.0.0.1/terminated").get());
  // Units beyond the byte set's length are not the program's text.
  OwnedBytes spill = WideBytes(L"http://127.0.0.1/bareXYZ");
  spill->length = static_cast<int32_t>(wcslen(L"http://127.0.0.1/bare") * 2);
  view_.LoadW(spill.get());
  view_.LoadW(nullptr);
  std::string log = Log();
  EXPECT_NE(log.find("wkeLoadW(" + Name() + ", http://127.0.0.1/terminated)"), std::string::npos) << log;
  EXPECT_NE(log.find("wkeLoadW(" + Name() + ", http://127.0.0.1/bare)"), std::string::npos) << log;
  EXPECT_NE(log.find("wkeLoadW(" + Name() + ", )"), std::string::npos) << log;
}

TEST_F(EngineViewTest, EmptyPostDataIsANullAddress) {
  view_.PostUrl("http://127.0.0.1/post", nullptr);
  view_.PostUrl("http://127.0.0.1/post", NewByteSet("a=1", 3).get());
  std::string log = Log();
  EXPECT_NE(log.find("wkePostURLW(" + Name() + ", http://127.0.0.1/post, null, 0)"), std::string::npos) << log;
  EXPECT_NE(log.find("wkePostURLW(" + Name() + ", http://127.0.0.1/post, data, 3)"), std::string::npos) << log;
}

TEST_F(EngineViewTest, FlagsReachTheEngineAsOneOrZero) {
  view_.SetMouseEnabled(true);
  EXPECT_STREQ(standin_view_setting(view_.GetViewHandle(), "wkeSetMouseEnabled"), "1");
  view_.SetMouseEnabled(false);
  EXPECT_STREQ(standin_view_setting(view_.GetViewHandle(), "wkeSetMouseEnabled"), "0");
}

int g_lastAlert = 0;
void __stdcall FirstAlert(wkeWebView, void*, wkeString) { g_lastAlert = 1; }
void __stdcall SecondAlert(wkeWebView, void*, wkeString) { g_lastAlert = 2; }
using AlertForwarder = void(__cdecl*)(wkeWebView, void*, wkeString);

TEST_F(EngineViewTest, SettingACallbackAgainReplacesItsForwarder) {
  view_.OnAlertBox(reinterpret_cast<const void*>(FirstAlert));
  view_.OnAlertBox(reinterpret_cast<const void*>(SecondAlert));
  auto forwarder = reinterpret_cast<AlertForwarder>(wkeGetUserKeyValue(view_.GetViewHandle(), "kvOnAlertBox"));
  ASSERT_NE(forwarder, nullptr);
  forwarder(view_.GetViewHandle(), nullptr, nullptr);
  EXPECT_EQ(g_lastAlert, 2);

  // Address 0 registers no forwarder and clears the key.
  view_.OnAlertBox(nullptr);
  EXPECT_EQ(wkeGetUserKeyValue(view_.GetViewHandle(), "kvOnAlertBox"), nullptr);
  EXPECT_NE(Log().find("wkeOnAlertBox(" + Name() + ", null)"), std::string::npos) << Log();
}

// What the new-window subroutine was given; it answers with the view to open the page in.
struct NewWindowAsked {
  int calls = 0;
  wkeWebView view = nullptr;
  void* userData = nullptr;
  int type = -1;
  std::string url;
  wkeWindowFeatures features = {-1, -1, -1, -1};
} g_newWindow;
wkeWebView g_newWindowView = nullptr;
wkeWebView __stdcall OpenNewWindow(wkeWebView view, void* userData, wkeNavigationType type, wkeString url,
                                   const wkeWindowFeatures* features) {
  ++g_newWindow.calls;
  g_newWindow.view = view;
  g_newWindow.userData = userData;
  g_newWindow.type = type;
  g_newWindow.url = wkeGetString(url);
  if (features) g_newWindow.features = *features;
  return g_newWindowView;
}

// The engine's new-window callback takes five words and loads the page into the
// view the subroutine answers with.
TEST_F(EngineViewTest, NewWindowSubroutineGetsTheEnginesArgumentsAndGivesItsView) {
  g_newWindowView = wkeCreateWebView();
  void* userData = reinterpret_cast<void*>(0x5A5A);
  view_.OnCreateView(reinterpret_cast<const void*>(OpenNewWindow), userData);
  view_.RunJs("window.open('about:blank')");

  EXPECT_EQ(g_newWindow.calls, 1);
  EXPECT_EQ(g_newWindow.view, view_.GetViewHandle());
  EXPECT_EQ(g_newWindow.userData, userData);
  EXPECT_EQ(g_newWindow.type, WKE_NAVIGATION_TYPE_LINKCLICK);
  EXPECT_EQ(g_newWindow.url, "about:blank");
  EXPECT_EQ(g_newWindow.features.width, 800);
  EXPECT_EQ(g_newWindow.features.height, 600);
  EXPECT_TRUE(standin_pump_until_idle(5000)) << "waited 5 s for the new window's load to end";
  EXPECT_STREQ(wkeGetURL(g_newWindowView), "about:blank");
  wkeDestroyWebView(g_newWindowView);
}

// Visiting cookies or fetching the icon without a subroutine would leave the
// engine nobody to call: it is not asked.
TEST_F(EngineViewTest, CookieVisitAndIconFetchNeedASubroutine) {
  view_.VisitAllCookie(nullptr);
  EXPECT_EQ(view_.NetGetFavicon(nullptr), 0);
  EXPECT_EQ(Log().find("wkeVisitAllCookie"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("wkeNetGetFavicon"), std::string::npos) << Log();
}

int g_finished = 0;
void __stdcall RequestFinished(wkeWebView, void*, wkeWebUrlRequestPtr, uint32_t, uint32_t) { ++g_finished; }

TEST_F(EngineViewTest, UrlRequestCallsTheGivenSubroutinesOnly) {
  const char* port = std::getenv("TEST_HTTP_PORT");
  const char* root = std::getenv("TEST_WWW_DIR");
  if (!port || !root) GTEST_SKIP() << "the loopback web server is not running";
  std::string directory = std::string("Z:") + root + "/browserbox";
  CreateDirectoryA(directory.c_str(), nullptr);
  std::ofstream(directory + "/request.txt", std::ios::binary) << "requested";
  std::string url = std::string("http://127.0.0.1:") + port + "/browserbox/request.txt";
  wkeWebUrlRequestPtr request = wkeNetCreateWebUrlRequest(url.c_str(), "GET", "");
  g_finished = 0;
  EXPECT_EQ(view_.NetStartUrlRequest(request, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     reinterpret_cast<const void*>(RequestFinished)),
            1);
  EXPECT_TRUE(standin_pump_until_idle(10000)) << "waited 10 s for the URL request to end";
  EXPECT_EQ(g_finished, 1);
}


// ---- The window's messages --------------------------------------------------------------

// A message as the engine's call log writes the window and the view.
std::string Line(std::string line, HWND window, const std::string& view) {
  char handle[32];
  snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
  for (size_t at = line.find("{w}"); at != std::string::npos; at = line.find("{w}")) line.replace(at, 3, handle);
  for (size_t at = line.find("{v}"); at != std::string::npos; at = line.find("{v}")) line.replace(at, 3, view);
  return line;
}

struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool engineHandles;   // what the engine answers for input
  LRESULT answer;       // checked when not passed on
  bool passedOn;        // reached the window's own procedure
  const char* call;     // the engine call it makes ("" for none)
};

// The window sits at (100, 50) on the screen, so screen and client points differ.
TEST_F(EngineViewTest, EachMessageIsAnsweredOrPassedOnAsItsRowSays) {
  SetWindowPos(window_, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const MessageCase cases[] = {
      {"erase background: answered, nothing erased", WM_ERASEBKGND, 0, 0, true, 1, false, ""},
      {"focus gained", WM_SETFOCUS, 0, 0, true, 0, false, "wkeSetFocus({v})"},
      {"focus lost", WM_KILLFOCUS, 0, 0, true, 0, false, "wkeKillFocus({v})"},
      {"cursor the engine sets", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), true, 0, false,
       "wkeFireWindowsMessage({v}, {w}, 0x20, 0, 0)"},
      {"cursor the engine leaves", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), false, 0, true,
       "wkeFireWindowsMessage({v}, {w}, 0x20, 0, 0)"},
      {"menu from the keyboard keeps (-1, -1)", WM_CONTEXTMENU, 0, -1, true, 0, false,
       "wkeFireContextMenuEvent({v}, -1, -1, 0x0)"},
      {"menu at a screen point", WM_CONTEXTMENU, MK_SHIFT, MAKELPARAM(130, 70), true, 0, false,
       "wkeFireContextMenuEvent({v}, 30, 20, 0x4)"},
      {"wheel turned towards the user", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -120), MAKELPARAM(150, 80), true, 0,
       false, "wkeFireMouseWheelEvent({v}, 50, 30, -120, 0x8)"},
      {"min-max info before any max rect", WM_GETMINMAXINFO, 0, 0, true, 0, true, ""},
      // Where the input method's windows go is not seen here: Wine keeps no forms without an IME.
      {"input method starts", WM_IME_STARTCOMPOSITION, 0, 0, true, 0, true, "wkeGetCaretRect({v})"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    MINMAXINFO info = {};
    LPARAM lParam = c.message == WM_GETMINMAXINFO ? reinterpret_cast<LPARAM>(&info) : c.lParam;
    WPARAM wParam = c.message == WM_SETCURSOR ? reinterpret_cast<WPARAM>(window_) : c.wParam;
    standin_set_input_handled(c.engineHandles);
    standin_clear_log();
    g_passedOn.clear();
    LRESULT answer = SendMessageW(window_, c.message, wParam, lParam);
    EXPECT_EQ(Passed(c.message), c.passedOn);
    if (!c.passedOn) EXPECT_EQ(answer, c.answer);
    if (*c.call) {
      EXPECT_TRUE(Logged(Line(c.call, window_, Name()))) << Line(c.call, window_, Name()) << "\n" << Log();
    } else {
      EXPECT_EQ(Log(), "");
    }
  }
}

// A press takes the focus and the mouse, a release lets the mouse go, and a move
// while captured reaches the engine left of the window.
TEST_F(EngineViewTest, ButtonsTakeFocusAndCaptureTheMouse) {
  const struct {
    UINT down, up;
  } buttons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {WM_RBUTTONDOWN, WM_RBUTTONUP}, {WM_MBUTTONDOWN, WM_MBUTTONUP}};
  HWND other = CreateWindowExW(0, L"Edit", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.down);
    SetFocus(other);
    ASSERT_EQ(GetFocus(), other);
    SendMessageW(window_, b.down, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(GetFocus(), window_);
    EXPECT_EQ(GetCapture(), window_);
    standin_clear_log();
    SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 10));
    EXPECT_TRUE(Logged("wkeFireMouseEvent(" + Name() + ", 0x200, -5, 10, 0x0)")) << Log();
    SendMessageW(window_, b.up, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(GetCapture(), nullptr);
  }
  DestroyWindow(other);
}

TEST_F(EngineViewTest, MaximisedWindowHasNoResizingBorder) {
  view_.SetBorderlessResize(true);
  ShowWindow(window_, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(window_));
  POINT corner = {2, 2};
  ClientToScreen(window_, &corner);
  EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
  ShowWindow(window_, SW_RESTORE);
  ClientToScreen(window_, &(corner = {2, 2}));
  EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTTOPLEFT);
}

// The window's own handling of WM_DESTROY runs while the view still lives.
TEST_F(EngineViewTest, DestroyPassesTheMessageOnBeforeTheViewGoes) {
  g_liveViewsAtDestroy = -1;
  DestroyWindow(window_);
  window_ = nullptr;
  EXPECT_EQ(g_liveViewsAtDestroy, 1);
  EXPECT_EQ(standin_live_view_count(), 0);
  EXPECT_EQ(view_.GetViewHandle(), nullptr);
}

// ---- Painting ---------------------------------------------------------------------------

COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

void Blacken(HWND window) {
  HDC dc = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, dc);
}

// The engine's picture of an empty page is white paper.
TEST_F(EngineViewTest, PaintCopiesTheEnginesPictureIntoTheWindow) {
  UpdateWindow(window_);
  Blacken(window_);
  ASSERT_EQ(PixelOf(window_, 5, 5), RGB(0, 0, 0));
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
  EXPECT_EQ(PixelOf(window_, 5, 5), RGB(255, 255, 255));
}

// A layered window's pixels cannot be read back here; that it was given the
// picture shows in its size, which the update sets to the picture's.
TEST_F(EngineViewTest, LayeredWindowIsGivenTheWholePictureOnAPaintUpdate) {
  view_.DestroyView();
  ASSERT_TRUE(view_.AttachView(window_, true));
  wkeResize(view_.GetViewHandle(), 320, 240);
  auto paint = reinterpret_cast<PaintForwarder>(wkeGetUserKeyValue(view_.GetViewHandle(), "kvOnPaintUpdate"));
  paint(view_.GetViewHandle(), window_, view_.GetViewDC(), 0, 0, 10, 10);
  RECT placed = {};
  GetWindowRect(window_, &placed);
  EXPECT_EQ(placed.right - placed.left, 320);
  EXPECT_EQ(placed.bottom - placed.top, 240);
}

}  // namespace
