#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "browserbox/convention/callback_thunk.h"
#include "test_bytes.h"

// Calls `function` as the engine calls a callback: pushes `count` words (the first
// argument last), calls, removes them itself. Stores how far the stack pointer
// ended from where it started (0 when balanced) and returns EDX:EAX.
extern "C" uint64_t CallCallerCleans(const void* function, const uint32_t* words, int count, int32_t* drift);
asm(R"(
  .text
  .globl _CallCallerCleans
_CallCallerCleans:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  pushl %edi
  pushl %ebx
  movl 12(%ebp), %esi
  movl 16(%ebp), %ebx
  movl %esp, %edi
1:
  testl %ebx, %ebx
  jz 2f
  decl %ebx
  pushl (%esi,%ebx,4)
  jmp 1b
2:
  call *8(%ebp)
  movl 16(%ebp), %ecx
  leal (%esp,%ecx,4), %esp
  movl %esp, %ecx
  subl %edi, %ecx
  movl 20(%ebp), %ebx
  movl %ecx, (%ebx)
  movl %edi, %esp
  popl %ebx
  popl %edi
  popl %esi
  popl %ebp
  ret
)");

namespace {

struct ThunkGuard {
  CallbackThunk* thunk;
  ~ThunkGuard() { FreeThunk(thunk); }
  const uint8_t* code() const { return reinterpret_cast<const uint8_t*>(thunk); }
};

Bytes Word(uint32_t value) { return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}; }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const void* const kTarget = reinterpret_cast<const void*>(0x12345678);

TEST(CallbackThunk, NoArgumentsIsTwelveBytes) {
  ThunkGuard guard{MakeCallbackThunk(kTarget, 0)};
  EXPECT_EQ(Bytes(guard.code(), guard.code() + 12),
            Concat({{0x55, 0x8B, 0xEC, 0xB8}, Word(0x12345678), {0xFF, 0xD0, 0x5D, 0xC3}}));
  MEMORY_BASIC_INFORMATION info;
  ASSERT_NE(VirtualQuery(guard.thunk, &info, sizeof info), 0u);
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READWRITE));
}

TEST(CallbackThunk, SevenArgumentsArePushedLastFirst) {
  ThunkGuard guard{MakeCallbackThunk(kTarget, 7)};
  Bytes expected = Concat({{0x55, 0x8B, 0xEC, 0xB8}, Word(0x12345678)});
  for (uint32_t displacement : {32u, 28u, 24u, 20u, 16u, 12u, 8u}) {
    expected = Concat({expected, {0xFF, 0xB5}, Word(displacement)});
  }
  expected = Concat({expected, {0xFF, 0xD0, 0x5D, 0xC3}});
  ASSERT_EQ(expected.size(), 54u);
  EXPECT_EQ(Bytes(guard.code(), guard.code() + 54), expected);
}

// Targets that remove their own arguments, as the library's bridges and the
// programs' subroutines do.
std::vector<uint32_t> g_received;

int64_t __stdcall NoArguments() {
  g_received.clear();
  return 0x0102030405060708LL;
}

int64_t __stdcall FiveArguments(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  g_received = {a, b, c, d, e};
  return (int64_t(0x80000000u | a) << 32) | e;
}

uint32_t __stdcall SevenArguments(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f,
                                  uint32_t g) {
  g_received = {a, b, c, d, e, f, g};
  return a + g;
}

struct RunCase {
  const char* name;
  const void* target;
  std::vector<uint32_t> arguments;
  uint64_t result;  // EDX:EAX; only EAX is compared for a 32-bit target
  bool wide;
};

class ThunkRuns : public testing::TestWithParam<RunCase> {};

TEST_P(ThunkRuns, ForwardsArgumentsAndResultWithTheStackBalanced) {
  const RunCase& c = GetParam();
  ThunkGuard guard{MakeCallbackThunk(c.target, static_cast<int>(c.arguments.size()))};
  int32_t drift = -1;
  g_received = {0xDEAD};
  uint64_t result = CallCallerCleans(guard.thunk, c.arguments.data(), static_cast<int>(c.arguments.size()), &drift);
  EXPECT_EQ(drift, 0);
  EXPECT_EQ(g_received, c.arguments);
  EXPECT_EQ(c.wide ? result : uint32_t(result), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    CallbackThunk, ThunkRuns,
    testing::Values(RunCase{"None", reinterpret_cast<const void*>(&NoArguments), {}, 0x0102030405060708ull, true},
                    RunCase{"Five", reinterpret_cast<const void*>(&FiveArguments), {11, 22, 33, 44, 55},
                            0x8000000B00000037ull, true},
                    RunCase{"Seven", reinterpret_cast<const void*>(&SevenArguments), {1, 2, 3, 4, 5, 6, 70},
                            71, false}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Forwarders share allocations; one released during its own call keeps its bytes
// until the call has returned, and the next release then clears it.
CallbackThunk* g_self = nullptr;
bool g_intactAfterRelease = false;

uint32_t __stdcall ReleasesItself(uint32_t value) {
  const uint8_t before = *reinterpret_cast<const uint8_t*>(g_self);
  FreeThunk(g_self);
  CallbackThunk* other = MakeCallbackThunk(kTarget, 1);
  g_intactAfterRelease = other != g_self && *reinterpret_cast<const uint8_t*>(g_self) == before;
  FreeThunk(other);
  return value + 1;
}

// A returned call leaves its words in the stack below the caller; a release looks
// for calls still running there, so the test overwrites what is left first.
__attribute__((noinline)) void OverwriteDeadStack() {
  volatile uint8_t scratch[4096];
  for (volatile uint8_t& byte : scratch) byte = 0;
}

TEST(CallbackThunk, ForwardersShareAllocationsAndOutliveTheirOwnRelease) {
  ThunkGuard first{MakeCallbackThunk(kTarget, 8)};
  ThunkGuard second{MakeCallbackThunk(kTarget, 8)};
  MEMORY_BASIC_INFORMATION a, b;
  ASSERT_NE(VirtualQuery(first.thunk, &a, sizeof a), 0u);
  ASSERT_NE(VirtualQuery(second.thunk, &b, sizeof b), 0u);
  EXPECT_EQ(a.AllocationBase, b.AllocationBase);

  g_self = MakeCallbackThunk(reinterpret_cast<const void*>(&ReleasesItself), 1);
  const uint32_t word = 41;
  int32_t drift = -1;
  EXPECT_EQ(uint32_t(CallCallerCleans(g_self, &word, 1, &drift)), 42u);
  EXPECT_EQ(drift, 0);
  EXPECT_TRUE(g_intactAfterRelease);
  OverwriteDeadStack();
  FreeThunk(nullptr);  // any later release
  EXPECT_EQ(*reinterpret_cast<const uint8_t*>(g_self), 0xCC);
}

// The allocations of executable memory in the process, by their bases.
std::set<const void*> ExecutableAllocations() {
  std::set<const void*> bases;
  MEMORY_BASIC_INFORMATION info;
  for (auto* at = static_cast<const uint8_t*>(nullptr); VirtualQuery(at, &info, sizeof info) == sizeof info;
       at = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize) {
    if (info.State == MEM_COMMIT && info.AllocationProtect == PAGE_EXECUTE_READWRITE) bases.insert(info.AllocationBase);
  }
  return bases;
}

// Makes forwarders, held, until one comes from a new allocation: the free slots are then
// that allocation's and the few kept before them, however many earlier tests left free.
void HoldUntilANewAllocation(std::vector<CallbackThunk*>& held) {
  const std::set<const void*> before = ExecutableAllocations();
  MEMORY_BASIC_INFORMATION info;
  do {
    held.push_back(MakeCallbackThunk(kTarget, 1));
    ASSERT_NE(VirtualQuery(held.back(), &info, sizeof info), 0u);
  } while (before.count(info.AllocationBase) != 0);
}

// Released slots are handed out again only after at least 512 others, however few
// are free when they are released and however many are released together (one
// forwarder, or a view's or a request's several at once): from a new allocation
// on, rounds that each hold some hundreds more meet the free list at every length.
class ReleasedTogether : public testing::TestWithParam<int> {};

TEST_P(ReleasedTogether, NoneComesBackWithinThe512MadeNext) {
  const int together = GetParam();
  std::vector<CallbackThunk*> held;
  HoldUntilANewAllocation(held);
  int reused = 0;
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 300; ++i) held.push_back(MakeCallbackThunk(kTarget, 1));
    const std::vector<CallbackThunk*> released(held.end() - together, held.end());
    held.resize(held.size() - together);
    for (CallbackThunk* thunk : released) FreeThunk(thunk);
    for (int i = 0; i < 512; ++i) {
      held.push_back(MakeCallbackThunk(kTarget, 1));
      reused += static_cast<int>(std::count(released.begin(), released.end(), held.back()));
    }
  }
  for (CallbackThunk* thunk : held) FreeThunk(thunk);
  EXPECT_EQ(reused, 0) << "released slots handed out again within 512 forwarders";
}

INSTANTIATE_TEST_SUITE_P(CallbackThunk, ReleasedTogether, testing::Values(1, 2, 5),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// ---- Several threads --------------------------------------------------------------------

uint32_t TargetOf(const CallbackThunk* thunk) {
  uint32_t target;
  std::memcpy(&target, reinterpret_cast<const uint8_t*>(thunk) + 4, sizeof target);
  return target;
}

TEST(CallbackThunk, TwoThreadsMakingAndReleasingAtOnceEachKeepTheirOwn) {
  constexpr int kRounds = 20000;
  const int held = HeldCallbackThunks();
  std::atomic<int> foreign{0};
  std::atomic<int> started{0};
  auto churn = [&](uint32_t target) {
    // Both start together, so that their rounds overlap.
    for (++started; started < 2;) std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
      CallbackThunk* thunk = MakeCallbackThunk(reinterpret_cast<const void*>(target), 3);
      if (TargetOf(thunk) != target) ++foreign;
      FreeThunk(thunk);
    }
  };
  std::thread first(churn, 0x11111111u);
  std::thread second(churn, 0x22222222u);
  first.join();
  second.join();
  EXPECT_EQ(foreign, 0) << "rounds in which a thread's forwarder held the other's target";
  EXPECT_EQ(HeldCallbackThunks(), held);
}

// Thread A releases the forwarder it is running through and waits inside the call
// while this thread makes and releases forwarders: only A can tell when its call
// has returned, so nothing here may hand its slot out again.
struct WaitingInside {
  CallbackThunk* self = nullptr;
  HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE othersDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool intact = false;
  ~WaitingInside() {
    CloseHandle(inside);
    CloseHandle(othersDone);
  }
};
WaitingInside* g_waiting = nullptr;

uint32_t __stdcall ReleasesItselfAndWaits(uint32_t value) {
  const auto* code = reinterpret_cast<const uint8_t*>(g_waiting->self);
  const Bytes bytes(code, code + 12 + 6 * 1);
  FreeThunk(g_waiting->self);
  SetEvent(g_waiting->inside);
  WaitForSingleObject(g_waiting->othersDone, 20000);
  g_waiting->intact = std::memcmp(g_waiting->self, bytes.data(), bytes.size()) == 0;
  // Put back what another owner wrote, so that the failure is reported instead of
  // crashing the program on the way out.
  std::memcpy(g_waiting->self, bytes.data(), bytes.size());
  return value;
}

TEST(CallbackThunk, ForwarderKeptForOneThreadIsLeftAloneByAnother) {
  const int held = HeldCallbackThunks();
  WaitingInside waiting;
  g_waiting = &waiting;
  waiting.self = MakeCallbackThunk(reinterpret_cast<const void*>(&ReleasesItselfAndWaits), 1);
  std::thread a([] {
    const uint32_t word = 7;
    int32_t drift;
    CallCallerCleans(g_waiting->self, &word, 1, &drift);
  });
  ASSERT_EQ(WaitForSingleObject(waiting.inside, 20000), WAIT_OBJECT_0) << "waited 20 s for thread A's call";
  int handedOut = 0;
  for (int round = 0; round < 2000; ++round) {
    CallbackThunk* thunk = MakeCallbackThunk(kTarget, 1);
    if (thunk == waiting.self) ++handedOut;
    FreeThunk(thunk);
  }
  SetEvent(waiting.othersDone);
  a.join();
  EXPECT_EQ(handedOut, 0);
  EXPECT_TRUE(waiting.intact);
  // Thread A has ended with its call returned: any thread may release it now.
  FreeThunk(nullptr);
  EXPECT_EQ(*reinterpret_cast<const uint8_t*>(waiting.self), 0xCC);
  EXPECT_EQ(HeldCallbackThunks(), held);
}

// A thread that ends inside a call through a forwarder it has released never
// returns into it: the forwarder is released as the thread ends (it makes and
// releases no more), or, after TerminateThread, by later makes and releases on
// another thread.
struct EndingCase {
  const char* name;
  bool terminated;  // by another thread; else ExitThread inside the call
};

struct EndingInside {
  CallbackThunk* self = nullptr;
  bool terminated = false;
  HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~EndingInside() { CloseHandle(inside); }
};

uint32_t __stdcall ReleasesItselfAndEnds(EndingInside* ending) {
  FreeThunk(ending->self);
  SetEvent(ending->inside);
  if (!ending->terminated) ExitThread(0);
  Sleep(INFINITE);
  return 0;
}

DWORD WINAPI CallsThroughAForwarderAndEnds(void* parameter) {
  auto* ending = static_cast<EndingInside*>(parameter);
  const uint32_t word = reinterpret_cast<uint32_t>(ending);
  int32_t drift;
  CallCallerCleans(ending->self, &word, 1, &drift);
  return 0;
}

class ThreadEndingInsideARetainedCall : public testing::TestWithParam<EndingCase> {};

TEST_P(ThreadEndingInsideARetainedCall, HasItsForwarderReleased) {
  const int held = HeldCallbackThunks();
  EndingInside ending;
  ending.terminated = GetParam().terminated;
  ending.self = MakeCallbackThunk(reinterpret_cast<const void*>(&ReleasesItselfAndEnds), 1);
  HANDLE thread = CreateThread(nullptr, 0, CallsThroughAForwarderAndEnds, &ending, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(ending.inside, 20000), WAIT_OBJECT_0) << "waited 20 s for the thread's call";
  EXPECT_EQ(HeldCallbackThunks(), held + 1) << "kept while the thread is inside the call";
  if (ending.terminated) TerminateThread(thread, 0);
  ASSERT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0) << "waited 20 s for the thread's end";
  CloseHandle(thread);
  if (ending.terminated) {
    for (DWORD start = GetTickCount(); HeldCallbackThunks() != held && GetTickCount() - start < 5000; Sleep(10)) {
      FreeThunk(nullptr);  // any later release
    }
  }
  EXPECT_EQ(HeldCallbackThunks(), held);
  EXPECT_EQ(*reinterpret_cast<const uint8_t*>(ending.self), 0xCC);
}

INSTANTIATE_TEST_SUITE_P(CallbackThunk, ThreadEndingInsideARetainedCall,
                         testing::Values(EndingCase{"ExitThreadReleasedAsItEnds", false},
                                         EndingCase{"TerminateThreadReleasedByLaterReleases", true}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
