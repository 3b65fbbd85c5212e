// Commands 4-9, 12-68 (but 10 and 11): script values made, converted, tested,
// read and written through the commands, in the stand-in engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/convention/command_frame.h"
#include "browserbox/convention/host_records.h"
#include "script_call.h"
#include "standin_probe.h"
#include "test_view.h"

namespace {

using namespace call;
using js::Es;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ScriptValues : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_reset();
    es = view.GlobalExec();
  }
  jsValue Eval(const char* expression) { return js::Eval(es, expression); }
  // A script value is a 64-bit word and travels as an int64 argument, so an evaluated expression
  // can be placed straight into an argument list.
  ArgumentValue Value(const char* expression) { return Int64(Eval(expression)); }

  TestView view;
  jsExecState es = nullptr;
};

// Each conversion returns its answer in the value part of the result. Doubles and floats come back
// as raw bits, so they are copied with memcpy instead of being cast, which would convert the
// number.
TEST_F(ScriptValues, ConversionsOfAValue) {
  EXPECT_EQ(Result32(Command(4, {Es(es), Value("'x'")})), 1u);
  EXPECT_EQ(Result32(Command(4, {Es(es), Value("0")})), 0u);
  double d;
  int64_t bits = Result64(Command(5, {Es(es), Value("1.25")}));
  std::memcpy(&d, &bits, 8);
  EXPECT_EQ(d, 1.25);
  EXPECT_EQ(ResultText(Command(6, {Es(es), Value("'载入' + 1")})), "载入1");
  // Wide text comes back as a byte set of UTF-16 units including the terminator: two letters make
  // six bytes.
  EXPECT_EQ(ResultBytes(Command(7, {Es(es), Value("'ab'")})), (Bytes{0x61, 0, 0x62, 0, 0, 0}));
  uint32_t floatBits = Result32(Command(8, {Es(es), Value("0.5")}));
  float f;
  std::memcpy(&f, &floatBits, 4);
  EXPECT_EQ(f, 0.5f);
  // The result is read as unsigned, so the cast brings 0xFFFFFFF9 back to -7.
  EXPECT_EQ(static_cast<int32_t>(Result32(Command(9, {Es(es), Value("-7")}))), -7);
}

// Each row makes a value, then checks its type from command 31 and ten yes-or-no tests, where
// column k belongs to command 43 + k. The less obvious rows: null has the object type but fails
// the object test, an array passes both the object and the array test, a function is not an
// object, and true and false each pass the boolean test too.
TEST_F(ScriptValues, ValueMakersAndTypeTests) {
  struct Case {
    jsValue value;
    int type;                // command 31
    bool is[10];             // commands 43 to 52
  };
  // object, function, false, boolean, number, array, null, undefined, string, true
  const Case cases[] = {
      {Result64(Command(14)), JSTYPE_BOOLEAN, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {Result64(Command(61)), JSTYPE_BOOLEAN, {0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {Result64(Command(19, {Bool(true)})), JSTYPE_BOOLEAN, {0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {Result64(Command(19, {Bool(false)})), JSTYPE_BOOLEAN, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {Result64(Command(15)), JSTYPE_OBJECT, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {Result64(Command(57)), JSTYPE_UNDEFINED, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {Result64(Command(16, {Es(es)})), JSTYPE_OBJECT, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {Result64(Command(17, {Es(es)})), JSTYPE_OBJECT, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {Result64(Command(62, {Int(3)})), JSTYPE_NUMBER, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {Result64(Command(54, {Double(2.5)})), JSTYPE_NUMBER, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {Result64(Command(60, {Float(1.5f)})), JSTYPE_NUMBER, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {Result64(Command(58, {Es(es), Text("中")})), JSTYPE_STRING, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {Result64(Command(11, {Es(es), Subroutine(nullptr)})), JSTYPE_FUNCTION, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(static_cast<int>(Result32(Command(31, {Int64(c.value)}))), c.type) << "case " << i;
    for (int k = 0; k < 10; ++k) {
      // The whole 32-bit result must be 1 or 0; another non-zero word would fail, as would junk
      // left in the upper bytes.
      EXPECT_EQ(Result32(Command(43 + k, {Int64(c.value)})), c.is[k] ? 1u : 0u) << "case " << i << " command " << 43 + k;
    }
  }
}

TEST_F(ScriptValues, NumbersTravelBitForBit) {
  // Had the double passed through a float on the way, 0.1 would not print as 0.1 again.
  EXPECT_EQ(ResultText(Command(6, {Es(es), Int64(Result64(Command(54, {Double(0.1)})))})), "0.1");
  EXPECT_EQ(ResultText(Command(6, {Es(es), Int64(Result64(Command(60, {Float(0.75f)})))})), "0.75");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
  // negation would not be an int constant.
  EXPECT_EQ(ResultText(Command(6, {Es(es), Int64(Result64(Command(62, {Int(-2147483647 - 1)})))})), "-2147483648");
}

// Text arguments are GBK and are converted to UTF-16 for the engine; byte sets are taken to hold
// UTF-16 already.
TEST_F(ScriptValues, TextsGoAsUtf16AndByteSetsAsTheyAre) {
  EXPECT_EQ(ResultText(Command(6, {Es(es), Int64(Result64(Command(58, {Es(es), Text("中文")})))})), "中文");
  HostBytes wide(WideBytes(L"宽"));
  EXPECT_EQ(ResultText(Command(6, {Es(es), Int64(Result64(Command(59, {Es(es), ByteSetArg(wide.get())})))})), "宽");
  HostBytes expression(WideBytes(L"6 * 7"));
  EXPECT_EQ(js::ToInt(es, Result64(Command(13, {Es(es), ByteSetArg(expression.get())}))), 42);
  // Six bytes without a zero unit: the length of the set has to end the expression, giving 1 + 2 =
  // 3.
  HostBytes unterminated(Bytes{'1', 0, '+', 0, '2', 0});
  EXPECT_EQ(js::ToInt(es, Result64(Command(13, {Es(es), ByteSetArg(unterminated.get())}))), 3);
  EXPECT_TRUE(js::IsUndefined(Result64(Command(12, {Es(es), Text(nullptr)})))) << "the empty expression";
  // A null byte set makes an empty string, not an undefined value.
  EXPECT_EQ(ResultText(Command(6, {Es(es), Int64(Result64(Command(59, {Es(es), ByteSetArg(nullptr)})))})), "");
}

TEST_F(ScriptValues, PropertiesAndGlobalsByUtf8Name) {
  Command(65, {Es(es), Text("中"), Int64(js::Int(5))});
  // Script itself reads the name here, so it matches only if command 65 converted it from GBK.
  EXPECT_EQ(js::ToInt(es, Eval("中 + 1")), 6) << "the name reaches script as UTF-8";
  EXPECT_EQ(js::ToInt(es, Result64(Command(33, {Es(es), Text("中")}))), 5);

  jsValue object = Result64(Command(16, {Es(es)}));
  Command(66, {Es(es), Int64(object), Text("名"), Int64(js::Int(8))});
  Command(66, {Es(es), Int64(object), Text("b"), Int64(js::Int(9))});
  EXPECT_EQ(js::ToInt(es, Result64(Command(34, {Es(es), Int64(object), Text("名")}))), 8);
  Command(42, {Es(es), Int64(object), Text("b")});
  // Reading a property that was deleted gives undefined rather than an error.
  EXPECT_TRUE(js::IsUndefined(Result64(Command(34, {Es(es), Int64(object), Text("b")}))));

  jsValue global = Result64(Command(41, {Es(es)}));
  // A value set by command 65 is an ordinary property of the global object, so it can be read back
  // through that object as well.
  EXPECT_EQ(js::ToInt(es, Result64(Command(34, {Es(es), Int64(global), Text("中")}))), 5);
  // From the exec state the command finds the view it belongs to, the same address the test view
  // reports.
  EXPECT_EQ(Result32(Command(32, {Es(es)})), reinterpret_cast<uint32_t>(view.get()));
}

// Setting and reading convert the name, deleting does not. The GBK bytes D6 D0 therefore miss the
// property stored under E4 B8 AD, and a caller has to pass UTF-8 to delete it.
TEST_F(ScriptValues, DeleteTakesItsNameUnconverted) {
  jsValue object = Result64(Command(16, {Es(es)}));
  Command(66, {Es(es), Int64(object), Text("中"), Int64(js::Int(1))});
  Command(42, {Es(es), Int64(object), Text("中")});  // GBK bytes: not the UTF-8 name
  EXPECT_EQ(js::ToInt(es, Result64(Command(34, {Es(es), Int64(object), Text("中")}))), 1);
  Command(42, {Es(es), Int64(object), Text(u8"中")});
  EXPECT_TRUE(js::IsUndefined(Result64(Command(34, {Es(es), Int64(object), Text("中")}))));
}

TEST_F(ScriptValues, ElementsAndLength) {
  jsValue array = Result64(Command(17, {Es(es)}));
  // Writing index 2 of an empty array makes its length 3; command 68 then cuts it to 1, so the
  // element goes away.
  Command(67, {Es(es), Int64(array), Int(2), Int64(js::Int(30))});
  EXPECT_EQ(static_cast<int>(Result32(Command(39, {Es(es), Int64(array)}))), 3);
  EXPECT_EQ(js::ToInt(es, Result64(Command(38, {Es(es), Int64(array), Int(2)}))), 30);
  Command(68, {Es(es), Int64(array), Int(1)});
  EXPECT_EQ(static_cast<int>(Result32(Command(39, {Es(es), Int64(array)}))), 1);
}

// The signature is that of a command 11 function, which is handed its argument count, unlike the
// subroutines bound by command 1.
jsValue __stdcall CountCallArguments(jsExecState, int32_t count) { return js::Int(count); }

// A host text array as a variable holds it: {1, n, texts}.
int32_t* HostTextArray(std::initializer_list<const char*> texts) {
  // Two header words and one 4-byte address per text: two texts take 16 bytes. Each text is
  // released from its owner, so from then on the array alone holds it.
  auto array = static_cast<int32_t*>(AllocZeroed(8 + 4 * texts.size()));
  array[0] = 1;
  array[1] = static_cast<int32_t>(texts.size());
  int i = 2;
  for (const char* t : texts) array[i++] = reinterpret_cast<int32_t>(NewText(t).release());
  return array;
}

// Copies the texts, so the result stays usable after the array is replaced or freed.
std::vector<std::string> TextsOf(const int32_t* array) {
  std::vector<std::string> texts;
  auto slots = static_cast<char**>(ArrayElements(array));
  for (int i = 0; i < ArrayElementCount(array); ++i) texts.push_back(slots[i]);
  return texts;
}

TEST_F(ScriptValues, KeysReplaceWhateverTheArrayHeld) {
  jsValue object = Eval("({ one: 1, 名字: 2, three: 3 })");
  int32_t* keys = HostTextArray({"old", "older"});
  // The argument is the address of the variable, not of the array, which lets the command put a
  // new block into keys. Two old texts give way to three names, so the array cannot keep its size.
  EXPECT_EQ(Result32(Command(37, {Es(es), Int64(object), Variable(&keys, 0xA0000004)})), 3u);
  EXPECT_THAT(TextsOf(keys), ElementsAre("one", "名字", "three")) << "GBK text";

  EXPECT_EQ(Result32(Command(37, {Es(es), Int64(Result64(Command(16, {Es(es)}))), Variable(&keys, 0xA0000004)})),
            0u);
  // An object without keys leaves an array of zero elements, header included, and not a null
  // variable.
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys[0], 1) << "one dimension";
  EXPECT_EQ(ArrayElementCount(keys), 0);
  // The array has no texts left at this point, so freeing the one block is enough.
  FreeBlock(keys);
}

// A null variable address means there is nothing to fill or read: the key count is still answered,
// and a call goes ahead with no arguments.
TEST_F(ScriptValues, NullVariablesAreNoArrays) {
  jsValue object = Eval("({ a: 1, b: 2 })");
  EXPECT_EQ(Result32(Command(37, {Es(es), Int64(object), Variable(nullptr, 0xA0000004)})), 2u);
  jsValue count = Result64(Command(11, {Es(es), Subroutine(reinterpret_cast<void*>(&CountCallArguments))}));
  EXPECT_EQ(js::ToInt(es, Result64(Command(55, {Es(es), Int64(count), Int64(object), Variable(nullptr, 0xA0000401)}))),
            0);
  EXPECT_EQ(js::ToInt(es, Result64(Command(56, {Es(es), Int64(count), Variable(nullptr, 0xA0000401)}))), 0);
}

// A subroutine bound by command 1 gets only the exec state, so it asks command 29 for the number
// of arguments.
jsValue __stdcall CountArguments(jsExecState es) {
  return js::Int(static_cast<int>(Result32(Command(29, {Es(es)}))));
}
jsValue __stdcall SumArguments(jsExecState es) { return js::Int(js::ArgInt(es, 0) + js::ArgInt(es, 1)); }

TEST_F(ScriptValues, CallsTakeTheHostsInt64Array) {
  Command(1, {Text("countArgs"), Subroutine(reinterpret_cast<void*>(&CountArguments)), Int(0)});
  Command(1, {Text("sumArgs"), Subroutine(reinterpret_cast<void*>(&SumArguments)), Int(0)});
  jsValue count = Eval("countArgs"), sum = Eval("sumArgs");
  // Laid out like a host array of 8-byte values: the number of dimensions, the size, then the
  // elements. The two header words take 8 bytes, so the elements follow with no gap.
  struct {
    int32_t dimensions = 1, size = 2;
    jsValue elements[2];
  } args;
  args.elements[0] = js::Int(40);
  args.elements[1] = js::Int(2);
  // Two steps of address, as for the keys: the argument points to a variable, and that variable
  // points to the array.
  void* variable = &args;
  EXPECT_EQ(js::ToInt(es, Result64(Command(56, {Es(es), Int64(sum), Variable(&variable, 0xA0000401)}))), 42);
  // Command 55 takes one more value ahead of the array; with undefined there the arguments arrive
  // unchanged, so 40 + 2 is 42 again.
  EXPECT_EQ(js::ToInt(es, Result64(Command(55, {Es(es), Int64(sum), Int64(js::Undefined()),
                                                 Variable(&variable, 0xA0000401)}))),
            42);
  struct {
    int32_t dimensions = 2, sizes[2] = {1, 3};
    jsValue elements[3];
  } grid;  // the count is the product of the dimension sizes
  void* gridVariable = &grid;
  // Sizes 1 and 3 must give 3 arguments. Their sum would be 4, and the number of dimensions 2.
  EXPECT_EQ(js::ToInt(es, Result64(Command(56, {Es(es), Int64(count), Variable(&gridVariable, 0xA0000401)}))), 3);
  struct {
    int32_t dimensions = 1, size = 0;
  } none;
  void* empty = &none;
  // A present array of size 0 gives the same count as a null variable.
  EXPECT_EQ(js::ToInt(es, Result64(Command(56, {Es(es), Int64(count), Variable(&empty, 0xA0000401)}))), 0);
}

TEST_F(ScriptValues, ExceptionsAndTheirRecord) {
  // Nothing thrown yet: empty texts and zeros.
  auto empty = reinterpret_cast<HostExceptionInfo*>(Result32(Command(40, {Es(es)})));
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty->message, "");
  EXPECT_STREQ(empty->callstack, "");
  EXPECT_EQ(empty->lineNumber, 0);

  // Each text of its own, as GBK.
  Eval("throw '第一行错误';\n1");
  auto info = reinterpret_cast<HostExceptionInfo*>(Result32(Command(40, {Es(es)})));
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->message, "第一行错误");
  // The script has two lines; only the one that threw is reported, and the line number counts from
  // 1.
  EXPECT_STREQ(info->sourceLine, "throw '第一行错误';");
  EXPECT_STREQ(info->scriptResourceName, "");
  EXPECT_STREQ(info->callstack, "    at <anonymous>:1");
  EXPECT_EQ(info->lineNumber, 1);

  Command(20, {Es(es), Text("错误")});
  info = reinterpret_cast<HostExceptionInfo*>(Result32(Command(40, {Es(es)})));
  // Checked as a part of the message, which leaves room for text the engine may put around it.
  EXPECT_THAT(info->message, HasSubstr("错误")) << "the text goes as UTF-8 and comes back as GBK";
  // Command 21 hands the bytes over unconverted, so the literal is UTF-8 here, where command 20
  // above took GBK. The record returns GBK in both cases.
  Command(21, {Es(es), Text(u8"已是")});
  info = reinterpret_cast<HostExceptionInfo*>(Result32(Command(40, {Es(es)})));
  EXPECT_THAT(info->message, HasSubstr("已是"));
  // An empty text reaches the engine as an empty string; a null one fails the test.
  Command(21, {Es(es), Text(nullptr)});
}

TEST_F(ScriptValues, ArrayBufferRecord) {
  char bytes[] = "buffer";
  // The length 6 leaves out the terminator of the array.
  jsValue buffer = Result64(Command(53, {Es(es), Pointer(bytes), Int(6)}));
  auto record = reinterpret_cast<HostMemBuf*>(Result32(Command(36, {Es(es), Int64(buffer)})));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->length, 6);
  // The data is compared before the record is freed, as its address is read from that record.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(record->data), "buffer", 6), 0);
  FreeBlock(record);
  // A value that is no array buffer still yields a record, all zeros, which the caller has to free
  // like a filled one.
  auto none = reinterpret_cast<HostMemBuf*>(Result32(Command(36, {Es(es), Int64(js::Int(1))})));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->size, 0);
  EXPECT_EQ(none->data, 0);
  EXPECT_EQ(none->length, 0);
  FreeBlock(none);
}

TEST_F(ScriptValues, ValidityTests) {
  EXPECT_EQ(Result32(Command(63, {Es(es)})), 1u);
  // An arbitrary number in place of an exec state must be answered with 0.
  EXPECT_EQ(Result32(Command(63, {Int(12345)})), 0u);
  EXPECT_EQ(Result32(Command(64, {Es(es), Int64(js::Int(1))})), 1u);
}

// Arguments of the call being answered, read by a bound subroutine.
std::string g_seen;
// Runs within a script call and writes what each argument command reports into one string, which
// the test compares as a whole. Arguments 1 and 2 are each read in two forms, as double and float
// and as text and wide bytes.
jsValue __stdcall DescribeArguments(jsExecState es) {
  ArgumentValue e = Es(es);
  int count = static_cast<int>(Result32(Command(29, {e})));
  g_seen = std::to_string(count) + ":";
  g_seen += std::to_string(Result32(Command(30, {e, Int(0)}))) + ",";
  g_seen += std::to_string(Result32(Command(23, {e, Int(0)}))) + ",";
  int64_t bits = Result64(Command(24, {e, Int(1)}));
  double d;
  std::memcpy(&d, &bits, 8);
  g_seen += std::to_string(d) + ",";
  g_seen += ResultText(Command(25, {e, Int(2)})) + ",";
  Bytes wide = ResultBytes(Command(26, {e, Int(2)}));
  g_seen += std::to_string(wide.size()) + ",";
  uint32_t floatBits = Result32(Command(27, {e, Int(1)}));
  float f;
  std::memcpy(&f, &floatBits, 4);
  g_seen += std::to_string(f) + ",";
  g_seen += std::to_string(static_cast<int32_t>(Result32(Command(28, {e, Int(3)})))) + ",";
  // Hands the third argument back as a script value, so that the caller can see it passed through
  // unchanged.
  return Result64(Command(22, {e, Int(2)}));
}

TEST_F(ScriptValues, ArgumentsOfTheCurrentCall) {
  Command(1, {Text("describe"), Subroutine(reinterpret_cast<void*>(&DescribeArguments)), Int(4)});
  jsValue echoed = Eval("describe(true, 2.5, '中文', -3)");
  // In order: four arguments, 2 from command 30 and 1 from command 23 for true, 2.5 as a double
  // with the six decimals of to_string, the text, 6 bytes for two wide characters and a
  // terminator, 2.5 as a float, and -3.
  EXPECT_EQ(g_seen, "4:2,1,2.500000,中文,6,2.500000,-3,");
  EXPECT_EQ(js::ToText(es, echoed), "中文");
}

}  // namespace
