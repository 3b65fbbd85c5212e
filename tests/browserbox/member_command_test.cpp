// A member command on a box without a view stores the empty value of its result
// type and makes no engine call.
#include <cstring>

#include "browser_box_fixture.h"

namespace {

struct NoViewCase {
  int command;
  const char* name;
  std::vector<ArgumentValue> arguments;  // after the box
  const char* expected;                  // the result's value bytes, or the block's bytes
  enum { kValue, kText, kBytes } kind;
};

// Value bytes the result record starts with, so that an untouched record shows.
constexpr uint8_t kUntouched[8] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};

void ExpectEmptyResults(const host_runtime::SupportLibrary& library, uint32_t unitId) {
  const NoViewCase cases[] = {
      {146, "取标题", {}, "", NoViewCase::kText},
      {143, "取URL", {}, "", NoViewCase::kText},
      {147, "取标题W", {}, "\0\0", NoViewCase::kBytes},  // the empty UTF-16 text keeps its terminator
      {173, "是否载入", {}, "\0\0\0\0\xCC\xCC\xCC\xCC", NoViewCase::kValue},
      {127, "后退", {}, "\0\0\0\0\xCC\xCC\xCC\xCC", NoViewCase::kValue},
      {197, "载入URL", {host_runtime::TextValue("http://127.0.0.1/")}, "\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC",
       NoViewCase::kValue},
      {0, "刷新", {}, "\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC", NoViewCase::kValue},
  };
  for (const NoViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    standin_clear_log();
    std::vector<ArgumentValue> args = {host_runtime::UnitValue(kFormId, unitId)};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    ArgumentValue result = {};
    std::memcpy(result.value, kUntouched, sizeof kUntouched);
    ASSERT_TRUE(host_runtime::CallCommand(library, c.command, args, result, 0x12345678));
    EXPECT_EQ(result.type, 0x12345678u);
    if (c.kind == NoViewCase::kValue) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.value), 8), std::string(c.expected, 8));
    } else if (c.kind == NoViewCase::kText) {
      EXPECT_EQ(TakeText(result), c.expected);
    } else {
      EXPECT_EQ(TakeBytes(result), std::string(c.expected, 2));
    }
    EXPECT_STREQ(standin_log(), "");
  }
}

TEST_F(BrowserBoxTest, CommandForAnUnknownUnitStoresTheEmptyValue) {
  ExpectEmptyResults(library_, 999);
}

TEST_F(BrowserBoxTest, CommandForABoxWhoseWindowIsGoneStoresTheEmptyValue) {
  Box box = CreateBox();
  DestroyWindow(box.outer());  // the host still answers its old window object
  ExpectEmptyResults(library_, box.unitId);
}

}  // namespace
