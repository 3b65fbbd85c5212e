// The engine binding and the library's fatal ends, each watched from a child
// process: the scenarios below run only when the parent starts them.
#include <gtest/gtest.h>

#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/convention/callback_thunk.h"
#include "browserbox/convention/command_frame.h"
#include "browserbox/convention/memory.h"
#include "frame/engine_seam.h"
#include "frame/library_startup.h"
#include "support/child_process.h"

namespace {

// Asking for the handle neither loads the module nor adds a reference, so the check does not
// disturb what it observes.
bool NodeLoaded() { return GetModuleHandleA("node.dll") != nullptr; }

}  // namespace

// ---- Scenarios (child side) -------------------------------------------------------------

TEST(BindingChild, DISABLED_NoEngineModule) {
  ASSERT_FALSE(NodeLoaded()) << "nothing may be looked up before the first call";
  // Started in a folder without node.dll, so this first call finds no module and must not return.
  engine::wkeGetVersion();
  FAIL() << "the call must end the process";
}

TEST(BindingChild, DISABLED_MissingExport) {
  ASSERT_FALSE(NodeLoaded());
  EXPECT_EQ(engine::wkeGetVersion(), 0x00012345u);
  // The repeat checks that the call answers the same once the lookup has been done.
  EXPECT_EQ(engine::wkeGetVersion(), 0x00012345u);
  EXPECT_EQ(engine::jsUndefined(), 0x1122334455667788LL);
  // The fatal end exits with code 0, which would hide a failure recorded above. Stopping here lets
  // the test runner report it instead.
  ASSERT_FALSE(testing::Test::HasFailure());
  // The fake module leaves this one function out, so the module is found and the lookup of the
  // name fails.
  engine::wkeGC(nullptr, 0);
  FAIL() << "the call must end the process";
}

TEST(BindingChild, DISABLED_LoadedByBinding) {
  ASSERT_FALSE(NodeLoaded());
  EXPECT_TRUE(EngineIsInitialized()) << "low byte 01, noise above";
  // The fake returns 0x12345600. Taken as a whole register that is nonzero and would read as true;
  // the low byte alone gives false.
  EXPECT_FALSE(engine::jsIsNumber(0)) << "low byte 00, noise above";
  FinalizeEngine();
  // Finalizing the engine leaves the module in place; the release below is what unloads it.
  ASSERT_TRUE(NodeLoaded());
  ReleaseLoadedModules();
  EXPECT_FALSE(NodeLoaded()) << "the module the binding loaded is released";
  ReleaseLoadedModules();  // a second release frees nothing more
}

TEST(BindingChild, DISABLED_AlreadyLoaded) {
  // This reference belongs to the scenario. If the binding gave back a reference it never took,
  // the count would fall to zero and the module would unload.
  HMODULE own = LoadLibraryA("node.dll");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(engine::wkeGetVersion(), 0x00012345u);
  ReleaseLoadedModules();
  EXPECT_EQ(GetModuleHandleA("node.dll"), own) << "a module the process loaded itself stays";
}

TEST(BindingChild, DISABLED_WindowsEntries) {
  HANDLE heap = engine::GetProcessHeap();
  EXPECT_EQ(heap, ::GetProcessHeap());
  void* block = engine::HeapAlloc(heap, HEAP_ZERO_MEMORY, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(engine::HeapFree(heap, 0, block));
  HGLOBAL memory = engine::GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(memory, nullptr);
  EXPECT_NE(engine::GlobalLock(memory), nullptr);
  // GlobalUnlock returns zero once the lock count reaches zero, so FALSE is the right answer after
  // a single lock.
  EXPECT_FALSE(engine::GlobalUnlock(memory));
  GlobalFree(memory);
  void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  DWORD before = 0;
  EXPECT_TRUE(engine::VirtualProtectEx(GetCurrentProcess(), page, 4096, PAGE_READONLY, &before));
  // The protection that was in force before the change comes back through the last argument, here
  // the one the page was committed with.
  EXPECT_EQ(before, static_cast<DWORD>(PAGE_READWRITE));
  VirtualFree(page, 0, MEM_RELEASE);
  // A real but never shown window of a system class, so that the style and message entries have
  // something to act on.
  HWND window = CreateWindowExA(0, "Static", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(engine::GetWindowLongA(window, GWL_STYLE), GetWindowLongA(window, GWL_STYLE));
  EXPECT_EQ(engine::SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one")), TRUE);
  // The second send entry reads back what the first one set: "one" has length 3.
  EXPECT_EQ(engine::SendMessageA2(window, WM_GETTEXTLENGTH, 0, 0), 3);
  // The window has no children, so the lookup by id finds nothing.
  EXPECT_EQ(engine::GetDlgItem(window, 1), nullptr);
  DestroyWindow(window);
  EXPECT_FALSE(NodeLoaded()) << "the Windows entries need no engine";
}

// A float that arrives as a parameter, as the view's setters take theirs.
__attribute__((noinline)) uint64_t FloatThroughParameter(float value) {
  return static_cast<uint64_t>(engine::jsFloat(value));
}

// A signalling NaN must reach the engine as it is: an x87 load would quieten it.
TEST(BindingChild, DISABLED_FloatingArguments) {
  const uint64_t signallingDouble = 0x7FF0000000000001ull;
  // Quietened, this would become 0x7FC00001, one bit away from the expected value.
  const uint32_t signallingFloat = 0x7F800001u;
  ArgumentValue args[2] = {};
  std::memcpy(args[0].value, &signallingDouble, 8);
  std::memcpy(args[1].value, &signallingFloat, 4);
  CommandArgs in(args);
  // The fake's jsDouble and jsFloat return the stack words they received as an integer, so the
  // result shows the argument's bits without another floating load.
  EXPECT_EQ(static_cast<uint64_t>(engine::jsDouble(in.Double(1))), signallingDouble);
  EXPECT_EQ(static_cast<uint64_t>(engine::jsFloat(in.Float(2))), signallingFloat);
  EXPECT_EQ(FloatThroughParameter(in.Float(2)), signallingFloat);
}

// A host that loaded the library and never made a box releases its data.
TEST(BindingChild, DISABLED_ReleaseWithoutEngine) {
  // No engine call came before, and the release must not load the engine merely to shut it down.
  EXPECT_EQ(velmora_ProcessNotifyLib(6, 0, 0), 0);
  EXPECT_FALSE(NodeLoaded());
}

TEST(BindingChild, DISABLED_HeapExhausted) {
  // Close to 2 GB, more than a 32-bit heap can supply in one block. The result is ignored because
  // the call is not expected to return.
  AllocZeroed(0x7FFFFFF0u);
  FAIL() << "an exhausted heap must end the process";
}

TEST(BindingChild, DISABLED_NoExecutableMemory) {
  // The function only supplies an address to forward to; it is not meant to be called.
  MakeCallbackThunk(reinterpret_cast<const void*>(&NodeLoaded), 0x15000000);
  FAIL() << "a forwarder without memory must end the process";
}

// ---- Parent side ------------------------------------------------------------------------
// The test exe's folder holds no node.dll; its fake_node folder holds the fake one.

enum class Folder { kWithoutEngine, kWithFakeEngine };

// Starts this same executable again for one disabled test, "NoEngineModule" becoming
// "BindingChild.DISABLED_NoEngineModule". The working directory decides whether the child can find
// a node.dll.
test_support::ChildResult RunScenario(const char* scenario, Folder folder) {
  test_support::ChildOptions options =
      test_support::ScenarioOfThisExecutable(std::string("BindingChild.DISABLED_") + scenario);
  options.workingDirectory = test_support::ThisExecutableDirectory();
  if (folder == Folder::kWithFakeEngine) options.workingDirectory += "\\fake_node";
  return test_support::RunChild(options);
}

struct FatalCase {
  // Names both the child test and the parent's test case, so it has to match a DISABLED_ test
  // above and suit a test name.
  const char* scenario;
  Folder folder;
  const char* title;
  const char* text;
};

class FatalEnd : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalEnd, ShowsOneBoxThenEndsWithExitCodeZero) {
  const FatalCase& c = GetParam();
  test_support::ChildResult outcome = RunScenario(c.scenario, c.folder);
  // Exit code and boxes mean something only for a child that started and finished by itself, hence
  // the two assertions first.
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timedOut);
  // Zero is also the code of a passing run, so it takes the box below to prove that the fatal end
  // was reached.
  EXPECT_EQ(outcome.exitCode, 0u);
  // Must stop the test on a mismatch, since the lines below index the first box.
  ASSERT_EQ(outcome.boxes.size(), 1u);
  EXPECT_EQ(outcome.boxes[0].title, c.title);
  EXPECT_EQ(outcome.boxes[0].text, c.text);
  EXPECT_EQ(outcome.boxes[0].icon, MB_ICONERROR);
}

// The two memory cases need no engine and run in the folder without one; MissingExport needs the
// fake so that the lookup gets as far as the function name.
INSTANTIATE_TEST_SUITE_P(
    Binding, FatalEnd,
    testing::Values(FatalCase{"NoEngineModule", Folder::kWithoutEngine, "DLL ERROR",
                              "同目录下无法找到DLL文件:\"node.dll\".请与作者联系."},
                    FatalCase{"MissingExport", Folder::kWithFakeEngine, "DLL ERROR",
                              "无法定位DLL文件:\"node.dll\"当中的\"wkeGC\"函数."},
                    FatalCase{"HeapExhausted", Folder::kWithoutEngine, "error", "内存不足"},
                    FatalCase{"NoExecutableMemory", Folder::kWithoutEngine, "error", "内存不足"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.scenario); });

struct RunCase {
  const char* scenario;
  Folder folder;
};

class BindingRun : public testing::TestWithParam<RunCase> {};

TEST_P(BindingRun, PassesWithoutBoxes) {
  test_support::ChildResult outcome = RunScenario(GetParam().scenario, GetParam().folder);
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.exitCode, 0u) << "the scenario's own checks failed";
  // A fatal end exits with code 0 too, so a scenario cut short by one would pass the check above
  // and is caught only by its box.
  EXPECT_TRUE(outcome.boxes.empty());
}

// ReleaseWithoutEngine runs where no node.dll exists, so any engine lookup would show up as a box.
// WindowsEntries has the fake within reach and checks itself that it stays unloaded.
INSTANTIATE_TEST_SUITE_P(Binding, BindingRun,
                         testing::Values(RunCase{"LoadedByBinding", Folder::kWithFakeEngine},
                                         RunCase{"AlreadyLoaded", Folder::kWithFakeEngine},
                                         RunCase{"WindowsEntries", Folder::kWithFakeEngine},
                                         RunCase{"FloatingArguments", Folder::kWithFakeEngine},
                                         RunCase{"ReleaseWithoutEngine", Folder::kWithoutEngine}),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.scenario); });
