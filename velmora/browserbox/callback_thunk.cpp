#include "browserbox/callback_thunk.h"

#include <windows.h>

#include <cstring>

#include "browserbox/memory.h"

namespace {

constexpr uint8_t kPrologue[] = {0x55, 0x8B, 0xEC};         // push ebp; mov ebp, esp
constexpr uint8_t kLoadTarget = 0xB8;                         // mov eax, imm32
constexpr uint8_t kPushFrameWord[] = {0xFF, 0xB5};            // push dword [ebp + disp32]
constexpr uint8_t kEpilogue[] = {0xFF, 0xD0, 0x5D, 0xC3};     // call eax; pop ebp; ret

size_t ThunkSize(int argumentCount) { return 12 + 6 * static_cast<size_t>(argumentCount); }

uint8_t* Put(uint8_t* at, const void* bytes, size_t count) {
  std::memcpy(at, bytes, count);
  return at + count;
}

}  // namespace

CallbackThunk* MakeCallbackThunk(const void* target, int argumentCount) {
  size_t size = ThunkSize(argumentCount);
  auto code = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  // The engine must never be handed a null callback.
  if (code == nullptr) EndProcessOutOfMemory();

  uint8_t* at = Put(code, kPrologue, sizeof kPrologue);
  *at++ = kLoadTarget;
  uint32_t targetWord = reinterpret_cast<uint32_t>(target);
  at = Put(at, &targetWord, 4);
  // The caller's arguments again, last first: argument k lies at ebp + 4 + 4k.
  for (int i = 1; i <= argumentCount; ++i) {
    uint32_t displacement = 4 * (argumentCount - i + 1) + 4;
    at = Put(at, kPushFrameWord, sizeof kPushFrameWord);
    at = Put(at, &displacement, 4);
  }
  Put(at, kEpilogue, sizeof kEpilogue);
  FlushInstructionCache(GetCurrentProcess(), code, size);
  return reinterpret_cast<CallbackThunk*>(code);
}

void FreeThunk(CallbackThunk* thunk) { VirtualFree(thunk, 0, MEM_RELEASE); }
