// Cookies of a view: the jar, the getters, the visitor, the enable flag, the
// cookie commands and the storage paths (recorded).

#include "call_log.h"
#include "exports.h"
#include "text.h"
#include "view.h"
#include "witness.h"

namespace {

// The cookies of the page's URL as one "a=1; b=2" line; null when there are none.
const std::string* PageCookies(View* v) {
  static std::string line;
  if (!v) return nullptr;
  line = v->cookies.HeaderFor(v->url);
  return line.empty() ? nullptr : &line;
}

void RecordPath(wkeWebView view, const char* name, const wchar_t* path) {
  std::string text = ToUtf8(ArgWide(path, name));
  Record("%s(%s, %s)", name, ViewName(view).c_str(), text.c_str());
  if (View* v = ArgView(view, name)) SetViewSetting(v, name, text);
}

}  // namespace

ENGINE_EXPORT const char* __cdecl wkeGetCookie(wkeWebView view) {
  const std::string* line = PageCookies(ArgView(view, __func__));
  return line ? line->c_str() : nullptr;
}

ENGINE_EXPORT const wchar_t* __cdecl wkeGetCookieW(wkeWebView view) {
  static std::wstring wide;
  const std::string* line = PageCookies(ArgView(view, __func__));
  if (!line) return nullptr;
  wide = FromUtf8(*line);
  return wide.c_str();
}

// The line is a Set-Cookie value; it applies to url (the page's URL when empty).
ENGINE_EXPORT void __cdecl wkeSetCookie(wkeWebView view, const char* url, const char* cookie) {
  Record("wkeSetCookie(%s, %s, %s)", ViewName(view).c_str(), ArgUtf8(url, __func__).c_str(), ArgUtf8(cookie, __func__).c_str());
  View* v = ArgView(view, __func__);
  if (!v || !v->cookiesEnabled) return;
  std::string target = ArgUtf8(url, __func__);
  v->cookies.Store(target.empty() ? v->url : target, ArgUtf8(cookie, __func__));
}

ENGINE_EXPORT void __cdecl wkeSetCookieEnabled(wkeWebView view, BoolByte enable) {
  Record("wkeSetCookieEnabled(%s, %d)", ViewName(view).c_str(), (int)enable);
  if (View* v = ArgView(view, __func__)) {
    v->cookiesEnabled = enable != 0;
    SetViewSetting(v, "wkeSetCookieEnabled", std::to_string((int)enable));
  }
}

ENGINE_EXPORT BoolWord __cdecl wkeIsCookieEnabled(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return Answer(v && v->cookiesEnabled);
}

ENGINE_EXPORT void __cdecl wkeSetCookieJarPath(wkeWebView view, const wchar_t* path) {
  RecordPath(view, "wkeSetCookieJarPath", path);
}

ENGINE_EXPORT void __cdecl wkeSetCookieJarFullPath(wkeWebView view, const wchar_t* path) {
  RecordPath(view, "wkeSetCookieJarFullPath", path);
}

ENGINE_EXPORT void __cdecl wkeSetLocalStorageFullPath(wkeWebView view, const wchar_t* path) {
  RecordPath(view, "wkeSetLocalStorageFullPath", path);
}

// Clearing works on the jar; flushing to and reloading from the file are recorded only.
ENGINE_EXPORT void __cdecl wkePerformCookieCommand(wkeWebView view, wkeCookieCommand command) {
  Record("wkePerformCookieCommand(%s, %d)", ViewName(view).c_str(), (int)command);
  View* v = ArgView(view, __func__);
  if (!v) return;
  SetViewSetting(v, "wkePerformCookieCommand", std::to_string((int)command));
  if (command == wkeCookieCommandClearAllCookies) v->cookies.ClearAll();
  if (command == wkeCookieCommandClearSessionCookies) v->cookies.ClearSession();
}

// Calls the visitor for each cookie of the jar in order, user data first; a true
// answer ends the walk.
ENGINE_EXPORT void __cdecl wkeVisitAllCookie(wkeWebView view, void* params, wkeCookieVisitor visitor) {
  Record("wkeVisitAllCookie(%s, %s)", ViewName(view).c_str(), visitor ? "visitor" : "null");
  View* v = ArgView(view, __func__);
  if (!v || !visitor) return;
  std::vector<Cookie> cookies = v->cookies.cookies;
  for (const Cookie& c : cookies) {
    int expires = c.expires;
    Record("-> cookie visitor(%s=%s)", c.name.c_str(), c.value.c_str());
    if (!Callable(visitor, "wkeVisitAllCookie")) return;
    if (visitor(params, c.name.c_str(), c.value.c_str(), c.domain.c_str(), c.path.c_str(), c.secure ? 1 : 0,
                c.httpOnly ? 1 : 0, &expires))
      break;
  }
}
