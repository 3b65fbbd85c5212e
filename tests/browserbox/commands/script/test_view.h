// A stand-in engine view for one test, in a window of its own, with a load hook
// that runs the test's code for each network job.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "engine_api.h"

class TestView {
 public:
  TestView();
  ~TestView();
  TestView(const TestView&) = delete;
  TestView& operator=(const TestView&) = delete;

  wkeWebView get() const { return view_; }
  jsExecState GlobalExec() const;

  // Runs `hook` inside the engine's load-begin callback of every job.
  void OnLoadBegin(std::function<void(wkeNetJob job)> hook);
  void Load(const std::wstring& url);
  void Post(const std::wstring& url, const std::string& body);
  // Pumps until no load is pending; false when the time ran out.
  bool WaitIdle(int timeoutMs = 20000);

 private:
  HWND window_;
  wkeWebView view_;
  std::function<void(wkeNetJob)> hook_;
};

// A file under the loopback server's document root, written now; its URL.
std::wstring ServeFile(const std::string& name, const std::string& bytes);
