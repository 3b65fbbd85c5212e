// The process-wide record of what the engine was asked and what it raised.
#pragma once

#include <string>

#include "engine_api.h"

// Appends one line, printf-style.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "v<serial>" for a live view, "v0" for null, "v?" for an unknown handle.
std::string ViewName(wkeWebView view);
const std::string& LogText();
void ClearLog();
