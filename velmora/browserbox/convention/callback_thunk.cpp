#include "browserbox/convention/callback_thunk.h"

#include <windows.h>

#include <cstring>
#include <deque>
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

// The slots released last are not handed out again while fewer than this many
// others are free: a late call through a forwarder released not long ago finds
// int3, not another forwarder.
constexpr size_t kQuarantinedSlots = 512;
static_assert(kQuarantinedSlots < kBlockSize / kSlotSize, "a new block lets the oldest free slot out");

// Released while a call through them was running on the thread that released
// them; only that thread can tell from its own stack when the call has returned.
struct Retained {
  uint8_t* code;
  int argumentCount;
  DWORD thread;
  HANDLE threadHandle;  // signalled once the thread has ended; null when it could not be opened
};

// Everything below is shared by every thread that makes or releases forwarders.
SRWLOCK g_lock = SRWLOCK_INIT;
// Never destroyed: a thread can end after the static objects' destructors have run at exit, and
// its end callback still walks the list.
std::vector<uint8_t*>& g_blocks = *new std::vector<uint8_t*>;
std::deque<uint8_t*>& g_free = *new std::deque<uint8_t*>;  // oldest release first; a new block's slots go in front
std::vector<Retained>& g_retained = *new std::vector<Retained>;
int g_held = 0;  // made and not yet released, retained ones included

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&g_lock); }
  ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

bool Pooled(const uint8_t* code) {
  for (const uint8_t* block : g_blocks) {
    if (code >= block && code < block + kBlockSize) return true;
  }
  return false;
}

// Null when no executable memory can be had.
uint8_t* TakeSlot() {
  if (g_free.size() <= kQuarantinedSlots) {
    auto block = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, kBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (block != nullptr) {
      std::memset(block, kTrap, kBlockSize);
      g_blocks.push_back(block);
      for (size_t offset = kBlockSize; offset != 0; offset -= kSlotSize) g_free.push_front(block + offset - kSlotSize);
    }
    if (g_free.empty()) return nullptr;
  }
  uint8_t* slot = g_free.front();
  g_free.pop_front();
  return slot;
}

void Release(uint8_t* code) {
  --g_held;
  if (!Pooled(code)) {
    VirtualFree(code, 0, MEM_RELEASE);
    return;
  }
  std::memset(code, kTrap, kSlotSize);
  FlushInstructionCache(GetCurrentProcess(), code, kSlotSize);
  g_free.push_back(code);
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

bool Ended(const Retained& retained) {
  return retained.threadHandle && WaitForSingleObject(retained.threadHandle, 0) == WAIT_OBJECT_0;
}

// Whether another thread has ended is a question to the Wine server, one for each forwarder it
// retained: asked at most this often, so that threads keeping forwarders for long do not slow
// everyone's makes and releases. A thread that returns or calls ExitThread releases its own as it
// ends (ReleaseOwnAtThreadEnd); only those of a thread ended by TerminateThread wait for this.
constexpr DWORD kEndedThreadCheckMs = 100;
DWORD g_lastEndedThreadCheck = 0;  // GetTickCount of the last check

bool EndedThreadCheckDue() {
  const DWORD now = GetTickCount();
  if (now - g_lastEndedThreadCheck < kEndedThreadCheckMs) return false;
  g_lastEndedThreadCheck = now;
  return true;
}

template <typename Done>
void ReleaseRetainedWhere(Done done) {
  for (size_t i = 0; i < g_retained.size();) {
    Retained& retained = g_retained[i];
    if (!done(retained)) {
      ++i;
      continue;
    }
    Release(retained.code);
    if (retained.threadHandle) CloseHandle(retained.threadHandle);
    retained = g_retained.back();
    g_retained.pop_back();
  }
}

// Whether this thread may have forwarders retained: set when it retains one, cleared when a walk
// finds none of its own left. Spares the other threads' makes and releases a walk over the list.
thread_local bool t_mayHaveRetained = false;

// Releases what this thread retained and has returned from, and now and then what ended
// threads retained; another live thread's forwarders wait for that thread.
void ReleaseReturned() {
  if (g_retained.empty()) return;
  const bool checkEnded = EndedThreadCheckDue();
  if (!checkEnded && !t_mayHaveRetained) return;
  const DWORD self = GetCurrentThreadId();
  bool ownLeft = false;
  ReleaseRetainedWhere([&](const Retained& retained) {
    if (retained.thread != self) return checkEnded && Ended(retained);
    const bool returned = !CallRunning(retained.code, retained.argumentCount);
    ownLeft = ownLeft || !returned;
    return returned;
  });
  t_mayHaveRetained = ownLeft;
}

// The loader calls this in every thread that ends by returning or by ExitThread: no call through
// what the thread retained can come back any more.
void NTAPI ReleaseOwnAtThreadEnd(void*, DWORD reason, void*) {
  if (reason != DLL_THREAD_DETACH) return;
  Locked locked;
  const DWORD self = GetCurrentThreadId();
  ReleaseRetainedWhere([&](const Retained& retained) { return retained.thread == self; });
}
// A thread callback of the module (exe or DLL) it is linked into, beside the C runtime's own.
__attribute__((section(".CRT$XLF"), used)) PIMAGE_TLS_CALLBACK g_threadEndCallback = ReleaseOwnAtThreadEnd;

void Retain(uint8_t* code, int argumentCount) {
  const DWORD self = GetCurrentThreadId();
  g_retained.push_back({code, argumentCount, self, OpenThread(SYNCHRONIZE, FALSE, self)});
  t_mayHaveRetained = true;
}

int ArgumentCountOf(const uint8_t* code) {
  int count = 0;
  while (code[8 + 6 * count] == kPushFrameWord[0] && code[9 + 6 * count] == kPushFrameWord[1]) ++count;
  return count;
}

uint8_t* Allocate(int argumentCount) {
  Locked locked;
  ReleaseReturned();
  auto code = argumentCount <= kSlotArgumentLimit
                  ? TakeSlot()
                  : static_cast<uint8_t*>(VirtualAlloc(nullptr, ThunkSize(argumentCount), MEM_COMMIT | MEM_RESERVE,
                                                       PAGE_EXECUTE_READWRITE));
  if (code != nullptr) ++g_held;
  return code;
}

}  // namespace

CallbackThunk* MakeCallbackThunk(const void* target, int argumentCount) {
  uint8_t* code = Allocate(argumentCount);
  // The engine must never be handed a null callback.
  if (code == nullptr) EndProcessOutOfMemory();

  // The slot is this forwarder's alone from here on: it is written without the lock.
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
  FlushInstructionCache(GetCurrentProcess(), code, ThunkSize(argumentCount));
  return reinterpret_cast<CallbackThunk*>(code);
}

void FreeThunk(CallbackThunk* thunk) {
  Locked locked;
  ReleaseReturned();
  if (thunk == nullptr) return;
  auto code = reinterpret_cast<uint8_t*>(thunk);
  int argumentCount = ArgumentCountOf(code);
  if (CallRunning(code, argumentCount)) {
    Retain(code, argumentCount);
    return;
  }
  Release(code);
}

int HeldCallbackThunks() {
  Locked locked;
  return g_held;
}
