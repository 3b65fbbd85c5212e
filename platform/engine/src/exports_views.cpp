// Engine start and end, views, their window, size, key/value store and settings.
#include <cstdio>

#include "call_log.h"
#include "engine_state.h"
#include "exports.h"
#include "painting.h"
#include "raise.h"
#include "script_values.h"
#include "text.h"
#include "view.h"
#include "witness.h"

namespace {

// Keeps the number as given: a flag passed as 5 is stored as "5", not "1".
std::string FlagText(BoolByte b) { return std::to_string((int)b); }

// Six significant digits, with trailing zeros dropped: 1.0 gives "1" and 1.25 gives "1.25". The
// longest such text, like "-1.17549e-38", fits the buffer easily.
std::string FloatText(float f) {
  char text[32];
  snprintf(text, sizeof text, "%g", (double)f);
  return text;
}

// Logs the call and then stores the flag under the same name. The log line comes first, so a call
// with an unusable view still leaves a trace although no setting is written.
void RecordFlag(wkeWebView view, const char* name, BoolByte b) {
  Record("%s(%s, %d)", name, ViewName(view).c_str(), (int)b);
  if (View* v = ArgView(view, name)) SetViewSetting(v, name, FlagText(b));
}

// Text counterpart of RecordFlag, with the same order of logging before the view check.
void RecordText(wkeWebView view, const char* name, const std::string& text) {
  Record("%s(%s, %s)", name, ViewName(view).c_str(), text.c_str());
  if (View* v = ArgView(view, name)) SetViewSetting(v, name, text);
}

}  // namespace

ENGINE_EXPORT BoolWord __cdecl wkeIsInitialize() { return Answer(Engine().initialized); }

ENGINE_EXPORT void __cdecl wkeInitialize() {
  Record("wkeInitialize()");
  Engine().initialized = true;
}

ENGINE_EXPORT void __cdecl wkeInitializeEx(const wkeSettings* settings) {
  Record("wkeInitializeEx(mask=%u)", settings ? settings->mask : 0u);
  // The lowest mask bit says that the proxy field is filled in. A mask of 0 or 2 leaves an earlier
  // proxy in place; 1 or 3 replaces it.
  if (settings && (settings->mask & 1)) {
    Engine().proxy = settings->proxy;
    Engine().hasProxy = true;
  }
  // Reached with null settings too, so the engine counts as initialized either way.
  Engine().initialized = true;
}

ENGINE_EXPORT void __cdecl wkeFinalize() {
  Record("wkeFinalize()");
  // Only the flag is lowered: existing views, the proxy and the engine settings stay as they were.
  Engine().initialized = false;
}

ENGINE_EXPORT wkeWebView __cdecl wkeCreateWebView() {
  // While this switch is set, creation fails before any view exists, and the log shows the null
  // result in place of a serial.
  if (Engine().createFails) {
    Record("wkeCreateWebView() = null");
    return nullptr;
  }
  View* v = CreateView();
  Record("wkeCreateWebView() = v%d", v->serial);
  return HandleOf(v);
}

// As a real engine, it ends the view's page first: a load still running is
// reported cancelled and the page's script context released, through whatever
// callbacks are still registered.
ENGINE_EXPORT void __cdecl wkeDestroyWebView(wkeWebView view) {
  Record("wkeDestroyWebView(%s)", ViewName(view).c_str());
  View* v = ArgView(view, __func__);
  if (!v) return;
  // The serial is kept because the callbacks below may destroy the view. After them the pointer
  // alone proves nothing, since a new view could occupy the same address.
  int serial = v->serial;
  // A false answer from either raise ends the function without touching v again, so the second
  // event and the destruction are skipped.
  if (v->loading && !RaiseLoadingFinish(v, v->url, WKE_LOADING_CANCELED, L"net::ERR_ABORTED")) return;
  if (v->hasDocument && !RaiseWillReleaseScriptContext(v)) return;
  // Pointer and serial are checked together, so a view already destroyed from inside a callback is
  // not destroyed twice.
  if (IsLive(v, serial)) DestroyView(v);
}

ENGINE_EXPORT void __cdecl wkeSetHandle(wkeWebView view, HWND wnd) {
  Record("wkeSetHandle(%s, %p)", ViewName(view).c_str(), (void*)wnd);
  if (View* v = ArgView(view, __func__)) v->host = wnd;
}

ENGINE_EXPORT HWND __cdecl wkeGetHostHWND(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v ? v->host : nullptr;
}

ENGINE_EXPORT void __cdecl wkeSetTransparent(wkeWebView view, BoolByte transparent) {
  // This call does the logging and stores the setting; the view is fetched again below for the
  // field that painting needs.
  RecordFlag(view, "wkeSetTransparent", transparent);
  if (View* v = ArgView(view, __func__)) {
    v->transparent = transparent != 0;
    // Invalidated after the field is set, so a repaint works with the new transparency.
    InvalidateSurface(v);
  }
}

ENGINE_EXPORT void __cdecl wkeResize(wkeWebView view, int w, int h) {
  Record("wkeResize(%s, %d, %d)", ViewName(view).c_str(), w, h);
  View* v = ArgView(view, __func__);
  if (!v) return;
  v->width = w;
  v->height = h;
  // ResizeSurface receives only the view, so both dimensions must be stored before it runs.
  ResizeSurface(v);
}

ENGINE_EXPORT int __cdecl wkeGetWidth(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v ? v->width : 0;
}

ENGINE_EXPORT int __cdecl wkeGetHeight(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v ? v->height : 0;
}

ENGINE_EXPORT int __cdecl wkeGetContentWidth(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // A negative content width means none was set, and the view's width stands in: -1 with a width
  // of 800 gives 800. Zero is a real content width and is returned as it is.
  return !v ? 0 : v->contentWidth >= 0 ? v->contentWidth : v->width;
}

ENGINE_EXPORT int __cdecl wkeGetContentHeight(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // Same rule as for the width: only a negative content height falls back to the view's height.
  return !v ? 0 : v->contentHeight >= 0 ? v->contentHeight : v->height;
}

// ---- Key/value store: 32-bit values under text keys, copied; a key never written reads 0.
ENGINE_EXPORT void __cdecl wkeSetUserKeyValue(wkeWebView view, const char* key, void* value) {
  // A second write to a key replaces the first. The map copies the key but holds only the pointer
  // value, so whatever it points to remains the caller's to keep alive and free.
  if (View* v = ArgView(view, __func__)) v->userValues[ArgUtf8(key, __func__)] = value;
}

ENGINE_EXPORT void* __cdecl wkeGetUserKeyValue(wkeWebView view, const char* key) {
  View* v = ArgView(view, __func__);
  if (!v) return nullptr;
  // find is used because operator[] would add an entry for each missing key. A key stored with
  // null cannot be told from one never written.
  auto found = v->userValues.find(ArgUtf8(key, __func__));
  return found == v->userValues.end() ? nullptr : found->second;
}

// ---- Switches recorded as given
#define FLAG_SETTER(name) \
  ENGINE_EXPORT void __cdecl name(wkeWebView view, BoolByte b) { RecordFlag(view, #name, b); }
// Each line defines one export. #name turns the function's name into text, so the log and the
// setting key match the export exactly.
FLAG_SETTER(wkeSetNavigationToNewWindowEnable)
FLAG_SETTER(wkeSetMouseEnabled)
FLAG_SETTER(wkeSetTouchEnabled)
FLAG_SETTER(wkeSetNpapiPluginsEnabled)
FLAG_SETTER(wkeSetHeadlessEnabled)
FLAG_SETTER(wkeSetDragEnable)
FLAG_SETTER(wkeSetDragDropEnable)
FLAG_SETTER(wkeSetMemoryCacheEnable)
FLAG_SETTER(wkeSetCspCheckEnable)
FLAG_SETTER(wkeSetEditable)
#undef FLAG_SETTER

ENGINE_EXPORT void __cdecl wkeSetViewProxy(wkeWebView view, const wkeProxy* proxy) {
  // The precision limits the host name to 100 characters in the log, whatever its length. A null
  // proxy is logged as type -1, an empty host and port 0, and then changes nothing.
  Record("wkeSetViewProxy(%s, %d, %.100s, %u)", ViewName(view).c_str(), proxy ? proxy->type : -1,
         proxy ? proxy->hostname : "", proxy ? (unsigned)proxy->port : 0u);
  View* v = ArgView(view, __func__);
  if (!v || !proxy) return;
  // The whole structure is copied, so the caller's may go out of scope after the call.
  v->proxy = *proxy;
  v->hasProxy = true;
}

ENGINE_EXPORT void __cdecl wkeSetDebugConfig(wkeWebView view, const char* debug, const char* param) {
  std::string name = ArgUtf8(debug, __func__), value = ArgUtf8(param, __func__);
  Record("wkeSetDebugConfig(%s, %s, %s)", ViewName(view).c_str(), name.c_str(), value.c_str());
  // The option name becomes part of the key, so different options do not overwrite each other: "a"
  // is stored under "wkeSetDebugConfig:a".
  std::string key = "wkeSetDebugConfig:" + name;
  // A null view addresses the whole engine. A view that is given but not accepted by ArgView does
  // not fall back to that; its value is dropped.
  if (!view) {
    Engine().settings[key] = value;
  } else if (View* v = ArgView(view, __func__)) {
    SetViewSetting(v, key.c_str(), value);
  }
}

ENGINE_EXPORT const char* __cdecl wkeGetName(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // hasName separates a view never named, which gives null, from one named with an empty text,
  // which gives "". The pointer leads into the view's string and must not outlive a rename or the
  // view.
  return v && v->hasName ? v->name.c_str() : nullptr;
}

ENGINE_EXPORT void __cdecl wkeSetName(wkeWebView view, const char* name) {
  RecordText(view, "wkeSetName", ArgUtf8(name, __func__));
  if (View* v = ArgView(view, __func__)) {
    v->name = ArgUtf8(name, __func__);
    v->hasName = true;
  }
}

ENGINE_EXPORT void __cdecl wkeSleep(wkeWebView view) {
  Record("wkeSleep(%s)", ViewName(view).c_str());
  if (View* v = ArgView(view, __func__)) v->awake = false;
}

ENGINE_EXPORT void __cdecl wkeWake(wkeWebView view) {
  Record("wkeWake(%s)", ViewName(view).c_str());
  if (View* v = ArgView(view, __func__)) v->awake = true;
}

ENGINE_EXPORT BoolWord __cdecl wkeIsAwake(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // An unusable view answers the same as a sleeping one.
  return Answer(v && v->awake);
}

ENGINE_EXPORT void __cdecl wkeSetUserAgentW(wkeWebView view, const wchar_t* userAgent) {
  std::string agent = ToUtf8(ArgWide(userAgent, __func__));
  RecordText(view, "wkeSetUserAgentW", agent);
  // Kept in a field besides the setting because wkeGetUserAgent returns a pointer into it, in
  // UTF-8 although the setter takes wide text.
  if (View* v = ArgView(view, __func__)) v->userAgent = agent;
}

ENGINE_EXPORT const char* __cdecl wkeGetUserAgent(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v ? v->userAgent.c_str() : nullptr;
}

ENGINE_EXPORT void __cdecl wkeSetZoomFactor(wkeWebView view, float factor) {
  Record("wkeSetZoomFactor(%s, %g)", ViewName(view).c_str(), (double)factor);
  if (View* v = ArgView(view, __func__)) {
    // The field keeps the full float for wkeGetZoomFactor, while the setting's text is rounded:
    // 1.2345678 is stored there as "1.23457". No range is enforced.
    v->zoomFactor = factor;
    SetViewSetting(v, "wkeSetZoomFactor", FloatText(factor));
  }
}

ENGINE_EXPORT float __cdecl wkeGetZoomFactor(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // An unusable view gives 0, which callers should not take for a usable zoom.
  return v ? v->zoomFactor : 0.0f;
}

ENGINE_EXPORT void __cdecl wkeSetMediaVolume(wkeWebView view, float volume) {
  Record("wkeSetMediaVolume(%s, %g)", ViewName(view).c_str(), (double)volume);
  if (View* v = ArgView(view, __func__)) {
    v->mediaVolume = volume;
    SetViewSetting(v, "wkeSetMediaVolume", FloatText(volume));
  }
}

ENGINE_EXPORT float __cdecl wkeGetMediaVolume(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v ? v->mediaVolume : 0.0f;
}

ENGINE_EXPORT int __cdecl wkeGetCursorInfoType(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v ? v->cursorType : 0;
}

ENGINE_EXPORT void __cdecl wkeSetViewNetInterface(wkeWebView view, const char* netInterface) {
  RecordText(view, "wkeSetViewNetInterface", ArgUtf8(netInterface, __func__));
}

ENGINE_EXPORT void __cdecl wkeSetDeviceParameter(wkeWebView view, const char* device, const char* paramStr,
                                                 int paramInt, float paramFloat) {
  char text[64];
  snprintf(text, sizeof text, "%d|%g", paramInt, (double)paramFloat);
  // The three parameters are joined into one value: "x", 2 and 1.5 give "x|2|1.5". The device name
  // goes into the key, so each device keeps its own entry.
  std::string value = ArgUtf8(paramStr, __func__) + "|" + text;
  Record("wkeSetDeviceParameter(%s, %s, %s)", ViewName(view).c_str(), ArgUtf8(device, __func__).c_str(), value.c_str());
  if (View* v = ArgView(view, __func__)) SetViewSetting(v, ("wkeSetDeviceParameter:" + ArgUtf8(device, __func__)).c_str(), value);
}

ENGINE_EXPORT void __cdecl wkeAddPluginDirectory(wkeWebView view, const wchar_t* path) {
  RecordText(view, "wkeAddPluginDirectory", ToUtf8(ArgWide(path, __func__)));
}

ENGINE_EXPORT void __cdecl wkeGC(wkeWebView view, long delayMs) {
  RecordText(view, "wkeGC", std::to_string(delayMs));
  // The delay is recorded, but the collection runs before this returns. It takes no view, so it is
  // not confined to the one given and also runs when that view is unusable.
  CollectGarbage();
}

ENGINE_EXPORT void __cdecl wkeSetResourceGc(wkeWebView view, long intervalSec) {
  RecordText(view, "wkeSetResourceGc", std::to_string(intervalSec));
}

ENGINE_EXPORT void __cdecl wkeSetDragFiles(wkeWebView view, const POINT* clientPos, const POINT* screenPos,
                                           wkeString* files, int filesCount) {
  RecordText(view, "wkeSetDragFiles", std::to_string(filesCount));
}

// ---- Frames: each view has its main frame only.
ENGINE_EXPORT wkeWebFrameHandle __cdecl wkeWebFrameGetMainFrame(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // The handle is the address of a member of the view, so it needs no release and lasts as long as
  // the view does.
  return v ? &v->mainFrame : nullptr;
}

ENGINE_EXPORT BoolWord __cdecl wkeIsMainFrame(wkeWebView view, wkeWebFrameHandle frame) {
  View* v = ArgView(view, __func__);
  // Comparing addresses also rejects the main frame of another view, since each view has its own
  // member.
  return Answer(v && frame == &v->mainFrame);
}

ENGINE_EXPORT BoolWord __cdecl wkeIsWebRemoteFrame(wkeWebView view, wkeWebFrameHandle frame) {
  View* v = ArgView(view, __func__);
  return Answer(v && frame == &v->remoteFrame);
}

ENGINE_EXPORT const char* __cdecl wkeGetFrameUrl(wkeWebView view, wkeWebFrameHandle frame) {
  View* v = ArgView(view, __func__);
  // A view without a URL gives null rather than an empty text. The pointer leads into the view's
  // string and is good only until the URL changes.
  return v && frame == &v->mainFrame && v->hasUrl ? v->url.c_str() : nullptr;
}

ENGINE_EXPORT void __cdecl wkeInsertCSSByFrame(wkeWebView view, wkeWebFrameHandle frame, const char* cssText) {
  RecordText(view, "wkeInsertCSSByFrame", ArgUtf8(cssText, __func__));
}

ENGINE_EXPORT void __cdecl wkeWebFrameGetMainWorldScriptContext(wkeWebView view, wkeWebFrameHandle frame,
                                                                void** context) {
  View* v = ArgView(view, __func__);
  // The output is written even when the view or frame does not match, so the caller reads null
  // then and not an old value.
  if (context) *context = v && frame == &v->mainFrame ? static_cast<void*>(v->exec) : nullptr;
}

ENGINE_EXPORT BoolWord __cdecl wkeIsProcessingUserGesture(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return Answer(v && v->userGesture);
}
