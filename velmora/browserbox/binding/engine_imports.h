// The engine and a few Windows functions, each bound by name on its first call.
//
// `engine::wkeGetTitleW(view)` is an ordinary typed call. Nothing is looked up
// before an entry's first call; each entry then finds or loads its module and
// looks up its own function once. A module that cannot be found, or a function it
// lacks, ends the process after a "DLL ERROR" box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine_api.h"

namespace engine {

// Entries in table order.
enum Slot : int {
  kGetWindowLongA,
  kSendMessageA,
  kGetProcessHeap,
  kHeapFree,
  kHeapAlloc,
#define VELMORA_ENGINE_SLOT(result, name, parameters) k_##name,
  ENGINE_FUNCTIONS(VELMORA_ENGINE_SLOT)
#undef VELMORA_ENGINE_SLOT
  kGlobalAlloc,
  kGlobalLock,
  kGlobalUnlock,
  kVirtualProtectEx,
  kGetDlgItem,
  kSendMessageA2,
  kSlotCount
};
static_assert(kSlotCount == 231, "5 Windows entries, 220 engine entries, 6 Windows entries");
static_assert(k_wkeJsBindFunction == 5 && k_wkeNetStartUrlRequest == 224 && kGlobalAlloc == 225,
              "the engine's functions take entries 5 to 224");

// The function's address, bound on the first call of this entry.
void* BoundAddress(Slot slot);

// A float or double argument goes onto the stack as its bit pattern, in the same
// 4 or 8 bytes: an x87 load on the way would quieten a signalling NaN.
template <typename T>
using StackWord = std::conditional_t<std::is_same_v<T, double>, uint64_t,
                                     std::conditional_t<std::is_same_v<T, float>, uint32_t, T>>;
template <typename T>
StackWord<T> ToStackWord(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    StackWord<T> bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Held in integer registers, or the compiler may still copy it through x87.
    asm("" : "+r"(bits));
    return bits;
  } else {
    return value;
  }
}

// An engine function (caller removes the arguments). A bool answer is judged by
// its low byte only, whatever the engine leaves in the rest of the register.
template <Slot S, typename Declared, typename Raw>
class Function;
template <Slot S, typename Declared, typename Word, typename... Params>
class Function<S, Declared, Word(__cdecl*)(Params...)> {
 public:
  Declared operator()(Params... args) const {
    auto function = reinterpret_cast<Word(__cdecl*)(StackWord<Params>...)>(BoundAddress(S));
    if constexpr (std::is_same_v<Declared, bool>) {
      return (function(ToStackWord<Params>(args)...) & 0xFFu) != 0;
    } else {
      return function(ToStackWord<Params>(args)...);
    }
  }
};

template <typename T>
using AnswerWord = std::conditional_t<std::is_same_v<T, bool>, uint32_t, T>;

#define VELMORA_ENGINE_FUNCTION(result, name, parameters) \
  inline constexpr Function<k_##name, result, AnswerWord<result>(__cdecl*) parameters> name{};
ENGINE_FUNCTIONS(VELMORA_ENGINE_FUNCTION)
#undef VELMORA_ENGINE_FUNCTION

// Windows entries keep their own convention (the callee removes the arguments).
#define VELMORA_WINDOWS_FUNCTION(slot, function) reinterpret_cast<decltype(&::function)>(BoundAddress(slot))
inline LONG GetWindowLongA(HWND window, int index) {
  return VELMORA_WINDOWS_FUNCTION(kGetWindowLongA, GetWindowLongA)(window, index);
}
inline LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return VELMORA_WINDOWS_FUNCTION(kSendMessageA, SendMessageA)(window, message, wParam, lParam);
}
inline HANDLE GetProcessHeap() { return VELMORA_WINDOWS_FUNCTION(kGetProcessHeap, GetProcessHeap)(); }
inline BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  return VELMORA_WINDOWS_FUNCTION(kHeapFree, HeapFree)(heap, flags, block);
}
inline LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  return VELMORA_WINDOWS_FUNCTION(kHeapAlloc, HeapAlloc)(heap, flags, bytes);
}
inline HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  return VELMORA_WINDOWS_FUNCTION(kGlobalAlloc, GlobalAlloc)(flags, bytes);
}
inline LPVOID GlobalLock(HGLOBAL memory) { return VELMORA_WINDOWS_FUNCTION(kGlobalLock, GlobalLock)(memory); }
inline BOOL GlobalUnlock(HGLOBAL memory) { return VELMORA_WINDOWS_FUNCTION(kGlobalUnlock, GlobalUnlock)(memory); }
inline BOOL VirtualProtectEx(HANDLE process, LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
  return VELMORA_WINDOWS_FUNCTION(kVirtualProtectEx, VirtualProtectEx)(process, address, size, newProtect,
                                                                      oldProtect);
}
inline HWND GetDlgItem(HWND dialog, int id) { return VELMORA_WINDOWS_FUNCTION(kGetDlgItem, GetDlgItem)(dialog, id); }
// A second entry for SendMessageA that binds on its own (the design-time output line).
inline LRESULT SendMessageA2(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return VELMORA_WINDOWS_FUNCTION(kSendMessageA2, SendMessageA)(window, message, wParam, lParam);
}
#undef VELMORA_WINDOWS_FUNCTION

}  // namespace engine

// Whether an engine function has been bound since the last release: false while
// the library has not touched the engine module.
bool EngineModuleBound();

// Releases, in the order they were loaded, the modules the binding itself loaded
// (not those already in the process). Runs at unload and before the process ends
// on a binding failure; a second call releases nothing.
void ReleaseLoadedModules();
