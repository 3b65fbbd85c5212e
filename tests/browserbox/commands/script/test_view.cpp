/*
 * Attaches one engine view to a small popup window of its own and writes files for the loopback
 * server to serve. The constructor registers a single load-begin callback with the address of the
 * hook member, so a hook replaced later is the one that runs, without registering again. Load and
 * Post do not wait here, so a test calls WaitIdle before reading what its hook recorded.
 */
#include "test_view.h"

#include <cstdlib>

#include "browserbox/binding/engine_imports.h"
#include "standin_probe.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// An empty hook is skipped because calling an empty std::function throws.
bool __cdecl RunHook(wkeWebView, void* param, const char*, wkeNetJob job) {
  auto hook = static_cast<std::function<void(wkeNetJob)>*>(param);
  if (*hook) (*hook)(job);
  return false;
}

}  // namespace

TestView::TestView() {
  window_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  view_ = engine::wkeCreateWebView();
  engine::wkeSetHandle(view_, window_);
  engine::wkeOnLoadUrlBegin(view_, RunHook, &hook_);
}

TestView::~TestView() {
  // The view goes before the window it draws on, and the hook member outlives both.
  engine::wkeDestroyWebView(view_);
  DestroyWindow(window_);
}

jsExecState TestView::GlobalExec() const { return engine::wkeGlobalExec(view_); }

void TestView::OnLoadBegin(std::function<void(wkeNetJob)> hook) { hook_ = std::move(hook); }

void TestView::Load(const std::wstring& url) { engine::wkeLoadURLW(view_, url.c_str()); }

void TestView::Post(const std::wstring& url, const std::string& body) {
  engine::wkePostURLW(view_, url.c_str(), body.data(), static_cast<int>(body.size()));
}

bool TestView::WaitIdle(int timeoutMs) { return standin_pump_until_idle(timeoutMs) != 0; }

std::wstring ServeFile(const std::string& name, const std::string& bytes) {
  std::string dir = "Z:" + Env("TEST_WWW_DIR") + "/script";
  CreateDirectoryA(dir.c_str(), nullptr);
  // CREATE_ALWAYS truncates, so a reused name holds just the new bytes.
  HANDLE file = CreateFileA((dir + "/" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return Wide("http://127.0.0.1:" + Env("TEST_HTTP_PORT") + "/script/" + name);
}
