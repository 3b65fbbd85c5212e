// Commands 78-105 against the stand-in engine: network jobs inside the load
// hook, URL requests and their responses, string handles, version, the
// process-wide proxy and the debug option.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/convention/command_frame.h"
#include "browserbox/convention/host_records.h"
#include "command_call.h"
#include "heap_scan.h"
#include "standin_probe.h"
#include "test_view.h"

namespace {

using namespace call;
using ::testing::HasSubstr;
using ::testing::Not;

// These numbers select the command, so they must match the library's own numbering. The names
// ending in W take or return UTF-16 as byte sets, where their counterparts use text.
constexpr int kGetPostBody = 78, kGetUrlByJob = 79, kGetVersion = 80, kGetVersionString = 81, kGetString = 82,
              kGetStringW = 83, kHookRequest = 84, kHoldJob = 85, kCreateUrlRequest = 86, kChangeRequestUrl = 87,
              kContinueJob = 88, kGetHeader = 89, kGetMime = 90, kGetMethod = 91, kStatusCode = 92,
              kResponseUrl = 93, kContentLength = 94, kCancelRequest = 95, kAddRequestHeader = 96,
              kSetHeader = 97, kSetHeaderW = 98, kSetMime = 99, kSetUrl = 100, kSetData = 101, kSetProxy = 102,
              kSetDebugConfig = 103, kSetString = 104, kSetStringW = 105;

// Handles travel as 32-bit integer arguments, so this cast compiles only where a pointer is 32
// bits wide.
ArgumentValue Handle(const void* handle) { return Int(reinterpret_cast<int32_t>(handle)); }

// The page each hooked load is answered with, so that no load leaves the process.
void AnswerLocally(wkeNetJob job) {
  // The page is 16 bytes long (7 + 1 + 8), which is the number the first test looks for in the
  // log.
  HostBytes page(BytesOf("<title>t</title>"));
  Command(kSetData, {Handle(job), ByteSetArg(page.get())});
}

class WebsiteCommands : public ::testing::Test {
 protected:
  void SetUp() override { standin_reset(); }
  // The proxy is the whole process's: no later load may go through a test's.
  void TearDown() override { Command(kSetProxy, {Int(WKE_PROXY_NONE), Text(nullptr), Short(0), Omitted(), Omitted()}); }
};

// The hook runs the commands while the job is live and keeps their results in locals, which are
// compared once the load is over.
TEST_F(WebsiteCommands, JobRequestIsReadAndChangedInsideTheLoadHook) {
  TestView view;
  std::string url, header, mime;
  int method = -1;
  view.OnLoadBegin([&](wkeNetJob job) {
    url = ResultText(Command(kGetUrlByJob, {Handle(job)}));
    method = static_cast<int>(Result32(Command(kGetMethod, {Handle(job)})));
    // GBK in, UTF-16 to the engine; read back by its UTF-8 key, unchanged.
    Command(kSetHeader, {Handle(job), Text("X-名"), Text("值"), Omitted()});
    header = ResultText(Command(kGetHeader, {Handle(job), Text(u8"X-名")}));
    HostBytes key(WideBytes(L"X-W")), value(WideBytes(L"w"));
    // The flag is given here and shows as 1 in the log; the call above omits it and shows 0.
    Command(kSetHeaderW, {Handle(job), ByteSetArg(key.get()), ByteSetArg(value.get()), Bool(true)});
    Command(kSetMime, {Handle(job), Text("text/html")});
    mime = ResultText(Command(kGetMime, {Handle(job)}));
    Command(kHookRequest, {Handle(job)});
    AnswerLocally(job);
  });
  view.Load(L"http://velmora.invalid/page");
  ASSERT_TRUE(view.WaitIdle());

  EXPECT_EQ(url, "http://velmora.invalid/page");
  EXPECT_EQ(method, kWkeRequestTypeGet);
  EXPECT_EQ(header, u8"值");
  EXPECT_EQ(mime, "text/html");
  std::string log = standin_log();
  // The log shows the header in UTF-8, so these literals are u8 while the command was given plain
  // ones.
  EXPECT_THAT(log, HasSubstr(u8"wkeNetSetHTTPHeaderField(X-名, 值, 0)"));
  EXPECT_THAT(log, HasSubstr("wkeNetSetHTTPHeaderField(X-W, w, 1)"));
  EXPECT_THAT(log, HasSubstr("wkeNetHookRequest(http://velmora.invalid/page)"));
  EXPECT_THAT(log, HasSubstr("wkeNetSetData(16)"));
}

// The first load is redirected, held and then continued from outside its hook; the second is
// cancelled and answered with nothing.
TEST_F(WebsiteCommands, JobSteeringReachesTheEngine) {
  TestView view;
  wkeNetJob held = nullptr;
  view.OnLoadBegin([&](wkeNetJob job) {
    Command(kChangeRequestUrl, {Handle(job), Text("http://velmora.invalid/changed")});
    // This comes after the change request, so the hold and continue lines in the log name the /set
    // address and not /changed.
    Command(kSetUrl, {Handle(job), Text("http://velmora.invalid/set")});
    Command(kHoldJob, {Handle(job)});
    AnswerLocally(job);
    // Kept for the continue command, which is sent after the hook has returned.
    held = job;
  });
  view.Load(L"http://velmora.invalid/first");
  // The short wait has to run out: an idle result here would mean that the hold had no effect.
  EXPECT_FALSE(view.WaitIdle(500)) << "a held job waits";
  ASSERT_NE(held, nullptr);
  Command(kContinueJob, {Handle(held)});
  EXPECT_TRUE(view.WaitIdle());

  // Replaces the first hook, which would otherwise hold the second job as well.
  view.OnLoadBegin([&](wkeNetJob job) {
    Command(kCancelRequest, {Handle(job)});
    // An empty byte set, as opposed to an omitted one, must still reach the engine, logged with
    // length 0.
    HostBytes none(Bytes{});
    Command(kSetData, {Handle(job), ByteSetArg(none.get())});
  });
  view.Load(L"http://velmora.invalid/second");
  EXPECT_TRUE(view.WaitIdle());

  std::string log = standin_log();
  // Each line is looked for on its own, so the order of the calls is not checked.
  for (const char* line : {"wkeNetChangeRequestUrl(http://velmora.invalid/changed)",
                           "wkeNetSetURL(http://velmora.invalid/set)",
                           "wkeNetHoldJobToAsynCommit(http://velmora.invalid/set)",
                           "wkeNetContinueJob(http://velmora.invalid/set)",
                           "wkeNetCancelRequest(http://velmora.invalid/second)", "wkeNetSetData(0)"}) {
    EXPECT_THAT(log, HasSubstr(line));
  }
}

// Posts a form and then loads a page without a body, to see the record created in the first case
// and left alone in the second.
TEST_F(WebsiteCommands, PostBodyIsCopiedIntoANewRecord) {
  TestView view;
  // Both flags start as the opposite of what is expected, so a hook that did not run fails the
  // test.
  bool gotBody = false, gotNone = true;
  std::string posted;
  HostPostElements* record = nullptr;
  HostPostElements* untouched = nullptr;
  view.OnLoadBegin([&](wkeNetJob job) {
    // The record doubles as the marker for the first job: the command sets it there, so the second
    // job takes the other branch.
    if (record == nullptr) {
      gotBody = Result32(Command(kGetPostBody, {Handle(job), Variable(&record, 5)})) != 0;
      // The bytes are the engine's, valid while the job lives.
      HostMemBuf* data = static_cast<HostPostElement**>(ArrayElements(record->elements))[0]->data;
      posted.assign(reinterpret_cast<const char*>(data->data), data->length);
    } else {
      gotNone = Result32(Command(kGetPostBody, {Handle(job), Variable(&untouched, 5)})) != 0;
    }
    AnswerLocally(job);
  });
  view.Post(L"http://velmora.invalid/form", "a=1&b=2");
  ASSERT_TRUE(view.WaitIdle());
  view.Load(L"http://velmora.invalid/plain");
  ASSERT_TRUE(view.WaitIdle());

  ASSERT_TRUE(gotBody);
  ASSERT_NE(record, nullptr);
  // Count tells how many elements the job has, here one, while the array behind it has room for
  // ten.
  EXPECT_EQ(record->count, 1);
  ASSERT_EQ(ArrayElementCount(record->elements), 10) << "a new record holds 10 elements";
  auto elements = static_cast<HostPostElement**>(ArrayElements(record->elements));
  EXPECT_EQ(elements[0]->type, 0);
  // The body a=1&b=2 is 7 bytes, without a terminator.
  EXPECT_EQ(elements[0]->data->length, 7);
  EXPECT_EQ(posted, "a=1&b=2");
  EXPECT_EQ(elements[0]->fileLength, -1);
  EXPECT_FALSE(gotNone) << "a load without a body gives false";
  EXPECT_EQ(untouched, nullptr) << "and leaves the record as it was";
}

// The array holds pointers to elements, not the elements themselves; the index must lie within the
// array.
HostPostElement* ElementOf(HostPostElements* record, int i) {
  return static_cast<HostPostElement**>(ArrayElements(record->elements))[i];
}

// A second job through the same record reports only its own body: no pointer,
// length, type, start or path of the first job's stays in the record.
TEST_F(WebsiteCommands, PostBodyOfALaterJobKeepsNothingOfAnEarlierOne) {
  TestView view;
  // Shared by both jobs: null for the first, which makes the command create the record, and filled
  // for the second, which makes it reuse that record.
  HostPostElements* record = nullptr;
  view.OnLoadBegin([&](wkeNetJob job) {
    EXPECT_EQ(Result32(Command(kGetPostBody, {Handle(job), Variable(&record, 5)})), 1u);
    AnswerLocally(job);
  });
  const char firstBytes[] = "fourteen bytes";
  // Each element also carries values its type has no use for, such as a path on a data element, so
  // that both slots have something to be cleared later.
  const StandinPostElement first[] = {
      {1, wkeHttBodyElementTypeData, firstBytes, 14, L"C:\\old.txt", 3, 14},
      {1, wkeHttBodyElementTypeFile, nullptr, 0, L"C:\\old.txt", 7, 20},
  };
  // This body replaces the "x" handed to Post, which is why 14 bytes are expected and not 1. The
  // last argument comes back as the record's dirty field: 0 for this job, 1 for the next.
  standin_set_post_body(first, 2, 0);
  view.Post(L"http://velmora.invalid/first", "x");
  ASSERT_TRUE(view.WaitIdle());
  ASSERT_NE(record, nullptr);
  // Without these checks on the first job, the later ones for zeros and empty paths could pass on
  // a record that had not been filled at all.
  ASSERT_EQ(ElementOf(record, 0)->data->length, 14) << "the first job's body arrived";
  ASSERT_STREQ(ElementOf(record, 1)->filePath, "C:\\old.txt");

  const StandinPostElement second[] = {
      {1, wkeHttBodyElementTypeFile, nullptr, 0, nullptr, 0, -1},  // no buffer, no path
      {0, 0, nullptr, 0, nullptr, 0, 0},                          // a null element
  };
  standin_set_post_body(second, 2, 1);
  view.Post(L"http://velmora.invalid/second", "x");
  ASSERT_TRUE(view.WaitIdle());

  EXPECT_EQ(record->count, 2);
  EXPECT_EQ(record->dirty, 1);
  // What each slot must hold after the second job. Slot 0 keeps the given type, start 0 and length
  // -1; slot 1 was a null element, so its size, type and range are all 0.
  const struct {
    int size, type;
    int64_t start, length;
  } expected[] = {{32, wkeHttBodyElementTypeFile, 0, -1}, {0, 0, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    HostPostElement* e = ElementOf(record, i);
    EXPECT_EQ(e->size, expected[i].size);
    EXPECT_EQ(e->type, expected[i].type);
    // The data record itself must still exist in both slots, even with no buffer to describe; its
    // fields are what is cleared.
    EXPECT_EQ(e->data->size, 0);
    EXPECT_EQ(e->data->data, 0) << "a pointer into the first job's memory";
    EXPECT_EQ(e->data->length, 0);
    // A cleared path may be null or an empty string. EXPECT_STREQ treats those two as different,
    // so null is mapped to empty first.
    EXPECT_STREQ(e->filePath ? e->filePath : "", "");
    EXPECT_EQ(e->fileStart, expected[i].start);
    EXPECT_EQ(e->fileLength, expected[i].length);
  }
}

// Host structures of the URL-request callbacks, answered from the commands.
struct ResponseSeen {
  // Zero means that no response has arrived yet; the test's wait loop depends on it.
  int status = 0;
  std::string url;
  int length = 0;
};

// The engine passes back the pointer given at the start of the request. The response is read
// within the callback, and plain values are kept for the test to compare afterwards.
void __cdecl OnResponse(wkeWebView, void* param, wkeWebUrlRequestPtr, wkeWebUrlResponsePtr response) {
  auto seen = static_cast<ResponseSeen*>(param);
  seen->status = static_cast<int>(Result32(Command(kStatusCode, {Handle(response)})));
  seen->url = ResultText(Command(kResponseUrl, {Handle(response)}));
  seen->length = static_cast<int>(Result32(Command(kContentLength, {Handle(response)})));
}

// Fetches a real file from the loopback server, since a request started this way is not answered
// by a load hook.
TEST_F(WebsiteCommands, UrlRequestAndItsResponse) {
  TestView view;
  std::wstring wideUrl = ServeFile("request.txt", "twelve bytes");
  // Narrowing unit by unit is lossless because the address is plain ASCII.
  std::string url(wideUrl.begin(), wideUrl.end());
  // The command returns the new request as a 32-bit number, the reverse of what Handle does.
  auto request = reinterpret_cast<wkeWebUrlRequestPtr>(
      Result32(Command(kCreateUrlRequest, {Text(url.c_str()), Text("GET"), Text("text/plain")})));
  ASSERT_NE(request, nullptr);
  Command(kAddRequestHeader, {Handle(request), Text("X-Test"), Text("1")});
  ResponseSeen seen;
  // Zeroed so that the callbacks this test does not set are null.
  wkeUrlRequestCallbacks callbacks = {};
  callbacks.didReceiveResponseCallback = OnResponse;
  ASSERT_EQ(engine::wkeNetStartUrlRequest(view.get(), request, &seen, &callbacks), 1);
  ASSERT_TRUE(view.WaitIdle());
  // The view can be idle before the response is in, so this pumps until a status appears. With 100
  // rounds of at most 100 ms pumping and 20 ms sleep it gives up after about 12 seconds, and the
  // status check below then fails.
  for (int i = 0; i < 100 && seen.status == 0; ++i) {
    standin_pump_until_idle(100);
    Sleep(20);
  }
  std::string log = standin_log();
  EXPECT_THAT(log, HasSubstr("wkeNetCreateWebUrlRequest(" + url + ", GET, text/plain)"));
  EXPECT_THAT(log, HasSubstr("wkeNetAddHTTPHeaderFieldToUrlRequest(X-Test, 1)"));
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.url, url);
  // The served text "twelve bytes" is itself 12 characters long.
  EXPECT_EQ(seen.length, 12);
}

TEST_F(WebsiteCommands, StringHandlesHoldWhatTheCommandsSet) {
  wkeString s = engine::wkeCreateStringW(L"", 0);
  // The log is later compared as a whole, so it must start after the string's creation. It then
  // holds one line for each of the five set commands, and the reads in between must add none.
  standin_clear_log();
  Command(kSetString, {Handle(s), Text("中a")});
  EXPECT_EQ(ResultText(Command(kGetString, {Handle(s)})), "中a");
  // U+4E2D is stored low byte first as 2D 4E, then 'a' as 61 00, and the last two zeros are the
  // terminator, which the byte set includes.
  EXPECT_EQ(ResultBytes(Command(kGetStringW, {Handle(s)})), (Bytes{0x2D, 0x4E, 0x61, 0, 0, 0}));

  HostBytes ab(WideBytes(L"ab"));
  Command(kSetStringW, {Handle(s), ByteSetArg(ab.get())});
  EXPECT_EQ(ResultBytes(Command(kGetStringW, {Handle(s)})), (Bytes{0x61, 0, 0x62, 0, 0, 0}));
  HostBytes cut(Bytes{'x', 0, 0, 0, 'y', 0});  // the length ends at the first zero unit
  Command(kSetStringW, {Handle(s), ByteSetArg(cut.get())});
  EXPECT_EQ(ResultText(Command(kGetString, {Handle(s)})), "x");

  // Null text and a null byte set both empty the string instead of leaving the old "x"; as UTF-16
  // that is just the two-byte terminator.
  Command(kSetString, {Handle(s), Text(nullptr)});
  EXPECT_EQ(ResultBytes(Command(kGetStringW, {Handle(s)})), (Bytes{0, 0}));
  Command(kSetStringW, {Handle(s), ByteSetArg(nullptr)});
  EXPECT_EQ(ResultText(Command(kGetString, {Handle(s)})), "");
  engine::wkeDeleteString(s);
  // The length counts the units before the first zero unit, no terminator.
  EXPECT_EQ(standin_log(), std::string(u8"wkeSetStringW(中a, 2)\n") +
                               "wkeSetStringW(ab, 2)\n"
                               "wkeSetStringW(x, 1)\n"
                               "wkeSetStringW(, 0)\n"
                               "wkeSetStringW(, 0)\n");

  // A handle the engine does not know has no string.
  EXPECT_EQ(ResultText(Command(kGetString, {Int(0)})), "");
  EXPECT_EQ(ResultBytes(Command(kGetStringW, {Int(0)})), (Bytes{0, 0}));
}

// Compared with the engine's direct answers, so the test holds for whichever version is loaded.
TEST_F(WebsiteCommands, VersionIsTheEngines) {
  EXPECT_EQ(Result32(Command(kGetVersion)), engine::wkeGetVersion());
  EXPECT_EQ(ResultText(Command(kGetVersionString)), engine::wkeGetVersionString());
}

TEST_F(WebsiteCommands, DebugOptionGoesEngineWideWithItsValueInUtf8) {
  Command(kSetDebugConfig, {Text("showDevTools"), Text("中")});
  const char* value = standin_global_setting("wkeSetDebugConfig:showDevTools");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, u8"中");
}

TEST_F(WebsiteCommands, ProxyReachesTheEngineForTheWholeProcess) {
  Command(kSetProxy, {Int(WKE_PROXY_SOCKS5), Text("代理.example"), Short(static_cast<int16_t>(8080)), Text("user"),
                      Text("pass")});
  wkeProxy proxy = {};
  ASSERT_EQ(standin_global_proxy(&proxy), 1);
  EXPECT_EQ(proxy.type, WKE_PROXY_SOCKS5);
  EXPECT_STREQ(proxy.hostname, u8"代理.example");
  EXPECT_EQ(proxy.port, 8080);
  EXPECT_STREQ(proxy.username, "user");
  EXPECT_STREQ(proxy.password, "pass");

  // The port arrives as a signed 16-bit value but is read as unsigned: -1 is 0xFFFF, hence 65535.
  // Ports above 32767 depend on this.
  Command(kSetProxy, {Int(WKE_PROXY_HTTP), Text("h"), Short(-1), Omitted(), Omitted()});
  ASSERT_EQ(standin_global_proxy(&proxy), 1);
  EXPECT_EQ(proxy.port, 65535);
  // Omitted credentials become empty strings and do not keep "user" and "pass" from the previous
  // call.
  EXPECT_STREQ(proxy.username, "");
  EXPECT_STREQ(proxy.password, "");
}

TEST_F(WebsiteCommands, AProxyThatDoesNotFitIsRefused) {
  // An accepted proxy is put in place first, so that each refusal can be seen to leave it in
  // force.
  Command(kSetProxy, {Int(WKE_PROXY_HTTP), Text("before.example"), Short(80), Omitted(), Omitted()});
  // Each string is too long for its field; 50 characters, for example, need 51 bytes with the
  // terminator.
  const std::string long100(100, 'x'), long50(50, 'x');
  const struct {
    const char* field;
    const char *host, *user, *password;
  } refused[] = {
      {"host", long100.c_str(), "", ""},
      {"user", "h", long50.c_str(), ""},
      {"password", "h", "", long50.c_str()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.field);
    // Drops the line of the accepted call above, which would otherwise satisfy the search for
    // wkeSetProxy.
    standin_clear_log();
    Command(kSetProxy, {Int(WKE_PROXY_HTTP), Text(c.host), Short(80), Text(c.user), Text(c.password)});
    EXPECT_THAT(standin_log(), Not(HasSubstr("wkeSetProxy"))) << "no engine call";
    wkeProxy proxy = {};
    ASSERT_EQ(standin_global_proxy(&proxy), 1);
    EXPECT_STREQ(proxy.hostname, "before.example");
  }
}

TEST_F(WebsiteCommands, ProxyPasswordLeavesNoCopyInTheHeap) {
  // Long enough that the part past a freed block's list links stays searchable;
  // one fits its field, the other is refused.
  for (size_t length : {45u, 51u}) {
    SCOPED_TRACE(length);
    // Clears the proxy of the round before. Otherwise the refused round would read back the
    // 45-character password where length 0 is expected.
    Command(kSetProxy, {Int(WKE_PROXY_NONE), Text(nullptr), Short(0), Omitted(), Omitted()});
    char password[52] = "pw-0123456789-abcdefghijklmnopqrstuvwxyz-0123456789";
    // The literal has 51 characters: the cut shortens it in the first round and falls on the
    // existing terminator in the second.
    password[length] = '\0';
    char needle[sizeof password];
    // Searching from offset 24 leaves a needle of 21 characters for length 45 and 27 for length
    // 51. It needs its own array because the password is wiped before the search.
    std::strcpy(needle, password + 24);
    Command(kSetProxy, {Int(WKE_PROXY_HTTP), Text("h"), Short(80), Text("u"), Text(password)});
    SecureZeroMemory(password, sizeof password);
    // Freed blocks are searched too, so a copy that was released without being wiped counts as a
    // failure.
    EXPECT_FALSE(HeapHolds(needle, std::strlen(needle), HeapBlocks::kInUseOrFree));
    wkeProxy proxy = {};
    standin_global_proxy(&proxy);
    // The accepted password comes back whole at 45 characters; after the refusal the field is
    // still empty from the reset at the top of the round.
    EXPECT_EQ(std::strlen(proxy.password), length < 50 ? length : 0u);
    SecureZeroMemory(&proxy, sizeof proxy);
    SecureZeroMemory(needle, sizeof needle);
  }
}

}  // namespace
