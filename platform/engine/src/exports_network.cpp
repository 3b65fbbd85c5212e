// Network jobs, URL requests, string handles, the version and the process-wide proxy.
#include <memory>
#include <set>

#include "call_log.h"
#include "engine_state.h"
#include "exports.h"
#include "fetch.h"
#include "loader.h"
#include "net_job.h"
#include "strings.h"
#include "task_queue.h"
#include "text.h"
#include "view.h"
#include "witness.h"

struct EngineUrlRequestTag {
  std::string url, method, mime;
  HeaderList headers;
};
struct EngineUrlResponseTag {
  int status = 0;
  std::string url;
  int expectedLength = -1;
};

namespace {

std::set<EngineUrlRequestTag*>& Requests() {
  static std::set<EngineUrlRequestTag*> live;
  return live;
}
std::set<EngineUrlResponseTag*>& Responses() {
  static std::set<EngineUrlResponseTag*> live;
  return live;
}

NetJob* Job(wkeNetJob job, const char* call) {
  NetJob* j = FindJob(job);
  Record("%s(%s)", call, j ? j->url.c_str() : "unknown job");
  return j;
}

}  // namespace

// ---- Jobs
ENGINE_EXPORT const char* __cdecl wkeNetGetUrlByJob(wkeNetJob job) {
  NetJob* j = FindJob(job);
  return j ? j->url.c_str() : nullptr;
}

ENGINE_EXPORT void __cdecl wkeNetHookRequest(wkeNetJob job) {
  if (NetJob* j = Job(job, "wkeNetHookRequest")) j->hooked = true;
}

ENGINE_EXPORT void __cdecl wkeNetHoldJobToAsynCommit(wkeNetJob job) {
  if (NetJob* j = Job(job, "wkeNetHoldJobToAsynCommit")) j->held = true;
}

// A held job goes on from a posted task, not inside this call. A real engine is
// assumed to cancel the loads of a view it destroys: a job held past its view's
// end may still be continued, and its load then finds the view gone and stops.
ENGINE_EXPORT void __cdecl wkeNetContinueJob(wkeNetJob job) {
  NetJob* j = Job(job, "wkeNetContinueJob");
  if (!j || !j->held || !j->resume) return;
  j->held = false;
  std::function<void()> resume = std::move(j->resume);
  j->resume = nullptr;
  PostTask(j->taskWindow, resume);
}

ENGINE_EXPORT void __cdecl wkeNetCancelRequest(wkeNetJob job) {
  if (NetJob* j = Job(job, "wkeNetCancelRequest")) j->cancelled = true;
}

ENGINE_EXPORT void __cdecl wkeNetChangeRequestUrl(wkeNetJob job, const char* url) {
  Record("wkeNetChangeRequestUrl(%s)", ArgUtf8(url, __func__).c_str());
  if (NetJob* j = FindJob(job)) j->url = ArgUtf8(url, __func__);
}

ENGINE_EXPORT void __cdecl wkeNetSetURL(wkeNetJob job, const char* url) {
  Record("wkeNetSetURL(%s)", ArgUtf8(url, __func__).c_str());
  if (NetJob* j = FindJob(job)) j->url = ArgUtf8(url, __func__);
}

ENGINE_EXPORT const char* __cdecl wkeNetGetHTTPHeaderField(wkeNetJob job, const char* key) {
  NetJob* j = FindJob(job);
  const std::string* value = j ? FindHeader(j->requestHeaders, ArgUtf8(key, __func__)) : nullptr;
  return value ? value->c_str() : nullptr;
}

ENGINE_EXPORT void __cdecl wkeNetSetHTTPHeaderField(wkeNetJob job, const wchar_t* key, const wchar_t* value,
                                                    BoolByte response) {
  std::string name = ToUtf8(ArgWide(key, __func__)), text = ToUtf8(ArgWide(value, __func__));
  Record("wkeNetSetHTTPHeaderField(%s, %s, %d)", name.c_str(), text.c_str(), (int)response);
  NetJob* j = FindJob(job);
  if (j) SetHeader(response ? j->responseHeaders : j->requestHeaders, name, text);
}

// The answer is the string the caller passes; the return value carries nothing.
ENGINE_EXPORT const char* __cdecl wkeNetGetMIMEType(wkeNetJob job, wkeString mime) {
  NetJob* j = FindJob(job);
  EngineStringTag* s = FindString(mime);
  if (j && s) s->wide = FromUtf8(j->mime);
  return nullptr;
}

ENGINE_EXPORT void __cdecl wkeNetSetMIMEType(wkeNetJob job, const char* type) {
  Record("wkeNetSetMIMEType(%s)", ArgUtf8(type, __func__).c_str());
  if (NetJob* j = FindJob(job)) j->mime = ArgUtf8(type, __func__);
}

// The response body the program hands over, copied before the call returns;
// given in the load-begin callback, no fetch is made.
ENGINE_EXPORT void __cdecl wkeNetSetData(wkeNetJob job, void* buf, int len) {
  Record("wkeNetSetData(%d)", len);
  NetJob* j = FindJob(job);
  if (!j) return;
  j->data.assign(buf && len > 0 ? static_cast<const char*>(buf) : "", buf && len > 0 ? (size_t)len : 0);
  j->hasData = true;
}

ENGINE_EXPORT wkeRequestType __cdecl wkeNetGetRequestMethod(wkeNetJob job) {
  NetJob* j = FindJob(job);
  return j ? j->method : kWkeRequestTypeInvalidation;
}

// Null for a load without a body; otherwise one data element holding the posted
// bytes, or the elements a test chose (standin_set_post_body).
ENGINE_EXPORT wkePostBodyElements* __cdecl wkeNetGetPostBody(wkeNetJob job) {
  NetJob* j = FindJob(job);
  if (!j || !j->hasPost) return nullptr;
  if (!j->postBody) {
    const std::optional<PostBodyShape>& shape = ChosenPostBodyShape();
    j->postBody.reset(shape ? new PostBody(*shape) : new PostBody(j->postData));
  }
  return j->postBody->get();
}

// ---- URL requests
ENGINE_EXPORT wkeWebUrlRequestPtr __cdecl wkeNetCreateWebUrlRequest(const char* url, const char* method,
                                                                     const char* mime) {
  Record("wkeNetCreateWebUrlRequest(%s, %s, %s)", ArgUtf8(url, __func__).c_str(), ArgUtf8(method, __func__).c_str(), ArgUtf8(mime, __func__).c_str());
  auto* r = new EngineUrlRequestTag{ArgUtf8(url, __func__), ArgUtf8(method, __func__), ArgUtf8(mime, __func__), {}};
  if (r->method.empty()) r->method = "GET";
  Requests().insert(r);
  return r;
}

ENGINE_EXPORT void __cdecl wkeNetAddHTTPHeaderFieldToUrlRequest(wkeWebUrlRequestPtr request, const char* name,
                                                                const char* value) {
  Record("wkeNetAddHTTPHeaderFieldToUrlRequest(%s, %s)", ArgUtf8(name, __func__).c_str(), ArgUtf8(value, __func__).c_str());
  if (Requests().count(request)) SetHeader(request->headers, ArgUtf8(name, __func__), ArgUtf8(value, __func__));
}

namespace {

// A browser gives up on a redirect loop after a few hops.
const int kRedirectLimit = 5;

// One started URL request. It belongs to the network stack, not to the view: a
// real engine is assumed to run it to its end and call back through the callbacks
// it was given even when the view that started it has been destroyed meanwhile.
struct UrlRequestRun {
  wkeWebView view;
  HWND taskWindow;
  void* param;
  wkeUrlRequestCallbacks callbacks;
  std::string userAgent, proxy;
  DWORD started;
  int redirects = 0;
};

EngineUrlResponseTag* NewResponse(const FetchResult& result, const std::string& url) {
  auto* response = new EngineUrlResponseTag{result.status, result.finalUrl.empty() ? url : result.finalUrl,
                                            result.expectedLength};
  Responses().insert(response);
  return response;
}

// Redirects are reported and followed one by one: will-redirect (old request, new
// request, the 3xx response), then the new request goes on. At the end come
// did-receive-response, did-receive-data (when there is a body) and
// did-finish-loading; or did-fail when no answer arrived.
void RunUrlRequest(std::shared_ptr<UrlRequestRun> run, EngineUrlRequestTag* request) {
  FetchRequest fetch;
  fetch.url = request->url;
  fetch.method = request->method;
  fetch.headers = request->headers;
  if (!request->mime.empty()) SetHeader(fetch.headers, "Content-Type", request->mime);
  fetch.userAgent = run->userAgent;
  fetch.proxy = run->proxy;
  fetch.followRedirects = false;
  FetchAsync(run->taskWindow, fetch, [run, request](FetchResult& result) {
    const wkeUrlRequestCallbacks& cb = run->callbacks;
    wkeWebView h = run->view;
    if (!result.ok) {
      Record("-> url request did fail(%s)", result.error.c_str());
      if (cb.didFailCallback && Callable(cb.didFailCallback, "url request did fail"))
        cb.didFailCallback(h, run->param, request, result.error.c_str());
      return;
    }
    EngineUrlResponseTag* response = NewResponse(result, request->url);
    if (result.status >= 300 && result.status < 400 && !result.location.empty() && run->redirects < kRedirectLimit) {
      run->redirects++;
      auto* next = new EngineUrlRequestTag{ResolveUrl(request->url, result.location), request->method,
                                           request->mime, request->headers};
      Requests().insert(next);
      Record("-> url request will redirect(%d, %s)", result.status, next->url.c_str());
      if (cb.willRedirectCallback && Callable(cb.willRedirectCallback, "url request will redirect"))
        cb.willRedirectCallback(h, run->param, request, next, response);
      return RunUrlRequest(run, next);
    }
    Record("-> url request did receive response(%d)", result.status);
    if (cb.didReceiveResponseCallback && Callable(cb.didReceiveResponseCallback, "url request did receive response"))
      cb.didReceiveResponseCallback(h, run->param, request, response);
    if (!result.body.empty()) {
      Record("-> url request did receive data(%u)", (unsigned)result.body.size());
      if (cb.didReceiveDataCallback && Callable(cb.didReceiveDataCallback, "url request did receive data"))
        cb.didReceiveDataCallback(h, run->param, request, result.body.data(), (int)result.body.size());
    }
    Record("-> url request did finish loading");
    if (cb.didFinishLoadingCallback && Callable(cb.didFinishLoadingCallback, "url request did finish loading"))
      cb.didFinishLoadingCallback(h, run->param, request, (GetTickCount() - run->started) / 1000.0);
  });
}

}  // namespace

// Answers 1 when the request started, else 0.
ENGINE_EXPORT int __cdecl wkeNetStartUrlRequest(wkeWebView view, wkeWebUrlRequestPtr request, void* param,
                                                const wkeUrlRequestCallbacks* callbacks) {
  Record("wkeNetStartUrlRequest(%s, %s)", ViewName(view).c_str(),
         Requests().count(request) ? request->url.c_str() : "unknown request");
  View* v = ArgView(view, __func__);
  if (!v || !Requests().count(request) || !callbacks) return 0;
  auto run = std::make_shared<UrlRequestRun>(
      UrlRequestRun{view, v->taskWindow, param, *callbacks, v->userAgent, HttpProxyFor(v), GetTickCount()});
  RunUrlRequest(run, request);
  return 1;
}

ENGINE_EXPORT int __cdecl wkeNetGetHttpStatusCode(wkeWebUrlResponsePtr response) {
  return Responses().count(response) ? response->status : 0;
}

ENGINE_EXPORT const char* __cdecl wkeNetGetResponseUrl(wkeWebUrlResponsePtr response) {
  return Responses().count(response) ? response->url.c_str() : nullptr;
}

ENGINE_EXPORT int __cdecl wkeNetGetExpectedContentLength(wkeWebUrlResponsePtr response) {
  return Responses().count(response) ? response->expectedLength : -1;
}

// ---- String handles
ENGINE_EXPORT wkeString __cdecl wkeCreateStringW(const wchar_t* str, size_t len) {
  return NewString(str ? std::wstring(str, len) : std::wstring());
}

ENGINE_EXPORT void __cdecl wkeDeleteString(wkeString s) { DeleteString(s); }

ENGINE_EXPORT const wchar_t* __cdecl wkeGetStringW(wkeString s) {
  EngineStringTag* string = FindString(s);
  return string ? string->wide.c_str() : nullptr;
}

ENGINE_EXPORT const char* __cdecl wkeGetString(wkeString s) {
  EngineStringTag* string = FindString(s);
  if (!string) return nullptr;
  string->utf8 = ToUtf8(string->wide);
  return string->utf8.c_str();
}

// Exactly `len` units are kept, zero units among them, so a caller's wrong length
// shows in the log and in what the string holds.
ENGINE_EXPORT void __cdecl wkeSetStringW(wkeString s, const wchar_t* str, size_t len) {
  std::wstring text = str ? std::wstring(str, len) : std::wstring();
  Record("wkeSetStringW(%s, %u)", ToUtf8(text).c_str(), (unsigned)len);
  if (EngineStringTag* string = FindString(s)) string->wide = text;
}

// ---- Version and the process-wide proxy
ENGINE_EXPORT unsigned int __cdecl wkeGetVersion() { return 0x00010000; }

ENGINE_EXPORT const char* __cdecl wkeGetVersionString() { return "1.0.0 stand-in"; }

ENGINE_EXPORT void __cdecl wkeSetProxy(const wkeProxy* proxy) {
  Record("wkeSetProxy(%d, %.100s, %u)", proxy ? proxy->type : -1, proxy ? proxy->hostname : "",
         proxy ? (unsigned)proxy->port : 0u);
  if (!proxy) return;
  Engine().proxy = *proxy;
  Engine().hasProxy = true;
}
