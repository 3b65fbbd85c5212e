// Test-only exports of the stand-in engine: switches that shape its answers, and
// readers for what it was asked. The library never calls these.
#pragma once

#include "engine_api.h"

#ifdef STANDIN_BUILD
#define STANDIN_API extern "C" __declspec(dllexport)
#else
#define STANDIN_API extern "C" __declspec(dllimport)
#endif

// Back to the defaults: every switch off, input answered "handled", the call log
// empty. Violations stay: only the tests' witness takes them.
STANDIN_API void __cdecl standin_reset();
// wkeCreateWebView answers null while this is non-zero.
STANDIN_API void __cdecl standin_set_create_fails(int fails);
// While non-zero, every bool the engine answers carries junk in its upper three bytes
// (true as 0xA5A5A501, false as 0xA5A5A500).
STANDIN_API void __cdecl standin_set_junk_bools(int junk);
// What the input functions (wkeFire*Event, wkeFireWindowsMessage) answer.
STANDIN_API void __cdecl standin_set_input_handled(int handled);
// The content size that wkeGetContentWidth/Height report (-1, -1: the view's own size).
STANDIN_API void __cdecl standin_set_content_size(wkeWebView view, int width, int height);
// The page state the stand-in has no pointer or user for: the cursor type that
// wkeGetCursorInfoType answers (0, the pointer, by default) and whether a user
// gesture is being processed (no by default).
STANDIN_API void __cdecl standin_set_cursor_type(wkeWebView view, int type);
STANDIN_API void __cdecl standin_set_user_gesture(wkeWebView view, int processing);
// A frame of the view that runs in another process: the one wkeIsWebRemoteFrame answers true for.
STANDIN_API wkeWebFrameHandle __cdecl standin_remote_frame(wkeWebView view);

// The call log: one line per engine call that changes something, and one per callback
// raised, as "name(v<serial>, args...)" or "-> callbackName(v<serial>, args...)".
// The text stays valid until the next log call.
STANDIN_API const char* __cdecl standin_log();
STANDIN_API void __cdecl standin_clear_log();
// What the real engine would not forgive, one line "<function>: <what>" each, in
// the order first seen: a call with a null, destroyed or other thread's view
// ("null view", "destroyed or unknown view", "view of another thread"), a null
// text where a string is taken ("null text"), and a callback that is no longer
// executable memory or begins with int3 when the engine would call it ("callback
// is not executable memory", "callback is released code (int3)", named after its
// registration). Every test fails on the ones it leaves.
STANDIN_API const char* __cdecl standin_violations();
// Empties the list; a test that expects a violation takes it so.
STANDIN_API void __cdecl standin_clear_violations();

// The callback last given under a UTF-8 name to the binding function `binding`
// ("wkeJsBindFunction", "wkeJsBindGetter" or "wkeJsBindSetter"); null when none was.
STANDIN_API void* __cdecl standin_js_binding(const char* binding, const char* name);

// The serial number of a view as the log writes it (v1 is the first view made).
STANDIN_API int __cdecl standin_view_serial(wkeWebView view);
STANDIN_API int __cdecl standin_live_view_count();

// The last value given to a setter, as text (bools "1"/"0", floats "%g", texts as
// UTF-8); null when that setter was never called. Keys are the engine function's
// name, e.g. "wkeSetMouseEnabled", "wkeSetCookieJarPath".
STANDIN_API const char* __cdecl standin_view_setting(wkeWebView view, const char* key);
// Process-wide settings: "wkeSetDebugConfig:<name>" for a debug option set without
// a view, and the like.
STANDIN_API const char* __cdecl standin_global_setting(const char* key);
// The proxy record last given (1), or 0 when none was given.
STANDIN_API int __cdecl standin_view_proxy(wkeWebView view, wkeProxy* out);
STANDIN_API int __cdecl standin_global_proxy(wkeProxy* out);

// The post body that wkeNetGetPostBody reports for posted loads from now on, in
// place of one data element holding the posted bytes; kept until reset. Each job
// keeps its own copy (buffers, bytes and path strings), gone when the job ends.
struct StandinPostElement {
  int present;           // 0: a null element pointer
  int type;              // wkeHttBodyElementType
  const char* data;      // null: no memory buffer
  int dataLength;
  const wchar_t* path;   // null: no file path
  int64_t fileStart;
  int64_t fileLength;
};
STANDIN_API void __cdecl standin_set_post_body(const StandinPostElement* elements, int count, int dirty);

// Pumps the calling thread's messages until no view is loading and no posted engine
// work or fetch is outstanding, or the time is up; answers 1 when idle.
STANDIN_API int __cdecl standin_pump_until_idle(int timeoutMs);
