/*
 * Takes one page load from a queued task to its final notification, on the thread of the view's
 * task window. Navigation, request, answer and page are handled in turn by Navigate, Proceed,
 * Respond and Apply, which pass along one shared Load. Callbacks into the program may destroy the
 * view or start another load, so the steps ask Current() again after them before going on. The
 * network job exists only between the navigation callback and End. The history functions at the
 * bottom feed stored requests back into StartLoad.
 */
#include "loader.h"

#include <memory>

#include "engine_state.h"
#include "fetch.h"
#include "net_job.h"
#include "painting.h"
#include "raise.h"
#include "script_builtins.h"
#include "script_eval.h"
#include "task_queue.h"
#include "text.h"

namespace {

// A load in progress; the sequence goes on only while its view lives and no newer
// load has started.
struct Load {
  // A bare pointer that may outlive its view, so it is followed only after IsLive has accepted it
  // together with the serial.
  View* view;
  int serial;
  int generation;
  LoadRequest request;
  // Owned by the load from Navigate until End; null outside that span.
  NetJob* job = nullptr;
  bool handled = false;

  // The order matters: the generation is read through the pointer only once IsLive has said yes.
  bool Current() const { return IsLive(view, serial) && view->loadGeneration == generation; }
};
typedef std::shared_ptr<Load> LoadPtr;

// May be called at any stage and more than once: without a job it does nothing, and the pointer is
// cleared after the delete.
void End(const LoadPtr& load) {
  if (load->job) DeleteJob(load->job);
  load->job = nullptr;
}

// The URL comes by value because callers pass job->url, and End deletes that job before the URL is
// used for the last time.
void Fail(const LoadPtr& load, std::string url, const std::wstring& reason) {
  View* v = load->view;
  v->loading = false;
  v->failed = true;
  v->completed = true;
  v->url = url;
  v->hasUrl = true;
  End(load);
  RaiseLoadingFinish(v, url, WKE_LOADING_FAILED, reason);
}

// What a browser hands to its downloads instead of showing it.
bool IsDownload(const std::string& url, const std::string& mime) {
  // The prefix test covers https as well, while a file: URL with the same type goes on to be shown
  // as a page. The type must match exactly, so parameters have to be cut off beforehand.
  return url.compare(0, 4, "http") == 0 && (mime == "application/zip" || mime == "application/octet-stream");
}

// Leaves the document, URL and history alone, so the old page stays. If the callback started
// another load, the flags already belong to that one and must not be touched, hence the generation
// test. The URL is a copy because End deletes the job it came from.
void Download(const LoadPtr& load, std::string url) {
  View* v = load->view;
  End(load);
  if (!RaiseDownload(v, url) || v->loadGeneration != load->generation) return;
  v->loading = false;
  v->completed = true;
  RaiseLoadingFinish(v, url, WKE_LOADING_CANCELED, L"net::ERR_ABORTED");
}

// An uncaught exception goes to the console and the next script still runs. A script or the
// console callback may end the load; the loop then returns before it touches the view or its
// script list again.
void RunPageScripts(const LoadPtr& load) {
  View* v = load->view;
  for (const std::wstring& script : v->document.scripts) {
    ExecState* es = v->exec;
    RunScript(es, script, v->url);
    if (!load->Current()) return;
    if (es->hasException) {
      RaiseConsole(v, wkeLevelError, L"Uncaught " + FromUtf8(es->message), v->url, 1);
      if (!load->Current()) return;
    }
  }
}

// The page's refresh, unless another load has started by then.
void ScheduleRefresh(const LoadPtr& load, const std::string& url, const Document& document) {
  View* v = load->view;
  LoadRequest next;
  // Without an address of its own the refresh loads the same page again.
  next.url = document.refreshUrl.empty() ? url : ResolveUrl(url, ToUtf8(document.refreshUrl));
  int serial = load->serial, generation = load->generation;
  // Seconds become milliseconds, 5 giving 5000. The task keeps the serial and generation of this
  // load, so it does nothing once the view is gone or a newer load has begun.
  PostTaskAfter(v->taskWindow, (unsigned)document.refreshSeconds * 1000, [v, serial, generation, next] {
    if (IsLive(v, serial) && v->loadGeneration == generation) StartLoad(v, next);
  });
}

void Apply(const LoadPtr& load, std::string url, const Document& document) {
  View* v = load->view;
  // Only a view that already shows a document has a script context to give up, so the first page
  // skips this callback.
  if (v->hasDocument && !RaiseWillReleaseScriptContext(v)) return End(load);
  if (!load->Current()) return End(load);
  v->url = url;
  v->hasUrl = true;
  v->document = document;
  v->hasDocument = true;
  v->sourceUtf8 = ToUtf8(document.html);
  if (load->request.addToHistory) {
    // Drops the entries ahead of the current one: with 4 entries and index 1, two are kept, the
    // new one becomes the third and the index moves to 2.
    v->history.resize((size_t)(v->historyIndex + 1));
    LoadRequest entry = load->request;
    // A fetched page is remembered under the address it ended at, after redirects; HTML handed
    // over as text keeps the address of its request.
    if (entry.kind != LoadRequest::kHtml) entry.url = url;
    v->history.push_back(entry);
    v->historyIndex++;
  }
  SetDocumentTitle(v->exec, document.title);
  InvalidateSurface(v);
  // The job goes before the page callbacks, which no longer need it; url and document are this
  // function's own or its caller's, not the job's.
  End(load);
  // The && chain stops at the first callback that ends the load, so later ones are not raised for
  // a view that is gone or busy with another page.
  bool go = RaiseUrlChanged(v, url) && load->Current() && RaiseUrlChanged2(v, url) && load->Current();
  if (go && document.hasTitle) go = RaiseTitleChanged(v, document.title) && load->Current();
  go = go && RaiseDidCreateScriptContext(v) && load->Current();
  if (go) RunPageScripts(load);
  if (!go || !load->Current()) return;
  v->documentReady = true;
  go = RaiseDocumentReady(v) && load->Current() && RaiseDocumentReady2(v) && load->Current();
  if (!go) return;
  // The final state is set before the callback, so a program that asks the view from inside it
  // sees the load as finished.
  v->loading = false;
  v->succeeded = true;
  v->completed = true;
  RaiseLoadingFinish(v, url, WKE_LOADING_SUCCEEDED, L"");
  if (document.hasRefresh && load->Current()) ScheduleRefresh(load, url, document);
}

void Respond(const LoadPtr& load, FetchResult& result) {
  if (!load->Current()) return End(load);
  View* v = load->view;
  NetJob* job = load->job;
  if (!result.ok) return Fail(load, job->url, FromUtf8(result.error));
  // Cookies are kept before the status is looked at, so an error answer can set them too.
  if (v->cookiesEnabled)
    for (const std::string& line : result.setCookies) v->cookies.Store(result.finalUrl, line);
  // "text/html; charset=utf-8" gives "text/html"; a type already set on the job wins.
  if (job->mime.empty()) job->mime = result.contentType.substr(0, result.contentType.find(';'));
  SetHeader(job->responseHeaders, "Content-Type", result.contentType);
  if (!RaiseNetResponse(v, job->url, job) || !load->Current()) return End(load);
  std::string body = result.body;
  if (job->hooked) {
    if (!RaiseLoadUrlEnd(v, job->url, job, body.empty() ? nullptr : &body[0], (int)body.size()) ||
        !load->Current())
      return End(load);
    // Checked after the hook, so data handed over during that callback replaces the fetched body.
    if (job->hasData) body = job->data;
  }
  // Cancelling is tested only here, since either callback above may have asked for it; it takes
  // precedence over an error status.
  if (job->cancelled) return Fail(load, job->url, L"net::ERR_ABORTED");
  if (result.status >= 400) return Fail(load, job->url, L"HTTP " + std::to_wstring(result.status));
  // A body supplied by the program is shown as a page whatever its type.
  if (!job->hasData && IsDownload(job->url, job->mime)) return Download(load, job->url);
  std::wstring html = load->request.kind == LoadRequest::kHtml && !job->hasData
                          ? load->request.html
                          : DecodePage(body, result.contentType);
  Apply(load, result.finalUrl.empty() ? job->url : result.finalUrl, ParseDocument(html));
}

// Entered straight from Navigate or later through the job's resume, so the load may have become
// stale in between.
void Proceed(const LoadPtr& load) {
  if (!load->Current()) return End(load);
  View* v = load->view;
  NetJob* job = load->job;
  if (job->cancelled) return Fail(load, job->url, L"net::ERR_ABORTED");
  FetchResult answer;
  // These cases need no fetch. A made-up 200 answer goes through Respond, so the program sees the
  // same callbacks as for a real one.
  if (load->handled || job->hasData || load->request.kind == LoadRequest::kHtml || job->url == "about:blank") {
    answer.ok = true;
    answer.status = 200;
    answer.finalUrl = job->url;
    answer.body = job->data;
    answer.contentType = job->mime.empty() ? "text/html; charset=utf-8" : job->mime;
    return Respond(load, answer);
  }
  FetchRequest request;
  request.url = job->url;
  request.method = job->method == kWkeRequestTypePost ? "POST" : "GET";
  request.body = job->postData;
  request.userAgent = v->userAgent;
  request.proxy = HttpProxyFor(v);
  // The agent travels in its own field, so its header is left out of the list.
  for (auto& h : job->requestHeaders)
    if (Lower(h.first) != "user-agent") request.headers.push_back(h);
  std::string cookies = v->cookiesEnabled ? v->cookies.HeaderFor(job->url) : std::string();
  if (!cookies.empty()) request.headers.emplace_back("Cookie", cookies);
  // The captured pointer keeps the load and its job alive until the result is handed back.
  FetchAsync(v->taskWindow, request, [load](FetchResult& result) { Respond(load, result); });
}

void Navigate(const LoadPtr& load) {
  if (!load->Current()) return End(load);
  View* v = load->view;
  const LoadRequest& r = load->request;
  bool allowed = true;
  if (!RaiseNavigation(v, r.navigationType, r.url, allowed) || !load->Current()) return End(load);
  // A refusal raises no finish callback; only the loading flag is taken back.
  if (!allowed) {
    v->loading = false;
    return End(load);
  }
  load->job = NewJob(v, r.url, r.kind == LoadRequest::kPost, r.postData);
  if (!RaiseLoadUrlBegin(v, r.url, load->job, load->handled) || !load->Current()) return End(load);
  if (load->job->held) {
    // The sequence stops here until resume is run; the lambda keeps the load alive meanwhile.
    load->job->resume = [load] { Proceed(load); };
    return;
  }
  Proceed(load);
}

}  // namespace

std::string NormalizeUrl(const std::string& url) {
  if (url.find("://") != std::string::npos || url.compare(0, 6, "about:") == 0 || url.compare(0, 5, "data:") == 0)
    return url;
  return "http://" + url;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  if (reference.find("://") != std::string::npos) return reference;
  if (!reference.empty() && reference[0] == '/') return base.substr(0, base.find('/', base.find("://") + 3)) + reference;
  return base.substr(0, base.rfind('/') + 1) + reference;
}

void StartLoad(View* v, LoadRequest request) {
  auto load = std::make_shared<Load>();
  load->view = v;
  load->serial = v->serial;
  // Raising the generation makes any earlier load of this view stale at once, before the new one
  // has run.
  load->generation = ++v->loadGeneration;
  load->request = std::move(request);
  v->loading = true;
  v->succeeded = v->failed = v->completed = v->documentReady = false;
  if (!PostTask(v->taskWindow, [load] { Navigate(load); })) End(load);
}

// Raising the generation makes the running load drop out at its next Current() test. The posted
// task checks only that the view lives, so the notice arrives even if a new load has started by
// then.
void StopLoad(View* v) {
  if (!v->loading) return;
  v->loadGeneration++;
  v->loading = false;
  v->completed = true;
  View* view = v;
  int serial = v->serial;
  std::string url = v->url;
  PostTask(v->taskWindow, [view, serial, url] {
    if (IsLive(view, serial)) RaiseLoadingFinish(view, url, WKE_LOADING_CANCELED, L"net::ERR_ABORTED");
  });
}

void ReloadPage(View* v) {
  if (v->historyIndex < 0) return;
  LoadRequest again = v->history[(size_t)v->historyIndex];
  again.navigationType = WKE_NAVIGATION_TYPE_RELOAD;
  // The entry is already in the list; adding it again would cut off the entries ahead of it.
  again.addToHistory = false;
  StartLoad(v, again);
}

bool GoBackInHistory(View* v) {
  if (v->historyIndex <= 0) return false;
  // The index moves now, not when the page arrives, because Apply leaves it alone for a request
  // that is not added to history.
  LoadRequest entry = v->history[(size_t)--v->historyIndex];
  entry.navigationType = WKE_NAVIGATION_TYPE_BACKFORWARD;
  entry.addToHistory = false;
  StartLoad(v, entry);
  return true;
}

bool GoForwardInHistory(View* v) {
  // With 3 entries and index 2 there is nothing ahead.
  if (v->historyIndex + 1 >= (int)v->history.size()) return false;
  LoadRequest entry = v->history[(size_t)++v->historyIndex];
  entry.navigationType = WKE_NAVIGATION_TYPE_BACKFORWARD;
  entry.addToHistory = false;
  StartLoad(v, entry);
  return true;
}

int PendingLoadCount() { return LoadingViewCount(); }
