#pragma once
#include <oaidl.h>

#include <functional>
#include <string>

#include "blocks/byte_set.h"

// The optional parameters of HttpRequest. Every default is what an omitted parameter means; a null
// pointer is an omitted out- or in/out parameter.
struct HttpRequestOptions {
  using HeadCheck = std::function<bool(int status, const std::string& responseHeaders)>;

  int method = 0;  // index into GET, POST, HEAD, PUT, OPTIONS, DELETE, TRACE, CONNECT; others are GET
  std::string body;            // text body, sent when bodyBytes is empty
  std::string* cookies = nullptr;     // in/out: sent as "Cookie"; rewritten ("Cookie:" removed, merged)
  std::string* cookiesOut = nullptr;  // out: the cookies the response sets (merged with cookies)
  std::string headers;                // extra request header lines separated by CR LF
  std::string* responseHeaders = nullptr;  // out: the whole response header block
  int* status = nullptr;                   // out: the HTTP status code
  bool noRedirect = false;
  ByteSet bodyBytes;    // sent instead of body when not empty
  std::string proxy;    // proxy server; empty: no proxy setting
  int timeoutSeconds = 0;  // -1 keeps the object's own time-outs; below 1 means 15 seconds
  std::string proxyUser;
  std::string proxyPassword;
  int credentialFlags = 1;  // 1 also sends a Basic "Proxy-Authorization" header
  IDispatch* requestObject = nullptr;  // borrowed for the call instead of a new object
  bool mergeCookies = true;
  bool addDefaultHeaders = true;
  bool normalizeHeaderNames = true;
  // Asked with the status and the response headers as soon as they have arrived, before the body is
  // taken; an answer it refuses is abandoned unread and the request ends as a failed one.
  HeadCheck acceptHead;
};

// One HTTP request through the automation object "WinHttp.WinHttpRequest.5.1"; returns the response
// body. The time-out bounds the wait for the answer to begin and for each further piece of its body.
// A request that failed, timed out, was refused by acceptHead or whose body is shorter than its head
// announces (its Content-Length or, for a 206 answer without one, the span of its Content-Range)
// gives the empty body, empty response headers and status 0. A body that announces no length, sent
// chunked or up to the close of the connection, is returned as it arrived: a reset or an early close
// that cuts it reads as its end, with the answer's status (under Wine the object reports no error
// then, not even for a chunked body that lacks its last chunk). A URL, header or cookie text holding
// CR or LF is refused before anything is sent (empty body, out-parameters untouched).
// A request stopped before its answer had ended leaves its object kept on the same thread for four
// time-outs, and released there after (see stopped_requests.h); a borrowed requestObject stopped so
// must be kept as long by its owner, and not opened again before then.
ByteSet HttpRequest(const std::string& url, const HttpRequestOptions& options = HttpRequestOptions());
