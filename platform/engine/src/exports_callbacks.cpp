// Registering a view's callbacks. A null callback unregisters; nothing is called for
// a view after it is destroyed.
#include "call_log.h"
#include "exports.h"
#include "fetch.h"
#include "task_queue.h"
#include "text.h"
#include "view.h"

namespace {

template <typename Fn>
void Register(wkeWebView view, const char* name, CallbackSlot<Fn> ViewCallbacks::*slot, Fn callback, void* param) {
  Record("%s(%s, %s)", name, ViewName(view).c_str(), callback ? "callback" : "null");
  View* v = FindView(view);
  if (!v) return;
  (v->callbacks.*slot).fn = callback;
  (v->callbacks.*slot).param = param;
}

}  // namespace

#define REGISTRATION(name, type, slot)                                                        \
  ENGINE_EXPORT void __cdecl name(wkeWebView view, type callback, void* param) {              \
    Register(view, #name, &ViewCallbacks::slot, callback, param);                             \
  }
REGISTRATION(wkeOnTitleChanged, wkeTitleChangedCallback, titleChanged)
REGISTRATION(wkeOnURLChanged, wkeURLChangedCallback, urlChanged)
REGISTRATION(wkeOnURLChanged2, wkeURLChangedCallback2, urlChanged2)
REGISTRATION(wkeOnAlertBox, wkeAlertBoxCallback, alertBox)
REGISTRATION(wkeOnConfirmBox, wkeConfirmBoxCallback, confirmBox)
REGISTRATION(wkeOnPromptBox, wkePromptBoxCallback, promptBox)
REGISTRATION(wkeOnNavigation, wkeNavigationCallback, navigation)
REGISTRATION(wkeOnCreateView, wkeCreateViewCallback, createView)
REGISTRATION(wkeOnDocumentReady, wkeDocumentReadyCallback, documentReady)
REGISTRATION(wkeOnDocumentReady2, wkeDocumentReady2Callback, documentReady2)
REGISTRATION(wkeOnLoadingFinish, wkeLoadingFinishCallback, loadingFinish)
REGISTRATION(wkeOnDownload, wkeDownloadCallback, download)
REGISTRATION(wkeOnConsole, wkeConsoleCallback, console)
REGISTRATION(wkeOnLoadUrlBegin, wkeLoadUrlBeginCallback, loadUrlBegin)
REGISTRATION(wkeOnLoadUrlEnd, wkeLoadUrlEndCallback, loadUrlEnd)
REGISTRATION(wkeOnPaintUpdated, wkePaintUpdatedCallback, paintUpdated)
REGISTRATION(wkeOnDidCreateScriptContext, wkeDidCreateScriptContextCallback, didCreateScriptContext)
REGISTRATION(wkeOnWillReleaseScriptContext, wkeWillReleaseScriptContextCallback, willReleaseScriptContext)
REGISTRATION(wkeNetOnResponse, wkeNetResponseCallback, netResponse)
REGISTRATION(wkeOnMouseOverUrlChanged, wkeMouseOverUrlChangedCallback, mouseOverUrlChanged)
REGISTRATION(wkeOnWillMediaLoad, wkeWillMediaLoadCallback, willMediaLoad)
#undef REGISTRATION

// The tools window "opens" at once: the callback comes from a posted task.
ENGINE_EXPORT void __cdecl wkeShowDevtools(wkeWebView view, const wchar_t* path, wkeOnShowDevtoolsCallback callback,
                                           void* param) {
  std::string where = ToUtf8(WideOr(path));
  Record("wkeShowDevtools(%s, %s, %s)", ViewName(view).c_str(), where.c_str(), callback ? "callback" : "null");
  View* v = FindView(view);
  if (!v) return;
  SetViewSetting(v, "wkeShowDevtools", where);
  if (!callback) return;
  int serial = v->serial;
  PostTask(v->taskWindow, [v, serial, callback, param] {
    if (!IsLive(v, serial)) return;
    Record("-> wkeShowDevtools callback(%s)", ViewName(HandleOf(v)).c_str());
    callback(HandleOf(v), param);
  });
}

// Fetches "/favicon.ico" of the page's site; the callback gets the bytes (none when
// the fetch fails). Answers 1 when a fetch started, 0 when the page has no http site.
ENGINE_EXPORT int __cdecl wkeNetGetFavicon(wkeWebView view, wkeOnNetGetFaviconCallback callback, void* param) {
  Record("wkeNetGetFavicon(%s, %s)", ViewName(view).c_str(), callback ? "callback" : "null");
  View* v = FindView(view);
  if (!v || !callback || v->url.compare(0, 4, "http") != 0) return 0;
  size_t path = v->url.find('/', v->url.find("://") + 3);
  std::string url = v->url.substr(0, path) + "/favicon.ico";
  FetchRequest request;
  request.url = url;
  request.userAgent = v->userAgent;
  int serial = v->serial;
  FetchAsync(v->taskWindow, request, [v, serial, url, callback, param](FetchResult& result) {
    if (!IsLive(v, serial)) return;
    bool got = result.ok && result.status < 400;
    wkeMemBuf buffer = {(int)sizeof(wkeMemBuf), got ? &result.body[0] : nullptr, got ? (int)result.body.size() : 0};
    if (buffer.length == 0) buffer.data = nullptr;
    Record("-> wkeNetGetFavicon callback(%s, %s, %d)", ViewName(HandleOf(v)).c_str(), url.c_str(), buffer.length);
    callback(HandleOf(v), param, url.c_str(), &buffer);
  });
  return 1;
}
