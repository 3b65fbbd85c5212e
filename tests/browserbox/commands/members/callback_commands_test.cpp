// Commands that hand program subroutines to the engine: each call reaches the
// subroutine with the engine's arguments in place, a second call replaces the
// forwarder, address 0 releases it, and the box's teardown releases them all.
#include <cmath>
#include <cstring>

#include "member_box.h"

extern "C" {
// Declared here by hand, so name, calling convention and parameters must match the engine's
// exports or the program will not link or will call them wrongly.
__declspec(dllimport) int __cdecl jsToBoolean(jsExecState es, jsValue v);
__declspec(dllimport) void __cdecl wkeNetHookRequest(wkeNetJob job);
__declspec(dllimport) int __cdecl wkeNetGetHttpStatusCode(wkeWebUrlResponsePtr response);
__declspec(dllimport) const char* __cdecl wkeNetGetResponseUrl(wkeWebUrlResponsePtr response);
}

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

// What the program subroutines below were called with.
struct Seen {
  // Counts the calls noted since the last reset, which lets a test show that a replaced or
  // released subroutine stayed silent.
  int calls = 0;
  int which = 0;
  uint32_t first = 0, second = 0;  // the view (user data for the cookie visitor), then the user data
  std::string texts;               // texts and engine strings, joined with "|"
  uint32_t more[3] = {};
  // Indexed by the subroutine numbers passed to Note, now 1 to 13; a new number must stay below
  // 16.
  uint32_t dataOf[16] = {};  // the user data each subroutine last got, by its number
};
// The subroutines are plain functions without access to the fixture, so they report through this
// global, which SetUp clears for each test.
Seen g_seen;

uint32_t Bits(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
// The latest call overwrites which, first and second, while calls adds up and dataOf keeps one
// entry per subroutine. That lets a test with several callbacks check each one whatever their
// order.
void Note(int which, const void* first, const void* second) {
  ++g_seen.calls;
  g_seen.which = which;
  g_seen.first = Bits(first);
  g_seen.second = Bits(second);
  g_seen.dataOf[which] = Bits(second);
}

void __stdcall FirstAlert(wkeWebView view, void* data, wkeString message) {
  Note(1, view, data);
  // Copied into a std::string during the callback, so the check later does not depend on the
  // engine's string.
  g_seen.texts = wkeGetString(message);
}
void __stdcall SecondAlert(wkeWebView view, void* data, wkeString message) {
  Note(2, view, data);
  g_seen.texts = wkeGetString(message);
}
int32_t __stdcall ConfirmYes(wkeWebView view, void* data, wkeString message) {
  Note(3, view, data);
  g_seen.texts = wkeGetString(message);
  // The answer the script sees: the test expects confirm() to turn out true.
  return 1;
}
int32_t __stdcall PromptSeen(wkeWebView view, void* data, wkeString message, wkeString defaultAnswer, wkeString) {
  Note(4, view, data);
  g_seen.texts = std::string(wkeGetString(message)) + "|" + wkeGetString(defaultAnswer);
  return 0;
}
// This form has no view: the user data comes first and is noted as `first`, so `second` and
// dataOf[5] are 0.
int32_t __stdcall CookieSeen(void* data, const char* name, const char* value, const char* domain, const char* path,
                             int32_t secure, int32_t httpOnly, int32_t* expires) {
  Note(5, data, nullptr);
  // Appended, not assigned, because the subroutine runs once per cookie: two cookies leave
  // "a=1|b=2|". The flags below are overwritten and so describe the last cookie.
  g_seen.texts += std::string(name) + "=" + value + "|";
  g_seen.more[0] = secure;
  g_seen.more[1] = httpOnly;
  g_seen.more[2] = expires ? 1 : 0;
  // With 0 the visit goes on; the test relies on this to see both cookies.
  return 0;
}
void __stdcall DevtoolsShown(wkeWebView view, void* data) { Note(6, view, data); }
// Same form as DevtoolsShown but numbered 12, so the user data of two open requests lands in
// separate dataOf entries.
void __stdcall OtherDevtoolsShown(wkeWebView view, void* data) { Note(12, view, data); }
// Puts the job in more[1] and leaves more[0] alone, where LoadBeginsHooked left its job, so the
// two can be compared.
void __stdcall LoadEnds(wkeWebView view, void* data, const char* url, wkeNetJob job, void* bytes, int32_t length) {
  Note(10, view, data);
  g_seen.texts = std::string(url) + "|" + std::string(static_cast<const char*>(bytes), length);
  g_seen.more[1] = Bits(job);
}
int32_t __stdcall DownloadAsked(wkeWebView view, void* data, const char* url) {
  Note(11, view, data);
  g_seen.texts = url;
  return 0;
}
// Hooks the job, so that the engine reports the end of the load with its data.
int32_t __stdcall LoadBeginsHooked(wkeWebView view, void* data, const char* url, wkeNetJob job) {
  // Does not call Note, so `which` and the user data in g_seen come from the end of the load.
  g_seen.more[0] = Bits(job);
  wkeNetHookRequest(job);
  return 0;
}
int32_t __stdcall LoadBegins(wkeWebView view, void* data, const char* url, wkeNetJob job) {
  Note(7, view, data);
  g_seen.texts = url;
  g_seen.more[0] = Bits(job);
  // With 0 the load goes on, which the test confirms by reading the page's title afterwards.
  return 0;
}
void __stdcall FaviconFetched(wkeWebView view, void* data, const char* url, wkeMemBuf* buffer) {
  Note(8, view, data);
  g_seen.texts = url;
  g_seen.more[0] = buffer ? 1 : 0;
}
// The counterpart of FaviconFetched under number 13, for telling two running fetches apart.
void __stdcall OtherFaviconFetched(wkeWebView view, void* data, const char*, wkeMemBuf*) { Note(13, view, data); }
void __stdcall RequestFinished(wkeWebView view, void* data, wkeWebUrlRequestPtr request, uint32_t low,
                               uint32_t high) {
  Note(9, view, data);
  // The double arrives as two 32-bit stack words, low word first. For example 1.0 comes as low 0
  // and high 0x3FF00000 and is joined to 0x3FF0000000000000 before its bits are copied.
  uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  double seconds;
  std::memcpy(&seconds, &bits, sizeof seconds);
  // The exact time differs from run to run, so a finite value from 0 to below 600 is all that is
  // asked for.
  g_seen.texts = std::isfinite(seconds) && seconds >= 0 && seconds < 600 ? "time" : "not a time";
  g_seen.more[0] = Bits(request);
}

ArgumentValue Subroutine(const void* address) { return PointerValue(address); }
ArgumentValue UserData(uint32_t value) { return IntValue(static_cast<int32_t>(value)); }

// The library keeps each forwarder's address on the view under a key, so this needs a live box;
// read it before destroying the window.
void* Forwarder(const Box& box, const char* key) { return wkeGetUserKeyValue(box.view(), key); }
// A released forwarder's bytes are int3 until its slot is used again.
bool Released(void* forwarder) {
  MEMORY_BASIC_INFORMATION info = {};
  // Asks for the page's state before the byte is read, because reading a page that was given back
  // would crash the test.
  VirtualQuery(forwarder, &info, sizeof info);
  return info.State == MEM_FREE || *static_cast<uint8_t*>(forwarder) == 0xCC;
}

// Destroys the box and expects every one of `forwarders` (each kept by it) released.
void ExpectDestroyingReleases(const Box& box, const std::vector<void*>& forwarders) {
  // The caller must have collected the forwarders already: with the box its view and keys go too.
  DestroyWindow(box.outer());
  PumpUntilIdle();
  for (size_t i = 0; i < forwarders.size(); ++i) {
    SCOPED_TRACE(i);
    // Needed before the next check: address 0 lies in free memory, so Released(nullptr) would be
    // true and hide a command that kept no forwarder.
    ASSERT_NE(forwarders[i], nullptr);
    EXPECT_TRUE(Released(forwarders[i]));
  }
}

class CallbackCommandTest : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    // Clears what an earlier test's subroutines noted, so counts start at 0.
    g_seen = Seen();
  }
  // Runs script in the box and returns the engine's value.
  jsValue Run(const Box& box, const char* script) {
    // A jsValue is 64 bits wide, so the result is read as a 64-bit integer and not with Value32.
    return ResultInt64(CallMember(box, 187, {TextValue(script)}));
  }
};

// Follows one key through its life: set, replaced, then cleared with address 0. An alert after the
// second and third steps shows who is still called.
TEST_F(CallbackCommandTest, SecondAlertSubroutineReplacesTheFirst) {
  Box box = CreateBox();
  CallMember(box, 224, {Subroutine(reinterpret_cast<void*>(FirstAlert)), UserData(0x11)});
  // Read before the second call, which overwrites the key.
  void* first = Forwarder(box, "kvOnAlertBox");
  ASSERT_NE(first, nullptr);
  CallMember(box, 224, {Subroutine(reinterpret_cast<void*>(SecondAlert)), UserData(0x22)});
  // Released first, so the second may have its address; otherwise the first is gone.
  EXPECT_TRUE(Forwarder(box, "kvOnAlertBox") == first || Released(first));
  Run(box, "alert('hello')");
  // Exactly one call, from subroutine 2, shows that the first is no longer registered beside it.
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.which, 2);
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x22u);
  EXPECT_EQ(g_seen.texts, "hello");

  // Address 0 releases the forwarder, clears the key and unregisters.
  void* second = Forwarder(box, "kvOnAlertBox");
  // Empties the log so that the line looked for below must come from the releasing call.
  standin_clear_log();
  CallMember(box, 224, {Subroutine(nullptr), UserData(0)});
  EXPECT_EQ(Forwarder(box, "kvOnAlertBox"), nullptr);
  EXPECT_TRUE(Released(second));
  EXPECT_TRUE(Logged(box, "wkeOnAlertBox({v}, null)")) << EngineLog();
  Run(box, "alert('unheard')");
  // Still 1 from the first alert: the second one reached no subroutine.
  EXPECT_EQ(g_seen.calls, 1);
}

TEST_F(CallbackCommandTest, ConfirmAndPromptSubroutinesGetTheEnginesStringsAndAnswer) {
  Box box = CreateBox();
  // The execution state is needed to turn the script's result into a boolean.
  jsExecState exec = wkeGlobalExec(box.view());
  CallMember(box, 225, {Subroutine(reinterpret_cast<void*>(ConfirmYes)), UserData(0x33)});
  // The mask keeps the low byte of the answer, so whatever stands in the upper bits does not
  // affect the comparison.
  EXPECT_EQ(jsToBoolean(exec, Run(box, "confirm('sure?')")) & 0xFF, 1);
  EXPECT_EQ(g_seen.which, 3);
  EXPECT_EQ(g_seen.second, 0x33u);
  EXPECT_EQ(g_seen.texts, "sure?");

  CallMember(box, 226, {Subroutine(reinterpret_cast<void*>(PromptSeen)), UserData(0x44)});
  Run(box, "prompt('name?', 'nobody')");
  EXPECT_EQ(g_seen.which, 4);
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x44u);
  // Message and default answer are joined by "|", so swapped arguments would show as
  // "nobody|name?".
  EXPECT_EQ(g_seen.texts, "name?|nobody");
}

TEST_F(CallbackCommandTest, CookieVisitorGetsTheUserDataFirst) {
  Box box = CreateBox();
  const char* url = "http://127.0.0.1:1/visit/";
  // The page text is handed over together with its address, so this test needs no web server and
  // has no skip.
  CallMember(box, 195, {TextValue("<html></html>"), TextValue(url)});
  PumpUntilIdle();
  CallMember(box, 109, {TextValue(url), TextValue("a=1; path=/")});
  CallMember(box, 109, {TextValue(url), TextValue("b=2; path=/; secure")});

  CallMember(box, 126, {Subroutine(reinterpret_cast<void*>(CookieSeen)), UserData(0x55)});
  // One call per cookie, already complete when the command returns: no messages are pumped before
  // this check.
  EXPECT_EQ(g_seen.calls, 2);
  EXPECT_EQ(g_seen.first, 0x55u);
  EXPECT_EQ(g_seen.texts, "a=1|b=2|");
  EXPECT_EQ(g_seen.more[0], 1u);  // the last cookie's secure flag
  EXPECT_EQ(g_seen.more[2], 1u);  // and the address of its expiry time
  // The forwarder is still kept after the visit has ended; the teardown test covers its release.
  EXPECT_NE(Forwarder(box, "kvCookieVisitorCallback"), nullptr);
}

// Command 182 takes the path as narrow text and 183 as wide text; both must reach the engine as
// UTF-8.
TEST_F(CallbackCommandTest, DevtoolsPathReachesTheEngineAndItsCallbackTheSubroutine) {
  Box box = CreateBox();
  CallMember(box, 182, {Subroutine(reinterpret_cast<void*>(DevtoolsShown)), TextValue("D:\\工具\\inspector.html"),
                        UserData(0x66)});
  // Checked before pumping: the path is handed over within the command, while the subroutine's
  // call is checked after the pump.
  EXPECT_EQ(Setting(box, "wkeShowDevtools"), u8"D:\\工具\\inspector.html");
  PumpUntilIdle();
  EXPECT_EQ(g_seen.which, 6);
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x66u);

  CallMember(box, 183, {Subroutine(reinterpret_cast<void*>(DevtoolsShown)), WideValue(L"D:\\工具W"), UserData(0x67)});
  EXPECT_EQ(Setting(box, "wkeShowDevtools"), u8"D:\\工具W");
  PumpUntilIdle();
  // Both calls use the same subroutine, so the new user data is what tells the second callback
  // from the first.
  EXPECT_EQ(g_seen.second, 0x67u);
}

TEST_F(CallbackCommandTest, LoadEndAndDownloadSubroutinesGetTheEnginesArguments) {
  Box box = CreateBox();
  const std::string page = "<html><head><title>begin</title></head></html>";
  std::string url = ServeMemberPage("begin.html", page);
  std::string archive = ServeMemberPage("release.zip", "PK");
  // An empty address means that no page could be served; without one, none of the loads below can
  // happen.
  if (url.empty()) GTEST_SKIP() << "the loopback web server is not running";
  CallMember(box, 227, {Subroutine(reinterpret_cast<void*>(LoadBegins)), UserData(0x77)});
  CallMember(box, 197, {TextValue(url.c_str())});
  PumpUntilIdle();
  EXPECT_EQ(g_seen.which, 7);
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x77u);
  EXPECT_EQ(g_seen.texts, url);
  EXPECT_NE(g_seen.more[0], 0u);  // the network job
  // Title "begin" shows that the subroutine's answer 0 did not stop the load.
  EXPECT_EQ(TakeText(CallMember(box, 146)), "begin");  // the page loaded on

  CallMember(box, 227, {Subroutine(reinterpret_cast<void*>(LoadBeginsHooked)), UserData(0)});
  // Both subroutines are set before the load: the first must hook the job as it begins, or the
  // second gets no data at its end.
  CallMember(box, 228, {Subroutine(reinterpret_cast<void*>(LoadEnds)), UserData(0x78)});
  CallMember(box, 197, {TextValue(url.c_str())});
  PumpUntilIdle();
  EXPECT_EQ(g_seen.which, 10);
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x78u);
  // The engine's byte count must match too: a length that is too short or too long would change
  // the text after "|".
  EXPECT_EQ(g_seen.texts, url + "|" + page);
  EXPECT_EQ(g_seen.more[1], g_seen.more[0]);  // the job the load began with

  // The load subroutines stay registered here, so number 11 also shows that the download one was
  // the last to note itself.
  CallMember(box, 229, {Subroutine(reinterpret_cast<void*>(DownloadAsked)), UserData(0x79)});
  CallMember(box, 197, {TextValue(archive.c_str())});
  PumpUntilIdle();
  EXPECT_EQ(g_seen.which, 11) << EngineLog();
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x79u);
  EXPECT_EQ(g_seen.texts, archive);
}

// What each of a URL request's callbacks was called with, in order.
std::vector<std::string> g_request;
// Upper-case digits without prefix or padding: 0xAB gives "AB", as the expected lines spell it.
// Eight digits and the NUL fit the buffer easily.
std::string Hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%X", value);
  return text;
}
// Writes the user data, 1 if the old and new request differ, and the status: "redirect AB 1 301".
void __stdcall WillRedirect(wkeWebView view, void* data, wkeWebUrlRequestPtr old, wkeWebUrlRequestPtr next,
                            wkeWebUrlResponsePtr response) {
  g_request.push_back("redirect " + Hex(Bits(data)) + " " + std::to_string(old != next) + " " +
                      std::to_string(wkeNetGetHttpStatusCode(response)));
}
void __stdcall ReceivedResponse(wkeWebView view, void* data, wkeWebUrlRequestPtr, wkeWebUrlResponsePtr response) {
  g_request.push_back("response " + Hex(Bits(data)) + " " + std::to_string(wkeNetGetHttpStatusCode(response)));
}
void __stdcall ReceivedData(wkeWebView view, void* data, wkeWebUrlRequestPtr, const char* bytes, int32_t length) {
  // Built from address and length, so the data needs no closing NUL.
  g_request.push_back("data " + Hex(Bits(data)) + " " + std::string(bytes, length));
}
void __stdcall Failed(wkeWebView view, void* data, wkeWebUrlRequestPtr, const char* error) {
  // Keeps the first nine characters, "net::ERR_", so the test does not depend on which network
  // error the system reports.
  g_request.push_back("fail " + Hex(Bits(data)) + " " + std::string(error).substr(0, 9));
}
void __stdcall Finished(wkeWebView view, void* data, wkeWebUrlRequestPtr, uint32_t, uint32_t) {
  g_request.push_back("finish " + Hex(Bits(data)));
}

TEST_F(CallbackCommandTest, EachUrlRequestCallbackGetsItsArguments) {
  Box box = CreateBox();
  std::string page = ServeMemberPage("index.html", "in folder");
  if (page.empty()) GTEST_SKIP() << "the loopback web server is not running";
  // The order is fixed by the command: redirect, response, data, failure, finish. A swapped pair
  // would call a subroutine with another form's arguments.
  std::vector<ArgumentValue> all = {
      Subroutine(reinterpret_cast<void*>(WillRedirect)), Subroutine(reinterpret_cast<void*>(ReceivedResponse)),
      Subroutine(reinterpret_cast<void*>(ReceivedData)), Subroutine(reinterpret_cast<void*>(Failed)),
      Subroutine(reinterpret_cast<void*>(Finished))};
  // The first address is the page's with "/index.html" cut off, which makes the server redirect;
  // the second names a port where the connection is expected to fail.
  const struct {
    std::string url;
    std::vector<std::string> calls;
  } cases[] = {
      // A folder named without its slash answers with a redirect to it.
      {page.substr(0, page.rfind('/')), {"redirect AB 1 301", "response AB 200", "data AB in folder", "finish AB"}},
      {"http://127.0.0.1:1/", {"fail AB net::ERR_"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Each case starts with an empty list, as the comparison below covers the whole list.
    g_request.clear();
    wkeWebUrlRequestPtr request = wkeNetCreateWebUrlRequest(c.url.c_str(), "GET", "");
    std::vector<ArgumentValue> arguments = {IntValue(static_cast<int32_t>(Bits(request))), UserData(0xAB)};
    arguments.insert(arguments.end(), all.begin(), all.end());
    // The answer is 1 for the failing address as well: it tells that the request was started, and
    // the failure arrives later through its callback.
    EXPECT_EQ(Value32(CallMember(box, 131, arguments)), 1u);
    PumpUntilIdle();
    // Comparing the whole list checks order and content and also that no further callback ran,
    // such as a finish after a failure.
    EXPECT_EQ(g_request, c.calls) << EngineLog();
  }
}

TEST_F(CallbackCommandTest, FaviconAndUrlRequestGiveTheEnginesAnswer) {
  Box box = CreateBox();
  // Without a site there is nothing to fetch: the engine answers 0, and the
  // forwarder it was offered is not kept.
  EXPECT_EQ(Value32(CallMember(box, 161, {Subroutine(reinterpret_cast<void*>(FaviconFetched)), UserData(0)})), 0u);
  EXPECT_EQ(Forwarder(box, "kvOnNetGetFavicon"), nullptr);

  std::string url = ServeMemberPage("icon.html", "<html></html>");
  if (url.empty()) GTEST_SKIP() << "the loopback web server is not running";
  CallMember(box, 197, {TextValue(url.c_str())});
  // The favicon's address comes from the loaded page's site, so the load must be over before the
  // command is tried again.
  PumpUntilIdle();
  EXPECT_EQ(Value32(CallMember(box, 161, {Subroutine(reinterpret_cast<void*>(FaviconFetched)), UserData(0x88)})),
            1u);
  PumpUntilIdle();
  EXPECT_EQ(g_seen.which, 8);
  EXPECT_EQ(g_seen.second, 0x88u);
  // Everything from "/members/" on is replaced, so the icon is expected at the root of the server
  // and not beside the page.
  EXPECT_EQ(g_seen.texts, url.substr(0, url.find("/members/")) + "/favicon.ico");

  // Only the did-finish-loading subroutine: the other four entries stay empty.
  wkeWebUrlRequestPtr request = wkeNetCreateWebUrlRequest(url.c_str(), "GET", "");
  ArgumentValue none = Subroutine(nullptr);
  EXPECT_EQ(Value32(CallMember(box, 131, {IntValue(static_cast<int32_t>(Bits(request))), UserData(0x99), none, none,
                                          none, none, Subroutine(reinterpret_cast<void*>(RequestFinished))})),
            1u);
  PumpUntilIdle();
  EXPECT_EQ(g_seen.which, 9) << EngineLog();
  EXPECT_EQ(g_seen.first, Bits(box.view()));
  EXPECT_EQ(g_seen.second, 0x99u);
  // The request handed to the subroutine must be the very one created above.
  EXPECT_EQ(g_seen.more[0], Bits(request));
  EXPECT_EQ(g_seen.texts, "time");
}

// The engine calls back for an open tools window or a running favicon fetch through
// the forwarder it was given, even after the command was called again and after
// the box is gone; each forwarder is released once its one callback has returned.
TEST_F(CallbackCommandTest, ReplacedToolsAndFaviconForwardersServeTheEarlierRequest) {
  Box box = CreateBox();
  // A second box that outlives the first, so that a command can still be called on this thread at
  // the end.
  Box other = CreateBox();
  std::string url = ServeMemberPage("icons.html", "<html></html>");
  // Without the web server the favicon half is left out, but the tools half still runs.
  if (!url.empty()) {
    CallMember(box, 197, {TextValue(url.c_str())});
    PumpUntilIdle();
  }
  std::vector<void*> forwarders;
  CallMember(box, 182, {Subroutine(reinterpret_cast<void*>(DevtoolsShown)), TextValue("tools"), UserData(0x61)});
  // Read after each call, because the key holds the newest forwarder and the next call overwrites
  // it.
  forwarders.push_back(Forwarder(box, "kvOnShowDevtools"));
  CallMember(box, 183,
             {Subroutine(reinterpret_cast<void*>(OtherDevtoolsShown)), WideValue(L"tools"), UserData(0x62)});
  forwarders.push_back(Forwarder(box, "kvOnShowDevtools"));
  if (!url.empty()) {
    CallMember(box, 161, {Subroutine(reinterpret_cast<void*>(FaviconFetched)), UserData(0x81)});
    forwarders.push_back(Forwarder(box, "kvOnNetGetFavicon"));
    CallMember(box, 161, {Subroutine(reinterpret_cast<void*>(OtherFaviconFetched)), UserData(0x82)});
    forwarders.push_back(Forwarder(box, "kvOnNetGetFavicon"));
  }
  // The box goes before the test pumps, so the callbacks still owed have to get through without
  // it.
  DestroyWindow(box.outer());
  PumpUntilIdle();
  // Each request must come back with its own data: 0x61 under number 6 and 0x62 under 12, although
  // the second call had replaced the key.
  EXPECT_EQ(g_seen.dataOf[6], 0x61u);
  EXPECT_EQ(g_seen.dataOf[12], 0x62u);
  if (!url.empty()) {
    EXPECT_EQ(g_seen.dataOf[8], 0x81u);
    EXPECT_EQ(g_seen.dataOf[13], 0x82u);
  }
  // One call per request: two for the tools windows and, with the server, two more for the
  // favicons.
  EXPECT_EQ(g_seen.calls, url.empty() ? 2 : 4) << EngineLog();
  // The one called last was still running when it was released: the next release
  // on this thread lets it go.
  CallMember(other, 224, {Subroutine(nullptr), UserData(0)});
  for (void* forwarder : forwarders) EXPECT_TRUE(Released(forwarder));
  // Skips at the end and not at the start, so that the checks on the tools windows have already
  // counted.
  if (url.empty()) GTEST_SKIP() << "the loopback web server is not running: favicon fetches untested";
}

TEST_F(CallbackCommandTest, DestroyingTheBoxReleasesEveryKeptForwarder) {
  Box box = CreateBox();
  // Each with a subroutine of its own form: the engine may call any of them.
  const struct {
    int command;
    // The key differs per command, so no setter overwrites the forwarder of another.
    const char* key;
    const void* subroutine;
  } setters[] = {
      {224, "kvOnAlertBox", reinterpret_cast<void*>(FirstAlert)},
      {225, "kvOnConfirmBox", reinterpret_cast<void*>(ConfirmYes)},
      {226, "kvOnPromptBox", reinterpret_cast<void*>(PromptSeen)},
      {227, "kvOnLoadUrlBegin", reinterpret_cast<void*>(LoadBegins)},
      {228, "kvOnLoadUrlEnd", reinterpret_cast<void*>(LoadEnds)},
      {229, "kvOnDownload", reinterpret_cast<void*>(DownloadAsked)},
      {126, "kvCookieVisitorCallback", reinterpret_cast<void*>(CookieSeen)},
  };
  std::vector<void*> forwarders;
  for (const auto& s : setters) {
    CallMember(box, s.command, {Subroutine(s.subroutine), UserData(0)});
    // Collected while the view still exists; a command that kept none gives null, which the helper
    // reports.
    forwarders.push_back(Forwarder(box, s.key));
  }
  ExpectDestroyingReleases(box, forwarders);
}

}  // namespace
