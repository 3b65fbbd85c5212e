// A stand-in of the host's core runtime library: a library-information record
// whose command 198 (1-based) keeps the text it is given.
#include <string>

#include "browserbox/convention/argument_value.h"
#include "frame/host_layouts.h"

namespace {
std::string g_lastText;

void __cdecl KeepText(ArgumentValue*, int32_t count, ArgumentValue* args) {
  const char* text = nullptr;
  if (count == 1 && args[0].type == host_value::kText) __builtin_memcpy(&text, args[0].value, sizeof text);
  g_lastText = text ? text : "<none>";
}

void __cdecl Unused(ArgumentValue*, int32_t, ArgumentValue*) {}

struct Entries {
  const void* entries[200];
  Entries() {
    for (const void*& entry : entries) entry = reinterpret_cast<const void*>(&Unused);
    entries[197] = reinterpret_cast<const void*>(&KeepText);
  }
} g_entries;

LibraryInfo MakeInfo() {
  LibraryInfo info = {};
  info.commandCount = 200;
  info.commandEntries = g_entries.entries;
  return info;
}
const LibraryInfo g_info = MakeInfo();
}  // namespace

extern "C" __declspec(dllexport) const LibraryInfo* GetNewInf() { return &g_info; }
extern "C" __declspec(dllexport) const char* fakeCore_LastText() { return g_lastText.c_str(); }
