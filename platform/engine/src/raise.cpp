/*
 * Hands engine events to the functions a program has registered on a View. Each Raise function
 * copies the callback slot, leaves with true if the slot is empty or Callable refuses the pointer,
 * saves the view's serial, logs, makes the call and then tests the saved serial. The result speaks
 * only of the view's life; what the program decided comes back through reference parameters such
 * as allowed, handled or answer. After a false result the caller must not touch the View again.
 */
#include "raise.h"

#include "call_log.h"
#include "witness.h"
#include "strings.h"
#include "text.h"

namespace {

// The text sits in one static string, so the pointer lasts only until the next call. A log line
// can therefore use it for one view only.
const char* Name(View* v) {
  static std::string name;
  name = ViewName(HandleOf(v));
  return name.c_str();
}

// The serial must be the one read before the callback ran. By now v may point to freed memory, so
// it is passed on as an address and not read here.
bool StillLive(View* v, int serial) { return IsLive(v, serial); }

}  // namespace

// Two answers come back: a true result with allowed false means the view lives but the program
// refused the navigation. Without a callback, allowed stays true.
bool RaiseNavigation(View* v, wkeNavigationType type, const std::string& url, bool& allowed) {
  allowed = true;
  // This is a copy, so a callback that changes the registration or destroys the view does not
  // disturb fn and param during the call.
  auto cb = v->callbacks.navigation;
  if (!cb.fn || !Callable(cb.fn, "wkeOnNavigation")) return true;
  int serial = v->serial;
  Record("-> wkeOnNavigation(%s, %d, %s)", Name(v), (int)type, url.c_str());
  // The string object is a local, so it outlives the callback that is handed its handle.
  CallbackString s(FromUtf8(url));
  allowed = cb.fn(HandleOf(v), cb.param, type, s.get());
  return StillLive(v, serial);
}

// With no callback, handled stays false, which tells the caller that the program did not take the
// request over. The URL goes out as plain UTF-8 here, not as an engine string, and is valid only
// as long as the caller's string.
bool RaiseLoadUrlBegin(View* v, const std::string& url, wkeNetJob job, bool& handled) {
  handled = false;
  auto cb = v->callbacks.loadUrlBegin;
  if (!cb.fn || !Callable(cb.fn, "wkeOnLoadUrlBegin")) return true;
  int serial = v->serial;
  Record("-> wkeOnLoadUrlBegin(%s, %s)", Name(v), url.c_str());
  handled = cb.fn(HandleOf(v), cb.param, url.c_str(), job);
  return StillLive(v, serial);
}

bool RaiseNetResponse(View* v, const std::string& url, wkeNetJob job) {
  auto cb = v->callbacks.netResponse;
  if (!cb.fn || !Callable(cb.fn, "wkeNetOnResponse")) return true;
  int serial = v->serial;
  Record("-> wkeNetOnResponse(%s, %s)", Name(v), url.c_str());
  cb.fn(HandleOf(v), cb.param, url.c_str(), job);
  return StillLive(v, serial);
}

// Passes data and length through unchanged, so the buffer must stay valid until the callback
// returns. Only the length is logged.
bool RaiseLoadUrlEnd(View* v, const std::string& url, wkeNetJob job, void* data, int length) {
  auto cb = v->callbacks.loadUrlEnd;
  if (!cb.fn || !Callable(cb.fn, "wkeOnLoadUrlEnd")) return true;
  int serial = v->serial;
  Record("-> wkeOnLoadUrlEnd(%s, %s, %d)", Name(v), url.c_str(), length);
  cb.fn(HandleOf(v), cb.param, url.c_str(), job, data, length);
  return StillLive(v, serial);
}

bool RaiseUrlChanged(View* v, const std::string& url) {
  auto cb = v->callbacks.urlChanged;
  if (!cb.fn || !Callable(cb.fn, "wkeOnURLChanged")) return true;
  int serial = v->serial;
  Record("-> wkeOnURLChanged(%s, %s)", Name(v), url.c_str());
  CallbackString s(FromUtf8(url));
  cb.fn(HandleOf(v), cb.param, s.get());
  return StillLive(v, serial);
}

// Uses a slot of its own beside urlChanged, so a program may register both. A caller that raises
// both must check the first result before the second call, which reads v again.
bool RaiseUrlChanged2(View* v, const std::string& url) {
  auto cb = v->callbacks.urlChanged2;
  if (!cb.fn || !Callable(cb.fn, "wkeOnURLChanged2")) return true;
  int serial = v->serial;
  Record("-> wkeOnURLChanged2(%s, %s)", Name(v), url.c_str());
  CallbackString s(FromUtf8(url));
  // The frame is given as the address of a member inside the View, so it means nothing once the
  // view is destroyed.
  cb.fn(HandleOf(v), cb.param, &v->mainFrame, s.get());
  return StillLive(v, serial);
}

bool RaiseTitleChanged(View* v, const std::wstring& title) {
  auto cb = v->callbacks.titleChanged;
  if (!cb.fn || !Callable(cb.fn, "wkeOnTitleChanged")) return true;
  int serial = v->serial;
  // The temporary UTF-8 string lives until the end of this statement, which is long enough for
  // Record to read it.
  Record("-> wkeOnTitleChanged(%s, %s)", Name(v), ToUtf8(title).c_str());
  CallbackString s(title);
  cb.fn(HandleOf(v), cb.param, s.get());
  return StillLive(v, serial);
}

bool RaiseDidCreateScriptContext(View* v) {
  auto cb = v->callbacks.didCreateScriptContext;
  if (!cb.fn || !Callable(cb.fn, "wkeOnDidCreateScriptContext")) return true;
  int serial = v->serial;
  Record("-> wkeOnDidCreateScriptContext(%s)", Name(v));
  cb.fn(HandleOf(v), cb.param, &v->mainFrame, v->exec, 0, 0);
  return StillLive(v, serial);
}

// Passes v->exec as it stands, so it has to be raised while exec still names the context that is
// being let go.
bool RaiseWillReleaseScriptContext(View* v) {
  auto cb = v->callbacks.willReleaseScriptContext;
  if (!cb.fn || !Callable(cb.fn, "wkeOnWillReleaseScriptContext")) return true;
  int serial = v->serial;
  Record("-> wkeOnWillReleaseScriptContext(%s)", Name(v));
  cb.fn(HandleOf(v), cb.param, &v->mainFrame, v->exec, 0);
  return StillLive(v, serial);
}

bool RaiseDocumentReady(View* v) {
  auto cb = v->callbacks.documentReady;
  if (!cb.fn || !Callable(cb.fn, "wkeOnDocumentReady")) return true;
  int serial = v->serial;
  Record("-> wkeOnDocumentReady(%s)", Name(v));
  cb.fn(HandleOf(v), cb.param);
  return StillLive(v, serial);
}

bool RaiseDocumentReady2(View* v) {
  auto cb = v->callbacks.documentReady2;
  if (!cb.fn || !Callable(cb.fn, "wkeOnDocumentReady2")) return true;
  int serial = v->serial;
  Record("-> wkeOnDocumentReady2(%s)", Name(v));
  cb.fn(HandleOf(v), cb.param, &v->mainFrame);
  return StillLive(v, serial);
}

// The URL arrives as UTF-8 and is widened for the callback, while the reason is already wide and
// is narrowed only for the log.
bool RaiseLoadingFinish(View* v, const std::string& url, wkeLoadingResult result, const std::wstring& reason) {
  auto cb = v->callbacks.loadingFinish;
  if (!cb.fn || !Callable(cb.fn, "wkeOnLoadingFinish")) return true;
  int serial = v->serial;
  Record("-> wkeOnLoadingFinish(%s, %s, %d, %s)", Name(v), url.c_str(), (int)result, ToUtf8(reason).c_str());
  CallbackString s(FromUtf8(url));
  CallbackString r(reason);
  cb.fn(HandleOf(v), cb.param, s.get(), result, r.get());
  return StillLive(v, serial);
}

bool RaiseConsole(View* v, wkeConsoleLevel level, const std::wstring& message, const std::string& source,
                  unsigned line) {
  auto cb = v->callbacks.console;
  if (!cb.fn || !Callable(cb.fn, "wkeOnConsole")) return true;
  int serial = v->serial;
  Record("-> wkeOnConsole(%s, %d, %s, %s, %u)", Name(v), (int)level, ToUtf8(message).c_str(), source.c_str(),
         line);
  CallbackString m(message), s(FromUtf8(source)), stack(L"");
  cb.fn(HandleOf(v), cb.param, level, m.get(), s.get(), line, stack.get());
  return StillLive(v, serial);
}

bool RaiseAlert(View* v, const std::wstring& message) {
  auto cb = v->callbacks.alertBox;
  if (!cb.fn || !Callable(cb.fn, "wkeOnAlertBox")) return true;
  int serial = v->serial;
  Record("-> wkeOnAlertBox(%s, %s)", Name(v), ToUtf8(message).c_str());
  CallbackString m(message);
  cb.fn(HandleOf(v), cb.param, m.get());
  return StillLive(v, serial);
}

// A missing callback counts as a refusal: answer is cleared first, so a script's confirm() then
// gives false.
bool RaiseConfirm(View* v, const std::wstring& message, bool& answer) {
  answer = false;
  auto cb = v->callbacks.confirmBox;
  if (!cb.fn || !Callable(cb.fn, "wkeOnConfirmBox")) return true;
  int serial = v->serial;
  Record("-> wkeOnConfirmBox(%s, %s)", Name(v), ToUtf8(message).c_str());
  CallbackString m(message);
  answer = cb.fn(HandleOf(v), cb.param, m.get());
  return StillLive(v, serial);
}

bool RaisePrompt(View* v, const std::wstring& message, const std::wstring& defaultAnswer, bool& ok,
                 std::wstring& answer) {
  ok = false;
  auto cb = v->callbacks.promptBox;
  if (!cb.fn || !Callable(cb.fn, "wkeOnPromptBox")) return true;
  int serial = v->serial;
  Record("-> wkeOnPromptBox(%s, %s)", Name(v), ToUtf8(message).c_str());
  // The third string is the output slot: the program writes its reply into it through the handle.
  CallbackString m(message), d(defaultAnswer), result(L"");
  ok = cb.fn(HandleOf(v), cb.param, m.get(), d.get(), result.get());
  // The reply is copied out while result is still in scope. If FindString does not know the
  // handle, answer keeps what the caller put there, so ok has to be checked before answer is used.
  if (EngineStringTag* s = FindString(result.get())) answer = s->wide;
  return StillLive(v, serial);
}

bool RaiseDownload(View* v, const std::string& url) {
  auto cb = v->callbacks.download;
  if (!cb.fn || !Callable(cb.fn, "wkeOnDownload")) return true;
  int serial = v->serial;
  Record("-> wkeOnDownload(%s, %s)", Name(v), url.c_str());
  cb.fn(HandleOf(v), cb.param, url.c_str());
  return StillLive(v, serial);
}

// The created handle is whatever the program returned, so the caller must look it up before use,
// as the script's open() does with FindView.
bool RaiseCreateView(View* v, wkeNavigationType type, const std::string& url, wkeWebView& created) {
  created = nullptr;
  auto cb = v->callbacks.createView;
  if (!cb.fn || !Callable(cb.fn, "wkeOnCreateView")) return true;
  int serial = v->serial;
  Record("-> wkeOnCreateView(%s, %d, %s)", Name(v), (int)type, url.c_str());
  CallbackString s(FromUtf8(url));
  // The new window is offered the opener's size at position 0, 0: an 800 by 600 view gives {0, 0,
  // 800, 600}. The struct is a local, so the program may read it only during the callback.
  wkeWindowFeatures features = {0, 0, v->width, v->height};
  created = cb.fn(HandleOf(v), cb.param, type, s.get(), &features);
  return StillLive(v, serial);
}
