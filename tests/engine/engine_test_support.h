// What the stand-in engine's tests share: the engine's functions as imports, the
// loopback servers' addresses, a host window and a recorder of raised callbacks.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_api.h"
#include "standin_probe.h"

#define ENGINE_IMPORT(ret, name, params) extern "C" __declspec(dllimport) ret __cdecl name params;
ENGINE_FUNCTIONS(ENGINE_IMPORT)
#undef ENGINE_IMPORT

namespace engine_test {

std::string Env(const char* name);
// A file under the nginx document root, written now; returns its URL.
std::string ServeFile(const std::string& name, const std::string& bytes);
// The same file as a local path (the document root seen through Wine's Z: drive).
std::wstring ServedPath(const std::string& name);
std::string FaultUrl(const std::string& path);
std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide);
std::string Text(wkeString s);  // UTF-8, "(null)" for a null handle

// A visible child-less window the views draw into.
class HostWindow {
 public:
  HostWindow(int width = 400, int height = 300);
  ~HostWindow();
  HWND get() const { return window_; }

 private:
  HWND window_;
};

// A view made for one test and destroyed after it (unless the test did).
class TestView {
 public:
  TestView();
  ~TestView();
  wkeWebView get() const { return view_; }
  void Forget() { view_ = nullptr; }  // the test destroyed it

 private:
  wkeWebView view_;
};

// Registers the loading callbacks of a view and writes one line per callback raised.
struct CallbackRecorder {
  std::vector<std::string> events;
  bool allowNavigation = true;
  bool destroyInTitleChanged = false;
  wkeWebView view = nullptr;

  void Attach(wkeWebView v);
  std::string Joined() const;
};

testing::AssertionResult PumpUntilIdle(int timeoutMs = 20000);

}  // namespace engine_test
