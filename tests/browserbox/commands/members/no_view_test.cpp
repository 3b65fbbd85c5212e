// Every result type of the member commands on a box whose view handle is 0: the
// empty value is stored and the engine is not called. Only the two view-handle
// commands still run, and a box given its handle back works again.
#include <cstring>

#include "member_box.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

// Value bytes the result record starts with, so that an untouched record shows.
constexpr char kUntouched[] = "\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC";

struct NoViewCase {
  int command;
  std::vector<ArgumentValue> arguments;  // after the box
  enum { kValue, kText, kBytes } kind;
  std::string expected;  // the value's 8 bytes, or the block's bytes
};

class NoViewTest : public MemberTest {
 protected:
  void ExpectEmptyResults(uint32_t unitId) {
    const std::string untouched(kUntouched, 8);
    const std::string zero32 = std::string(4, '\0') + untouched.substr(4);
    const void* subroutine = reinterpret_cast<void*>(&NoViewTest::SetUpTestSuite);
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

TEST_F(NoViewTest, UnknownUnitGivesEmptyValuesAndNoViewHandle) {
  ExpectEmptyResults(999);
  EXPECT_EQ(Value32(CallMember(kFormId, 999, 153)), 0u);
  CallMember(kFormId, 999, 213, {IntValue(0x1234)});  // nothing to replace
}

}  // namespace
