// The engine's string handles (wkeString): made by wkeCreateStringW and, for the
// length of one callback, by the engine itself.
#pragma once

#include <string>

#include "engine_api.h"

struct EngineStringTag {
  std::wstring wide;
  std::string utf8;  // refreshed by wkeGetString
};

wkeString NewString(const std::wstring& text);
// The live string behind a handle, or null.
EngineStringTag* FindString(wkeString handle);
void DeleteString(wkeString handle);

// A string that lives for one callback.
class CallbackString {
 public:
  explicit CallbackString(const std::wstring& text) : handle_(NewString(text)) {}
  ~CallbackString() { DeleteString(handle_); }
  CallbackString(const CallbackString&) = delete;
  CallbackString& operator=(const CallbackString&) = delete;
  wkeString get() const { return handle_; }

 private:
  wkeString handle_;
};
