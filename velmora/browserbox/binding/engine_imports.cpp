#include "browserbox/binding/engine_imports.h"

#include <cstdlib>
#include <cstring>

#include "browserbox/binding/library_exit.h"

namespace engine {
namespace {

struct ImportName {
  const char* module;    // bare name: the system's search order finds it
  const char* function;  // "#" and digits would name an ordinal
};

constexpr ImportName kImports[kSlotCount] = {
    {"user32", "GetWindowLongA"},
    {"user32", "SendMessageA"},
    {"kernel32", "GetProcessHeap"},
    {"kernel32", "HeapFree"},
    {"kernel32", "HeapAlloc"},
#define VELMORA_ENGINE_IMPORT(result, name, parameters) {ENGINE_MODULE_NAME, #name},
    ENGINE_FUNCTIONS(VELMORA_ENGINE_IMPORT)
#undef VELMORA_ENGINE_IMPORT
    {"kernel32", "GlobalAlloc"},
    {"kernel32", "GlobalLock"},
    {"kernel32", "GlobalUnlock"},
    {"kernel32", "VirtualProtectEx"},
    {"user32", "GetDlgItem"},
    {"user32", "SendMessageA"},
};

// Bound addresses, empty until the entry's first call.
void* g_cells[kSlotCount];

// Set by the first engine function bound; cleared when the cells are.
bool g_engineBound;

// Modules the binding loaded itself, in load order.
constexpr int kLoadedModuleLimit = 100;
HMODULE g_loadedModules[kLoadedModuleLimit];
int g_loadedCount;

[[noreturn]] void FailBinding(const char* format, const char* module, const char* function) {
  char text[1024];
  wsprintfA(text, format, module, function);
  MessageBoxA(nullptr, text, "DLL ERROR", MB_ICONERROR);
  RunExitRoutinesAndEndProcess();
}

HMODULE FindOrLoad(const char* module) {
  HMODULE handle = GetModuleHandleA(module);
  if (handle != nullptr) return handle;
  handle = LoadLibraryA(module);
  if (handle == nullptr) FailBinding("同目录下无法找到DLL文件:\"%s\".请与作者联系.", module, nullptr);
  if (g_loadedCount < kLoadedModuleLimit) g_loadedModules[g_loadedCount++] = handle;
  return handle;
}

LPCSTR ExportName(const char* function) {
  if (function[0] != '#') return function;
  return MAKEINTRESOURCEA(std::atoi(function + 1));
}

}  // namespace

void* BoundAddress(Slot slot) {
  if (g_cells[slot] != nullptr) return g_cells[slot];
  const ImportName& name = kImports[slot];
  HMODULE module = FindOrLoad(name.module);
  FARPROC address = GetProcAddress(module, ExportName(name.function));
  if (address == nullptr) FailBinding("无法定位DLL文件:\"%s\"当中的\"%s\"函数.", name.module, name.function);
  g_cells[slot] = reinterpret_cast<void*>(address);
  if (std::strcmp(name.module, ENGINE_MODULE_NAME) == 0) g_engineBound = true;
  return g_cells[slot];
}

}  // namespace engine

bool EngineModuleBound() { return engine::g_engineBound; }

void ReleaseLoadedModules() {
  using namespace engine;
  for (int i = 0; i < g_loadedCount; ++i) FreeLibrary(g_loadedModules[i]);
  // Cells may point into what was just released: a later call binds afresh.
  if (g_loadedCount != 0) {
    for (void*& cell : g_cells) cell = nullptr;
    g_engineBound = false;
  }
  g_loadedCount = 0;
}
