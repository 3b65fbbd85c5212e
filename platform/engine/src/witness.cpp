/*
 * Checks what callers hand to the engine and records misuse as lines of text. The argument helpers
 * and the callback check each record a violation and answer with a substitute: null, an empty
 * string or false. Recording takes a lock, because calls can come from several threads.
 */
#include "witness.h"

#include <windows.h>

#include <mutex>

namespace {

struct Violations {
  std::mutex lock;  // a foreign thread's call records one too
  std::string text;
};

Violations& All() {
  static Violations all;
  return all;
}

bool IsExecutable(const void* address) {
  MEMORY_BASIC_INFORMATION info = {};
  if (!address || !VirtualQuery(address, &info, sizeof info)) return false;
  const DWORD code = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  // Guard and no-access flags are tested apart from the execute bits, since a guard flag can be
  // combined with an executable protection.
  return info.State == MEM_COMMIT && (info.Protect & code) && !(info.Protect & (PAGE_GUARD | PAGE_NOACCESS));
}

}  // namespace

void RecordViolation(const char* function, const char* what) {
  Violations& all = All();
  std::lock_guard<std::mutex> hold(all.lock);
  // The search puts a newline before both texts so that whole lines match: "load: null view" is
  // not mistaken for the end of "reload: null view".
  const std::string line = std::string(function) + ": " + what + "\n";
  // Once is enough to fail a test; a call that reads an argument twice says it once.
  if (("\n" + all.text).find("\n" + line) == std::string::npos) all.text += line;
}

const std::string& ViolationText() { return All().text; }

void ClearViolations() {
  Violations& all = All();
  std::lock_guard<std::mutex> hold(all.lock);
  all.text.clear();
}

View* ArgView(wkeWebView handle, const char* function) {
  if (!handle) {
    RecordViolation(function, "null view");
    return nullptr;
  }
  // The lookup comes before the thread check, which reads the view's memory and so needs a live
  // one.
  View* v = FindView(handle);
  if (!v) {
    RecordViolation(function, "destroyed or unknown view");
    return nullptr;
  }
  if (v->thread != GetCurrentThreadId()) {
    RecordViolation(function, "view of another thread");
    return nullptr;
  }
  return v;
}

std::string ArgUtf8(const char* text, const char* function) {
  if (text) return text;
  RecordViolation(function, "null text");
  return std::string();
}

std::wstring ArgWide(const wchar_t* text, const char* function) {
  if (text) return text;
  RecordViolation(function, "null text");
  return std::wstring();
}

bool Callable(const void* callback, const char* name) {
  // Must precede the int3 test, which reads the first byte at the address.
  if (!IsExecutable(callback)) {
    RecordViolation(name, "callback is not executable memory");
    return false;
  }
  // Code that was released is filled with int3: the call would trap.
  if (*static_cast<const unsigned char*>(callback) == 0xCC) {
    RecordViolation(name, "callback is released code (int3)");
    return false;
  }
  return true;
}
