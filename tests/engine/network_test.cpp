// Network jobs seen from the load hooks, URL requests with their callback record,
// and string handles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine_test_support.h"

using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// What the load-begin hook does with the job, and what it saw.
struct Hook {
  // Set by a test before it starts the load; OnBegin reads it once the engine raises the callback
  // during pumping.
  enum Action { kServe, kHook, kHold, kCancel, kRedirect } action = kServe;
  std::string url, method, agent, post;
  // The job OnBegin put on hold most recently, which the test itself must continue or whose load
  // it must stop.
  wkeNetJob held = nullptr;
  std::vector<std::string> seen;
  std::string redirectTo;
};

// Records the request first, whatever the action, then acts on the job. It returns true only when
// it has supplied the response itself; the other actions return false and leave the load to the
// engine.
bool __cdecl OnBegin(wkeWebView, void* param, const char* url, wkeNetJob job) {
  auto* h = static_cast<Hook*>(param);
  h->url = wkeNetGetUrlByJob(job);
  h->method = std::to_string((int)wkeNetGetRequestMethod(job));
  h->agent = wkeNetGetHTTPHeaderField(job, "user-agent");
  // A load without a post body gives null here and leaves the recorded post text as it was.
  if (wkePostBodyElements* body = wkeNetGetPostBody(job)) {
    wkePostBodyElement* e = body->element[0];
    // Writes the element count, the first element's type and its bytes, so "a=1&b=2" in one
    // element reads "1 0 a=1&b=2". The stored length bounds the text, and no terminating null is
    // assumed.
    h->post = std::to_string(body->elementSize) + " " + std::to_string(e->type) + " " +
              std::string(static_cast<const char*>(e->data->data), (size_t)e->data->length);
  }
  switch (h->action) {
    case Hook::kServe: {
      const char page[] = "<title>Served by the hook</title>";
      wkeNetSetMIMEType(job, "text/html");
      wkeNetSetData(job, (void*)page, (int)strlen(page));
      return true;
    }
    case Hook::kHook: wkeNetHookRequest(job); break;
    case Hook::kHold: wkeNetHoldJobToAsynCommit(job); h->held = job; break;
    case Hook::kCancel: wkeNetCancelRequest(job); break;
    case Hook::kRedirect: wkeNetChangeRequestUrl(job, h->redirectTo.c_str()); break;
  }
  return false;
}

// Runs when a hooked load has its data and records it before replacing it. The buffer comes with
// its length, so the text is built from both.
void __cdecl OnEnd(wkeWebView, void* param, const char* url, wkeNetJob job, void* buf, int len) {
  auto* h = static_cast<Hook*>(param);
  h->seen.push_back(std::string("end ") + std::string(static_cast<const char*>(buf), (size_t)len));
  // An empty string handle that the next call fills with the type. It is created here, so it must
  // be deleted here, after its text has been copied into the record.
  wkeString mime = wkeCreateStringW(nullptr, 0);
  wkeNetGetMIMEType(job, mime);
  h->seen.push_back(std::string("mime ") + wkeGetString(mime));
  wkeDeleteString(mime);
  const char replaced[] = "<title>Replaced at the end</title>";
  // The page is built from this data instead of the fetched body, which is why the final title
  // differs from the one recorded above.
  wkeNetSetData(job, (void*)replaced, (int)strlen(replaced));
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_reset();
    // The address of the hook member goes to the engine as the parameter of both callbacks, so
    // what they record can be read from the test after pumping.
    wkeOnLoadUrlBegin(view.get(), OnBegin, &hook);
    wkeOnLoadUrlEnd(view.get(), OnEnd, &hook);
    wkeSetUserAgentW(view.get(), L"Tester/1");
    recorder.Attach(view.get());
  }
  TestView view;
  Hook hook;
  CallbackRecorder recorder;
};

TEST_F(NetworkTest, HookCanServeTheLoadWithoutAFetchAndSeesThePostBody) {
  // Port 1 has no listener, as the failed request further down shows, so a page with a title can
  // come only from the hook.
  wkePostURLW(view.get(), L"http://127.0.0.1:1/never-fetched", "a=1&b=2", 7);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(hook.url, "http://127.0.0.1:1/never-fetched");
  // The request method is recorded as its number, and 2 is what a post gives here, while the
  // navigation type of the same load is 1.
  EXPECT_EQ(hook.method, "2");
  EXPECT_EQ(hook.agent, "Tester/1");
  EXPECT_EQ(hook.post, "1 0 a=1&b=2");
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Served by the hook");
  EXPECT_EQ(recorder.events.front(), "navigation 1 http://127.0.0.1:1/never-fetched");
}

TEST_F(NetworkTest, HookedJobReportsTheEndOfTheLoadWithItsDataWhichTheHookMayReplace) {
  hook.action = Hook::kHook;
  wkeLoadURLW(view.get(), Wide(ServeFile("hooked.html", "<title>Original</title>")).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  // Exactly one end is reported, and it carries the original body, so the replacement is not
  // reported a second time.
  EXPECT_THAT(hook.seen, ElementsAre("end <title>Original</title>", "mime text/html"));
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Replaced at the end");
}

TEST_F(NetworkTest, HeldJobWaitsForContinueAndACancelledJobFails) {
  hook.action = Hook::kHold;
  std::string url = ServeFile("held.html", "<title>Held</title>");
  wkeLoadURLW(view.get(), Wide(url).c_str());
  // Running out of time is the expected outcome: the held job keeps the engine from becoming idle.
  // The 300 ms only limit how long the test waits.
  EXPECT_FALSE(PumpUntilIdle(300));
  EXPECT_EQ(wkeGetTitleW(view.get()), nullptr);
  ASSERT_NE(hook.held, nullptr);
  wkeNetContinueJob(hook.held);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Held");

  recorder.events.clear();
  wkeLoadURLW(view.get(), Wide(url).c_str());
  EXPECT_FALSE(PumpUntilIdle(300));
  // The second held job is never continued; stopping the load is what releases it.
  wkeStopLoading(view.get());
  ASSERT_TRUE(PumpUntilIdle()) << "a stopped load no longer waits for its job";
  EXPECT_EQ(recorder.events.back(), "finish " + url + " 2 net::ERR_ABORTED");

  hook.action = Hook::kCancel;
  recorder.events.clear();
  wkeLoadURLW(view.get(), Wide(url).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  // The reason is the same as for the stopped load, but the result differs: a job cancelled by the
  // hook counts as a failure (1), a stopped load as cancelled (2).
  EXPECT_EQ(recorder.events.back(), "finish " + url + " 1 net::ERR_ABORTED");
}

TEST_F(NetworkTest, HookCanSendTheLoadElsewhere) {
  hook.action = Hook::kRedirect;
  hook.redirectTo = ServeFile("elsewhere.html", "<title>Elsewhere</title>");
  wkeLoadURLW(view.get(), Wide(ServeFile("asked.html", "<title>Asked</title>")).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Elsewhere");
  // The view takes the address the hook chose as its own URL and keeps no trace of the one that
  // was asked for.
  EXPECT_EQ(wkeGetURL(view.get()), hook.redirectTo);
}

struct RequestLog {
  std::vector<std::string> events;
};

TEST_F(NetworkTest, UrlRequestCallsItsCallbacksFromTheRecordInOrder) {
  RequestLog log;
  wkeWebUrlRequestPtr request = wkeNetCreateWebUrlRequest(FaultUrl("/echo").c_str(), "GET", "text/plain");
  // Header fields must be added before the request starts. The reply repeats the request's
  // headers, which is how the data callback can tell that this one was sent.
  wkeNetAddHTTPHeaderFieldToUrlRequest(request, "X-Probe", "engine");
  wkeUrlRequestCallbacks callbacks = {};
  // The callbacks are lambdas without captures, since the record holds plain function pointers;
  // the log reaches them through the parameter given at the start.
  callbacks.didReceiveResponseCallback = [](wkeWebView, void* p, wkeWebUrlRequestPtr, wkeWebUrlResponsePtr r) {
    static_cast<RequestLog*>(p)->events.push_back("response " + std::to_string(wkeNetGetHttpStatusCode(r)));
  };
  callbacks.didReceiveDataCallback = [](wkeWebView, void* p, wkeWebUrlRequestPtr, const char* data, int len) {
    std::string body(data, (size_t)len);
    // If the header is missing, the body itself goes into the log and so shows up in the failure
    // message. The expected trace has a single data entry, so the short reply has to arrive in one
    // piece.
    static_cast<RequestLog*>(p)->events.push_back(body.find("X-Probe: engine") != std::string::npos ? "data with header"
                                                                                                   : "data " + body);
  };
  callbacks.didFinishLoadingCallback = [](wkeWebView, void* p, wkeWebUrlRequestPtr, double seconds) {
    // The duration varies, so only a plausible range is checked, which would still catch a
    // misplaced argument.
    static_cast<RequestLog*>(p)->events.push_back(seconds >= 0 && seconds < 60 ? "finish" : "finish late");
  };
  EXPECT_EQ(wkeNetStartUrlRequest(view.get(), request, &log, &callbacks), 1);
  memset(&callbacks, 0, sizeof callbacks);  // the record lives only for the call
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_THAT(log.events, ElementsAre("response 200", "data with header", "finish"));

  RequestLog failed;
  // The other callbacks stay null, so the engine has to skip those that are not set. A refused
  // connection then leaves exactly one entry in the log.
  wkeUrlRequestCallbacks onlyFail = {};
  onlyFail.didFailCallback = [](wkeWebView, void* p, wkeWebUrlRequestPtr, const char* error) {
    static_cast<RequestLog*>(p)->events.push_back(std::string("fail ") + error);
  };
  wkeNetStartUrlRequest(view.get(), wkeNetCreateWebUrlRequest("http://127.0.0.1:1/", "GET", ""), &failed, &onlyFail);
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_EQ(failed.events.size(), 1u);
  EXPECT_THAT(failed.events[0], HasSubstr("fail net::ERR_CONNECTION_FAILED"));
}

TEST(EngineStrings, StringHandlesHoldWhatTheyAreGiven) {
  wkeString s = wkeCreateStringW(L"ab\x4E2D", 3);
  EXPECT_EQ(Utf8(wkeGetStringW(s)), "ab\xE4\xB8\xAD");
  EXPECT_STREQ(wkeGetString(s), "ab\xE4\xB8\xAD");
  // The count decides how much is taken, not the terminating null: 3 keeps "xyz" and drops the
  // rest. In the creation above, 3 counts UTF-16 units, although the text takes 5 bytes in UTF-8.
  wkeSetStringW(s, L"xyz-ignored", 3);
  EXPECT_EQ(Utf8(wkeGetStringW(s)), "xyz");
  wkeDeleteString(s);
  EXPECT_EQ(wkeGetStringW(s), nullptr) << "a deleted handle reads as none";
  EXPECT_EQ(wkeGetStringW(nullptr), nullptr);
}

}  // namespace
