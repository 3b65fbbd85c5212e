#include "browserbox/view/view_work.h"

#include <cstdint>

#include "browserbox/convention/memory.h"
#include "engine_api.h"

struct EngineWork {
  void* userData;  // the program's
  const void* subroutines[kUrlRequestCallbackCount];  // 0 where the program gave none
  CallbackThunk* forwarders[kUrlRequestCallbackCount];  // what the engine was given; null where nothing
};

namespace {

using Word = uint32_t;

void EndWork(EngineWork* work) {
  // The forwarder whose call is running now is kept until that call has returned.
  for (CallbackThunk* forwarder : work->forwarders) FreeThunk(forwarder);
  FreeBlock(work);
}

// Calls the program's subroutine `Which` of the work, when it gave one, with the
// engine's words and its own user data. After the callback that ends the work
// nothing of it is needed any more; after any other, the work is not touched
// again, since a callback that ends it may run meanwhile.
template <int Which, bool EndsWork, typename... More>
void __stdcall Relay(wkeWebView view, EngineWork* work, More... more) {
  using Subroutine = void(__stdcall*)(wkeWebView, void*, More...);
  if (auto subroutine = reinterpret_cast<Subroutine>(work->subroutines[Which])) {
    subroutine(view, work->userData, more...);
  }
  if constexpr (EndsWork) EndWork(work);
}

struct WorkCallback {
  const void* routine;
  int words;  // what the engine passes and the forwarder re-pushes
  bool endsWork;
};

// The relay for callback `Which` of the engine's type `Callback`, which passes
// the view, the user data and the words `More`.
template <typename Callback, int Which, bool EndsWork, typename... More>
WorkCallback Routine() {
  static_assert(2 + sizeof...(More) == kCallbackWords<Callback>, "the relay takes the callback's words");
  return {reinterpret_cast<const void*>(&Relay<Which, EndsWork, More...>), kCallbackWords<Callback>, EndsWork};
}

const WorkCallback kToolsWindow[] = {Routine<wkeOnShowDevtoolsCallback, 0, true>()};
const WorkCallback kFavicon[] = {Routine<wkeOnNetGetFaviconCallback, 0, true, Word, Word>()};
const WorkCallback kUrlRequest[kUrlRequestCallbackCount] = {
    Routine<wkeOnUrlRequestWillRedirectCallback, kWillRedirect, false, Word, Word, Word>(),
    Routine<wkeOnUrlRequestDidReceiveResponseCallback, kDidReceiveResponse, false, Word, Word>(),
    Routine<wkeOnUrlRequestDidReceiveDataCallback, kDidReceiveData, false, Word, Word, Word>(),
    Routine<wkeOnUrlRequestDidFailCallback, kDidFail, true, Word, Word>(),
    // The finish time, a double, as its two words.
    Routine<wkeOnUrlRequestDidFinishLoadingCallback, kDidFinishLoading, true, Word, Word, Word>(),
};

template <size_t Count>
EngineWork* NewWork(const WorkCallback (&callbacks)[Count], const void* const (&subroutines)[Count], void* userData) {
  auto* work = static_cast<EngineWork*>(AllocZeroed(sizeof(EngineWork)));
  work->userData = userData;
  for (size_t i = 0; i < Count; ++i) {
    work->subroutines[i] = subroutines[i];
    if (subroutines[i] || callbacks[i].endsWork)
      work->forwarders[i] = MakeCallbackThunk(callbacks[i].routine, callbacks[i].words);
  }
  return work;
}

}  // namespace

EngineWork* NewToolsWindowWork(const void* subroutine, void* userData) {
  return NewWork(kToolsWindow, {subroutine}, userData);
}

EngineWork* NewFaviconWork(const void* subroutine, void* userData) { return NewWork(kFavicon, {subroutine}, userData); }

EngineWork* NewUrlRequestWork(const void* const (&subroutines)[kUrlRequestCallbackCount], void* userData) {
  for (const void* subroutine : subroutines) {
    if (subroutine) return NewWork(kUrlRequest, subroutines, userData);
  }
  return nullptr;
}

CallbackThunk* WorkForwarder(const EngineWork* work, int which) { return work ? work->forwarders[which] : nullptr; }

void DropWork(EngineWork* work) {
  if (work) EndWork(work);
}
