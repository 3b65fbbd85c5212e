// Script in a view: the evaluator, program functions bound by name and called from
// page script, getters and setters, exceptions, objects and functions made from a
// program's data block, and the value functions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine_test_support.h"

using namespace engine_test;
using ::testing::ElementsAre;

namespace {

// Drives the engine's script side through one view and checks results as UTF-8 text or converted
// values. A test hands script to Run, which evaluates it in the view and turns the answer into a
// string, or loads a page and pumps until its script has run. Native callbacks reach back into the
// test through the pointer given when they were bound, so the object behind that pointer must
// outlive each script that can call them. Globals persist between scripts in the same view, and
// several tests rely on that to read what an earlier run left behind.
class ScriptTest : public ::testing::Test {
 protected:
  // GoogleTest constructs the fixture before calling SetUp, so the view already exists when this
  // runs and has to stay usable after the reset.
  void SetUp() override { standin_reset(); }
  std::string Run(const wchar_t* script) {
    jsValue v = wkeRunJSW(view.get(), script);
    return Utf8(jsToStringW(es(), v));
  }
  // Fetched anew on each call, and used both to convert results and to reach the page's globals
  // from native code.
  jsExecState es() { return wkeGlobalExec(view.get()); }

  // GoogleTest builds a new fixture object for each test, so globals set by one test's scripts are
  // not carried to the next through this view.
  TestView view;
};

// Results are compared as text, so number formatting counts too: 1.5 * 4 - 1 must print as 5, not
// 5.0. Writing a[3] in a one-element array makes its length 4, a top-level return ends the script
// early, and reading the type of an undeclared name must not throw.
TEST_F(ScriptTest, EvaluatorAnswersLiteralsNamesMembersCallsAndAssignments) {
  struct Case {
    const wchar_t* script;
    const char* result;
  } cases[] = {
      {L"42", "42"},
      {L"1.5 * 4 - 1", "5"},
      {L"'a' + \"b\" + 3", "ab3"},
      {L"-7 / 2", "-3.5"},
      {L"[1, 'two', [3]].length", "3"},
      {L"({name: '\x4E2D', n: 2}).name", "\xE4\xB8\xAD"},
      {L"var o = {inner: {list: [10, 20]}}; o.inner.list[1]", "20"},
      {L"counter = 1; counter = counter + 1; counter", "2"},
      {L"var a = [1]; a[3] = 4; a.length", "4"},
      {L"document.body.style.overflow = 'hidden'; document.body.style.overflow", "hidden"},
      {L"typeof undeclaredName", "undefined"},
      {L"typeof {}", "object"},
      {L"!0", "true"},
      {L"null", "null"},
      {L"String(12) + Number('3')", "123"},
      {L"return 'early'; 'late'", "early"},
      {L"// a comment\n 'after' /* and another */", "after"},
  };
  // The cases share the fixture's view and run in table order, so a global such as counter or o is
  // still there for later rows. A new row must not depend on a name being absent if an earlier row
  // assigns it.
  for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.result) << Utf8(c.script);
}

// Adds up whatever arguments the call really had, so nativeSum(2, 40) gives 42 and nativeSum(1, 2,
// 3) gives 6.
jsValue __cdecl NativeSum(jsExecState es, void* param) {
  int sum = 0;
  for (int i = 0; i < jsArgCount(es); i++) sum += jsToInt(es, jsArg(es, i));
  // Records the argument count of this call in the vector passed at binding time, which lets the
  // test see how many calls arrived and how large each was.
  static_cast<std::vector<int>*>(param)->push_back(jsArgCount(es));
  return jsInt(sum);
}

TEST_F(ScriptTest, BoundFunctionIsCalledFromRunScriptAndFromPageScriptWithItsArguments) {
  std::vector<int> calls;
  // The count given here is 3, yet the first call passes two arguments; the log of 2 and 3 shows
  // that jsArgCount follows the call and not the binding.
  wkeJsBindFunction("nativeSum", NativeSum, &calls, 3);
  EXPECT_EQ(Run(L"var r = nativeSum(2, 40); r"), "42");
  // A var at the top level of a run script becomes a property of the global object, so native code
  // can read it by name.
  EXPECT_EQ(jsToInt(es(), jsGetGlobal(es(), "r")), 42);

  // The title comes before the script, so document.title is already set when the script runs: 6 +
  // "T" gives "6T".
  wkeLoadHTMLW(view.get(), L"<title>T</title><script>fromPage = nativeSum(1, 2, 3) + document.title</script>");
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Utf8(jsToStringW(es(), jsGetGlobal(es(), "fromPage"))), "6T");
  EXPECT_THAT(calls, ElementsAre(2, 3));
  EXPECT_EQ(jsArgCount(es()), 0) << "the call frame is gone after the call";
}

jsValue __cdecl GetSecret(jsExecState es, void* param) { return jsStringW(es, L"sesame"); }

// The written value arrives as argument 0. Assigning it to the wstring copies the text, so the
// test does not depend on how long the temporary string lasts.
jsValue __cdecl SetSecret(jsExecState es, void* param) {
  *static_cast<std::wstring*>(param) = jsToTempStringW(es, jsArg(es, 0));
  return jsUndefined();
}

// Getter and setter share one name but are bound separately, each with its own param: none for the
// getter, the string to fill for the setter.
TEST_F(ScriptTest, GetterAndSetterBindingsAnswerReadsAndWritesOfTheirName) {
  std::wstring written;
  wkeJsBindGetter("secret", GetSecret, nullptr);
  wkeJsBindSetter("secret", SetSecret, &written);
  EXPECT_EQ(Run(L"'open ' + secret"), "open sesame");
  // The right-hand side is evaluated first, so the setter receives the finished string "new 1" in
  // a single call.
  Run(L"secret = 'new ' + 1");
  EXPECT_EQ(written, L"new 1");
}

jsValue __cdecl ThrowFromNative(jsExecState es, void*) { return jsThrowException(es, "native \xE5\xA4\xB1\xE8\xB4\xA5"); }

TEST_F(ScriptTest, ThrowEndsTheScriptAndBecomesTheLastException) {
  wkeJsBindFunction("failNow", ThrowFromNative, nullptr, 0);
  // The first assignment takes effect and the one after the throw never runs, so reached stays 1
  // and the run itself answers undefined.
  jsValue v = wkeRunJSW(view.get(), L"reached = 1; throw 'bad thing'; reached = 2");
  EXPECT_TRUE(jsIsUndefined(v));
  EXPECT_EQ(jsToInt(es(), jsGetGlobal(es(), "reached")), 1);
  jsExceptionInfo* info = jsGetLastErrorIfException(es());
  // A fatal check, because the next line reads through the pointer.
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->message, "bad thing");

  wkeRunJSW(view.get(), L"1");
  EXPECT_EQ(jsGetLastErrorIfException(es()), nullptr) << "a run that ends normally clears it";

  // An exception raised in native code also ends the calling script: reached keeps the 1 from the
  // first run instead of becoming 3.
  wkeRunJSW(view.get(), L"failNow(); reached = 3");
  ASSERT_NE(jsGetLastErrorIfException(es()), nullptr);
  // The native message comes back with "Error: " in front and its UTF-8 bytes intact, whereas the
  // string thrown by script above is reported bare.
  EXPECT_STREQ(jsGetLastErrorIfException(es())->message, "Error: native \xE5\xA4\xB1\xE8\xB4\xA5");
  EXPECT_EQ(jsToInt(es(), jsGetGlobal(es(), "reached")), 1);

  wkeRunJSW(view.get(), L"missingFunction()");
  EXPECT_STREQ(jsGetLastErrorIfException(es())->message, "ReferenceError: missingFunction is not defined");
}

// A program's data block with a log of what the engine asked of it.
struct Block {
  // Must stay the first member: the callbacks cast the jsData pointer the engine returns straight
  // back to a Block pointer.
  jsData data;
  // Shared by both blocks and owned by the test, so entries from the object and the function land
  // in one ordered list.
  std::vector<std::string>* log;
};

// Answers the same text for whatever name is read and logs the name, so the test can tell which
// property was asked for.
jsValue __cdecl BlockGet(jsExecState es, jsValue object, const char* name) {
  auto* b = reinterpret_cast<Block*>(jsGetData(es, object));
  b->log->push_back(std::string("get ") + name);
  return jsStringW(es, L"got");
}

bool __cdecl BlockSet(jsExecState es, jsValue object, const char* name, jsValue value) {
  auto* b = reinterpret_cast<Block*>(jsGetData(es, object));
  b->log->push_back(std::string("set ") + name + "=" + std::to_string(jsToInt(es, value)));
  return true;
}

// Reads the second argument from the array and the first through the call frame, proving that both
// routes work. For callMe(7, 8) the entry is "call 2 8 7". Callers need to pass at least two
// arguments, since args[1] is read without looking at argCount.
jsValue __cdecl BlockCall(jsExecState es, jsValue object, jsValue* args, int argCount) {
  auto* b = reinterpret_cast<Block*>(jsGetData(es, object));
  b->log->push_back("call " + std::to_string(argCount) + " " + std::to_string(jsToInt(es, args[1])) + " " +
                    std::to_string(jsToInt(es, jsArg(es, 0))));
  return jsInt(argCount);
}

// Only logs and frees nothing, because the blocks are locals of the test.
void __cdecl BlockFinalize(jsData* data) {
  reinterpret_cast<Block*>(data)->log->push_back(std::string("finalize ") + data->typeName);
}

// The engine is handed pointers into these local blocks, so both must live until their finalizers
// have run; the last part of the test brings that about.
TEST_F(ScriptTest, ObjectsAndFunctionsFromADataBlockCallItsCallbacks) {
  std::vector<std::string> log;
  Block object = {{"Object", BlockGet, BlockSet, BlockFinalize, nullptr}, &log};
  // The object fills the get and set slots and the function only the call slot; both have a
  // finalizer.
  Block function = {{"Function", nullptr, nullptr, BlockFinalize, BlockCall}, &log};
  jsSetGlobal(es(), "made", jsObject(es(), &object.data));
  jsSetGlobal(es(), "callMe", jsFunction(es(), &function.data));
  EXPECT_EQ(Run(L"made.anything"), "got");
  Run(L"made.count = 5");
  EXPECT_EQ(Run(L"callMe(7, 8)"), "2");
  // The very same address comes back, which is what the casts in the callbacks rest on.
  EXPECT_EQ(jsGetData(es(), jsGetGlobal(es(), "made")), &object.data);
  EXPECT_TRUE(jsIsFunction(jsGetGlobal(es(), "callMe")));

  jsGC();
  EXPECT_THAT(log, ElementsAre("get anything", "set count=5", "call 2 8 7")) << "both are still reachable";
  // Overwriting both globals drops the references that kept the values alive through the first
  // collection.
  Run(L"made = null; callMe = 0");
  jsGC();
  // After a further pass the log still holds one finalize entry per block, so a finalizer is not
  // run twice.
  jsGC();
  EXPECT_THAT(log, ElementsAre("get anything", "set count=5", "call 2 8 7", "finalize Object", "finalize Function"));
}

TEST_F(ScriptTest, ValueFunctionsMakeTestAndConvertValues) {
  jsExecState s = es();
  EXPECT_TRUE(jsIsValidExecState(s));
  // A made-up handle has to be turned down with an answer of false; the same goes for the made-up
  // value below.
  EXPECT_FALSE(jsIsValidExecState(reinterpret_cast<jsExecState>(0x1234)));
  EXPECT_EQ(jsGetWebView(s), view.get());
  EXPECT_EQ(jsTypeOf(jsInt(3)), JSTYPE_NUMBER);
  EXPECT_EQ(jsTypeOf(jsStringW(s, L"x")), JSTYPE_STRING);
  EXPECT_EQ(jsTypeOf(jsTrue()), JSTYPE_BOOLEAN);
  EXPECT_EQ(jsTypeOf(jsEmptyObject(s)), JSTYPE_OBJECT);
  EXPECT_EQ(jsTypeOf(jsUndefined()), JSTYPE_UNDEFINED);
  EXPECT_TRUE(jsIsNull(jsNull()));
  EXPECT_TRUE(jsIsTrue(jsBoolean(true)));
  EXPECT_TRUE(jsIsFalse(jsBoolean(false)));
  EXPECT_FALSE(jsIsJsValueValid(s, 0x0123456789ABCDEFLL));
  // 2.75 and 0.5 have exact binary forms, so comparing them for equality is sound.
  EXPECT_EQ(jsToDouble(s, jsDouble(2.75)), 2.75);
  EXPECT_EQ(jsToFloat(s, jsFloat(0.5f)), 0.5f);
  // 0.1 has no exact binary form, so this checks that the text is the short one and not a long run
  // of digits.
  EXPECT_EQ(Utf8(jsToStringW(s, jsDouble(0.1))), "0.1");

  jsValue list = jsEmptyArray(s);
  // Writing index 2 of an empty array stretches it to length 3, with nothing stored at 0 and 1.
  jsSetAt(s, list, 2, jsInt(9));
  EXPECT_TRUE(jsIsArray(list));
  EXPECT_EQ(jsGetLength(s, list), 3);
  EXPECT_EQ(jsToInt(s, jsGetAt(s, list, 2)), 9);
  jsSetLength(s, list, 1);
  EXPECT_EQ(jsGetLength(s, list), 1);

  jsValue object = jsEmptyObject(s);
  jsSet(s, object, "first", jsInt(1));
  jsSet(s, object, "second", jsInt(2));
  jsSet(s, object, "third", jsInt(3));
  // Removing the middle key shows that the remaining keys keep the order in which they were added.
  jsDeleteObjectProp(s, object, "second");
  jsKeys* keys = jsGetKeys(s, object);
  ASSERT_EQ(keys->length, 2u);
  EXPECT_STREQ(keys->keys[0], "first");
  EXPECT_STREQ(keys->keys[1], "third");

  // The zero in the middle would cut the data short if it were handled as a C string; all four
  // bytes must come back.
  const char bytes[] = {1, 2, 0, 4};
  wkeMemBuf* buffer = jsGetArrayBuffer(s, jsArrayBuffer(s, bytes, 4));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->length, 4);
  EXPECT_EQ(memcmp(buffer->data, bytes, 4), 0);
  EXPECT_EQ(jsGetArrayBuffer(s, object), nullptr);

  // Evaluating the bare name yields the String function itself as a value, which is then called
  // from native code with 5.
  jsValue join = jsEvalW(s, L"String");
  jsValue args[] = {jsInt(5)};
  EXPECT_EQ(Utf8(jsToStringW(s, jsCallGlobal(s, join, args, 1))), "5");
  EXPECT_EQ(jsToInt(s, jsEvalW(s, L"6 * 7")), 42);
  EXPECT_TRUE(jsIsObject(jsGlobalObject(s)));
}

// The four callbacks append to one list, so the test checks the order of events as well as their
// text.
TEST_F(ScriptTest, PageDialogsAndConsoleReachTheirCallbacks) {
  std::vector<std::string> seen;
  wkeOnAlertBox(view.get(), [](wkeWebView, void* p, wkeString msg) {
    static_cast<std::vector<std::string>*>(p)->push_back("alert " + Text(msg));
  }, &seen);
  wkeOnConfirmBox(view.get(), [](wkeWebView, void* p, wkeString msg) {
    static_cast<std::vector<std::string>*>(p)->push_back("confirm " + Text(msg));
    return true;
  }, &seen);
  wkeOnPromptBox(view.get(), [](wkeWebView, void* p, wkeString msg, wkeString def, wkeString result) {
    static_cast<std::vector<std::string>*>(p)->push_back("prompt " + Text(msg) + " " + Text(def));
    // The prompt's answer travels through the result string, here 6 characters long, while the
    // return value says that it was accepted.
    wkeSetStringW(result, L"answer", 6);
    return true;
  }, &seen);
  wkeOnConsole(view.get(), [](wkeWebView, void* p, wkeConsoleLevel level, wkeString message, wkeString source,
                              unsigned line, wkeString stack) {
    static_cast<std::vector<std::string>*>(p)->push_back("console " + std::to_string((int)level) + " " +
                                                        Text(message) + " " + std::to_string(line));
  }, &seen);
  // confirm returns true, which joins with the space and the prompt's answer to give "true
  // answer".
  EXPECT_EQ(Run(L"alert('hi'); confirm('sure?') + ' ' + prompt('name?', 'x')"), "true answer");
  Run(L"console.log('count', 3); console.error('oops')");
  EXPECT_THAT(seen, ElementsAre("alert hi", "confirm sure?", "prompt name? x", "console 1 count 3 0",
                                "console 3 oops 0"));

  seen.clear();
  wkeLoadHTMLW(view.get(), L"<script>throw new Error('in page')</script>");
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_THAT(seen, ElementsAre("console 3 Uncaught Error: in page 1"));
}

}  // namespace
