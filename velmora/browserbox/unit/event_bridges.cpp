// Each bridge is called by the engine through a forwarder, with the view first,
// the box's host window object as user data, then the notification's values. It
// raises the unit event with host code 2031; the host runs the program's handler
// before it answers.
#include <cstdint>
#include <initializer_list>

#include "browserbox/unit/browser_unit.h"
#include "browserbox/unit/event_bridges.h"
#include "frame/library_builder.h"

namespace {

// Unit event indexes.
enum UnitEvent : int32_t {
  kTitleChangedEvent = 0,
  kUrlChangedEvent = 1,
  kUrlChanged2Event = 2,
  kNavigationEvent = 3,
  kDocumentReadyEvent = 5,
  kDocumentReady2Event = 6,
  kLoadingFinishEvent = 7,
  kConsoleEvent = 8,
};

// 32-bit engine values as event arguments (handles above 0x7FFFFFFF turn negative).
template <typename T>
int32_t Word(T value) {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value));
}
int32_t Word(uint32_t value) { return static_cast<int32_t>(value); }

// The host's answer; 0 when the window no longer carries the box.
int32_t RaiseEvent(HostObject object, int32_t event, std::initializer_list<int32_t> arguments,
                   int32_t* handlerResult = nullptr) {
  UnitInfo* info = UnitInfoOfObject(object);
  if (!info) return 0;
  EventRecord record(info->window->formId, info->window->unitId, event, arguments);
  int32_t answer = TheLibraryBuilder().GetHostLink().SendUnitEvent(record);
  if (answer != 0 && handlerResult) *handlerResult = record.HandlerResult();
  return answer;
}

void __stdcall TitleChanged(wkeWebView view, HostObject object, wkeString title) {
  RaiseEvent(object, kTitleChangedEvent, {Word(view), Word(title)});
}

void __stdcall UrlChanged(wkeWebView view, HostObject object, wkeString url) {
  RaiseEvent(object, kUrlChangedEvent, {Word(view), Word(url)});
}

void __stdcall UrlChanged2(wkeWebView view, HostObject object, wkeWebFrameHandle frame, wkeString url) {
  RaiseEvent(object, kUrlChanged2Event, {Word(view), Word(frame), Word(url)});
}

// The engine's answer for the pending navigation: go ahead (1) unless a handler
// answered otherwise.
int32_t __stdcall Navigation(wkeWebView view, HostObject object, int32_t type, wkeString url) {
  int32_t result = 1;
  RaiseEvent(object, kNavigationEvent, {Word(view), type, Word(url)}, &result);
  return result;
}

void __stdcall DocumentReady(wkeWebView view, HostObject object) {
  RaiseEvent(object, kDocumentReadyEvent, {Word(view)});
}

void __stdcall DocumentReady2(wkeWebView view, HostObject object, wkeWebFrameHandle frame) {
  RaiseEvent(object, kDocumentReady2Event, {Word(view), Word(frame)});
}

void __stdcall LoadingFinish(wkeWebView view, HostObject object, wkeString url, int32_t result,
                             wkeString failedReason) {
  RaiseEvent(object, kLoadingFinishEvent, {Word(view), Word(url), result, Word(failedReason)});
}

void __stdcall Console(wkeWebView view, HostObject object, int32_t level, wkeString message,
                       wkeString sourceName, uint32_t sourceLine, wkeString stackTrace) {
  RaiseEvent(object, kConsoleEvent,
             {Word(view), level, Word(message), Word(sourceName), Word(sourceLine), Word(stackTrace)});
}

template <typename Bridge>
const void* Address(Bridge bridge) {
  return reinterpret_cast<const void*>(bridge);
}

}  // namespace

void RegisterEventBridges(EngineView& view, uint32_t hostObject) {
  void* userData = reinterpret_cast<void*>(hostObject);
  view.OnTitleChanged(Address(TitleChanged), userData);
  view.OnUrlChanged(Address(UrlChanged), userData);
  view.OnUrlChanged2(Address(UrlChanged2), userData);
  view.OnNavigation(Address(Navigation), userData);
  view.OnDocumentReady(Address(DocumentReady), userData);
  view.OnDocumentReady2(Address(DocumentReady2), userData);
  view.OnLoadingFinish(Address(LoadingFinish), userData);
  view.OnConsole(Address(Console), userData);
}
