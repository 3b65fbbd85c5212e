/*
 * Gives the engine tests their pages, their addresses and a readable trace of what the engine
 * raises. A page is written to disk under the document root and can then be loaded by URL or by
 * local path, both built from the same name. The recorder hands its own address to the engine with
 * each callback, and the callbacks turn their arguments into lines of text that tests compare
 * literally. Callbacks arrive while the engine is pumped, so a test starts a load, pumps until
 * idle and then reads the trace.
 */
#include "engine_test_support.h"

#include <cstdlib>

namespace engine_test {

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

static std::string WwwWindowsPath(const std::string& name) { return "Z:" + Env("TEST_WWW_DIR") + "/engine/" + name; }

// Writing a name again replaces the earlier content under the same URL, which the reload test
// relies on. The document root must exist, since CreateDirectoryW makes just the last level; its
// failure when the directory is already there does no harm.
std::string ServeFile(const std::string& name, const std::string& bytes) {
  std::wstring dir = Wide("Z:" + Env("TEST_WWW_DIR") + "/engine");
  CreateDirectoryW(dir.c_str(), nullptr);
  HANDLE file = CreateFileW(Wide(WwwWindowsPath(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  CloseHandle(file);
  return "http://127.0.0.1:" + Env("TEST_HTTP_PORT") + "/engine/" + name;
}

std::wstring ServedPath(const std::string& name) {
  std::wstring path = Wide(WwwWindowsPath(name));
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string FaultUrl(const std::string& path) { return "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + path; }

std::wstring Wide(const std::string& utf8) {
  // With a length of -1 the count includes the terminating null: "ab" gives 3, and the string is
  // cut back to 2. An empty input gives 1 and ends up empty. Conversion stops at the first null
  // character inside the input.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
  out.resize(n - 1);
  return out;
}

std::string Utf8(const wchar_t* wide) {
  if (!wide) return "(null)";
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &out[0], n, nullptr, nullptr);
  out.resize(n - 1);
  return out;
}

std::string Text(wkeString s) { return s ? Utf8(wkeGetStringW(s)) : "(null)"; }

HostWindow::HostWindow(int width, int height) {
  // "Static" is a system window class, so nothing has to be registered. A popup without a border
  // has a client area of exactly the given width and height.
  window_ = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

HostWindow::~HostWindow() { DestroyWindow(window_); }

TestView::TestView() : view_(wkeCreateWebView()) {}

TestView::~TestView() {
  // Destroying a view twice is prevented by Forget, which a test must call once it or one of its
  // callbacks has destroyed the view.
  if (view_) wkeDestroyWebView(view_);
}

namespace {

CallbackRecorder* R(void* param) { return static_cast<CallbackRecorder*>(param); }

void __cdecl OnTitle(wkeWebView view, void* param, wkeString title) {
  R(param)->events.push_back("title " + Text(title));
  // The title is recorded before the view goes, so the trace shows what led to the end of the
  // load. From here on the view handle must not be used.
  if (R(param)->destroyInTitleChanged) {
    wkeDestroyWebView(view);
    R(param)->view = nullptr;
  }
}
void __cdecl OnUrl(wkeWebView, void* param, wkeString url) { R(param)->events.push_back("url " + Text(url)); }
void __cdecl OnUrl2(wkeWebView view, void* param, wkeWebFrameHandle frame, wkeString url) {
  R(param)->events.push_back(std::string("url2 ") + (wkeIsMainFrame(view, frame) ? "main " : "other ") + Text(url));
}
bool __cdecl OnNavigation(wkeWebView, void* param, wkeNavigationType type, wkeString url) {
  // The navigation type is recorded as its number, which tells a post (1), a history step (2), a
  // reload (3) and a load by call (5) apart in the tests. The answer returned decides whether the
  // load goes on.
  R(param)->events.push_back("navigation " + std::to_string((int)type) + " " + Text(url));
  return R(param)->allowNavigation;
}
void __cdecl OnReady(wkeWebView, void* param) { R(param)->events.push_back("ready"); }
void __cdecl OnReady2(wkeWebView view, void* param, wkeWebFrameHandle frame) {
  R(param)->events.push_back(std::string("ready2 ") + (wkeIsMainFrame(view, frame) ? "main" : "other"));
}
void __cdecl OnFinish(wkeWebView, void* param, wkeString url, wkeLoadingResult result, wkeString reason) {
  // An empty reason leaves a space at the end of the line, as in "finish about:blank 0 ", and
  // expected strings must include it.
  R(param)->events.push_back("finish " + Text(url) + " " + std::to_string((int)result) + " " + Text(reason));
}
void __cdecl OnPaint(wkeWebView view, void* param, HDC dc, int x, int y, int cx, int cy) {
  R(param)->events.push_back("paint " + std::to_string(cx) + "x" + std::to_string(cy));
}

}  // namespace

// The engine keeps this object's address as the callback parameter, so the recorder must not be
// moved or copied elsewhere while the view can still raise callbacks.
void CallbackRecorder::Attach(wkeWebView v) {
  view = v;
  wkeOnTitleChanged(v, OnTitle, this);
  wkeOnURLChanged(v, OnUrl, this);
  wkeOnURLChanged2(v, OnUrl2, this);
  wkeOnNavigation(v, OnNavigation, this);
  wkeOnDocumentReady(v, OnReady, this);
  wkeOnDocumentReady2(v, OnReady2, this);
  wkeOnLoadingFinish(v, OnFinish, this);
  wkeOnPaintUpdated(v, OnPaint, this);
}

std::string CallbackRecorder::Joined() const {
  std::string all;
  for (const std::string& e : events) all += e + "\n";
  return all;
}

testing::AssertionResult PumpUntilIdle(int timeoutMs) {
  // False means the time ran out with work still pending. Tests of held jobs expect exactly that,
  // so the result is returned rather than asserted here.
  if (standin_pump_until_idle(timeoutMs)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "waited " << timeoutMs << " ms for the engine's loads, tasks and fetches to end";
}

}  // namespace engine_test
