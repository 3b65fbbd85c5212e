// The callbacks an EngineView registers with the engine through forwarders, one
// per-view key each, in the order in which a view's release visits them.
#pragma once

#include "browserbox/convention/callback_thunk.h"
#include "engine_api.h"

enum ViewCallback : int {
  kTitleChanged,
  kUrlChanged,
  kUrlChanged2,
  kAlertBox,
  kConfirmBox,
  kPromptBox,
  kNavigation,
  kCreateView,
  kDocumentReady,
  kDocumentReady2,
  kLoadingFinish,
  kDownload,
  kConsole,
  kLoadUrlBegin,
  kLoadUrlEnd,
  kPaintUpdated,
  kDidCreateScriptContext,
  kWillReleaseScriptContext,
  kNetResponse,
  kMouseOverUrlChanged,
  kWillMediaLoad,
  kShowDevtools,
  kNetGetFavicon,
  kCookieVisitor,
  kViewCallbackCount
};

struct ViewCallbackSlot {
  const char* key;
  int argumentCount;  // 32-bit words the engine passes to the callback
  // Registers a forwarder (null: no callback) with its user data; null for the
  // three that register through an operation of their own and are not
  // unregistered when the view goes.
  void (*registration)(wkeWebView view, CallbackThunk* forwarder, void* userData);
  // The forwarder belongs to work that may outlive the view (a tools window, an
  // icon fetch), which releases it; the view only clears the key.
  bool ownedByWork;
};

extern const ViewCallbackSlot kViewCallbacks[kViewCallbackCount];
