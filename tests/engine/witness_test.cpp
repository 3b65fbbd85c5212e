// What the stand-in engine records as violations (calls a real engine would not
// survive), and the work it calls back after the view that started it is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>

#include "engine_test_support.h"

using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

// Executable memory holding a "ret", released again: where a freed forwarder was.
void* FreedCode() {
  auto* code = static_cast<unsigned char*>(VirtualAlloc(nullptr, 16, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  code[0] = 0xC3;
  // MEM_RELEASE requires a size of 0 and the address VirtualAlloc returned. The pointer is then
  // good only as an address to register, not to run or read.
  VirtualFree(code, 0, MEM_RELEASE);
  return code;
}

// Executable memory filled with int3, as a released forwarder's slot is.
void* TrapCode() {
  // A static made on the first call, so every caller gets the same page. It is not released, which
  // keeps the memory executable and leaves its int3 bytes as the only sign of released code.
  static void* code = [] {
    void* page = VirtualAlloc(nullptr, 16, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    std::memset(page, 0xCC, 16);
    return page;
  }();
  return code;
}

// One misuse and the exact log it must leave. The call receives a live view, and an empty expected
// text means that nothing may be recorded.
struct ViolationCase {
  const char* name;
  std::function<void(wkeWebView view)> call;
  std::string expected;
};

TEST(EngineWitness, RecordsEachViolationWithTheFunctionsName) {
  // Each entry starts with the name of the function called, followed by the reason. The case with
  // another thread joins it before returning, so its entry is written before the log is read.
  const ViolationCase cases[] = {
      {"null view", [](wkeWebView) { wkeGetTitleW(nullptr); }, "wkeGetTitleW: null view\n"},
      {"destroyed view",
       [](wkeWebView) {
         // Destroys a view of its own, so the one passed in stays valid for its owner to clean up.
         wkeWebView gone = wkeCreateWebView();
         wkeDestroyWebView(gone);
         wkeSetUserKeyValue(gone, "kvAny", nullptr);
       },
       "wkeSetUserKeyValue: destroyed or unknown view\n"},
      {"null text", [](wkeWebView view) { wkeLoadURLW(view, nullptr); }, "wkeLoadURLW: null text\n"},
      {"null key", [](wkeWebView view) { wkeGetUserKeyValue(view, nullptr); }, "wkeGetUserKeyValue: null text\n"},
      {"another thread's view", [](wkeWebView view) { std::thread([view] { wkeGetWidth(view); }).join(); },
       "wkeGetWidth: view of another thread\n"},
      {"callback no longer code",
       [](wkeWebView view) {
         // The alert then tries to use the callback, yet just one entry is expected for both
         // steps, and it names the registering function, not the script call.
         wkeOnAlertBox(view, reinterpret_cast<wkeAlertBoxCallback>(FreedCode()), nullptr);
         wkeRunJSW(view, L"alert('late')");
       },
       "wkeOnAlertBox: callback is not executable memory\n"},
      {"callback released code",
       [](wkeWebView view) {
         // This page is still mapped and executable, so checking the memory's protection is not
         // enough; the bytes at the address have to be looked at.
         wkeOnAlertBox(view, reinterpret_cast<wkeAlertBoxCallback>(TrapCode()), nullptr);
         wkeRunJSW(view, L"alert('late')");
       },
       "wkeOnAlertBox: callback is released code (int3)\n"},
      {"none for a live view and empty texts",
       [](wkeWebView view) {
         wkeLoadURLW(view, L"");
         wkeSetDebugConfig(nullptr, "showDevTools", "");  // engine-wide options take no view
       },
       ""},
  };
  for (const ViolationCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestView view;
    // Cleared once the view exists, so the comparison covers only what the call itself records.
    standin_clear_violations();
    c.call(view.get());
    EXPECT_EQ(standin_violations(), c.expected);
    standin_clear_violations();
  }
  // Some cases start loads, and their views are gone by now; pumping here keeps leftover work out
  // of the next test.
  PumpUntilIdle();
}

// Shared by the callbacks below through their param pointer. The handle is only compared, not
// used, because the view is already destroyed when they run.
struct LateCalls {
  std::vector<std::string> seen;
  wkeWebView view = nullptr;
  std::string From(wkeWebView caller) const { return caller == view ? "the view's handle" : "another handle"; }
};

LateCalls* L(void* param) { return static_cast<LateCalls*>(param); }

TEST(EngineWitness, WorkNotOwnedByTheViewCallsBackAfterTheViewIsGone) {
  standin_reset();
  LateCalls late;
  late.view = wkeCreateWebView();
  wkeLoadURLW(late.view, Wide(ServeFile("witness.html", "<title>late</title>")).c_str());
  // The page has to finish loading first, so that what is still pending at destruction is only the
  // three pieces of work started below.
  ASSERT_TRUE(PumpUntilIdle());

  wkeShowDevtools(late.view, L"devtools.html",
                  [](wkeWebView v, void* p) { L(p)->seen.push_back("devtools from " + L(p)->From(v)); }, &late);
  wkeNetGetFavicon(late.view,
                   [](wkeWebView v, void* p, const char*, wkeMemBuf*) {
                     L(p)->seen.push_back("favicon from " + L(p)->From(v));
                   },
                   &late);
  // Zeroed, so the callbacks that are not set stay null. The struct is a local and lasts until the
  // pump below has finished.
  wkeUrlRequestCallbacks callbacks = {};
  callbacks.didFinishLoadingCallback = [](wkeWebView v, void* p, wkeWebUrlRequestPtr, double) {
    L(p)->seen.push_back("request from " + L(p)->From(v));
  };
  wkeNetStartUrlRequest(late.view, wkeNetCreateWebUrlRequest(ServeFile("request.txt", "x").c_str(), "GET", ""),
                        &late, &callbacks);
  // Comes before any further pumping, while the devtools, favicon and request callbacks are still
  // due.
  wkeDestroyWebView(late.view);
  ASSERT_TRUE(PumpUntilIdle());
  // The three pieces of work may finish in any order; sorting makes the comparison independent of
  // it and still shows a missing or repeated call.
  std::sort(late.seen.begin(), late.seen.end());
  EXPECT_THAT(late.seen, ElementsAre("devtools from the view's handle", "favicon from the view's handle",
                                     "request from the view's handle"));
}

// A load is the view's: a job held past its view's end goes nowhere when continued.
TEST(EngineWitness, HeldJobOfADestroyedViewIsContinuedHarmlessly) {
  wkeWebView view = wkeCreateWebView();
  wkeNetJob held = nullptr;
  wkeOnLoadUrlBegin(view,
                    [](wkeWebView, void* p, const char*, wkeNetJob job) {
                      // Holding the job keeps the load unfinished after the callback returns, and
                      // the stored handle lets the test continue it later.
                      wkeNetHoldJobToAsynCommit(job);
                      *static_cast<wkeNetJob*>(p) = job;
                      return false;
                    },
                    &held);
  wkeLoadURLW(view, Wide(ServeFile("held-late.html", "<title>late</title>")).c_str());
  // The held load keeps the engine from going idle, so the pump gives up and answers false.
  EXPECT_FALSE(PumpUntilIdle(300));
  ASSERT_NE(held, nullptr);
  wkeDestroyWebView(view);
  // Continued only after its view is gone. The pump must now reach idle, which shows that the hold
  // was lifted and did not leave work pending.
  wkeNetContinueJob(held);
  EXPECT_TRUE(PumpUntilIdle());
  // The count is not limited to this test's view, so a view left alive elsewhere in the process
  // would show up here too.
  EXPECT_EQ(standin_live_view_count(), 0);
}

TEST(EngineWitness, UrlRequestReportsEachRedirectBeforeFollowingIt) {
  TestView view;
  std::vector<std::string> seen;
  wkeUrlRequestCallbacks callbacks = {};
  // Logs the status of the redirect response itself, before the request moves on to the new
  // address.
  callbacks.willRedirectCallback = [](wkeWebView, void* p, wkeWebUrlRequestPtr, wkeWebUrlRequestPtr,
                                      wkeWebUrlResponsePtr response) {
    static_cast<std::vector<std::string>*>(p)->push_back("redirect " +
                                                        std::to_string(wkeNetGetHttpStatusCode(response)));
  };
  callbacks.didReceiveResponseCallback = [](wkeWebView, void* p, wkeWebUrlRequestPtr, wkeWebUrlResponsePtr) {
    static_cast<std::vector<std::string>*>(p)->push_back("response");
  };
  ServeFile("index.html", "<title>folder</title>");
  // A folder named without its slash is answered with a redirect to it.
  std::string folder = "http://127.0.0.1:" + Env("TEST_HTTP_PORT") + "/engine";
  wkeNetStartUrlRequest(view.get(), wkeNetCreateWebUrlRequest(folder.c_str(), "GET", ""), &seen, &callbacks);
  ASSERT_TRUE(PumpUntilIdle());
  // The prefix accepts any status from 300 to 309, such as 301 or 302. The single "response" shows
  // that the redirect is not also reported as an ordinary response.
  EXPECT_THAT(seen, ElementsAre(StartsWith("redirect 30"), "response"));
}

}  // namespace
