/*
 * Ties the view's callback keys to the engine functions that register them. Each table row pairs a
 * key with the callback's parameter count and a pointer to a Register instance. Such an instance
 * takes an untyped forwarder and passes it to the engine as the callback type that the
 * registration expects, so callbacks of different shapes share one table and one call form.
 */
#include "browserbox/view_callbacks.h"

#include "browserbox/engine_imports.h"
#include "browserbox/view_keys.h"

namespace {

// Calls a registration of the form (view, callback, user data) with the forwarder
// seen as the engine's callback type.
template <engine::Slot S, typename Declared, typename Callback>
void CallRegistration(const engine::Function<S, Declared, void(__cdecl*)(wkeWebView, Callback, void*)>& register_,
                      wkeWebView view, CallbackThunk* forwarder, void* userData) {
  register_(view, ThunkAs<Callback>(forwarder), userData);
}

template <const auto& Registration>
void Register(wkeWebView view, CallbackThunk* forwarder, void* userData) {
  // Callback is deduced here from the registration's own signature; a registration with other
  // parameters than view, callback and user data does not compile.
  CallRegistration(Registration, view, forwarder, userData);
}

}  // namespace

// The count includes the view and the user data: a title change has 3, those two and the title.
// The last three rows have no registration, so the pointer needs a null test before a call.
const ViewCallbackSlot kViewCallbacks[kViewCallbackCount] = {
    {view_key::kOnTitleChange, 3, Register<engine::wkeOnTitleChanged>},
    {view_key::kOnUrlChange, 3, Register<engine::wkeOnURLChanged>},
    {view_key::kOnUrlChange2, 4, Register<engine::wkeOnURLChanged2>},
    {view_key::kOnAlertBox, 3, Register<engine::wkeOnAlertBox>},
    {view_key::kOnConfirmBox, 3, Register<engine::wkeOnConfirmBox>},
    {view_key::kOnPromptBox, 5, Register<engine::wkeOnPromptBox>},
    {view_key::kOnNavigation, 4, Register<engine::wkeOnNavigation>},
    {view_key::kOnCreateView, 5, Register<engine::wkeOnCreateView>},
    {view_key::kOnDocumentReady, 2, Register<engine::wkeOnDocumentReady>},
    {view_key::kOnDocumentReady2, 3, Register<engine::wkeOnDocumentReady2>},
    {view_key::kOnLoadingFinish, 5, Register<engine::wkeOnLoadingFinish>},
    {view_key::kOnDownload, 3, Register<engine::wkeOnDownload>},
    {view_key::kOnConsole, 7, Register<engine::wkeOnConsole>},
    {view_key::kOnLoadUrlBegin, 4, Register<engine::wkeOnLoadUrlBegin>},
    {view_key::kOnLoadUrlEnd, 6, Register<engine::wkeOnLoadUrlEnd>},
    {view_key::kOnPaintUpdate, 7, Register<engine::wkeOnPaintUpdated>},
    {view_key::kOnDidCreateScriptContext, 6, Register<engine::wkeOnDidCreateScriptContext>},
    {view_key::kOnWillReleaseScriptContext, 5, Register<engine::wkeOnWillReleaseScriptContext>},
    {view_key::kOnResponse, 4, Register<engine::wkeNetOnResponse>},
    {view_key::kOnMouseOverUrlChanged, 3, Register<engine::wkeOnMouseOverUrlChanged>},
    {view_key::kOnWillMediaLoad, 4, Register<engine::wkeOnWillMediaLoad>},
    {view_key::kOnShowDevtools, 2, nullptr},
    {view_key::kOnNetGetFavicon, 4, nullptr},
    {view_key::kCookieVisitorCallback, 8, nullptr},
};
