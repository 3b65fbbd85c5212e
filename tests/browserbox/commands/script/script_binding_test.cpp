// Commands 1-3, 10 and 11: program subroutines answering script through the
// library's dispatcher and object callbacks, in the stand-in engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "browserbox/commands/script_objects.h"
#include "browserbox/convention/callback_thunk.h"
#include "heap_scan.h"
#include "script_call.h"
#include "standin_probe.h"
#include "support/child_process.h"
#include "test_view.h"

namespace {

using namespace call;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Binds small program subroutines to script names, objects and functions through the numbered
// commands, then evaluates script and checks what comes back. The subroutines take no context
// argument, so what they saw travels to the tests through globals, which makes the order of
// resetting, collecting and evaluating matter. Other tests read the block behind an object or
// function directly, call its forwarders with the wrong kind of value, or scan the heap to learn
// when a block was freed. The first-use race needs a fresh process, so one test starts another as
// a child.
constexpr int kBindFunction = 1, kBindGetter = 2, kBindSetter = 3, kObject = 10, kFunction = 11, kGetData = 35;

// ---- Program subroutines: they remove their own arguments, as the host's do.
jsValue __stdcall Twice(jsExecState es) { return js::Int(2 * js::ArgInt(es, 0)); }
jsValue __stdcall PlusOne(jsExecState es) { return js::Int(js::ArgInt(es, 0) + 1); }
jsValue __stdcall Seven(jsExecState) { return js::Int(7); }
// SetUp does not reset this, so a test must clear it before the assignment it checks.
int g_setterValue;
// The assigned value arrives as argument 0 of the exec state: "answer = 5" leaves 5 in
// g_setterValue.
jsValue __stdcall RememberSet(jsExecState es) {
  g_setterValue = js::ArgInt(es, 0);
  return js::Undefined();
}

std::vector<std::string> g_reads;
std::vector<std::pair<std::string, int>> g_writes;
int g_releases;
// What ReadProperty answers for "method". SetUp leaves it alone, so a test must assign it before
// its script reads that property.
jsValue g_method;

// Answers the length of the name in bytes, so the number also shows the encoding that arrived: two
// Chinese characters give 4 in GBK but would give 6 in UTF-8.
jsValue __stdcall ReadProperty(jsExecState, const char* name) {
  g_reads.push_back(name);
  if (std::strcmp(name, "method") == 0) return g_method;
  return js::Int(static_cast<int>(std::strlen(name)));
}
int32_t __stdcall WriteProperty(jsExecState es, const char* name, jsValue value) {
  g_writes.emplace_back(name, js::ToInt(es, value));
  return 0x100;  // any non-zero word means handled
}
void __stdcall Release() { ++g_releases; }
// Packs the sum and the count into one number, so that an error in either shows: (4, 5) gives 9 *
// 10 + 2 = 92. The count is the word the forwarder passes, while the arguments themselves are read
// from the exec state.
jsValue __stdcall SumTimesTenPlusCount(jsExecState es, int32_t count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += js::ArgInt(es, i);
  return js::Int(sum * 10 + count);
}

// Gives each test its own view and exec state, with the recording globals emptied. The helpers
// return raw script values, which nothing keeps alive across a collection unless the test stores
// them in a script global.
class ScriptBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_reset();
    js::CollectGarbage();  // what earlier tests' views left behind
    // Cleared after the collection, not before: finalizing an object left by an earlier test can
    // run Release and raise g_releases.
    g_reads.clear();
    g_writes.clear();
    g_releases = 0;
    es = view.GlobalExec();
  }

  // A null subroutine is allowed in any of the three places; the object then has no program answer
  // for that event.
  jsValue MakeObject(const void* read, const void* write, const void* release) {
    return Result64(Command(kObject, {js::Es(es), Subroutine(read), Subroutine(write), Subroutine(release)}));
  }
  jsValue MakeFunction(const void* call) { return Result64(Command(kFunction, {js::Es(es), Subroutine(call)})); }
  // The low 32 bits of command 35's result are the block's address. The block belongs to the
  // object or function, so the pointer dangles once a collection has finalized it.
  const JsObjectBlock* BlockOf(jsValue v) {
    return reinterpret_cast<const JsObjectBlock*>(Result32(Command(kGetData, {js::Es(es), Int64(v)})));
  }

  TestView view;
  // Null until SetUp takes it from the view; the helpers above pass it to the commands.
  jsExecState es = nullptr;
};

TEST_F(ScriptBinding, EachBoundFunctionCallsItsOwnSubroutine) {
  Command(kBindFunction, {Text("twice"), Subroutine(reinterpret_cast<void*>(&Twice)), Int(1)});
  Command(kBindFunction, {Text("plusOne"), Subroutine(reinterpret_cast<void*>(&PlusOne)), Int(1)});
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "twice(21)")), 42);
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "plusOne(41)")), 42);
  // Nesting shows that the two bindings stay apart within one evaluation: plusOne(1) is 2 and
  // twice(2) is 4, whereas the swapped order would give 3.
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "twice(plusOne(1))")), 4);
}

// The name is still registered, so the script call succeeds and yields undefined instead of
// jumping to address 0.
TEST_F(ScriptBinding, ABindingWithoutSubroutineAnswersUndefined) {
  Command(kBindFunction, {Text("nothing"), Subroutine(nullptr), Int(0)});
  EXPECT_TRUE(js::IsUndefined(js::Eval(es, "nothing(1)")));
}

TEST_F(ScriptBinding, GetterAndSetterReachTheirSubroutines) {
  Command(kBindGetter, {Text("answer"), Subroutine(reinterpret_cast<void*>(&Seven))});
  Command(kBindSetter, {Text("answer"), Subroutine(reinterpret_cast<void*>(&RememberSet))});
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "answer")), 7);
  // Another test may have left 5 here, which would hide a setter that was not called.
  g_setterValue = 0;
  js::Eval(es, "answer = 5");
  EXPECT_EQ(g_setterValue, 5);
}

TEST_F(ScriptBinding, NamesReachTheEngineAsUtf8) {
  Command(kBindFunction, {Text("中文名"), Subroutine(nullptr), Int(2)});
  Command(kBindGetter, {Text(nullptr), Subroutine(nullptr)});
  Command(kBindSetter, {Text("ascii"), Subroutine(nullptr)});
  std::string log = standin_log();
  // The name was given as GBK text; the u8 literal holds the UTF-8 bytes expected after
  // conversion.
  EXPECT_THAT(log, HasSubstr(u8"wkeJsBindFunction(中文名, 2)"));
  EXPECT_THAT(log, HasSubstr("wkeJsBindGetter()")) << "an empty name is an empty string (a null one fails the test)";
  EXPECT_THAT(log, HasSubstr("wkeJsBindSetter(ascii)"));
}

TEST_F(ScriptBinding, ChineseNamesWorkInScript) {
  Command(kBindFunction, {Text("中"), Subroutine(reinterpret_cast<void*>(&Twice)), Int(1)});
  Command(kBindFunction, {Text("ascii"), Subroutine(reinterpret_cast<void*>(&Twice)), Int(1)});
  // The expression is GBK text too, so the lookup succeeds only if the bound name and the script
  // source are converted alike. The ascii binding is the control.
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "中(21)")), 42);
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "ascii(21)")), 42);

  Command(kBindGetter, {Text("答案"), Subroutine(reinterpret_cast<void*>(&Seven))});
  Command(kBindSetter, {Text("答案"), Subroutine(reinterpret_cast<void*>(&RememberSet))});
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "答案")), 7);
  g_setterValue = 0;
  js::Eval(es, "答案 = 5");
  EXPECT_EQ(g_setterValue, 5);

  // The program's subroutines read the engine's UTF-8 property names as GBK.
  js::SetGlobal(es, "host", MakeObject(reinterpret_cast<void*>(&ReadProperty),
                                       reinterpret_cast<void*>(&WriteProperty), nullptr));
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "host.名字")), 4) << "two GBK characters";
  js::Eval(es, "host.名 = 9");
  // A single entry: the assignment to the other property must not cause a read.
  EXPECT_THAT(g_reads, ElementsAre("名字"));
  EXPECT_THAT(g_writes, ElementsAre(Pair("名", 9)));
}

TEST_F(ScriptBinding, ObjectPropertiesAreAnsweredByTheProgram) {
  jsValue object = MakeObject(reinterpret_cast<void*>(&ReadProperty), reinterpret_cast<void*>(&WriteProperty),
                              reinterpret_cast<void*>(&Release));
  js::SetGlobal(es, "host", object);
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "host.abc")), 3);
  js::Eval(es, "host.x = 9");
  EXPECT_THAT(g_reads, ElementsAre("abc"));
  EXPECT_THAT(g_writes, ElementsAre(Pair("x", 9)));

  // A read that answers a function made by command 11 gives the object a method.
  g_method = MakeFunction(reinterpret_cast<void*>(&SumTimesTenPlusCount));
  // Script first reads "method" through ReadProperty, then calls the function value it got: 4 + 5
  // = 9, and 9 * 10 + 2 = 92.
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "host.method(4, 5)")), 92);
}

// The whole 128 bytes of a block: while the heap holds them in a used block, the
// block was not freed.
struct BlockBytes {
  uint8_t bytes[sizeof(JsObjectBlock)];
  // Copy the block while its object is alive. Keep the copy in a local variable: one stored on the
  // process heap would be found by the scan itself.
  explicit BlockBytes(const JsObjectBlock* block) { std::memcpy(bytes, block, sizeof bytes); }
  // Matches contents, not an address, so blocks watched together must differ in at least one word.
  bool StillHeld() const { return HeapHolds(bytes, sizeof bytes, HeapBlocks::kInUse); }
};

TEST_F(ScriptBinding, ReleaseRunsOnceWhenTheEngineFinalizesTheObject) {
  jsValue kept = MakeObject(nullptr, nullptr, reinterpret_cast<void*>(&Release));
  js::SetGlobal(es, "kept", kept);
  BlockBytes keptBlock(BlockOf(kept));
  // No release subroutine: only freed. Each block with a word of its own.
  BlockBytes other(BlockOf(MakeObject(nullptr, reinterpret_cast<void*>(&WriteProperty), nullptr)));
  // Release serves here only as a distinct address in the call word. It must not run when the
  // function is finalized, which the count of 0 below confirms.
  BlockBytes function(BlockOf(MakeFunction(reinterpret_cast<void*>(&Release))));
  // Without this check, a scan that finds nothing at all would satisfy the EXPECT_FALSE lines
  // below.
  ASSERT_TRUE(keptBlock.StillHeld() && other.StillHeld() && function.StillHeld()) << "the scan must see them";
  js::CollectGarbage();
  EXPECT_EQ(g_releases, 0) << "a global still holds the object";
  EXPECT_TRUE(keptBlock.StillHeld());
  // No global refers to this object or to the function, so the first collection already finalizes
  // both.
  EXPECT_FALSE(other.StillHeld());
  EXPECT_FALSE(function.StillHeld());
  // Drops the last reference, so the next collection may finalize the object.
  js::SetGlobal(es, "kept", js::Undefined());
  js::CollectGarbage();
  EXPECT_EQ(g_releases, 1);
  EXPECT_FALSE(keptBlock.StillHeld());
  // A further collection must not run Release again for an object already finalized.
  js::CollectGarbage();
  EXPECT_EQ(g_releases, 1);
}

TEST_F(ScriptBinding, FunctionCallsGiveTheProgramTheArgumentCount) {
  js::SetGlobal(es, "sum", MakeFunction(reinterpret_cast<void*>(&SumTimesTenPlusCount)));
  // 1 + 2 + 3 = 6, and 6 * 10 + 3 = 63.
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "sum(1, 2, 3)")), 63);
  EXPECT_EQ(js::ToInt(es, js::Eval(es, "sum()")), 0);
  js::SetGlobal(es, "none", MakeFunction(nullptr));
  EXPECT_TRUE(js::IsUndefined(js::Eval(es, "none(1)")));
}

TEST_F(ScriptBinding, BlocksCarryTheirTypeNameCallbacksAndSubroutines) {
  auto read = reinterpret_cast<void*>(&ReadProperty), write = reinterpret_cast<void*>(&WriteProperty),
       release = reinterpret_cast<void*>(&Release), call = reinterpret_cast<void*>(&SumTimesTenPlusCount);
  // These values are held by no script global, so the test asks for no collection while it still
  // reads their blocks.
  const JsObjectBlock* object = BlockOf(MakeObject(read, write, release));
  const JsObjectBlock* other = BlockOf(MakeObject(nullptr, nullptr, nullptr));
  const JsObjectBlock* function = BlockOf(MakeFunction(call));
  ASSERT_NE(object, nullptr);
  ASSERT_NE(function, nullptr);

  // Compares the whole 100-byte field, 6 letters and 94 zeros, so junk after the terminator shows
  // as well.
  EXPECT_EQ(std::string(object->engine.typeName, sizeof object->engine.typeName),
            std::string("Object") + std::string(94, '\0'));
  EXPECT_NE(object->engine.propertyGet, nullptr);
  EXPECT_NE(object->engine.propertySet, nullptr);
  EXPECT_NE(object->engine.finalize, nullptr);
  EXPECT_EQ(object->engine.callAsFunction, nullptr);
  EXPECT_THAT(object->subroutines, ElementsAre(reinterpret_cast<uint32_t>(read), reinterpret_cast<uint32_t>(write),
                                               reinterpret_cast<uint32_t>(release)));
  // Every object shares one set of forwarders.
  EXPECT_EQ(other->engine.propertyGet, object->engine.propertyGet);
  // The shared forwarders hold although this object has no subroutines: they do not depend on the
  // program's addresses, which stay in each block.
  EXPECT_EQ(other->engine.finalize, object->engine.finalize);

  EXPECT_STREQ(function->engine.typeName, "Function");
  EXPECT_EQ(function->engine.propertyGet, nullptr);
  EXPECT_EQ(function->engine.propertySet, nullptr);
  EXPECT_NE(function->engine.callAsFunction, nullptr);
  EXPECT_NE(function->engine.finalize, nullptr);
  EXPECT_NE(function->engine.finalize, object->engine.finalize) << "a forwarder of its own";
  // A function keeps its call subroutine in the first word, the place where an object keeps its
  // read subroutine; the other two words are 0.
  EXPECT_THAT(function->subroutines, ElementsAre(reinterpret_cast<uint32_t>(call), 0u, 0u));
}

TEST_F(ScriptBinding, CallbacksRefuseObjectsOfAnotherKind) {
  jsValue object = MakeObject(nullptr, nullptr, nullptr);
  jsValue function = MakeFunction(reinterpret_cast<void*>(&SumTimesTenPlusCount));
  const JsObjectBlock* block = BlockOf(object);
  // The engine's view of the forwarders: it removes the arguments itself.
  jsValue value = js::Int(1);
  EXPECT_TRUE(js::IsUndefined(block->engine.propertyGet(es, object, "x"))) << "no read subroutine";
  EXPECT_FALSE(block->engine.propertySet(es, object, "x", value)) << "no write subroutine";

  jsValue full = MakeObject(reinterpret_cast<void*>(&ReadProperty), reinterpret_cast<void*>(&WriteProperty), nullptr);
  const JsObjectBlock* fullBlock = BlockOf(full);
  // The function's first word is its call subroutine. Without a check of the kind, the forwarder
  // could take that word for a read subroutine and run it with the wrong arguments.
  EXPECT_TRUE(js::IsUndefined(fullBlock->engine.propertyGet(es, function, "x"))) << "a function is no object";
  EXPECT_FALSE(fullBlock->engine.propertySet(es, function, "x", value));
  // The answers above could also come from a subroutine that ran; the empty records show that
  // neither did.
  EXPECT_TRUE(g_reads.empty());
  EXPECT_TRUE(g_writes.empty());
  const JsObjectBlock* functionBlock = BlockOf(function);
  jsValue none[1] = {};
  // The reverse mix-up: the first word of this object is ReadProperty, which must not be called as
  // a function's subroutine. The count is 0, and the array only supplies a valid address.
  EXPECT_TRUE(js::IsUndefined(functionBlock->engine.callAsFunction(es, full, none, 0))) << "an object is no function";
}

// The first bindings of a process make the binding commands' forwarders: threads
// that all bind for the first time at once must hand the engine one forwarder per
// command. Only a process of its own binds for the first time, and a process may
// miss the race (2 of 30 did before the fix), so the scenario runs in three.
TEST(ScriptBindingFirstUse, DISABLED_ThreadsBindingAtOnceScenario) {
  constexpr int kThreads = 16;
  const struct {
    int command;
    const char* engineFunction;
  } commands[] = {{kBindFunction, "wkeJsBindFunction"}, {kBindGetter, "wkeJsBindGetter"},
                  {kBindSetter, "wkeJsBindSetter"}};
  // Taken before any thread binds, so the difference at the end counts just the forwarders made
  // here.
  const int held = HeldCallbackThunks();
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes it. The rest is captured by
    // reference, which holds because the threads are joined before those locals go away.
    threads.emplace_back([&, t] {
      const std::string name = "bound" + std::to_string(t);
      // Built before the thread reports ready, so that the work after the gate opens is the
      // binding itself and the threads overlap more.
      ++ready;
      while (!go) std::this_thread::yield();
      for (const auto& c : commands) Command(c.command, {Text(name.c_str()), Subroutine(nullptr), Int(0)});
    });
  }
  while (ready < kThreads) std::this_thread::yield();
  // Opened only once all 16 threads are waiting, so that their first bindings collide.
  go = true;
  for (std::thread& thread : threads) thread.join();

  for (const auto& c : commands) {
    SCOPED_TRACE(c.engineFunction);
    // Thread 0's binding is the reference; the other 15 names must have been given the same
    // address.
    void* first = standin_js_binding(c.engineFunction, "bound0");
    EXPECT_NE(first, nullptr);
    for (int t = 1; t < kThreads; ++t) {
      EXPECT_EQ(standin_js_binding(c.engineFunction, ("bound" + std::to_string(t)).c_str()), first) << t;
    }
  }
  // One forwarder for each of the three commands. A spare made by a thread that lost the race and
  // then kept would raise this count even though the addresses agree.
  EXPECT_EQ(HeldCallbackThunks(), held + 3);
}

TEST(ScriptBindingFirstUse, ThreadsBindingAtOnceShareOneForwarderPerCommand) {
  for (int process = 1; process <= 3; ++process) {
    SCOPED_TRACE("process " + std::to_string(process));
    // The scenario's DISABLED_ prefix keeps it out of an ordinary run, where earlier tests would
    // already have made the forwarders; the child is started for that one test.
    test_support::ChildResult outcome = test_support::RunChild(
        test_support::ScenarioOfThisExecutable("ScriptBindingFirstUse.DISABLED_ThreadsBindingAtOnceScenario"));
    // Stops here if the child did not start, since its time-out flag and exit code would then say
    // nothing about the bindings.
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut) << "waited 20 s for the threads' bindings";
    EXPECT_EQ(outcome.exitCode, 0u) << "the scenario's own checks failed, or the process was ended";
  }
}

}  // namespace
