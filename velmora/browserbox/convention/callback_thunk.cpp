#include "browserbox/convention/callback_thunk.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "browserbox/convention/memory.h"

namespace {

constexpr uint8_t kPrologue[] = {0x55, 0x8B, 0xEC};         // push ebp; mov ebp, esp
constexpr uint8_t kLoadTarget = 0xB8;                         // mov eax, imm32
constexpr uint8_t kPushFrameWord[] = {0xFF, 0xB5};            // push dword [ebp + disp32]
constexpr uint8_t kEpilogue[] = {0xFF, 0xD0, 0x5D, 0xC3};     // call eax; pop ebp; ret
constexpr uint8_t kTrap = 0xCC;                               // int3

size_t ThunkSize(int argumentCount) { return 12 + 6 * static_cast<size_t>(argumentCount); }

// Where the target returns to inside the forwarder: just after its `call eax`.
// While the target runs, this address is on the stack.
const uint8_t* ReturnPoint(const uint8_t* code, int argumentCount) { return code + ThunkSize(argumentCount) - 2; }

uint8_t* Put(uint8_t* at, const void* bytes, size_t count) {
  std::memcpy(at, bytes, count);
  return at + count;
}

// One allocation of address space holds this many slots; a slot holds a
// forwarder of up to 8 arguments, more than any engine callback takes. A larger
// forwarder gets an allocation of its own.
constexpr size_t kBlockSize = 64 * 1024;
constexpr size_t kSlotSize = 64;
constexpr int kSlotArgumentLimit = 8;
static_assert(12 + 6 * kSlotArgumentLimit <= kSlotSize, "a slot holds the largest pooled forwarder");

struct Slots {
  std::vector<uint8_t*> blocks;
  std::vector<uint8_t*> free;  // the last one released is used first
};
Slots g_slots;

struct Retained {
  uint8_t* code;
  int argumentCount;
};
// Released while a call through them was running.
std::vector<Retained> g_retained;

bool Pooled(const uint8_t* code) {
  for (const uint8_t* block : g_slots.blocks) {
    if (code >= block && code < block + kBlockSize) return true;
  }
  return false;
}

uint8_t* TakeSlot() {
  if (g_slots.free.empty()) {
    auto block = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, kBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (block == nullptr) return nullptr;
    std::memset(block, kTrap, kBlockSize);
    g_slots.blocks.push_back(block);
    for (size_t offset = kBlockSize; offset != 0; offset -= kSlotSize) g_slots.free.push_back(block + offset - kSlotSize);
  }
  uint8_t* slot = g_slots.free.back();
  g_slots.free.pop_back();
  return slot;
}

void Release(uint8_t* code) {
  if (!Pooled(code)) {
    VirtualFree(code, 0, MEM_RELEASE);
    return;
  }
  std::memset(code, kTrap, kSlotSize);
  FlushInstructionCache(GetCurrentProcess(), code, kSlotSize);
  g_slots.free.push_back(code);
}

// Whether a call through the forwarder is under way on this thread: its return
// point is somewhere on the live part of the stack. A stale copy of the same value
// only keeps the forwarder a little longer.
bool CallRunning(const uint8_t* code, int argumentCount) {
  const auto returnPoint = reinterpret_cast<uintptr_t>(ReturnPoint(code, argumentCount));
  const uintptr_t* base;
  asm("movl %%fs:4, %0" : "=r"(base));  // the thread's stack base, from its information block
  const auto* word = static_cast<const uintptr_t*>(__builtin_frame_address(0));
  for (; word < base; ++word) {
    if (*word == returnPoint) return true;
  }
  return false;
}

void ReleaseReturned() {
  for (size_t i = 0; i < g_retained.size();) {
    if (CallRunning(g_retained[i].code, g_retained[i].argumentCount)) {
      ++i;
      continue;
    }
    Release(g_retained[i].code);
    g_retained[i] = g_retained.back();
    g_retained.pop_back();
  }
}

int ArgumentCountOf(const uint8_t* code) {
  int count = 0;
  while (code[8 + 6 * count] == kPushFrameWord[0] && code[9 + 6 * count] == kPushFrameWord[1]) ++count;
  return count;
}

}  // namespace

CallbackThunk* MakeCallbackThunk(const void* target, int argumentCount) {
  ReleaseReturned();
  size_t size = ThunkSize(argumentCount);
  auto code = argumentCount <= kSlotArgumentLimit
                  ? TakeSlot()
                  : static_cast<uint8_t*>(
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

void FreeThunk(CallbackThunk* thunk) {
  ReleaseReturned();
  if (thunk == nullptr) return;
  auto code = reinterpret_cast<uint8_t*>(thunk);
  int argumentCount = ArgumentCountOf(code);
  if (CallRunning(code, argumentCount)) {
    g_retained.push_back({code, argumentCount});
    return;
  }
  Release(code);
}
