// The test-only exports (standin_probe.h).
#include "standin_probe.h"

#include "call_log.h"
#include "engine_state.h"
#include "fetch.h"
#include "loader.h"
#include "post_body.h"
#include "script_values.h"
#include "task_queue.h"
#include "view.h"
#include "witness.h"

namespace {
// The text belongs to the map, so the pointer holds only until that entry is changed or removed. A
// missing key gives null, which differs from a stored empty value; a null key is looked up as "".
const char* Setting(const std::map<std::string, std::string>& settings, const char* key) {
  auto found = settings.find(key ? key : "");
  return found == settings.end() ? nullptr : found->second.c_str();
}
}  // namespace

// Resets the engine-wide switches, the chosen post body and the log. Violations, settings, proxies
// and existing views are left as they are.
STANDIN_API void __cdecl standin_reset() {
  EngineState& e = Engine();
  e.createFails = false;
  e.junkBools = false;
  e.inputHandled = true;
  ChosenPostBodyShape().reset();
  ClearLog();
}

STANDIN_API void __cdecl standin_set_create_fails(int fails) { Engine().createFails = fails != 0; }
STANDIN_API void __cdecl standin_set_junk_bools(int junk) { Engine().junkBools = junk != 0; }
STANDIN_API void __cdecl standin_set_input_handled(int handled) { Engine().inputHandled = handled != 0; }

STANDIN_API void __cdecl standin_set_content_size(wkeWebView view, int width, int height) {
  if (View* v = FindView(view)) {
    v->contentWidth = width;
    v->contentHeight = height;
  }
}

STANDIN_API void __cdecl standin_set_cursor_type(wkeWebView view, int type) {
  if (View* v = FindView(view)) v->cursorType = type;
}

STANDIN_API void __cdecl standin_set_user_gesture(wkeWebView view, int processing) {
  if (View* v = FindView(view)) v->userGesture = processing != 0;
}

STANDIN_API wkeWebFrameHandle __cdecl standin_remote_frame(wkeWebView view) {
  View* v = FindView(view);
  // Points into the view itself, so the handle is good only while the view lives.
  return v ? &v->remoteFrame : nullptr;
}

STANDIN_API const char* __cdecl standin_log() { return LogText().c_str(); }
STANDIN_API void __cdecl standin_clear_log() { ClearLog(); }

STANDIN_API const char* __cdecl standin_violations() { return ViolationText().c_str(); }
STANDIN_API void __cdecl standin_clear_violations() { ClearViolations(); }

STANDIN_API void* __cdecl standin_js_binding(const char* binding, const char* name) {
  return reinterpret_cast<void*>(BoundNative(binding ? binding : "", name ? name : ""));
}

STANDIN_API int __cdecl standin_view_serial(wkeWebView view) {
  View* v = FindView(view);
  return v ? v->serial : 0;
}

STANDIN_API int __cdecl standin_live_view_count() { return LiveViewCount(); }

STANDIN_API const char* __cdecl standin_view_setting(wkeWebView view, const char* key) {
  View* v = FindView(view);
  return v ? Setting(v->settings, key) : nullptr;
}

STANDIN_API const char* __cdecl standin_global_setting(const char* key) { return Setting(Engine().settings, key); }

// Returns 0 and leaves out untouched when the view is unknown or has no proxy of its own; a null
// out just asks whether there is one.
STANDIN_API int __cdecl standin_view_proxy(wkeWebView view, wkeProxy* out) {
  View* v = FindView(view);
  if (!v || !v->hasProxy) return 0;
  if (out) *out = v->proxy;
  return 1;
}

STANDIN_API int __cdecl standin_global_proxy(wkeProxy* out) {
  if (!Engine().hasProxy) return 0;
  if (out) *out = Engine().proxy;
  return 1;
}

// Texts are copied, so the caller's array may go after the call. Data is taken by length and may
// contain zero bytes, while a path ends at its first zero. A count of 0 still sets a shape, one
// without elements, unlike standin_reset, which removes the shape.
STANDIN_API void __cdecl standin_set_post_body(const StandinPostElement* elements, int count, int dirty) {
  PostBodyShape shape;
  for (int i = 0; i < count; ++i) {
    const StandinPostElement& e = elements[i];
    shape.elements.push_back({e.present != 0, e.type, e.data != nullptr,
                              e.data ? std::string(e.data, (size_t)e.dataLength) : std::string(), e.path != nullptr,
                              e.path ? std::wstring(e.path) : std::wstring(), e.fileStart, e.fileLength});
  }
  shape.dirty = dirty != 0;
  ChosenPostBodyShape() = shape;
}

// Returns 1 once no load, task or fetch is pending, or 0 when the time runs out. The queue is
// drained before each look at the counters, and idleness is tested before the time, so even a
// timeout of 0 handles the messages already waiting.
STANDIN_API int __cdecl standin_pump_until_idle(int timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (PendingLoadCount() == 0 && PendingTaskCount() == 0 && FetchesInFlight() == 0) return 1;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if ((int)(GetTickCount() - start) >= timeoutMs) return 0;
    // Wakes for a new message or after 10 ms, so the counters and the time limit are looked at
    // again even when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
