// Registering a view's callbacks. A null callback unregisters; a view's own
// callbacks go with it when it is destroyed.
#include "call_log.h"
#include "exports.h"
#include "fetch.h"
#include "task_queue.h"
#include "text.h"
#include "view.h"
#include "witness.h"

namespace {

template <typename Fn>
void Register(wkeWebView view, const char* name, CallbackSlot<Fn> ViewCallbacks::*slot, Fn callback, void* param) {
  Record("%s(%s, %s)", name, ViewName(view).c_str(), callback ? "callback" : "null");
  View* v = ArgView(view, name);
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

// Work a view starts but does not own. The tools window is a window of its own and
// an icon fetch runs in the network stack: a real engine is assumed to report
// either when it is done even if the view was destroyed meanwhile, through the
// callback it was given and with the handle it was given. So does the stand-in.

// The tools window "opens" at once: the callback comes from a posted task.
ENGINE_EXPORT void __cdecl wkeShowDevtools(wkeWebView view, const wchar_t* path, wkeOnShowDevtoolsCallback callback,
                                           void* param) {
  std::string where = ToUtf8(ArgWide(path, __func__));
  Record("wkeShowDevtools(%s, %s, %s)", ViewName(view).c_str(), where.c_str(), callback ? "callback" : "null");
  View* v = ArgView(view, __func__);
  if (!v) return;
  SetViewSetting(v, "wkeShowDevtools", where);
  if (!callback) return;
  PostTask(v->taskWindow, [view, callback, param] {
    Record("-> wkeShowDevtools callback(%s)", ViewName(view).c_str());
    if (Callable(callback, "wkeShowDevtools")) callback(view, param);
  });
}

// Fetches "/favicon.ico" of the page's site; the callback gets the bytes (none when
// the fetch fails). Answers 1 when a fetch started, 0 when the page has no http site.
ENGINE_EXPORT int __cdecl wkeNetGetFavicon(wkeWebView view, wkeOnNetGetFaviconCallback callback, void* param) {
  Record("wkeNetGetFavicon(%s, %s)", ViewName(view).c_str(), callback ? "callback" : "null");
  View* v = ArgView(view, __func__);
  if (!v || !callback || v->url.compare(0, 4, "http") != 0) return 0;
  size_t path = v->url.find('/', v->url.find("://") + 3);
  std::string url = v->url.substr(0, path) + "/favicon.ico";
  FetchRequest request;
  request.url = url;
  request.userAgent = v->userAgent;
  FetchAsync(v->taskWindow, request, [view, url, callback, param](FetchResult& result) {
    bool got = result.ok && result.status < 400;
    wkeMemBuf buffer = {(int)sizeof(wkeMemBuf), got ? &result.body[0] : nullptr, got ? (int)result.body.size() : 0};
    if (buffer.length == 0) buffer.data = nullptr;
    Record("-> wkeNetGetFavicon callback(%s, %s, %d)", ViewName(view).c_str(), url.c_str(), buffer.length);
    if (Callable(callback, "wkeNetGetFavicon")) callback(view, param, url.c_str(), &buffer);
  });
  return 1;
}
