// The host-to-library codes, answered in this process by the library's own objects.
#include <gtest/gtest.h>

#include "frame/engine_seam.h"
#include "frame/library_builder.h"
#include "frame/library_startup.h"
#include "frame/tab_key_hook.h"
#include "host_runtime.h"
#include "support/child_process.h"

namespace {

// Shared by the tests and not reset by the fixture, so a test sets it to zero just before the
// calls it counts.
int32_t g_otherHostCalls = 0;
// The answer 77 shows in a caller's result that this host, and not host_runtime's, was reached.
int32_t __stdcall OtherHost(int32_t, int32_t, int32_t) {
  ++g_otherHostCalls;
  return 77;
}

// The code handler works on the one library-wide builder, so each test gets a newly created one
// with no host callback or module handle left from an earlier test.
class HostNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyLibraryBuilder();
    CreateLibraryBuilder();
    host_runtime::ResetHost();
  }
  void TearDown() override { DestroyLibraryBuilder(); }
};

TEST_F(HostNotificationTest, CodeTableBeforeAnyRegistration) {
  TheLibraryBuilder().ShortName("velmora");
  EXPECT_EQ(HandleHostNotification(14, 0, 0), 0);
  EXPECT_EQ(HandleHostNotification(16, 0, 0), 0);
  // Code 15 returns a text address as an int32_t, which works only where pointers have 32 bits.
  EXPECT_STREQ(reinterpret_cast<const char*>(HandleHostNotification(15, 0, 0)), "velmora_ProcessNotifyLib");
  // Codes without a meaning in this direction answer -1, which sets them apart from the 0 of a
  // handled code. 2030 is among them because it is sent from library to host.
  for (int32_t code : {0, 2, 5, 7, 13, 17, 2030, -1}) EXPECT_EQ(HandleHostNotification(code, 1, 2), -1) << code;
  EXPECT_EQ(TheLibraryBuilder().HostNotifyFunction(), nullptr);
}

TEST_F(HostNotificationTest, SecondHandOverReplacesTheHostButNotTheModuleHandle) {
  EXPECT_EQ(HandleHostNotification(1, reinterpret_cast<int32_t>(&host_runtime::HostNotify), 0), 0);
  // No handle was set before, so the hand-over fills in that of the running executable.
  EXPECT_EQ(TheLibraryBuilder().ModuleHandle(), GetModuleHandleA(nullptr));
  TheLibraryBuilder().GetHostLink().NotifyHost(2030, 0, 0);
  EXPECT_EQ(host_runtime::ReceivedCodes(), std::vector<int32_t>{2030});

  // Only stored and compared, never used as a module.
  const HMODULE library = reinterpret_cast<HMODULE>(0x10000000);
  TheLibraryBuilder().ModuleHandle(library);
  EXPECT_EQ(HandleHostNotification(1, reinterpret_cast<int32_t>(&OtherHost), 0), 0);
  EXPECT_EQ(TheLibraryBuilder().ModuleHandle(), library);
  g_otherHostCalls = 0;
  EXPECT_EQ(TheLibraryBuilder().GetHostLink().NotifyHost(2030, 0, 0), 77);
  EXPECT_EQ(g_otherHostCalls, 1);
  // Still the one call from before the second hand-over, so the old host heard nothing of the
  // later notice.
  EXPECT_EQ(host_runtime::ReceivedCodes().size(), 1u);
}

// A null is not ignored: it replaces the callback held so far, and the link then answers 0 without
// calling anyone.
TEST_F(HostNotificationTest, HandOverOfNullStoresTheNull) {
  HandleHostNotification(1, reinterpret_cast<int32_t>(&OtherHost), 0);
  EXPECT_EQ(HandleHostNotification(1, 0, 0), 0);
  EXPECT_EQ(TheLibraryBuilder().HostNotifyFunction(), nullptr);
  g_otherHostCalls = 0;
  EXPECT_EQ(TheLibraryBuilder().GetHostLink().NotifyHost(2030, 0, 0), 0);
  EXPECT_EQ(g_otherHostCalls, 0);
}

TEST_F(HostNotificationTest, HandOverKeepsAModuleHandleSetBefore) {
  const HMODULE library = reinterpret_cast<HMODULE>(0x10000000);
  TheLibraryBuilder().ModuleHandle(library);
  HandleHostNotification(1, reinterpret_cast<int32_t>(&host_runtime::HostNotify), 0);
  EXPECT_EQ(TheLibraryBuilder().ModuleHandle(), library);
}

// Hands each message on unchanged, so the thread's message handling goes on as usual while the
// hook is in place.
LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(nullptr, code, wParam, lParam); }

struct ReleaseCase {
  // 0xABCD0100 is not zero as a whole but has the low byte 0x00, so it counts as false; 0xABCD0001
  // counts as true.
  uint32_t engineAnswer;  // the engine's bool, read by its low byte
  bool finalized;
};

TEST_F(HostNotificationTest, ReleaseFinalizesTheEngineAndUnhooksOnlyWhenInitialized) {
  // The engine file the binding finds by name: this process already has it.
  const std::string engine = test_support::ThisExecutableDirectory() + "\\frame_fakes\\engine\\node.dll";
  HMODULE module = LoadLibraryA(engine.c_str());
  ASSERT_NE(module, nullptr);
  using SetAnswer = void(__cdecl*)(uint32_t);
  using Count = int(__cdecl*)();
  const auto setAnswer =
      reinterpret_cast<SetAnswer>(reinterpret_cast<void*>(GetProcAddress(module, "fakeEngine_SetInitializedAnswer")));
  const auto finalizeCount =
      reinterpret_cast<Count>(reinterpret_cast<void*>(GetProcAddress(module, "fakeEngine_FinalizeCount")));

  EngineIsInitialized();  // the library has used the engine
  const ReleaseCase cases[] = {{0, false}, {0xABCD0100u, false}, {1, true}, {0xABCD0001u, true}};
  for (const ReleaseCase& c : cases) {
    // A hook for the current thread may have its procedure in this process without a module
    // handle, hence the nullptr.
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, PassOn, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    SetTabKeyHook(hook);
    setAnswer(c.engineAnswer);
    // The engine's count grows over all cases, so each case looks at the difference.
    const int before = finalizeCount();
    EXPECT_EQ(HandleHostNotification(6, 0, 0), 0);
    EXPECT_EQ(finalizeCount() - before, c.finalized ? 1 : 0) << std::hex << c.engineAnswer;
    EXPECT_EQ(TabKeyHook(), c.finalized ? nullptr : hook) << std::hex << c.engineAnswer;
    // In the cases that were not finalized the hook is still installed and would otherwise stay
    // behind; after a finalized case there is nothing left to remove.
    RemoveTabKeyHook();
  }
  // The module stays loaded: the binding keeps what it bound.
}

TEST(TabKeyHook, RemovingWithoutAHookDoesNothing) {
  SetTabKeyHook(nullptr);
  RemoveTabKeyHook();
  EXPECT_EQ(TabKeyHook(), nullptr);
}

}  // namespace
