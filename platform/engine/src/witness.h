// What the real engine would not forgive: a call with a null, destroyed or
// foreign view, a null text where a string is taken, or a callback that is no
// longer code, or is released code (int3), when the engine calls it. Each is
// recorded as a violation, one line "<function>: <what>", for the tests to fail
// on; the call then does nothing.
#pragma once

#include <string>

#include "view.h"

void RecordViolation(const char* function, const char* what);
const std::string& ViolationText();
void ClearViolations();

// The live view of the calling thread behind a handle, or null after a violation.
View* ArgView(wkeWebView handle, const char* function);
// A text argument; null is a violation and reads as the empty text.
std::string ArgUtf8(const char* text, const char* function);
std::wstring ArgWide(const wchar_t* text, const char* function);
// Whether a callback may be called: true when it points into executable memory
// that does not begin with int3 (released code), else a violation of `name` (the
// registration the callback came from).
bool Callable(const void* callback, const char* name);
template <typename Fn>
bool Callable(Fn callback, const char* name) {
  return Callable(reinterpret_cast<const void*>(callback), name);
}
