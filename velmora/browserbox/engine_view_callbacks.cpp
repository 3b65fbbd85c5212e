// Program subroutines (and the unit's event bridges) as engine callbacks of a view.
#include "browserbox/engine_imports.h"
#include "browserbox/engine_texts.h"
#include "browserbox/engine_view.h"
#include "browserbox/view_callbacks.h"

// The old forwarder goes before the engine learns of the new one; the engine calls
// back only on this thread, so nothing can call the released one in between.
void EngineView::SetRegisteredCallback(int slot, const void* subroutine, void* userData) {
  const ViewCallbackSlot& callback = kViewCallbacks[slot];
  CallbackThunk* forwarder = ReplaceForwarder(callback.key, subroutine, callback.argumentCount);
  callback.registration(view_, forwarder, userData);
}

void EngineView::OnTitleChanged(const void* s, void* u) { SetRegisteredCallback(kTitleChanged, s, u); }
void EngineView::OnUrlChanged(const void* s, void* u) { SetRegisteredCallback(kUrlChanged, s, u); }
void EngineView::OnUrlChanged2(const void* s, void* u) { SetRegisteredCallback(kUrlChanged2, s, u); }
void EngineView::OnAlertBox(const void* s, void* u) { SetRegisteredCallback(kAlertBox, s, u); }
void EngineView::OnConfirmBox(const void* s, void* u) { SetRegisteredCallback(kConfirmBox, s, u); }
void EngineView::OnPromptBox(const void* s, void* u) { SetRegisteredCallback(kPromptBox, s, u); }
void EngineView::OnNavigation(const void* s, void* u) { SetRegisteredCallback(kNavigation, s, u); }
void EngineView::OnCreateView(const void* s, void* u) { SetRegisteredCallback(kCreateView, s, u); }
void EngineView::OnDocumentReady(const void* s, void* u) { SetRegisteredCallback(kDocumentReady, s, u); }
void EngineView::OnDocumentReady2(const void* s, void* u) { SetRegisteredCallback(kDocumentReady2, s, u); }
void EngineView::OnLoadingFinish(const void* s, void* u) { SetRegisteredCallback(kLoadingFinish, s, u); }
void EngineView::OnDownload(const void* s, void* u) { SetRegisteredCallback(kDownload, s, u); }
void EngineView::OnConsole(const void* s, void* u) { SetRegisteredCallback(kConsole, s, u); }
void EngineView::OnLoadUrlBegin(const void* s, void* u) { SetRegisteredCallback(kLoadUrlBegin, s, u); }
void EngineView::OnLoadUrlEnd(const void* s, void* u) { SetRegisteredCallback(kLoadUrlEnd, s, u); }
void EngineView::OnDidCreateScriptContext(const void* s, void* u) {
  SetRegisteredCallback(kDidCreateScriptContext, s, u);
}
void EngineView::OnWillReleaseScriptContext(const void* s, void* u) {
  SetRegisteredCallback(kWillReleaseScriptContext, s, u);
}
void EngineView::OnNetResponse(const void* s, void* u) { SetRegisteredCallback(kNetResponse, s, u); }
void EngineView::OnMouseOverUrlChanged(const void* s, void* u) { SetRegisteredCallback(kMouseOverUrlChanged, s, u); }
void EngineView::OnWillMediaLoad(const void* s, void* u) { SetRegisteredCallback(kWillMediaLoad, s, u); }

void EngineView::VisitAllCookie(const void* subroutine, void* userData) {
  const ViewCallbackSlot& slot = kViewCallbacks[kCookieVisitor];
  CallbackThunk* forwarder = ReplaceForwarder(slot.key, subroutine, slot.argumentCount);
  // The engine would call a visitor for every cookie: without one there is nothing to ask.
  if (forwarder) engine::wkeVisitAllCookie(view_, userData, ThunkAs<wkeCookieVisitor>(forwarder));
}

// A developer-tools window and a favicon fetch outlive the call that started them
// and call back through the forwarder they were given, so a replaced forwarder of
// these stays until the view goes.
void EngineView::ShowDevtoolsW(const void* subroutine, const ByteSet* path, void* userData) {
  const ViewCallbackSlot& slot = kViewCallbacks[kShowDevtools];
  CallbackThunk* forwarder = ReplaceForwarderKeepingOld(slot.key, subroutine, slot.argumentCount);
  engine::wkeShowDevtools(view_, engine_text::WideArgument(path).get(),
                          ThunkAs<wkeOnShowDevtoolsCallback>(forwarder), userData);
}

void EngineView::ShowDevtools(const void* subroutine, const char* path, void* userData) {
  const ViewCallbackSlot& slot = kViewCallbacks[kShowDevtools];
  CallbackThunk* forwarder = ReplaceForwarderKeepingOld(slot.key, subroutine, slot.argumentCount);
  engine::wkeShowDevtools(view_, engine_text::Utf16(path).get(), ThunkAs<wkeOnShowDevtoolsCallback>(forwarder),
                          userData);
}

int32_t EngineView::NetGetFavicon(const void* subroutine, void* userData) {
  const ViewCallbackSlot& slot = kViewCallbacks[kNetGetFavicon];
  CallbackThunk* forwarder = ReplaceForwarderKeepingOld(slot.key, subroutine, slot.argumentCount);
  // Without a subroutine nobody would receive the icon: no fetch is started.
  if (!forwarder) return 0;
  return engine::wkeNetGetFavicon(view_, ThunkAs<wkeOnNetGetFaviconCallback>(forwarder), userData);
}

namespace {

CallbackThunk* ForwarderOrNone(const void* subroutine, int argumentCount) {
  return subroutine ? MakeCallbackThunk(subroutine, argumentCount) : nullptr;
}

}  // namespace

// A request may call its forwarders until it ends, and nothing says when that is,
// so they are kept for the life of the process.
int32_t EngineView::NetStartUrlRequest(wkeWebUrlRequestPtr request, void* userData, const void* willRedirect,
                                       const void* didReceiveResponse, const void* didReceiveData,
                                       const void* didFail, const void* didFinishLoading) {
  auto* callbacks = static_cast<wkeUrlRequestCallbacks*>(AllocZeroed(sizeof(wkeUrlRequestCallbacks)));
  callbacks->willRedirectCallback =
      ThunkAs<wkeOnUrlRequestWillRedirectCallback>(ForwarderOrNone(willRedirect, kCallbackWords<wkeOnUrlRequestWillRedirectCallback>));
  callbacks->didReceiveResponseCallback =
      ThunkAs<wkeOnUrlRequestDidReceiveResponseCallback>(ForwarderOrNone(didReceiveResponse, kCallbackWords<wkeOnUrlRequestDidReceiveResponseCallback>));
  callbacks->didReceiveDataCallback =
      ThunkAs<wkeOnUrlRequestDidReceiveDataCallback>(ForwarderOrNone(didReceiveData, kCallbackWords<wkeOnUrlRequestDidReceiveDataCallback>));
  callbacks->didFailCallback = ThunkAs<wkeOnUrlRequestDidFailCallback>(ForwarderOrNone(didFail, kCallbackWords<wkeOnUrlRequestDidFailCallback>));
  callbacks->didFinishLoadingCallback =
      ThunkAs<wkeOnUrlRequestDidFinishLoadingCallback>(ForwarderOrNone(didFinishLoading, kCallbackWords<wkeOnUrlRequestDidFinishLoadingCallback>));
  int32_t result = engine::wkeNetStartUrlRequest(view_, request, userData, callbacks);
  FreeBlock(callbacks);
  return result;
}
