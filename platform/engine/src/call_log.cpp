#include "call_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "view.h"

namespace {
// A long-running program (the demo) must not grow the log without end.
const size_t kLogLimit = 4 << 20;

std::string& Log() {
  static std::string log;
  return log;
}

// A binding or a foreign thread's call records from its own thread.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void Record(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> hold(LogLock());
  std::string& log = Log();
  if (log.size() > kLogLimit) log.erase(0, log.find('\n', log.size() / 2) + 1);
  log += line;
  log += '\n';
}

std::string ViewName(wkeWebView view) {
  if (!view) return "v0";
  View* v = FindView(view);
  return v ? "v" + std::to_string(v->serial) : "v?";
}

const std::string& LogText() { return Log(); }

void ClearLog() {
  std::lock_guard<std::mutex> hold(LogLock());
  Log().clear();
}
