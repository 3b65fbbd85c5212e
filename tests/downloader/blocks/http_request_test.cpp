#include <windows.h>
#include <objbase.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <thread>

#include "blocks/http_request.h"
#include "blocks/http_text.h"
#include "blocks/thread_pool.h"
#include "recording_request.h"
#include "support/child_process.h"
#include "support/wait.h"
#include "test_support.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using test_support::WaitUntil;

namespace {

const char kUrl[] = "http://127.0.0.1/a";

// The calls HttpRequest makes on a recording object, with the options that `adjust` sets.
std::vector<std::string> CallsFor(const std::string& url, const std::function<void(HttpRequestOptions&)>& adjust,
                                  RecordingRequest* request = nullptr) {
  // Serves callers that need neither a canned answer nor the object afterwards; a caller that does
  // passes its own, prepared beforehand.
  RecordingRequest local;
  RecordingRequest& object = request ? *request : local;
  HttpRequestOptions options;
  adjust(options);
  // Set after adjust has run, so no case can replace the recording object by accident.
  options.requestObject = &object;
  HttpRequest(url, options);
  return object.calls;
}

// Keeps the header calls in the order they were made; rfind with position 0 matches only at the
// start of the text, so it works as a prefix test.
std::vector<std::string> HeaderCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> headers;
  for (const std::string& call : calls)
    if (call.rfind("SetRequestHeader(", 0) == 0) headers.push_back(call);
  return headers;
}

TEST(HttpRequestCalls, DefaultGetMakesTheCallsInOrder) {
  RecordingRequest request;
  // The zero byte and 0xFF show that the body is carried by length and unconverted; handled as
  // text, it would end at its first byte.
  request.responseBody = ByteSet("\0\x01\xFF", 3);
  request.responseHeaders = L"HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\n";
  request.status = 206;
  int status = 0;
  std::string headers;
  // The options hold pointers to status, headers and request, so these must outlive the call. The
  // lambda runs at once and merely builds the options in place.
  ByteSet body = HttpRequest(kUrl, [&] {
    HttpRequestOptions o;
    o.requestObject = &request;
    o.status = &status;
    o.responseHeaders = &headers;
    return o;
  }());
  // ElementsAre demands the complete list in this order, so an extra, missing or moved call fails.
  // Status and headers are read before the body, which is what lets a request be refused on its
  // head alone.
  EXPECT_THAT(request.calls,
              ElementsAre("Open(\"GET\", \"http://127.0.0.1/a\", true)", "SetTimeouts(15000, 15000, 15000, 15000)",
                          "SetRequestHeader(\"Accept\", \"*/*\")",
                          "SetRequestHeader(\"Referer\", \"http://127.0.0.1/a\")",
                          "SetRequestHeader(\"Accept-Language\", \"zh-cn\")",
                          "SetRequestHeader(\"User-Agent\", \"Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\")",
                          "Send(\"\")", "WaitForResponse(0)", "Status", "GetAllResponseHeaders()",
                          "ResponseBody"));
  EXPECT_EQ(body, request.responseBody);
  EXPECT_EQ(status, 206);
  EXPECT_EQ(headers, "HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\n");
  EXPECT_EQ(request.References(), 1u) << "the borrowed object's reference is given back";
}

TEST(HttpRequestCalls, OptionsChangeTheCallsAsTheyShould) {
  // Each case lists calls that must occur and calls that must not; other calls are ignored.
  // Methods 9 and -1 fall back to GET. A time-out of 3 seconds becomes 3000 ms for all four
  // limits, 0 means the default 15000, and -1 must not produce that default. Bytes given in
  // bodyBytes win over the text in body. The Basic value is the Base64 form of "user:pw".
  struct Case {
    const char* what;
    std::function<void(HttpRequestOptions&)> adjust;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"method 9", [](HttpRequestOptions& o) { o.method = 9; }, {"Open(\"GET\", \"http://127.0.0.1/a\", true)"}, {}},
      {"method -1", [](HttpRequestOptions& o) { o.method = -1; }, {"Open(\"GET\", \"http://127.0.0.1/a\", true)"}, {}},
      {"POST", [](HttpRequestOptions& o) { o.method = 1; o.body = "a=1"; },
       {"Open(\"POST\", \"http://127.0.0.1/a\", true)",
        "SetRequestHeader(\"Content-Type\", \"application/x-www-form-urlencoded\")", "Send(\"a=1\")"}, {}},
      {"time-out 3", [](HttpRequestOptions& o) { o.timeoutSeconds = 3; }, {"SetTimeouts(3000, 3000, 3000, 3000)"}, {}},
      {"time-out 0", [](HttpRequestOptions& o) { o.timeoutSeconds = 0; },
       {"SetTimeouts(15000, 15000, 15000, 15000)"}, {}},
      {"time-out -1", [](HttpRequestOptions& o) { o.timeoutSeconds = -1; }, {},
       {"SetTimeouts(15000, 15000, 15000, 15000)"}},
      {"own accept", [](HttpRequestOptions& o) { o.headers = "accept: text/html"; },
       {"SetRequestHeader(\"Accept\", \"text/html\")"}, {"SetRequestHeader(\"Accept\", \"*/*\")"}},
      {"no redirect", [](HttpRequestOptions& o) { o.noRedirect = true; }, {"Option[6]=0"}, {}},
      {"bytes body", [](HttpRequestOptions& o) { o.body = "text"; o.bodyBytes = "raw"; }, {"Send(bytes:raw)"},
       {"Send(\"text\")"}},
      {"proxy without user", [](HttpRequestOptions& o) { o.proxy = "127.0.0.1:8080"; o.proxyPassword = "pw"; },
       {"SetProxy(2, \"127.0.0.1:8080\")"}, {}},
      {"proxy user, flags 0",
       [](HttpRequestOptions& o) { o.proxy = "p:1"; o.proxyUser = "user"; o.proxyPassword = "pw"; o.credentialFlags = 0; },
       {"SetCredentials(\"user\", \"pw\", 0)"}, {}},
      {"proxy user, flags 1", [](HttpRequestOptions& o) { o.proxy = "p:1"; o.proxyUser = "user"; o.proxyPassword = "pw"; },
       {"SetCredentials(\"user\", \"pw\", 1)", "SetRequestHeader(\"Proxy-Authorization\", \"Basic dXNlcjpwdw==\")"},
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls = CallsFor(kUrl, c.adjust);
    for (const std::string& call : c.present) EXPECT_THAT(calls, Contains(call)) << c.what;
    for (const std::string& call : c.absent) EXPECT_THAT(calls, Not(Contains(call))) << c.what;
    // The case name doubles as data here: names starting with "proxy user" expect SetCredentials,
    // and the others must not have it. "proxy without user" sets a password and still gets no
    // credentials, so a new case has to be named with this in mind.
    bool credentials = std::any_of(calls.begin(), calls.end(),
                                   [](const std::string& call) { return call.rfind("SetCredentials", 0) == 0; });
    EXPECT_EQ(credentials, std::string(c.what).rfind("proxy user", 0) == 0) << c.what;
    for (const std::string& call : calls) {
      if (call.rfind("Option[", 0) == 0) {
        EXPECT_EQ(call, "Option[6]=0") << "certificate and redirect checks stay on";
      }
    }
  }
}

TEST(HttpRequestCalls, HeaderLinesAreSplitTrimmedAndFiltered) {
  // Default lines are switched off so that the lists below hold nothing but what came from the
  // extra text.
  auto headersFor = [](const std::string& extra, bool normalise) {
    return HeaderCalls(CallsFor(kUrl, [&](HttpRequestOptions& o) {
      o.headers = extra;
      o.addDefaultHeaders = false;
      o.normalizeHeaderNames = normalise;
    }));
  };
  // The blank before the colon is trimmed from the name, so this spelling still yields a valid
  // Range line.
  EXPECT_THAT(headersFor("Range : bytes=0-0", true), ElementsAre("SetRequestHeader(\"Range\", \"bytes=0-0\")"));
  // With normalising on, "x-a" becomes "X-A", the empty line is skipped and the keep-alive line is
  // dropped, while "Connection: close" passes.
  EXPECT_THAT(headersFor("x-a: 1\r\n\r\nConnection: keep-alive\r\nConnection: close", true),
              ElementsAre("SetRequestHeader(\"X-A\", \"1\")", "SetRequestHeader(\"Connection\", \"close\")"));
  // With normalising off, names keep their case and the keep-alive line goes through.
  EXPECT_THAT(headersFor("a: 1\r\nconnection: keep-alive", false),
              ElementsAre("SetRequestHeader(\"a\", \"1\")", "SetRequestHeader(\"connection\", \"keep-alive\")"));
  // A value that mentions "Referer:" suppresses the default Referer line: the test is a plain substring search.
  std::vector<std::string> withDefaults = HeaderCalls(CallsFor(kUrl, [](HttpRequestOptions& o) {
    o.headers = "X-Note: see Referer: below";
  }));
  // Four default lines plus X-Note would make five; the suppressed Referer leaves four.
  EXPECT_EQ(withDefaults.size(), 4u);
  EXPECT_THAT(withDefaults, Not(Contains("SetRequestHeader(\"Referer\", \"http://127.0.0.1/a\")")));
}

TEST(HttpRequestCalls, CookiesAreSentAndTheVariableRewritten) {
  RecordingRequest request;
  // "Set-Cookiex" begins like the real name but must not be taken for it, so no=1 may not appear
  // in the results.
  request.responseHeaders =
      L"HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; path=/\r\nSet-Cookie: lang=en\r\nSet-Cookiex: no=1\r\n\r\n";
  std::string cookies = "Cookie: b=2; sid=old", received;
  std::vector<std::string> calls = CallsFor(kUrl, [&](HttpRequestOptions& o) {
    o.cookies = &cookies;
    o.cookiesOut = &received;
  }, &request);
  // The "Cookie:" prefix is removed from the variable's text, but the space after it stays in the
  // value.
  EXPECT_THAT(calls, Contains("SetRequestHeader(\"Cookie\", \" b=2; sid=old\")"));
  // Received cookies come first and old ones follow unless replaced: sid=abc displaces sid=old,
  // b=2 survives, and the path attribute is left out.
  EXPECT_EQ(received, "sid=abc; lang=en; b=2");
  EXPECT_EQ(cookies, received);

  // An empty variable still sends a Cookie line with an empty value; it is the pointer, not the
  // content, that decides.
  std::string empty;
  EXPECT_THAT(CallsFor(kUrl, [&](HttpRequestOptions& o) { o.cookies = &empty; }),
              Contains("SetRequestHeader(\"Cookie\", \"\")"));
  std::string unmerged = "a=1";
  RecordingRequest second;
  second.responseHeaders = request.responseHeaders;
  CallsFor(kUrl, [&](HttpRequestOptions& o) {
    o.cookies = &unmerged;
    o.cookiesOut = &received;
    // Without merging, cookiesOut still gets the received cookies, but the caller's variable stays
    // as it was.
    o.mergeCookies = false;
  }, &second);
  EXPECT_EQ(received, "sid=abc; lang=en");
  EXPECT_EQ(unmerged, "a=1");
}

// Texts are GBK: the link, a header line and a text body reach the object as the characters they
// stand for, and the response headers come back in GBK.
TEST(HttpRequestCalls, NonAsciiTextIsConvertedAsGbk) {
  RecordingRequest request;
  request.responseHeaders = L"HTTP/1.1 200 OK\r\nX-Name: 安全下载\r\nContent-Length: 4\r\n\r\n";
  std::string headers;
  // The method is POST so that the body is sent as text as well, which puts the link, a header and
  // the body through conversion in one request.
  const std::vector<std::string> calls = CallsFor("http://127.0.0.1/下载/安全.zip", [&](HttpRequestOptions& o) {
    o.method = 1;
    o.headers = "X-Title: 安全下载器";
    o.body = "名称=下载器";
    o.responseHeaders = &headers;
  }, &request);
  EXPECT_THAT(calls, Contains("Open(\"POST\", \"http://127.0.0.1/下载/安全.zip\", true)"));
  EXPECT_THAT(calls, Contains("SetRequestHeader(\"Referer\", \"http://127.0.0.1/下载/安全.zip\")"));
  EXPECT_THAT(calls, Contains("SetRequestHeader(\"X-Title\", \"安全下载器\")"));
  EXPECT_THAT(calls, Contains("Send(\"名称=下载器\")"));
  EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nX-Name: 安全下载\r\nContent-Length: 4\r\n\r\n");
}

TEST(HttpRequestCalls, LineBreaksInTheLinkHeadersOrCookiesAreRefusedBeforeAnyCall) {
  // Used as a cookie variable; if it were passed on, its line break would begin a second header
  // line.
  std::string injected = "a=1\r\nX-Evil: 1";
  struct Case {
    const char* what;
    std::string url;
    std::function<void(HttpRequestOptions&)> adjust;
  } cases[] = {
      {"CR LF in the link", "http://127.0.0.1/a\r\nX-Evil: 1", [](HttpRequestOptions&) {}},
      {"LF in the link", "http://127.0.0.1/a\nX", [](HttpRequestOptions&) {}},
      {"CR in a header value", kUrl, [](HttpRequestOptions& o) { o.headers = "A: 1\rX-Evil: 1"; }},
      {"LF in a single line", kUrl, [](HttpRequestOptions& o) { o.headers = "A: 1\nX-Evil: 1"; o.addDefaultHeaders = false; }},
      {"CR LF in the cookies", kUrl, [&](HttpRequestOptions& o) { o.cookies = &injected; }},
  };
  for (const Case& c : cases) {
    RecordingRequest request;
    // A value no request would report, so finding it unchanged proves that the refusal came before
    // the output variables were touched.
    int status = -7;
    // An empty log shows that not even Open was called; checking later would leave a half-prepared
    // request object behind.
    EXPECT_EQ(CallsFor(c.url, [&](HttpRequestOptions& o) { c.adjust(o); o.status = &status; }, &request).size(), 0u)
        << c.what;
    EXPECT_EQ(status, -7) << c.what;
  }
  // The refused cookie variable is neither cleaned nor emptied.
  EXPECT_EQ(injected, "a=1\r\nX-Evil: 1");
}

// An answer refused on its head, or whose body is shorter than its Content-Length, is a failed
// request: its body is never taken and nothing of it is reported.
TEST(HttpRequestCalls, ARefusedOrCutAnswerEndsAsAFailedRequest) {
  struct Case {
    const char* what;
    const wchar_t* headers;
    int method;
    bool refuse;
    bool delivered;
  } cases[] = {
      {"refused", L"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", 0, true, false},
      {"cut", L"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 0, false, false},
      {"whole", L"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", 0, false, true},
      {"no length", L"HTTP/1.1 200 OK\r\n\r\n", 0, false, true},
      {"HEAD", L"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 2, false, true},
  };
  for (const Case& c : cases) {
    RecordingRequest request;
    request.responseHeaders = c.headers;
    // The starting values differ from both possible outcomes, so a failed request has to overwrite
    // them: status must become 0 and the stale headers must be emptied.
    int status = -1, seenStatus = -1;
    std::string headers = "stale", seenHeaders;
    ByteSet body = HttpRequest(kUrl, [&] {
      HttpRequestOptions o;
      o.requestObject = &request;
      o.method = c.method;
      o.status = &status;
      o.responseHeaders = &headers;
      o.acceptHead = [&](int code, const std::string& head) {
        // Records what the callback was shown. It runs for accepted heads too, and sees the real
        // status 200 even where the caller's own status ends as 0.
        seenStatus = code;
        seenHeaders = head;
        return !c.refuse;
      };
      return o;
    }());
    EXPECT_EQ(seenStatus, 200) << c.what;
    // Copying wide characters one by one into a narrow string is enough here because these headers
    // are plain ASCII.
    EXPECT_EQ(seenHeaders, std::string(c.headers, c.headers + wcslen(c.headers))) << c.what;
    // The HEAD case announces 10 bytes yet is delivered: such an answer carries no body, so its
    // length is not held against it. An answer without Content-Length has nothing to be compared
    // with and is delivered too.
    EXPECT_EQ(body, c.delivered ? request.responseBody : ByteSet()) << c.what;
    EXPECT_EQ(status, c.delivered ? 200 : 0) << c.what;
    EXPECT_EQ(headers.empty(), !c.delivered) << c.what;
    // A refused head leads to Abort and no read of the body. The cut answer has its body read
    // once, since its size is what reveals the shortage, and needs no Abort.
    EXPECT_EQ(std::count(request.calls.begin(), request.calls.end(), "ResponseBody"), c.refuse ? 0 : 1) << c.what;
    EXPECT_EQ(std::count(request.calls.begin(), request.calls.end(), "Abort()"), c.refuse ? 1 : 0) << c.what;
  }
}

// Requests against the loopback servers.
class HttpRequestLive : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so a machine without the servers
    // reports skipped tests instead of failures.
    if (!ServicesRunning()) GTEST_SKIP() << "loopback servers are not running";
  }
};

TEST_F(HttpRequestLive, RangedRequestReturnsExactlyTheBytesAskedFor) {
  // PatternBytes takes a start offset and a count, so any slice of the file can be computed
  // without reading the file back.
  WriteWholeFile(WwwFile("blocks-range.bin"), PatternBytes(0, 5000));
  std::string headers;
  int status = 0;
  HttpRequestOptions o;
  o.headers = "Range : bytes=1000-2999";
  o.responseHeaders = &headers;
  o.status = &status;
  ByteSet body = HttpRequest(NginxUrl("/blocks-range.bin"), o);
  EXPECT_EQ(status, 206);
  // Both ends of a range are included: 1000-2999 is 2000 bytes. Comparing inside EXPECT_TRUE keeps
  // a failure from printing the whole body.
  EXPECT_TRUE(body == PatternBytes(1000, 2000)) << body.size() << " bytes";
  EXPECT_EQ(GetHeaderValue(headers, "Content-Range"), "bytes 1000-2999/5000");

  // The same options are reused, so headers and status are overwritten by this request. The range
  // 0-0 is the smallest one, a single byte, and its answer still tells the full size of 5000.
  o.headers = "Range : bytes=0-0";
  body = HttpRequest(NginxUrl("/blocks-range.bin"), o);
  EXPECT_EQ(body.size(), 1u);
  EXPECT_EQ(GetHeaderValue(headers, "Content-Range"), "bytes 0-0/5000");
}

// Returns the request as the server saw it, one line per element, so a test can check what was
// really sent and not just what was set on the object.
std::vector<std::string> EchoedLines(const HttpRequestOptions& options) {
  return SplitText(HttpRequest(FaultUrl("/echo"), options), "\r\n");
}

// Compares names without regard to case, so a default line sent beside the caller's own
// differently spelled one counts as a duplicate. The colon test keeps out lines that are not
// headers, such as the request line.
int CountNamed(const std::vector<std::string>& lines, const std::string& name) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    std::string lower = HeaderName(line), wanted = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::tolower);
    return lower == wanted && line.find(':') != std::string::npos;
  }));
}

TEST_F(HttpRequestLive, SendsTheRangeHeaderAndEachDefaultLineOnce) {
  HttpRequestOptions o;
  o.headers = "Range : bytes=0-0";
  std::vector<std::string> lines = EchoedLines(o);
  EXPECT_THAT(lines, Contains("Range: bytes=0-0"));
  EXPECT_THAT(lines, Contains("Referer: " + FaultUrl("/echo")));
  EXPECT_THAT(lines, Contains("Accept-Language: zh-cn"));
  EXPECT_THAT(lines, Contains("User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"));
  for (const char* name : {"Range", "Accept", "Referer", "Accept-Language", "User-Agent"})
    EXPECT_EQ(CountNamed(lines, name), 1) << name;

  // Lower-case names must still displace the defaults; otherwise the server would see two Accept
  // or User-Agent lines.
  o.headers = "accept: text/html\r\nuser-agent: mine";
  lines = EchoedLines(o);
  EXPECT_EQ(CountNamed(lines, "Accept"), 1);
  EXPECT_THAT(lines, Contains("Accept: text/html"));
  EXPECT_EQ(CountNamed(lines, "User-Agent"), 1);
  EXPECT_THAT(lines, Contains("User-Agent: mine"));
}

TEST_F(HttpRequestLive, TimeOutAgainstASlowAnswerEndsOnTimeWithAnEmptyBody) {
  HttpRequestOptions o;
  o.timeoutSeconds = 3;
  int status = -1;
  o.status = &status;
  ULONGLONG start = GetTickCount64();
  ByteSet body = HttpRequest(FaultUrl("/slow/10/100"), o);
  ULONGLONG took = GetTickCount64() - start;
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(status, 0);
  // The limit is 3 seconds. The lower bound leaves half a second for timer granularity and proves
  // that the request really waited; the upper one allows for overhead.
  EXPECT_GE(took, 2500u);
  EXPECT_LT(took, 6000u);
}

TEST_F(HttpRequestLive, TimeOutIsPerPieceSoASlowBodyArrivesWholeAndAStalledOneEnds) {
  HttpRequestOptions o;
  o.timeoutSeconds = 1;
  // Ten pieces 0.3 s apart: three seconds in all, but never a second without data.
  EXPECT_TRUE(HttpRequest(FaultUrl("/trickle/3/100000"), o) == PatternBytes(0, 100000));
  // A body that stops for longer than the time-out, or comes slower than one piece per time-out, was
  // not received: what had arrived of it is no answer.
  for (const char* path : {"/stall/10/100", "/trickle/20/100000"}) {
    int status = -1;
    std::string headers = "stale";
    // The options outlive each pass of the loop while status and headers do not, so the pointers
    // are set again before every request.
    o.status = &status;
    o.responseHeaders = &headers;
    ULONGLONG start = GetTickCount64();
    ByteSet body = HttpRequest(FaultUrl(path), o);
    EXPECT_LT(GetTickCount64() - start, 5000u) << path;
    EXPECT_TRUE(body.empty()) << path << ": " << body.size() << " bytes";
    EXPECT_EQ(status, 0) << path;
    EXPECT_EQ(headers, "") << path;
  }
}

TEST_F(HttpRequestLive, RedirectsAreFollowedUnlessRefused) {
  HttpRequestOptions o;
  int status = 0;
  o.status = &status;
  EXPECT_TRUE(HttpRequest(FaultUrl("/redirect/file/10"), o) == PatternBytes(0, 10));
  EXPECT_EQ(status, 200);
  // The first request ended with the target's 200 and body; now the redirect itself is the result,
  // with an empty body and its Location left for the caller to follow.
  o.noRedirect = true;
  std::string headers;
  o.responseHeaders = &headers;
  EXPECT_TRUE(HttpRequest(FaultUrl("/redirect/file/10"), o).empty());
  EXPECT_EQ(status, 302);
  EXPECT_EQ(GetHeaderValue(headers, "Location"), "/file/10");
}

TEST_F(HttpRequestLive, ReceivedCookiesAreCollectedAndMerged) {
  std::string received;
  HttpRequestOptions o;
  o.cookiesOut = &received;
  // Each set parameter becomes one Set-Cookie line; decoded, the first is "sid=abc; path=/", of
  // which only the name and value are kept.
  HttpRequest(FaultUrl("/cookies?set=sid%3Dabc%3B%20path%3D%2F&set=lang%3Den"), o);
  EXPECT_EQ(received, "sid=abc; lang=en");

  std::string cookies = "a=1; b=2";
  o.cookies = &cookies;
  // b=3 replaces b=2, and the value "deleted" removes a from the list. The removed cookie is not
  // reported as received either.
  HttpRequest(FaultUrl("/cookies?set=b%3D3&set=a%3Ddeleted"), o);
  EXPECT_EQ(received, "b=3");
  EXPECT_EQ(cookies, "b=3");
  EXPECT_THAT(EchoedLines(o), Contains("Cookie: b=3")) << "the merged list travels with the next request";
}

TEST_F(HttpRequestLive, ReturnsWhatAFaultyServerSends) {
  struct Case {
    const char* path;
    size_t bodyBytes;
    int status;
  } cases[] = {{"/short/1000", 99, 206}, {"/empty/1000", 0, 206}, {"/long/1000", 101, 206},
               {"/whole/1000", 1000, 200}, {"/drop/1000", 0, 0}, {"/chunked/1000", 100, 206},
               // without Content-Length, shorter than the span of its Content-Range: by one byte, or
               // cut before its end
               {"/chunked-short/1000", 0, 0}, {"/chunked-cut/1000", 0, 0}, {"/chunked-reset/1000", 0, 0},
               {"/close-cut/1000", 0, 0}};
  for (const Case& c : cases) {
    HttpRequestOptions o;
    o.headers = "Range : bytes=100-199";
    int status = -1;
    o.status = &status;
    ByteSet body = HttpRequest(FaultUrl(c.path), o);
    EXPECT_EQ(body.size(), c.bodyBytes) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
    size_t first = c.status == 200 ? 0 : 100;
    EXPECT_TRUE(body == PatternBytes(first, body.size())) << c.path;
  }
}

TEST_F(HttpRequestLive, ARefusedConnectionGivesAnEmptyBodyAndStatusZero) {
  HttpRequestOptions o;
  int status = -1;
  std::string headers = "stale";
  o.status = &status;
  o.responseHeaders = &headers;
  ULONGLONG start = GetTickCount64();
  // Nothing is expected to listen on this port, so the connection is refused at once; the time
  // check below guards against waiting out the default 15 seconds.
  EXPECT_TRUE(HttpRequest("http://127.0.0.1:1/nothing", o).empty());
  EXPECT_LT(GetTickCount64() - start, 5000u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(headers, "");
}

TEST_F(HttpRequestLive, LeavesTheCallersComApartmentAlone) {
  // The caller's thread already has a multithreaded apartment: this call's CoInitialize fails, so
  // it must not uninitialise what the caller set up.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  ByteSet body = HttpRequest(FaultUrl("/file/10"));
  EXPECT_EQ(body.size(), 10u);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "the caller's apartment was torn down";
  // Two calls, because both CoInitializeEx calls above succeeded: S_FALSE counts as success and
  // has to be balanced like S_OK.
  CoUninitialize();
  CoUninitialize();
}

std::string g_stallingUrl;

void __stdcall StopAStallingRequest(int32_t, int32_t) {
  HttpRequestOptions o;
  o.timeoutSeconds = 1;
  o.acceptHead = [](int, const std::string&) { return false; };
  HttpRequest(g_stallingUrl, o);
}

// Workers of a pool stop requests whose answers stall, and then make no other request. Each keeps
// its object, and with it the connection, until the object's read must have ended (four time-outs
// and a second: 5 s), and then releases it by itself.
TEST_F(HttpRequestLive, StoppedRequestsEndTheirConnectionsAfterTheWindDownWithoutALaterRequest) {
  const std::string key = "stopped-" + std::to_string(GetCurrentProcessId());
  const auto openConnections = [&] { return atoi(HttpRequest(FaultUrl("/open/" + key)).c_str()); };
  g_stallingUrl = FaultUrl("/log/" + key + "/stall/60/1000");
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(4));
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool.Submit(StopAStallingRequest));
  ASSERT_TRUE(WaitUntil("the stalling requests to be stopped", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(openConnections(), 4) << "a stopped object is kept, with its connection, through the wind-down";
  int open = -1;
  while ((open = openConnections()) != 0 && GetTickCount64() - start < 20000) Sleep(200);
  EXPECT_EQ(open, 0) << "connections of stopped requests still open 20 s after the stop";
  EXPECT_GE(GetTickCount64() - start, 5000u);
  pool.Stop(ThreadPool::kDropAndWait);
}

// A window thread (the size probe's) stops a request and then only waits in its message loop, which
// runs no APC: its kept object, and the connection, go once the wind-down is over all the same.
TEST_F(HttpRequestLive, AWindowThreadEndsTheConnectionOfItsStoppedRequestInItsMessageLoop) {
  const std::string key = "stopped-window-" + std::to_string(GetCurrentProcessId());
  const auto openConnections = [&] { return atoi(HttpRequest(FaultUrl("/open/" + key)).c_str()); };
  g_stallingUrl = FaultUrl("/log/" + key + "/stall/60/1000");
  std::atomic<DWORD> loopThread{0};
  std::thread window([&] {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's message queue
    StopAStallingRequest(0, 0);
    loopThread = GetCurrentThreadId();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  });
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(WaitUntil("the stalling request to be stopped", 10000, [&] { return loopThread != 0; }));
  EXPECT_EQ(openConnections(), 1) << "a stopped object is kept, with its connection, through the wind-down";
  int open = -1;
  while ((open = openConnections()) != 0 && GetTickCount64() - start < 20000) Sleep(200);
  EXPECT_EQ(open, 0) << "the connection of the stopped request still open 20 s after the stop";
  PostThreadMessageW(loopThread, WM_QUIT, 0, 0);
  window.join();
}

// Twenty rounds of sixteen threads, each making one request whose head is refused while its body
// trickles in, so that every object is stopped with a read of its body still under way and every
// thread ends keeping it. Beside them, threads churn the heap with blocks of bytes that are no
// pointers, so that memory freed too early, at a thread's end or by the object's read, is soon taken
// and written over. Run in a process of its own, which a corrupted heap ends or hangs; a fault ends it
// at once, before a debugger is started.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* fault) {
  // The exception code becomes the exit status, which is not zero, so the parent sees a fault as a
  // failed run.
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

bool EveryHeapIsSound() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  // With a null block, HeapValidate checks the entire heap, not one allocation. Finding no heaps
  // at all counts as a failure, since nothing would have been checked.
  for (DWORD i = 0; i < count && i < 256; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  return count > 0;
}

// Takes and fills small blocks until told to stop.
void ChurnHeap(const std::atomic<bool>& stop) {
  std::vector<void*> held(64, nullptr);
  for (size_t i = 0; !stop; ++i) {
    void*& slot = held[i % held.size()];
    free(slot);
    const size_t size = 16 + (i % 3) * 4;
    slot = malloc(size);
    if (slot) memset(slot, 0x41, size);
  }
  for (void* block : held) free(block);
}

TEST(HttpRequestStopScenario, DISABLED_RefusedHeadsWhileBodiesTrickle) {
  SetUnhandledExceptionFilter(EndAtOnce);
  std::atomic<bool> stopChurning{false};
  std::vector<std::thread> churners;
  for (int c = 0; c < 4; ++c) churners.emplace_back([&] { ChurnHeap(stopChurning); });
  std::atomic<int> stopped{0};
  for (int round = 0; round < 20; ++round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
      threads.emplace_back([&] {
        HttpRequestOptions o;
        o.acceptHead = [](int, const std::string&) { return false; };
        if (HttpRequest(FaultUrl("/trickle/2/1000"), o).empty()) ++stopped;
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  stopChurning = true;
  for (std::thread& churner : churners) churner.join();
  EXPECT_EQ(stopped.load(), 16 * 20);
  Sleep(500);  // the next pieces of the last bodies arrive
  EXPECT_TRUE(EveryHeapIsSound());
}

TEST_F(HttpRequestLive, StoppingRequestsWhoseBodiesStillArriveLeavesTheProcessSound) {
  // Whether a late piece meets an object being stopped depends on timing, so one good run proves
  // little; each of the ten gets a fresh process and fresh heaps.
  for (int run = 1; run <= 10; ++run) {
    test_support::ChildOptions child =
        test_support::ScenarioOfThisExecutable("HttpRequestStopScenario.DISABLED_RefusedHeadsWhileBodiesTrickle");
    child.throughShell = true;
    // A hung child is given up after 20 seconds, so the ten runs stay bounded.
    child.timeoutMs = 20000;
    const test_support::ChildResult result = test_support::RunChild(child);
    // Without a started child the remaining fields say nothing, so the test stops here.
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << "run " << run << " did not end within 20 s";
    // Zero means that the scenario's own expectations held, because a gtest program exits with
    // another status when a test fails.
    EXPECT_EQ(result.shellStatus, 0) << "run " << run;
  }
}

}  // namespace
