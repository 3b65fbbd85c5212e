/*
 * Fills a script state's global object with the functions and objects a page expects. The dialog,
 * console and window functions turn their arguments into text and pass them to the Raise
 * functions, then turn the program's answer into a script value. A callback may destroy the view
 * in the middle of a script; ReleaseExecState then clears es->view, so each of them tests it first
 * and falls back to a default answer.
 */
#include "script_builtins.h"

#include "loader.h"
#include "raise.h"
#include "text.h"
#include "view.h"

namespace {

// Joins as a console does, with one space between arguments: ("a", 1, null) becomes "a 1 null".
std::wstring Joined(const std::vector<jsValue>& args) {
  std::wstring text;
  for (size_t i = 0; i < args.size(); i++) {
    if (i) text += L' ';
    text += ToText(args[i]);
  }
  return text;
}

// Reading past the end gives undefined, so alert() without arguments shows the text "undefined".
jsValue Arg(const std::vector<jsValue>& args, size_t i) { return i < args.size() ? args[i] : UndefinedValue(); }

Builtin ConsoleMethod(wkeConsoleLevel level) {
  return [level](ExecState* es, jsValue, const std::vector<jsValue>& args) {
    // The last argument is the line number, which is 0 for each console call. The URL is read from
    // the view itself, so RaiseConsole has to finish with it before it runs the callback.
    if (es->view) RaiseConsole(es->view, level, Joined(args), es->view->url, 0);
    return UndefinedValue();
  };
}

// Appends without looking for an existing name, and lookups take the first match, so a name must
// be put only once. It also bypasses setters bound by the program, unlike SetGlobal. The object
// must be a live handle, since Find is not checked.
void Put(jsValue object, const char* name, jsValue value) { Find(object)->properties.emplace_back(name, value); }

}  // namespace

void InstallBuiltins(ExecState* es) {
  jsValue console = ObjectValue();
  Put(console, "log", BuiltinFunction(ConsoleMethod(wkeLevelLog)));
  Put(console, "info", BuiltinFunction(ConsoleMethod(wkeLevelInfo)));
  Put(console, "warn", BuiltinFunction(ConsoleMethod(wkeLevelWarning)));
  Put(console, "error", BuiltinFunction(ConsoleMethod(wkeLevelError)));
  Put(console, "debug", BuiltinFunction(ConsoleMethod(wkeLevelDebug)));
  Put(es->global, "console", console);

  Put(es->global, "alert", BuiltinFunction([](ExecState* es, jsValue, const std::vector<jsValue>& args) {
        if (es->view) RaiseAlert(es->view, ToText(Arg(args, 0)));
        return UndefinedValue();
      }));
  Put(es->global, "confirm", BuiltinFunction([](ExecState* es, jsValue, const std::vector<jsValue>& args) {
        bool answer = false;
        if (es->view) RaiseConfirm(es->view, ToText(Arg(args, 0)), answer);
        return BoolValue(answer);
      }));
  Put(es->global, "prompt", BuiltinFunction([](ExecState* es, jsValue, const std::vector<jsValue>& args) {
        bool ok = false;
        std::wstring answer;
        std::wstring def = args.size() > 1 ? ToText(args[1]) : std::wstring();
        if (es->view) RaisePrompt(es->view, ToText(Arg(args, 0)), def, ok, answer);
        // A refused prompt gives null even if the program left text in the reply, which lets a
        // script tell it from an empty answer.
        return ok ? StringValue(answer) : NullValue();
      }));
  // A new window is the view the program makes for it, which loads the URL.
  Put(es->global, "open", BuiltinFunction([](ExecState* es, jsValue, const std::vector<jsValue>& args) {
        wkeWebView created = nullptr;
        std::string url = NormalizeUrl(ToUtf8(ToText(Arg(args, 0))));
        if (es->view) RaiseCreateView(es->view, WKE_NAVIGATION_TYPE_LINKCLICK, url, created);
        // A handle that FindView does not know ends here with null and no load.
        View* opened = FindView(created);
        if (!opened) return NullValue();
        LoadRequest request;
        request.url = url;
        request.navigationType = WKE_NAVIGATION_TYPE_LINKCLICK;
        StartLoad(opened, request);
        // The script gets a fresh empty object that has no link to the opened view.
        return ObjectValue();
      }));
  Put(es->global, "Error", BuiltinFunction([](ExecState*, jsValue, const std::vector<jsValue>& args) {
        // The evaluator skips "new", so new Error("x") lands here as a plain call, and the result
        // reads as "Error: x" when turned into text.
        return ErrorValue(L"Error", args.empty() ? L"" : ToText(args[0]));
      }));
  Put(es->global, "String", BuiltinFunction([](ExecState*, jsValue, const std::vector<jsValue>& args) {
        return StringValue(args.empty() ? L"" : ToText(args[0]));
      }));
  Put(es->global, "Number", BuiltinFunction([](ExecState*, jsValue, const std::vector<jsValue>& args) {
        return DoubleValue(args.empty() ? 0 : ToNumber(args[0]));
      }));

  jsValue style = ObjectValue();
  Put(style, "overflow", StringValue(L""));
  jsValue body = ObjectValue();
  Put(body, "style", style);
  jsValue document = ObjectValue();
  Put(document, "title", StringValue(L""));
  Put(document, "body", body);
  Put(es->global, "document", document);
}

// Looks the document up by name on each call, so the title goes to whatever "document" stands for
// now. InstallBuiltins must have run first, or the lookup throws a ReferenceError.
void SetDocumentTitle(ExecState* es, const std::wstring& title) {
  jsValue document = GetGlobal(es, "document");
  SetProperty(es, document, "title", StringValue(title));
}
