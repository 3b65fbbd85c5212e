// The way to a command of the host's core runtime library, which has the same
// library-information layout as this library.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "browserbox/convention/argument_value.h"

namespace runtime_library_probe {

// The core runtime library's module, under its design-time file name first and
// its run-time file name second; null when neither is loaded.
HMODULE FindRuntimeLibraryModule();
// Entry n (1-based) of the command entry table of the record that `getNewInf` returns.
const void* GetRuntimeCommand(FARPROC getNewInf, int32_t n);
// Entry n (1-based) of the command entry table (+108) of a library-information
// record; null when the record has no command n.
const void* GetRuntimeCommandAddress(const void* libraryInfo, int32_t n);
// Calls a command entry with an empty result record and the given arguments.
void CallRuntimeCommand(const void* entry, std::vector<ArgumentValue> arguments);

extern const char kDesignTimeFileName[];
extern const char kRunTimeFileName[];

}  // namespace runtime_library_probe
