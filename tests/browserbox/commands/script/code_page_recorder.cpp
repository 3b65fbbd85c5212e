/*
 * Conversions called through this executable's own import table are diverted to static hooks,
 * which note the code page and pass the call on unchanged. The constructor finds both slots and
 * redirects them, and the destructor puts the saved addresses back. The hooks have no object of
 * their own and reach the recorder through one shared pointer, so recorders must not overlap in
 * time.
 */
#include "code_page_recorder.h"

#include <cstdint>
#include <cstring>

namespace {

// The slot in this program's import table through which it calls `function` of
// `dll`; null when it imports no such function.
void** ImportSlot(const char* dll, const char* function) {
  auto base = reinterpret_cast<uint8_t*>(GetModuleHandleW(nullptr));
  auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  auto module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
  for (; module->Name != 0; ++module) {
    if (lstrcmpiA(reinterpret_cast<char*>(base + module->Name), dll) != 0) continue;
    // The loader overwrites the second array with addresses while the first keeps the names, so
    // both are walked in step: the name at index i belongs to the slot at index i.
    auto names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal holds a number here, not the offset of a name.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<char*>(byName->Name), function) == 0) {
        return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
  }
  return nullptr;
}

// Writes a slot of the (read-only) import table; answers what it held.
void* Redirect(void** slot, void* target) {
  // A function that is not imported has no slot, so installing and restoring both pass over it.
  if (slot == nullptr) return nullptr;
  DWORD protection;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  void* before = *slot;
  *slot = target;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  return before;
}

}  // namespace

CodePageRecorder* CodePageRecorder::active_ = nullptr;

CodePageRecorder::CodePageRecorder()
    : toWideSlot_(ImportSlot("kernel32.dll", "MultiByteToWideChar")),
      toMultiByteSlot_(ImportSlot("kernel32.dll", "WideCharToMultiByte")) {
  // Set before the first redirect, since a hook dereferences it on its first call.
  active_ = this;
  toWide_ = Redirect(toWideSlot_, reinterpret_cast<void*>(&ToWide));
  toMultiByte_ = Redirect(toMultiByteSlot_, reinterpret_cast<void*>(&ToMultiByte));
}

CodePageRecorder::~CodePageRecorder() {
  // The slots are restored before the pointer is cleared, for the same reason.
  Redirect(toWideSlot_, toWide_);
  Redirect(toMultiByteSlot_, toMultiByte_);
  active_ = nullptr;
}

int WINAPI CodePageRecorder::ToWide(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR out, int units) {
  // Noted before the call, so a size query followed by the conversion gives two entries, and a
  // failing call counts too.
  active_->codePages_.push_back(codePage);
  // Calling the function by name would go through the redirected slot and back into this hook
  // without end.
  return reinterpret_cast<decltype(&MultiByteToWideChar)>(active_->toWide_)(codePage, flags, text, length, out,
                                                                            units);
}

int WINAPI CodePageRecorder::ToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out, int bytes,
                                         LPCCH defaultChar, LPBOOL usedDefault) {
  active_->codePages_.push_back(codePage);
  return reinterpret_cast<decltype(&WideCharToMultiByte)>(active_->toMultiByte_)(codePage, flags, text, length, out,
                                                                                 bytes, defaultChar, usedDefault);
}
