// The forwarders of views on real windows: two window threads, each with its own
// view, making and releasing them at the same time; the forwarders of finished
// work released; a late call through a released forwarder trapped.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "browserbox/convention/callback_thunk.h"
#include "browserbox/view/engine_view.h"
#include "standin_probe.h"

extern "C" {
__declspec(dllimport) void* __cdecl wkeGetUserKeyValue(wkeWebView view, const char* key);
__declspec(dllimport) void __cdecl wkeOnAlertBox(wkeWebView view, wkeAlertBoxCallback callback, void* param);
__declspec(dllimport) jsValue __cdecl wkeRunJSW(wkeWebView view, const wchar_t* script);
__declspec(dllimport) wkeWebUrlRequestPtr __cdecl wkeNetCreateWebUrlRequest(const char* url, const char* method,
                                                                            const char* mime);
}

namespace {

constexpr size_t kAlertForwarderSize = 12 + 6 * 3;

// A window with a view attached, made and destroyed on the calling thread.
class WindowWithView {
 public:
  WindowWithView() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ViewForwardersTestWindow";
    RegisterClassW(&windowClass);  // fails harmlessly once the class exists
    window_ = CreateWindowExW(0, L"ViewForwardersTestWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    attached_ = view_.AttachView(window_);
  }
  ~WindowWithView() {
    view_.DestroyView();
    DestroyWindow(window_);
  }
  WindowWithView(const WindowWithView&) = delete;
  WindowWithView& operator=(const WindowWithView&) = delete;

  bool attached() const { return attached_; }
  EngineView& view() { return view_; }
  wkeWebView handle() const { return view_.GetViewHandle(); }
  void* Forwarder(const char* key) const { return wkeGetUserKeyValue(handle(), key); }

 private:
  HWND window_ = nullptr;
  EngineView view_;
  bool attached_ = false;
};

class ViewForwardersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_reset();
    ASSERT_TRUE(box_.attached());
    Pump();
  }
  void TearDown() override { standin_reset(); }
  static void Pump() {
    EXPECT_TRUE(standin_pump_until_idle(20000)) << "waited 20 s for the engine's tasks and fetches to end";
  }

  WindowWithView box_;
};

// A returned call leaves its words in the stack below the caller, where a release
// looks for calls still running: they would keep a forwarder a little longer.
__attribute__((noinline)) void OverwriteDeadStack() {
  volatile uint8_t scratch[4096];
  for (volatile uint8_t& byte : scratch) byte = 0;
}

// A release on this thread: what it kept for calls that have returned goes.
void ReleaseReturned() {
  OverwriteDeadStack();
  FreeThunk(nullptr);
}

// Pumps this thread's messages, as a message box does, until `done` is set.
bool PumpUntilSet(HANDLE done, DWORD timeoutMs) {
  const DWORD deadline = GetTickCount() + timeoutMs;
  for (;;) {
    const auto left = static_cast<int32_t>(deadline - GetTickCount());
    if (left <= 0) return false;
    if (MsgWaitForMultipleObjects(1, &done, FALSE, left, QS_ALLINPUT) == WAIT_OBJECT_0) return true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

// ---- Two window threads --------------------------------------------------------------------

struct AlertMeanwhile {
  EngineView* view = nullptr;
  void* forwarder = nullptr;
  HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE otherDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool otherFinished = false;
  bool intact = false;
  ~AlertMeanwhile() {
    CloseHandle(inside);
    CloseHandle(otherDone);
  }
};
AlertMeanwhile* g_alert = nullptr;

void __stdcall ConfirmAnything(wkeWebView, void*, wkeString) {}

// Unregisters itself, then shows its "message box" until the other thread is done.
void __stdcall AlertThatClearsItselfAndPumps(wkeWebView, void*, wkeString) {
  const std::string bytes(static_cast<const char*>(g_alert->forwarder), kAlertForwarderSize);
  g_alert->view->OnAlertBox(nullptr);
  SetEvent(g_alert->inside);
  g_alert->otherFinished = PumpUntilSet(g_alert->otherDone, 20000);
  g_alert->intact = std::memcmp(g_alert->forwarder, bytes.data(), bytes.size()) == 0;
  // Put back what another owner wrote, so that the failure is reported instead of
  // crashing the program on the way back.
  std::memcpy(g_alert->forwarder, bytes.data(), bytes.size());
}

TEST_F(ViewForwardersTest, AlertThatClearsItselfKeepsItsForwarderWhileAnotherThreadMakesAndReleases) {
  AlertMeanwhile alert;
  g_alert = &alert;
  alert.view = &box_.view();
  box_.view().OnAlertBox(reinterpret_cast<const void*>(AlertThatClearsItselfAndPumps));
  alert.forwarder = box_.Forwarder("kvOnAlertBox");
  ASSERT_NE(alert.forwarder, nullptr);
  const int held = HeldCallbackThunks();

  std::atomic<int> handedOut{0};
  std::atomic<bool> otherAttached{false};
  std::atomic<bool> otherIdle{false};
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread other([&] {
    WindowWithView otherBox;
    otherAttached = otherBox.attached();
    SetEvent(ready);
    if (WaitForSingleObject(alert.inside, 20000) == WAIT_OBJECT_0) {
      for (int round = 0; round < 1000; ++round) {
        otherBox.view().OnConfirmBox(reinterpret_cast<const void*>(ConfirmAnything));
        if (otherBox.Forwarder("kvOnConfirmBox") == alert.forwarder) ++handedOut;
        otherBox.view().OnConfirmBox(nullptr);
      }
    }
    otherBox.view().DestroyView();
    // The engine's tasks for this thread run on this thread, before it ends.
    otherIdle = standin_pump_until_idle(20000);
    SetEvent(alert.otherDone);
  });
  EXPECT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0) << "waited 20 s for the other window thread's view";
  box_.view().RunJs("alert('meanwhile')");
  other.join();
  CloseHandle(ready);

  EXPECT_TRUE(otherAttached);
  EXPECT_TRUE(otherIdle) << "the other thread waited 20 s for the engine's tasks to end";
  EXPECT_TRUE(alert.otherFinished) << "the other thread did not finish within 20 s";
  EXPECT_EQ(handedOut, 0) << "the other thread was handed the running alert's forwarder";
  EXPECT_TRUE(alert.intact);
  // Returned now: this thread's next release lets it go.
  EXPECT_EQ(HeldCallbackThunks(), held);
  ReleaseReturned();
  EXPECT_EQ(*static_cast<uint8_t*>(alert.forwarder), 0xCC);
  EXPECT_EQ(HeldCallbackThunks(), held - 1);
}

// ---- Finished work -------------------------------------------------------------------------

std::atomic<int> g_icons{0};
std::atomic<int> g_requestsEnded{0};
void __stdcall IconFetched(wkeWebView, void*, const char*, wkeMemBuf*) { ++g_icons; }
void __stdcall RequestEvent(wkeWebView, void*, uint32_t, uint32_t, uint32_t) {}
void __stdcall RequestResponse(wkeWebView, void*, uint32_t, uint32_t) {}
void __stdcall RequestFailed(wkeWebView, void*, uint32_t, uint32_t) { ++g_requestsEnded; }
void __stdcall RequestFinished(wkeWebView, void*, uint32_t, uint32_t, uint32_t) { ++g_requestsEnded; }

// Icon fetches and URL requests, half of them answered by the loopback web server
// (when it runs) and half refused: what they held is released when each ends.
TEST_F(ViewForwardersTest, FinishedIconFetchesAndRequestsHoldNothing) {
  constexpr int kRounds = 10000;
  constexpr int kBatch = 200;
  const char* port = std::getenv("TEST_HTTP_PORT");
  const std::string served = port ? std::string("http://127.0.0.1:") + port + "/" : "";
  const std::string refused = "http://127.0.0.1:1/";
  box_.view().LoadHtmlWithBaseUrl("<html></html>", (served.empty() ? refused : served).c_str());
  Pump();
  g_icons = g_requestsEnded = 0;
  const int held = HeldCallbackThunks();
  for (int round = 0; round < kRounds; round += kBatch) {
    for (int i = 0; i < kBatch; ++i) {
      ASSERT_EQ(box_.view().NetGetFavicon(reinterpret_cast<const void*>(IconFetched)), 1);
      const std::string url = (i % 2 && !served.empty() ? served : refused) + "request";
      ASSERT_EQ(box_.view().NetStartUrlRequest(
                    wkeNetCreateWebUrlRequest(url.c_str(), "GET", ""), nullptr,
                    reinterpret_cast<const void*>(RequestEvent), reinterpret_cast<const void*>(RequestResponse),
                    reinterpret_cast<const void*>(RequestEvent), reinterpret_cast<const void*>(RequestFailed),
                    reinterpret_cast<const void*>(RequestFinished)),
                1);
    }
    Pump();
    // The callback that ran last is let go by the next release on this thread.
    ReleaseReturned();
    ASSERT_EQ(HeldCallbackThunks(), held) << "after " << round + kBatch << " icon fetches and requests";
  }
  EXPECT_EQ(g_icons, kRounds);
  EXPECT_EQ(g_requestsEnded, kRounds);
}

// The engine always gets the two callbacks that end a request, whichever subroutines
// the program gave: without them a request would hold its forwarders for ever.
TEST_F(ViewForwardersTest, EndedRequestHoldsNothingWhicheverSubroutinesItWasGiven) {
  const char* port = std::getenv("TEST_HTTP_PORT");
  if (!port) GTEST_SKIP() << "the loopback web server is not running";
  const auto event = reinterpret_cast<const void*>(RequestEvent);
  const auto response = reinterpret_cast<const void*>(RequestResponse);
  const auto failed = reinterpret_cast<const void*>(RequestFailed);
  const auto finished = reinterpret_cast<const void*>(RequestFinished);
  const struct {
    const char* name;
    const void* subroutines[5];  // will-redirect, did-receive-response, did-receive-data, did-fail, did-finish
  } sets[] = {
      {"all five", {event, response, event, failed, finished}},
      {"only did-finish", {nullptr, nullptr, nullptr, nullptr, finished}},
      {"only did-receive-data", {nullptr, nullptr, event, nullptr, nullptr}},
  };
  const std::string urls[] = {std::string("http://127.0.0.1:") + port + "/request", "http://127.0.0.1:1/request"};
  for (const auto& set : sets) {
    for (const std::string& url : urls) {
      SCOPED_TRACE(std::string(set.name) + ", " + url);
      const int held = HeldCallbackThunks();
      const void* const* s = set.subroutines;
      ASSERT_EQ(box_.view().NetStartUrlRequest(wkeNetCreateWebUrlRequest(url.c_str(), "GET", ""), nullptr, s[0],
                                               s[1], s[2], s[3], s[4]),
                1);
      Pump();
      ReleaseReturned();
      EXPECT_EQ(HeldCallbackThunks(), held);
    }
  }
}

// ---- Late calls ----------------------------------------------------------------------------

int g_alerts = 0;
void __stdcall CountedAlert(wkeWebView, void*, wkeString) { ++g_alerts; }
void __stdcall OtherAlert(wkeWebView, void*, wkeString) {}

// An engine that still held a replaced forwarder would call int3, even after many
// forwarders were made meanwhile: the stand-in engine records such a call.
TEST_F(ViewForwardersTest, LateCallThroughAReleasedForwarderTraps) {
  g_alerts = 0;
  box_.view().OnAlertBox(reinterpret_cast<const void*>(CountedAlert));
  auto released = reinterpret_cast<wkeAlertBoxCallback>(box_.Forwarder("kvOnAlertBox"));
  box_.view().OnAlertBox(reinterpret_cast<const void*>(OtherAlert));
  std::vector<CallbackThunk*> meanwhile;
  for (int i = 0; i < 100; ++i) meanwhile.push_back(MakeCallbackThunk(reinterpret_cast<const void*>(OtherAlert), 3));

  wkeOnAlertBox(box_.handle(), released, nullptr);
  wkeRunJSW(box_.handle(), L"alert('late')");
  EXPECT_EQ(std::string(standin_violations()), "wkeOnAlertBox: callback is released code (int3)\n");
  EXPECT_EQ(g_alerts, 0);
  standin_clear_violations();
  for (CallbackThunk* thunk : meanwhile) FreeThunk(thunk);
}

}  // namespace
