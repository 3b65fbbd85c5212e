// Every result type of the member commands on a box whose view handle is 0, and
// on a box called from a thread that does not own its windows: the empty value
// is stored and the engine is not called. Only the two view-handle commands still
// run on a box of this thread, and a box given its handle back works again. The
// script bindings (1 to 3) work from any thread.
#include <cstring>
#include <thread>

#include "member_box.h"

extern "C" {
__declspec(dllimport) jsValue __cdecl jsInt(int n);
}

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

// Value bytes the result record starts with, so that an untouched record shows.
constexpr char kUntouched[] = "\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC";

// Program subroutines that only the worker test hands to the library.
void __stdcall WorkerAlert(wkeWebView, void*, wkeString) {}
jsValue __stdcall Seven(jsExecState) { return jsInt(7); }

// Whether the process's own executable memory (not a module's image) holds the
// address of `target`, as every forwarder to it does.
bool ForwarderTo(const void* target) {
  const auto address = reinterpret_cast<uint32_t>(target);
  const DWORD code = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  MEMORY_BASIC_INFORMATION info;
  for (auto* at = static_cast<uint8_t*>(nullptr); VirtualQuery(at, &info, sizeof info) == sizeof info;
       at = static_cast<uint8_t*>(info.BaseAddress) + info.RegionSize) {
    if (info.RegionSize == 0) break;
    if (info.State != MEM_COMMIT || info.Type != MEM_PRIVATE || !(info.Protect & code) ||
        (info.Protect & PAGE_GUARD)) {
      continue;
    }
    const auto* bytes = static_cast<const uint8_t*>(info.BaseAddress);
    for (size_t i = 0; i + 4 <= info.RegionSize; ++i) {
      if (std::memcmp(bytes + i, &address, 4) == 0) return true;
    }
  }
  return false;
}

struct NoViewCase {
  int command;
  std::vector<ArgumentValue> arguments;  // after the box
  enum { kValue, kText, kBytes } kind;
  std::string expected;  // the value's 8 bytes, or the block's bytes
};

class NoViewTest : public MemberTest {
 protected:
  void ExpectEmptyResults(uint32_t unitId,
                          const void* subroutine = reinterpret_cast<void*>(&NoViewTest::SetUpTestSuite)) {
    const std::string untouched(kUntouched, 8);
    const std::string zero32 = std::string(4, '\0') + untouched.substr(4);
    const NoViewCase cases[] = {
        {151, {}, NoViewCase::kValue, zero32},                       // int
        {168, {}, NoViewCase::kValue, zero32},                       // bool
        {160, {}, NoViewCase::kValue, zero32},                       // float
        {187, {TextValue("1")}, NoViewCase::kValue, std::string(8, '\0')},  // int64
        {163, {}, NoViewCase::kText, ""},
        {185, {}, NoViewCase::kText, ""},
        {107, {}, NoViewCase::kBytes, std::string(2, '\0')},  // "W" text keeps its terminator
        {130, {}, NoViewCase::kBytes, ""},                    // a picture has no bytes
        {117, {}, NoViewCase::kValue, untouched},             // none
        {212, {IntValue(1), TextValue("h"), IntValue(1), TextValue("u"), TextValue("p")}, NoViewCase::kValue,
         untouched},
        {224, {PointerValue(subroutine), IntValue(0)}, NoViewCase::kValue, untouched},
        {161, {PointerValue(subroutine), IntValue(0)}, NoViewCase::kValue, zero32},
        {131, {IntValue(0), IntValue(0), PointerValue(subroutine), PointerValue(subroutine), PointerValue(subroutine),
               PointerValue(subroutine), PointerValue(subroutine)},
         NoViewCase::kValue, zero32},
    };
    for (const NoViewCase& c : cases) {
      SCOPED_TRACE(c.command);
      standin_clear_log();
      std::vector<ArgumentValue> args = {host_runtime::UnitValue(kFormId, unitId)};
      args.insert(args.end(), c.arguments.begin(), c.arguments.end());
      ArgumentValue result = {};
      std::memcpy(result.value, kUntouched, 8);
      ASSERT_TRUE(host_runtime::CallCommand(library_, c.command, args, result, 0x12345678));
      EXPECT_EQ(result.type, 0x12345678u);
      if (c.kind == NoViewCase::kValue) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.value), 8), c.expected);
      } else if (c.kind == NoViewCase::kText) {
        EXPECT_EQ(TakeText(result), c.expected);
      } else {
        EXPECT_EQ(TakeBytes(result), c.expected);
      }
      EXPECT_STREQ(standin_log(), "");
    }
  }
};

TEST_F(NoViewTest, BoxWithViewHandleZeroGivesEmptyValuesUntilItGetsAHandleAgain) {
  Box box = CreateBox();
  wkeWebView own = box.view();
  CallMember(box, 213, {IntValue(0)});
  EXPECT_EQ(Value32(CallMember(box, 153)), 0u);
  ExpectEmptyResults(box.unitId);

  CallMember(box, 213, {IntValue(static_cast<int32_t>(reinterpret_cast<intptr_t>(own)))});
  EXPECT_EQ(static_cast<int>(Value32(CallMember(box, 151))), wkeGetWidth(own));
  EXPECT_EQ(wkeGetUserKeyValue(own, "kvOnAlertBox"), nullptr);  // no forwarder was made meanwhile
}

// The engine's state belongs to the thread that runs the box: a worker reaches
// nothing of it, makes no forwarder and cannot replace the box's view.
TEST_F(NoViewTest, WorkerThreadFindsNoBoxButBindsScriptFunctions) {
  Box box = CreateBox();
  const void* alert = reinterpret_cast<void*>(WorkerAlert);
  const void* seven = reinterpret_cast<void*>(Seven);
  std::thread worker([&] {
    ExpectEmptyResults(box.unitId, alert);
    EXPECT_EQ(Value32(CallMember(box, 153)), 0u);
    CallMember(box, 213, {IntValue(0)});
    CallMember(box, 0);
    EXPECT_STREQ(standin_log(), "");
    std::vector<std::vector<ArgumentValue>> bindings = {
        {TextValue("workerFunction"), PointerValue(seven), IntValue(0)},
        {TextValue("workerGetter"), PointerValue(seven)},
        {TextValue("workerSetter"), PointerValue(seven)},
    };
    for (int command = 1; command <= 3; ++command) {
      ArgumentValue result = {};
      EXPECT_TRUE(host_runtime::CallCommand(library_, command, bindings[command - 1], result, 0)) << command;
    }
  });
  worker.join();
  EXPECT_FALSE(ForwarderTo(alert));

  ASSERT_NE(box.view(), nullptr);
  EXPECT_EQ(static_cast<int>(Value32(CallMember(box, 151))), wkeGetWidth(box.view()));
  jsExecState es = wkeGlobalExec(box.view());
  EXPECT_EQ(jsToInt(es, ResultInt64(CallMember(box, 187, {TextValue("workerFunction()")}))), 7);
  EXPECT_EQ(jsToInt(es, ResultInt64(CallMember(box, 187, {TextValue("workerGetter")}))), 7);
  EXPECT_TRUE(Logged(box, "wkeJsBindSetter(workerSetter)")) << EngineLog();

  // The scan sees a forwarder that the box's own thread makes.
  CallMember(box, 224, {PointerValue(alert), IntValue(0)});
  EXPECT_TRUE(ForwarderTo(alert));
  CallMember(box, 224, {PointerValue(nullptr), IntValue(0)});
  EXPECT_FALSE(ForwarderTo(alert));
}

TEST_F(NoViewTest, UnknownUnitGivesEmptyValuesAndNoViewHandle) {
  ExpectEmptyResults(999);
  EXPECT_EQ(Value32(CallMember(kFormId, 999, 153)), 0u);
  CallMember(kFormId, 999, 213, {IntValue(0x1234)});  // nothing to replace
}

}  // namespace
