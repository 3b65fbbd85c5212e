// Loading pages into a view: the callbacks in their documented order, the page's
// title, URL, source and state, failures, cancelled navigations, history and
// the end of a view in the middle of a load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_test_support.h"

using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// UTF-8 page whose title holds Chinese characters and character references.
const char kPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<title>\xE7\x89\x88\xE6\x9C\xAC 2.5 &amp; &#x66F4;&#26032;</title></head>"
    "<body><p>Release notes</p></body></html>";
// The expected title is the page's title after both steps of decoding: &amp; becomes "&", and the
// hexadecimal 66F4 and decimal 26032 (hexadecimal 65B0) become the last two characters.
const char kTitle[] = "\xE7\x89\x88\xE6\x9C\xAC 2.5 & \xE6\x9B\xB4\xE6\x96\xB0";  // 版本 2.5 & 更新

// Gives each test a view of 400x300 in a visible window, with a recorder that starts empty.
class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_reset();
    wkeSetHandle(view.get(), window.get());
    wkeResize(view.get(), 400, 300);
    // The recorder is attached only after the engine has settled, so a repaint caused by the
    // window or the resize doesn't become the first event of a test.
    PumpUntilIdle();
    recorder.Attach(view.get());
  }

  // Members are destroyed in reverse order, so the view goes before the window it draws into.
  HostWindow window;
  TestView view;
  CallbackRecorder recorder;
};

TEST_F(LoadingTest, PageFromHttpServerRaisesCallbacksInOrderAndGivesItsChineseTitle) {
  std::string url = ServeFile("order.html", kPage);
  wkeLoadURLW(view.get(), Wide(url).c_str());
  // The load call only queues the work. A caller can therefore finish its own set-up after the
  // call, and callbacks wait for the pump.
  EXPECT_TRUE(recorder.events.empty()) << "nothing is raised inside the load call";
  EXPECT_TRUE(wkeIsLoading(view.get()));
  ASSERT_TRUE(PumpUntilIdle());

  // The order is the contract tested here: the URL is reported before the title, both
  // document-ready callbacks come before the finish, and the first paint follows the finish. The
  // 400x300 comes from SetUp.
  EXPECT_THAT(recorder.events,
              ElementsAre("navigation 5 " + url, "url " + url, "url2 main " + url, std::string("title ") + kTitle,
                          "ready", "ready2 main", "finish " + url + " 0 ", "paint 400x300"));
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), kTitle);
  EXPECT_EQ(wkeGetURL(view.get()), url);
  EXPECT_THAT(wkeGetSource(view.get()), HasSubstr("Release notes"));
  EXPECT_FALSE(wkeIsLoading(view.get()));
  EXPECT_TRUE(wkeIsLoadingSucceeded(view.get()));
  EXPECT_TRUE(wkeIsLoadingCompleted(view.get()));
  EXPECT_TRUE(wkeIsDocumentReady(view.get()));
  EXPECT_FALSE(wkeIsLoadingFailed(view.get()));
}

// Runs three kinds of failure through one view: an HTTP error status, a port with no listener and
// a missing file.
TEST_F(LoadingTest, FailedFetchReportsFailureWithItsReason) {
  struct Case {
    std::string url;
    const char* reason;
  } cases[] = {
      {"http://127.0.0.1:" + Env("TEST_HTTP_PORT") + "/engine/missing.html", "HTTP 404"},
      {"http://127.0.0.1:1/closed.html", "net::ERR_CONNECTION_FAILED"},
      {"file:///Z:/no/such/file.html", "net::ERR_FILE_NOT_FOUND"},
  };
  for (const Case& c : cases) {
    recorder.events.clear();
    wkeLoadURLW(view.get(), Wide(c.url).c_str());
    ASSERT_TRUE(PumpUntilIdle());
    // A failed load raises just the navigation and the finish, with no URL, title, ready or paint
    // event between them.
    ASSERT_EQ(recorder.events.size(), 2u) << recorder.Joined();
    // Result 1 stands for failure. The match is on a part of the line, so text after the reason is
    // allowed.
    EXPECT_THAT(recorder.events[1], HasSubstr("finish " + c.url + " 1 " + c.reason)) << c.url;
    EXPECT_TRUE(wkeIsLoadingFailed(view.get()));
    EXPECT_EQ(wkeGetTitleW(view.get()), nullptr);
  }
}

// Each case starts a load through a different function, as a lambda without captures that fits the
// plain function pointer. The URL is passed to each of them, but only the last case uses it.
TEST_F(LoadingTest, EveryKindOfLoadDeliversItsDocument) {
  std::string url = ServeFile("kinds.html", "<title>From file</title>");
  struct Case {
    const char* name;
    void (*load)(wkeWebView, const std::string& url);
    const char* title;
    std::string expectedUrl;
  } cases[] = {
      {"html text", [](wkeWebView v, const std::string&) { wkeLoadHTMLW(v, L"<title>Plain &lt;text&gt;</title>"); },
       "Plain <text>", "about:blank"},
      {"html with base", [](wkeWebView v, const std::string&) {
         wkeLoadHtmlWithBaseUrl(v, "<title>\xE4\xB8\xAD</title>", "http://base.example/");
       }, "\xE4\xB8\xAD", "http://base.example/"},
      {"file", [](wkeWebView v, const std::string&) { wkeLoadFileW(v, ServedPath("kinds.html").c_str()); },
       "From file", "file:///Z:" + Env("TEST_WWW_DIR") + "/engine/kinds.html"},
      {"url or path", [](wkeWebView v, const std::string& u) { wkeLoadW(v, Wide(u).c_str()); }, "From file", url},
  };
  for (const Case& c : cases) {
    recorder.events.clear();
    c.load(view.get(), url);
    ASSERT_TRUE(PumpUntilIdle()) << c.name;
    EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), c.title) << c.name;
    EXPECT_EQ(Utf8(Wide(wkeGetURL(view.get())).c_str()), c.expectedUrl) << c.name;
    // The finish line is not the last one, so the whole trace is searched for result 0, an empty
    // reason and the line end.
    EXPECT_THAT(recorder.Joined(), HasSubstr(" 0 \n")) << c.name << "\n" << recorder.Joined();
  }
}

TEST_F(LoadingTest, PostGoesToTheServerAsAFormSubmission) {
  std::string url = ServeFile("posted.html", "<title>Static</title>");
  // The 3 is the length of "q=1" in bytes, without the terminating null.
  wkePostURLW(view.get(), Wide(url).c_str(), "q=1", 3);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(recorder.events.front(), "navigation 1 " + url);
  // A static file does not take posts: the server answers 405, a failed load.
  EXPECT_EQ(recorder.events.back(), "finish " + url + " 1 HTTP 405");
  // The server keeps its log open for writing, so this open must share both reading and writing or
  // it would fail.
  HANDLE log = CreateFileW(Wide("Z:" + Env("TEST_NGINX_ACCESS_LOG")).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  std::string text(GetFileSize(log, nullptr), '\0');
  DWORD got = 0;
  ReadFile(log, &text[0], (DWORD)text.size(), &got, nullptr);
  CloseHandle(log);
  // Only the bytes actually read are searched. The log also holds other requests, so the check
  // looks for this one's method, path and status together.
  EXPECT_THAT(text.substr(0, got), HasSubstr("\"POST /engine/posted.html HTTP/1.1\" 405"));
}

TEST_F(LoadingTest, NavigationAnsweredFalseEndsTheLoadSilently) {
  recorder.allowNavigation = false;
  wkeLoadHTMLW(view.get(), L"<title>Never shown</title>");
  ASSERT_TRUE(PumpUntilIdle());
  // Refusing the navigation ends the load after its first event, without even a finish callback.
  // The view never had a page before, so title and URL both read as null.
  EXPECT_THAT(recorder.events, ElementsAre("navigation 5 about:blank"));
  EXPECT_EQ(wkeGetTitleW(view.get()), nullptr);
  EXPECT_EQ(wkeGetURL(view.get()), nullptr);
  EXPECT_FALSE(wkeIsLoading(view.get()));
}

// Destroying a view ends its load as cancelled, through the callbacks still registered.
TEST_F(LoadingTest, ViewDestroyedByACallbackOrWithALoadPendingEndsItsLoadAndRaisesNothingMore) {
  recorder.destroyInTitleChanged = true;
  wkeLoadHTMLW(view.get(), L"<title>Last words</title>");
  ASSERT_TRUE(PumpUntilIdle());
  // The callback has already destroyed the view, so the fixture must let go of it before its
  // destructor runs.
  view.Forget();
  // Guards the index below, which would wrap around with fewer than two events.
  ASSERT_GE(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], "title Last words") << recorder.Joined();
  // Result 2 stands for a cancelled load, apart from 0 for success and 1 for failure. As the last
  // event it also shows that no ready or paint callback came after the view was gone.
  EXPECT_EQ(recorder.events.back(), "finish about:blank 2 net::ERR_ABORTED") << recorder.Joined();

  TestView other;
  CallbackRecorder quiet;
  quiet.Attach(other.get());
  wkeLoadURLW(other.get(), Wide(ServeFile("pending.html", kPage)).c_str());
  // The view is destroyed before any pumping, so the load hasn't got as far as a navigation event.
  wkeDestroyWebView(other.get());
  other.Forget();
  ASSERT_TRUE(PumpUntilIdle());
  // The two spaces after "finish" enclose an empty URL, since this load had not yet reached any
  // page.
  EXPECT_EQ(quiet.Joined(), "finish  2 net::ERR_ABORTED\n");
}

TEST_F(LoadingTest, StopEndsAPendingLoadAsCanceled) {
  wkeLoadURLW(view.get(), Wide(ServeFile("stopped.html", kPage)).c_str());
  wkeStopLoading(view.get());
  // Stopping is as deferred as loading: the finish callback comes with the next pump, not inside
  // the call.
  EXPECT_TRUE(recorder.events.empty());
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_EQ(recorder.events.size(), 1u) << recorder.Joined();
  EXPECT_THAT(recorder.events[0], HasSubstr(" 2 net::ERR_ABORTED"));
  EXPECT_EQ(wkeGetTitleW(view.get()), nullptr);
}

TEST_F(LoadingTest, HistoryGoesBackAndForwardAndReloads) {
  std::string first = ServeFile("first.html", "<title>First</title>");
  std::string second = ServeFile("second.html", "<title>Second</title>");
  // A new view has no history, so going back is refused.
  EXPECT_FALSE(wkeGoBack(view.get()));
  wkeLoadURLW(view.get(), Wide(first).c_str());
  PumpUntilIdle();
  wkeLoadURLW(view.get(), Wide(second).c_str());
  PumpUntilIdle();
  EXPECT_TRUE(wkeCanGoBack(view.get()));
  EXPECT_FALSE(wkeCanGoForward(view.get()));

  recorder.events.clear();
  EXPECT_TRUE(wkeGoBack(view.get()));
  PumpUntilIdle();
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "First");
  // The trace was cleared just before, so the front entry belongs to this step. Type 2 marks a
  // move through history.
  EXPECT_EQ(recorder.events.front(), "navigation 2 " + first);
  EXPECT_TRUE(wkeCanGoForward(view.get()));

  EXPECT_TRUE(wkeGoForward(view.get()));
  PumpUntilIdle();
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Second");

  recorder.events.clear();
  // The same name is written again, so the new title can appear only if the reload reads the file
  // anew and doesn't show a kept copy.
  ServeFile("second.html", "<title>Second, changed</title>");
  wkeReload(view.get());
  PumpUntilIdle();
  EXPECT_EQ(recorder.events.front(), "navigation 3 " + second);
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Second, changed");
  // The view stood on the newest entry, and a reload neither adds an entry nor creates a forward
  // one.
  EXPECT_FALSE(wkeCanGoForward(view.get()));
}

// A refresh <meta> loads the address it names once its seconds have passed, unless another load
// has started by then.
TEST_F(LoadingTest, APageWithARefreshLoadsTheAddressItNamesAfterItsSeconds) {
  std::string next = ServeFile("refreshed.html", "<title>Refreshed</title>");
  // The address is relative and in single quotes, so the engine has to strip the quotes and
  // resolve it against the page's own URL.
  std::string page = ServeFile("refreshing.html",
                               "<meta http-equiv=\"Refresh\" content=\"1; URL='refreshed.html'\"><title>Refreshing</title>");
  DWORD started = GetTickCount();
  wkeLoadURLW(view.get(), Wide(page).c_str());
  ASSERT_TRUE(PumpUntilIdle());
  // Pumping until idle also waits for the pending refresh, so at least its one second must have
  // passed. Unsigned subtraction stays right when the tick count wraps around.
  EXPECT_GE(GetTickCount() - started, 1000u);
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Refreshed");
  // The first page ends completely, paint included, before the refresh starts, and the refresh
  // counts as type 5 like a load by call.
  EXPECT_THAT(recorder.Joined(), HasSubstr("finish " + page + " 0 \npaint 400x300\nnavigation 5 " + next + "\n"));
  EXPECT_EQ(recorder.events.back(), "paint 400x300");

  recorder.events.clear();
  wkeLoadURLW(view.get(), Wide(page).c_str());
  started = GetTickCount();
  // Pumps in slices of 10 ms to stop soon after the page finishes, while its refresh is still a
  // second away. A full pump would let the refresh run. The limit of 20 seconds turns a missing
  // finish into a failed test instead of an endless loop.
  while (recorder.Joined().find("finish " + page) == std::string::npos) {
    ASSERT_LT(GetTickCount() - started, 20000u) << "no loading finished for " << page;
    standin_pump_until_idle(10);
  }
  wkeLoadHTMLW(view.get(), L"<title>Stays</title>");
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "Stays");
  // The refresh address appears nowhere in the trace, so the newer load dropped the refresh rather
  // than merely overtaking it.
  EXPECT_THAT(recorder.Joined(), Not(HasSubstr(next)));
}

TEST_F(LoadingTest, GbkFileIsDecodedByTheCharsetItsPageDeclares) {
  // 版本 in GBK is B0 E6 B1 BE. (Over HTTP the server's own charset header wins.)
  ServeFile("gbk.html", "<meta charset=\"gbk\"><title>\xB0\xE6\xB1\xBE</title>");
  wkeLoadFileW(view.get(), ServedPath("gbk.html").c_str());
  PumpUntilIdle();
  // Two bytes for each character in the file come out as three in UTF-8, which happens only if the
  // declared charset was applied.
  EXPECT_EQ(Utf8(wkeGetTitleW(view.get())), "\xE7\x89\x88\xE6\x9C\xAC");
}

}  // namespace
