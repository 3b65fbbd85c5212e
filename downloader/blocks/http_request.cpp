#include "blocks/http_request.h"

#include <windows.h>
#include <objbase.h>

#include <vector>

#include "blocks/com_scope.h"
#include "blocks/dispatch_call.h"
#include "blocks/http_text.h"
#include "blocks/stopped_requests.h"

namespace {

constexpr UINT kGbk = 936;
constexpr int kEnableRedirectsOption = 6;
constexpr int kUseNamedProxy = 2;

const char* const kMethods[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};

struct DefaultHeader {
  const char* test;
  const char* line;  // the URL follows when empty-valued ("Referer: ")
  bool postOnly;
};

const DefaultHeader kDefaultHeaders[] = {
    {"Accept:", "Accept: */*", false},
    {"Referer:", "Referer: ", false},
    {"Accept-Language:", "Accept-Language: zh-cn", false},
    {"User-Agent:", "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true},
};

std::wstring Wide(const std::string& gbk) {
  if (gbk.empty()) return std::wstring();
  int count = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], count);
  return wide;
}

std::string Gbk(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int count = WideCharToMultiByte(kGbk, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                  nullptr);
  std::string gbk(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(kGbk, 0, wide.data(), static_cast<int>(wide.size()), &gbk[0], count, nullptr, nullptr);
  return gbk;
}

bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string RequestHeaderText(const std::string& url, int method, const HttpRequestOptions& options) {
  std::string text = options.headers;
  if (options.addDefaultHeaders) {
    for (const DefaultHeader& row : kDefaultHeaders) {
      if (row.postOnly && method != 1) continue;
      if (ContainsIgnoringCase(text, row.test)) continue;
      text += "\r\n";
      text += row.line;
      if (std::string(row.test) == "Referer:") text += url;
    }
  }
  return options.normalizeHeaderNames ? NormalizeHeaderNames(text) : text;
}

// The lines of the header text as the request sets them: one line when it holds no CR LF, else its
// pieces without empty ones and without an exact "Connection: keep-alive".
std::vector<std::string> HeaderLinesToSet(const std::string& text) {
  if (text.find("\r\n") == std::string::npos) return {text};
  std::vector<std::string> lines;
  for (const std::string& piece : SplitText(text, "\r\n")) {
    if (piece.empty()) continue;
    if (HeaderName(piece) == "Connection" && HeaderValue(piece) == "keep-alive") continue;
    lines.push_back(piece);
  }
  return lines;
}

std::string ReceivedCookies(const std::string& responseHeaders) {
  std::string cookies;
  for (const std::string& line : SplitText(responseHeaders, "\r\n")) {
    if (TextBefore(line, ": ") != "Set-Cookie") continue;
    std::string cookie = line.find(';') != std::string::npos ? TextBetween(line, "Set-Cookie:", ";")
                                                              : RemoveIgnoringCase(line, "Set-Cookie:");
    cookies += TrimBlanks(cookie) + "; ";
  }
  if (cookies.size() >= 2) cookies.resize(cookies.size() - 2);
  return cookies;
}

void SetHeader(DispatchObject& request, const std::string& name, const std::string& value) {
  Variant nameArg(Wide(name)), valueArg(Wide(value));
  request.Call(L"SetRequestHeader", {&nameArg, &valueArg});
}

// How a sent request ended.
enum class Answer { kComplete, kRefused, kFailed };

// Waits until the answer is complete, looking at its status and headers as soon as they have arrived
// and before the object has gone far into the body, so that an answer the caller refuses is abandoned
// instead of received whole. The head must arrive within timeoutMs (-1: no limit of its own); the
// body is bounded by the object's receive time-out, which applies to each wait for more of it. The
// body is never read while it is still arriving.
Answer AwaitAnswer(DispatchObject& request, int timeoutMs, const HttpRequestOptions::HeadCheck& acceptHead,
                   int& status, std::string& headers) {
  const ULONGLONG start = GetTickCount64();
  Variant code;
  bool complete = false;
  for (;;) {
    Variant now(0), answered;
    if (FAILED(request.Call(L"WaitForResponse", {&now}, &answered))) return Answer::kFailed;
    complete = answered.Number() != 0;
    if (SUCCEEDED(request.Get(L"Status", code))) break;
    if (complete) return Answer::kFailed;
    if (timeoutMs != -1 && GetTickCount64() - start >= static_cast<ULONGLONG>(timeoutMs)) return Answer::kFailed;
    Sleep(1);
  }
  Variant allHeaders;
  request.Call(L"GetAllResponseHeaders", {}, &allHeaders);
  status = static_cast<int>(code.Number());
  headers = Gbk(allHeaders.Text());
  if (acceptHead && !acceptHead(status, headers)) return Answer::kRefused;
  // A wait reports the end of the answer only when it was waiting as the answer ended; one that
  // returns early without that report found the answer already complete.
  while (!complete) {
    Variant second(1), answered;
    const ULONGLONG waited = GetTickCount64();
    if (FAILED(request.Call(L"WaitForResponse", {&second}, &answered))) return Answer::kFailed;
    complete = answered.Number() != 0 || GetTickCount64() - waited < 500;
  }
  return Answer::kComplete;
}

// How long a stopped object's work can still wait on the network: once under each of its time-outs
// (name resolution, connection, sending, receiving), and a second more to wind down.
ULONGLONG StoppedKeepMs(int timeoutMs) {
  constexpr ULONGLONG kOwnTimeoutsMs = 60000 + 30000 + 30000;  // the object's own: connect, send, receive
  constexpr ULONGLONG kWindDownMs = 1000;
  return (timeoutMs == -1 ? kOwnTimeoutsMs : 4ull * static_cast<ULONGLONG>(timeoutMs)) + kWindDownMs;
}

// Stops a request whose answer may still be arriving. Its object must outlive the work that Abort
// leaves running (see stopped_requests.h): one this call made is kept for that long, a borrowed one
// is the caller's to keep.
void StopRequest(DispatchObject& request, int timeoutMs, bool borrowed) {
  request.Call(L"Abort", {});
  if (!borrowed) KeepStoppedRequest(request.Object(), StoppedKeepMs(timeoutMs));
}

// Reads a decimal number of 1 to 18 digits at `at` and moves `at` past it.
bool ReadNumber(const std::string& text, size_t& at, uint64_t& value) {
  const size_t start = at;
  value = 0;
  while (at < text.size() && at - start < 18 && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
  return at > start;
}

bool ReadChar(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// The body length that a head announces: its Content-Length or, without one, the span of a 206
// answer's "Content-Range: bytes first-last/total" (a range sent chunked or up to the close).
bool AnnouncedLength(int status, const std::string& headers, uint64_t& length) {
  const std::string contentLength = GetHeaderValue(headers, "Content-Length");
  size_t at = 0;
  if (!contentLength.empty()) return ReadNumber(contentLength, at, length) && at == contentLength.size();
  const std::string range = GetHeaderValue(headers, "Content-Range");
  const std::string unit = "bytes ";
  if (status != 206 || range.compare(0, unit.size(), unit) != 0) return false;
  uint64_t first = 0, last = 0;
  at = unit.size();
  if (!ReadNumber(range, at, first) || !ReadChar(range, at, '-') || !ReadNumber(range, at, last) ||
      !ReadChar(range, at, '/') || last < first)
    return false;
  length = last - first + 1;
  return true;
}

// A body shorter than the length its head announces was cut off on the way.
bool CutShort(const ByteSet& body, int method, int status, const std::string& headers) {
  constexpr int kHeadMethod = 2;
  if (method == kHeadMethod || status == 204 || status == 304) return false;
  uint64_t length = 0;
  return AnnouncedLength(status, headers, length) && body.size() < length;
}

}  // namespace

ByteSet HttpRequest(const std::string& url, const HttpRequestOptions& options) {
  int method = options.method < 0 || options.method > 7 ? 0 : options.method;
  std::string headerText = RequestHeaderText(url, method, options);
  std::vector<std::string> headerLines = HeaderLinesToSet(headerText);
  std::string cookies;
  if (options.cookies) {
    cookies = *options.cookies;
    if (!cookies.empty() && ContainsIgnoringCase(cookies, "Cookie:")) cookies = RemoveIgnoringCase(cookies, "Cookie:");
  }
  // A line break in the link, a header or the cookies would let outside text add header lines.
  bool injects = HoldsLineBreak(url) || HoldsLineBreak(cookies);
  for (const std::string& line : headerLines) injects = injects || HoldsLineBreak(line);
  if (injects) return ByteSet();

  ComScope com;
  ReleaseStoppedRequestsDue();
  ByteSet body;
  {
    DispatchObject request(options.requestObject);
    if (!request.IsValid() && !request.CreateInstance(L"WinHttp.WinHttpRequest.5.1")) return ByteSet();

    if (!options.proxy.empty()) {
      Variant setting(kUseNamedProxy), server(Wide(options.proxy));
      request.Call(L"SetProxy", {&setting, &server});
    }
    {
      // Opened for a waited answer: the object's own time-outs are not applied to a synchronous
      // request on every platform, and a server that never answers must not hold a worker for ever.
      Variant verb(Wide(kMethods[method])), link(Wide(url)), waited(true);
      request.Call(L"Open", {&verb, &link, &waited});
    }
    // Set on the opened request: opening resets them on some platforms.
    const int timeoutMs = options.timeoutSeconds == -1 ? -1 : 1000 * (options.timeoutSeconds < 1 ? 15 : options.timeoutSeconds);
    if (timeoutMs != -1) {
      Variant ms(timeoutMs);
      request.Call(L"SetTimeouts", {&ms, &ms, &ms, &ms});
    }
    if (options.noRedirect) {
      Variant option(kEnableRedirectsOption), off(0);
      request.Put(L"Option", off, {&option});
    }
    // Certificate checking and the refusal of HTTPS-to-HTTP redirects stay as the object has them.
    if (!options.proxy.empty() && !options.proxyUser.empty()) {
      Variant user(Wide(options.proxyUser)), password(Wide(options.proxyPassword)),
          flags(options.credentialFlags);
      request.Call(L"SetCredentials", {&user, &password, &flags});
      if (options.credentialFlags == 1)
        SetHeader(request, "Proxy-Authorization",
                  "Basic " + Base64Encode(options.proxyUser + ":" + options.proxyPassword));
    }
    if (options.cookies) {
      *options.cookies = cookies;
      SetHeader(request, "Cookie", cookies);
    }
    for (const std::string& line : headerLines) SetHeader(request, HeaderName(line), HeaderValue(line));

    Variant payload;
    if (options.bodyBytes.empty()) {
      Variant text(Wide(options.body));
      request.Call(L"Send", {&text});
    } else {
      Variant::Bytes(payload, options.bodyBytes);
      request.Call(L"Send", {&payload});
    }

    // A request that did not end in a whole, accepted answer reads as one that got no answer; the
    // object is then stopped without its body being taken.
    int status = 0;
    std::string responseHeaders;
    const Answer answer = AwaitAnswer(request, timeoutMs, options.acceptHead, status, responseHeaders);
    if (answer == Answer::kComplete) {
      Variant responseBody;
      request.Get(L"ResponseBody", responseBody);
      body = responseBody.ByteArray();
    }
    if (answer != Answer::kComplete) StopRequest(request, timeoutMs, options.requestObject != nullptr);
    if (answer != Answer::kComplete || CutShort(body, method, status, responseHeaders)) {
      body.clear();
      status = 0;
      responseHeaders.clear();
    }
    if (options.responseHeaders) *options.responseHeaders = responseHeaders;
    if (options.status) *options.status = status;

    std::string received = ReceivedCookies(responseHeaders);
    if (options.mergeCookies && options.cookies) received = MergeCookies(*options.cookies, received);
    if (options.cookiesOut) *options.cookiesOut = received;
  }
  return body;
}
