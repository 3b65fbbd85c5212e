// Raising a view's registered callbacks. Each call writes a "-> name(...)" log line
// when a callback is registered, calls it with exactly its argument words, and
// answers whether the view is still live afterwards (a callback may destroy it).
#pragma once

#include <string>

#include "view.h"

bool RaiseNavigation(View* v, wkeNavigationType type, const std::string& url, bool& allowed);
bool RaiseLoadUrlBegin(View* v, const std::string& url, wkeNetJob job, bool& handled);
bool RaiseNetResponse(View* v, const std::string& url, wkeNetJob job);
bool RaiseLoadUrlEnd(View* v, const std::string& url, wkeNetJob job, void* data, int length);
bool RaiseUrlChanged(View* v, const std::string& url);
bool RaiseUrlChanged2(View* v, const std::string& url);
bool RaiseTitleChanged(View* v, const std::wstring& title);
bool RaiseDidCreateScriptContext(View* v);
bool RaiseWillReleaseScriptContext(View* v);
bool RaiseDocumentReady(View* v);
bool RaiseDocumentReady2(View* v);
bool RaiseLoadingFinish(View* v, const std::string& url, wkeLoadingResult result, const std::wstring& reason);
bool RaiseConsole(View* v, wkeConsoleLevel level, const std::wstring& message, const std::string& source,
                  unsigned line);
bool RaiseDownload(View* v, const std::string& url);
// `created` is the view the program answers with (null for none).
bool RaiseCreateView(View* v, wkeNavigationType type, const std::string& url, wkeWebView& created);
bool RaiseAlert(View* v, const std::wstring& message);
bool RaiseConfirm(View* v, const std::wstring& message, bool& answer);
bool RaisePrompt(View* v, const std::wstring& message, const std::wstring& defaultAnswer, bool& ok,
                 std::wstring& answer);
