/*
 * Builds the constant table that ties each per-view key to the word count of its callback and to
 * the function that registers a forwarder for it. Both the count and the cast in Register are
 * derived from the engine function's own type, so they cannot disagree with each other. Slots
 * without a registration function name their callback type directly. IsLibraryKey walks the same
 * table to recognise the forwarder keys.
 */
#include "browserbox/view/view_callbacks.h"

#include "browserbox/binding/engine_imports.h"
#include "browserbox/view/view_keys.h"

#include <type_traits>

namespace {

// The callback type a registration of the form (view, callback, user data) takes.
template <typename Registration>
struct RegisteredCallback;
// Matches only an engine function of the form void(view, callback, void*). The general template
// has no body, so a registration of another form fails to compile.
template <engine::Slot S, typename Declared, typename Callback>
struct RegisteredCallback<engine::Function<S, Declared, void(__cdecl*)(wkeWebView, Callback, void*)>> {
  using type = Callback;
};

// Registers the forwarder seen as the engine's callback type.
template <const auto& Registration>
void Register(wkeWebView view, CallbackThunk* forwarder, void* userData) {
  using Callback = typename RegisteredCallback<std::decay_t<decltype(Registration)>>::type;
  // The cast gives the forwarder the type this registration expects; a null forwarder stands for
  // no callback.
  Registration(view, ThunkAs<Callback>(forwarder), userData);
}

// A slot whose forwarder has the argument count of the callback type its
// registration takes.
template <const auto& Registration>
constexpr ViewCallbackSlot Registered(const char* key) {
  using Callback = typename RegisteredCallback<std::decay_t<decltype(Registration)>>::type;
  // Each engine function gets its own instance of Register, whose address fits the slot's plain
  // function pointer. The paint callback, for example, counts 7 words.
  return {key, kCallbackWords<Callback>, Register<Registration>, false};
}

// A slot registered through an operation of its own, not unregistered when the view goes.
template <typename Callback>
constexpr ViewCallbackSlot Unregistered(const char* key, bool ownedByWork) {
  // The null registration must be tested for before a slot is called through.
  return {key, kCallbackWords<Callback>, nullptr, ownedByWork};
}

}  // namespace

// The rows must follow the order of ViewCallback, whose values are the indices. A missing row
// would still compile but leave a last slot with a null key, which IsLibraryKey would pass to
// strcmp.
const ViewCallbackSlot kViewCallbacks[kViewCallbackCount] = {
    Registered<engine::wkeOnTitleChanged>(view_key::kOnTitleChange),
    Registered<engine::wkeOnURLChanged>(view_key::kOnUrlChange),
    Registered<engine::wkeOnURLChanged2>(view_key::kOnUrlChange2),
    Registered<engine::wkeOnAlertBox>(view_key::kOnAlertBox),
    Registered<engine::wkeOnConfirmBox>(view_key::kOnConfirmBox),
    Registered<engine::wkeOnPromptBox>(view_key::kOnPromptBox),
    Registered<engine::wkeOnNavigation>(view_key::kOnNavigation),
    Registered<engine::wkeOnCreateView>(view_key::kOnCreateView),
    Registered<engine::wkeOnDocumentReady>(view_key::kOnDocumentReady),
    Registered<engine::wkeOnDocumentReady2>(view_key::kOnDocumentReady2),
    Registered<engine::wkeOnLoadingFinish>(view_key::kOnLoadingFinish),
    Registered<engine::wkeOnDownload>(view_key::kOnDownload),
    Registered<engine::wkeOnConsole>(view_key::kOnConsole),
    Registered<engine::wkeOnLoadUrlBegin>(view_key::kOnLoadUrlBegin),
    Registered<engine::wkeOnLoadUrlEnd>(view_key::kOnLoadUrlEnd),
    Registered<engine::wkeOnPaintUpdated>(view_key::kOnPaintUpdate),
    Registered<engine::wkeOnDidCreateScriptContext>(view_key::kOnDidCreateScriptContext),
    Registered<engine::wkeOnWillReleaseScriptContext>(view_key::kOnWillReleaseScriptContext),
    Registered<engine::wkeNetOnResponse>(view_key::kOnResponse),
    Registered<engine::wkeOnMouseOverUrlChanged>(view_key::kOnMouseOverUrlChanged),
    Registered<engine::wkeOnWillMediaLoad>(view_key::kOnWillMediaLoad),
    Unregistered<wkeOnShowDevtoolsCallback>(view_key::kOnShowDevtools, true),
    Unregistered<wkeOnNetGetFaviconCallback>(view_key::kOnNetGetFavicon, true),
    Unregistered<wkeCookieVisitor>(view_key::kCookieVisitorCallback, false),
};
