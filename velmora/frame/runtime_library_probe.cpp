/*
 * Looks up a command of the core runtime library by number and calls it. GetRuntimeCommand obtains
 * the record from the function it is given and leaves the range check to GetRuntimeCommandAddress.
 * Both lookups return null on failure, so callers must test the entry before passing it to
 * CallRuntimeCommand.
 */
#include "frame/runtime_library_probe.h"

#include "frame/host_layouts.h"
#include "frame/library_builder.h"

namespace runtime_library_probe {

const char kDesignTimeFileName[] = "corelib_ide.dll";
const char kRunTimeFileName[] = "corelib.dll";

HMODULE FindRuntimeLibraryModule() {
  // GetModuleHandleA adds no reference, so the handle holds only while the module stays loaded.
  if (HMODULE module = GetModuleHandleA(kDesignTimeFileName)) return module;
  return GetModuleHandleA(kRunTimeFileName);
}

const void* GetRuntimeCommand(FARPROC getNewInf, int32_t n) {
  if (!getNewInf) return nullptr;
  using GetNewInfFunction = const void* (*)();
  return GetRuntimeCommandAddress(reinterpret_cast<GetNewInfFunction>(reinterpret_cast<void*>(getNewInf))(), n);
}

const void* GetRuntimeCommandAddress(const void* libraryInfo, int32_t n) {
  if (!libraryInfo) return nullptr;
  const auto* info = static_cast<const LibraryInfo*>(libraryInfo);
  // The record is another library's: read only inside its own table.
  if (!info->commandEntries || n < 1 || n > info->commandCount) return nullptr;
  return info->commandEntries[n - 1];
}

void CallRuntimeCommand(const void* entry, std::vector<ArgumentValue> arguments) {
  // The result is dropped on return.
  ArgumentValue result = {};
  reinterpret_cast<CommandEntryAddress>(entry)(&result, static_cast<int32_t>(arguments.size()), arguments.data());
}

}  // namespace runtime_library_probe
