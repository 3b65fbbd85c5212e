// Program subroutines (and the unit's event bridges) as engine callbacks of a view.
#include "browserbox/binding/engine_imports.h"
#include "browserbox/convention/engine_texts.h"
#include "browserbox/view/engine_view.h"
#include "browserbox/view/view_callbacks.h"
#include "browserbox/view/view_keys.h"
#include "browserbox/view/view_work.h"

// The engine learns of the new forwarder before the old one goes, so it never
// holds a released one; a call still running through the old one keeps it alive.
void EngineView::SetRegisteredCallback(int slot, const void* subroutine, void* userData) {
  const ViewCallbackSlot& callback = kViewCallbacks[slot];
  ForwarderChange change = ChangeForwarder(callback.key, subroutine, callback.argumentCount);
  callback.registration(view_, change.current, userData);
  FreeThunk(change.replaced);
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
  ForwarderChange change = ChangeForwarder(slot.key, subroutine, slot.argumentCount);
  // The engine would call a visitor for every cookie: without one there is nothing to ask.
  if (change.current) engine::wkeVisitAllCookie(view_, userData, ThunkAs<wkeCookieVisitor>(change.current));
  FreeThunk(change.replaced);
}

// A tools window and an icon fetch are work the engine may report after the
// view is gone: the forwarder belongs to its work, which releases it after its
// one callback. The key names the latest, as for the other callbacks.
void EngineView::ShowDevtoolsW(const void* subroutine, const ByteSet* path, void* userData) {
  EngineWork* work = subroutine ? NewToolsWindowWork(subroutine, userData) : nullptr;
  CallbackThunk* forwarder = WorkForwarder(work, 0);
  SetKeyValue(view_key::kOnShowDevtools, forwarder);
  engine::wkeShowDevtools(view_, engine_text::WideArgument(path).get(),
                          ThunkAs<wkeOnShowDevtoolsCallback>(forwarder), work ? work : userData);
}

void EngineView::ShowDevtools(const void* subroutine, const char* path, void* userData) {
  EngineWork* work = subroutine ? NewToolsWindowWork(subroutine, userData) : nullptr;
  CallbackThunk* forwarder = WorkForwarder(work, 0);
  SetKeyValue(view_key::kOnShowDevtools, forwarder);
  engine::wkeShowDevtools(view_, engine_text::Utf16(path).get(), ThunkAs<wkeOnShowDevtoolsCallback>(forwarder),
                          work ? work : userData);
}

int32_t EngineView::NetGetFavicon(const void* subroutine, void* userData) {
  SetKeyValue(view_key::kOnNetGetFavicon, nullptr);
  // Without a subroutine nobody would receive the icon: no fetch is started.
  if (!subroutine) return 0;
  EngineWork* work = NewFaviconWork(subroutine, userData);
  CallbackThunk* forwarder = WorkForwarder(work, 0);
  int32_t started = engine::wkeNetGetFavicon(view_, ThunkAs<wkeOnNetGetFaviconCallback>(forwarder), work);
  // A fetch the engine refused never calls back.
  if (started) {
    SetKeyValue(view_key::kOnNetGetFavicon, forwarder);
  } else {
    DropWork(work);
  }
  return started;
}

// A request may run on after the view is gone; its forwarders are released after
// its did-fail or did-finish-loading callback, or at once when the engine refuses it.
int32_t EngineView::NetStartUrlRequest(wkeWebUrlRequestPtr request, void* userData, const void* willRedirect,
                                       const void* didReceiveResponse, const void* didReceiveData,
                                       const void* didFail, const void* didFinishLoading) {
  EngineWork* work =
      NewUrlRequestWork({willRedirect, didReceiveResponse, didReceiveData, didFail, didFinishLoading}, userData);
  auto* callbacks = static_cast<wkeUrlRequestCallbacks*>(AllocZeroed(sizeof(wkeUrlRequestCallbacks)));
  callbacks->willRedirectCallback = ThunkAs<wkeOnUrlRequestWillRedirectCallback>(WorkForwarder(work, kWillRedirect));
  callbacks->didReceiveResponseCallback =
      ThunkAs<wkeOnUrlRequestDidReceiveResponseCallback>(WorkForwarder(work, kDidReceiveResponse));
  callbacks->didReceiveDataCallback =
      ThunkAs<wkeOnUrlRequestDidReceiveDataCallback>(WorkForwarder(work, kDidReceiveData));
  callbacks->didFailCallback = ThunkAs<wkeOnUrlRequestDidFailCallback>(WorkForwarder(work, kDidFail));
  callbacks->didFinishLoadingCallback =
      ThunkAs<wkeOnUrlRequestDidFinishLoadingCallback>(WorkForwarder(work, kDidFinishLoading));
  int32_t result = engine::wkeNetStartUrlRequest(view_, request, work ? work : userData, callbacks);
  FreeBlock(callbacks);
  if (!result) DropWork(work);
  return result;
}
