// Page commands on a real box: editing, edit mode, frames, script and the page
// taken out as source, web archive and picture.
#include <cstring>
#include <vector>

#include "member_box.h"
#include "support/child_process.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

class PageCommandTest : public MemberTest {
 protected:
  // The box's main frame as a command argument.
  ArgumentValue MainFrame(const Box& box) { return IntValue(static_cast<int32_t>(Value32(CallMember(box, 165)))); }
};

TEST_F(PageCommandTest, CommandsReachTheirEngineFunctionWithTheirConversion) {
  Box box = CreateBox();
  ArgumentValue frame = MainFrame(box);
  ExpectEngineCalls(box, {
      {117, {}, "wkeEditorUndo({v})"},
      {118, {}, "wkeEditorCopy({v})"},
      {119, {}, "wkeEditorCut({v})"},
      {120, {}, "wkeEditorUnSelect({v})"},
      {121, {}, "wkeEditorSelectAll({v})"},
      {122, {}, "wkeEditorDelete({v})"},
      {123, {}, "wkeEditorPaste({v})"},
      {124, {}, "wkeEditorRedo({v})"},
      {207, {BoolValue(true)}, "wkeSetEditable({v}, 1)"},
      {207, {BoolValue(false)}, "wkeSetEditable({v}, 0)"},
      {125, {frame, TextValue("p{content:'页'}")}, u8"wkeInsertCSSByFrame({v}, p{content:'页'})"},
      {187, {TextValue("'页'")}, u8"wkeRunJSW({v}, '页')"},
      {187, {TextValue("")}, "wkeRunJSW({v}, )"},
      {188, {TextValue(u8"'页'")}, u8"wkeRunJS({v}, '页')"},
      {189, {WideValue(L"'页'")}, u8"wkeRunJSW({v}, '页')"},
      {190, {frame, TextValue("'页'"), BoolValue(true)}, u8"wkeRunJsByFrame({v}, '页', 1)"},
      {191, {frame, TextValue(u8"'页'"), BoolValue(false)}, u8"wkeRunJsByFrame({v}, '页', 0)"},
  });
}

TEST_F(PageCommandTest, ScriptCommandsGiveTheEnginesValueBitForBit) {
  Box box = CreateBox();
  jsExecState exec = wkeGlobalExec(box.view());
  ArgumentValue frame = MainFrame(box);
  struct {
    int command;
    std::vector<ArgumentValue> arguments;
  } cases[] = {
      {187, {TextValue("6*7")}},
      {188, {TextValue("6*7")}},
      {189, {WideValue(L"6*7")}},
      {190, {frame, TextValue("6*7"), BoolValue(true)}},
      {191, {frame, TextValue("6*7"), BoolValue(false)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(jsToInt(exec, ResultInt64(CallMember(box, c.command, c.arguments))), 42);
  }
}

TEST_F(PageCommandTest, FramesAndExecutionStatesAreTheEngines) {
  Box box = CreateBox();
  standin_set_junk_bools(1);  // bools must come back as exactly 1 or 0
  ArgumentValue frame = MainFrame(box);
  uint32_t exec = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(wkeGlobalExec(box.view())));
  ASSERT_NE(Value32(frame), 0u);
  ASSERT_NE(exec, 0u);

  EXPECT_EQ(Value32(CallMember(box, 178, {frame})), 1u);
  EXPECT_EQ(Value32(CallMember(box, 178, {IntValue(0)})), 0u);
  EXPECT_EQ(Value32(CallMember(box, 172, {frame})), 0u);
  EXPECT_EQ(Value32(CallMember(box, 172, {PointerValue(standin_remote_frame(box.view()))})), 1u);
  EXPECT_EQ(Value32(CallMember(box, 177)), 0u);
  standin_set_user_gesture(box.view(), 1);
  EXPECT_EQ(Value32(CallMember(box, 177)), 1u);
  EXPECT_EQ(Value32(CallMember(box, 166)), exec);
  EXPECT_EQ(Value32(CallMember(box, 164, {frame})), exec);
  EXPECT_EQ(Value32(CallMember(box, 164, {IntValue(0)})), 0u);

  // The engine writes the context at the program's address.
  uint32_t context = 0;
  CallMember(box, 150, {frame, PointerValue(&context)});
  EXPECT_EQ(context, exec);
}

TEST_F(PageCommandTest, SourceAndArchiveComeUnchangedOrInGbkAsTheirFormSays) {
  Box box = CreateBox();
  const char* base = "http://127.0.0.1:1/page/";
  CallMember(box, 195, {TextValue(u8"<html><body>页面</body></html>"), TextValue(base)});
  PumpUntilIdle();

  std::string source = TakeText(CallMember(box, 163));
  std::string archive = TakeText(CallMember(box, 185));
  std::string archiveUtf8 = TakeText(CallMember(box, 186));
  EXPECT_NE(source.find(u8"<body>页面</body>"), std::string::npos) << source;
  EXPECT_NE(archiveUtf8.find(u8"<body>页面</body>"), std::string::npos) << archiveUtf8;
  EXPECT_NE(archive.find("<body>页面</body>"), std::string::npos) << archive;  // GBK
  EXPECT_NE(archive.find(std::string("Content-Location: ") + base), std::string::npos) << archive;
  EXPECT_EQ(TakeText(CallMember(box, 152, {MainFrame(box)})), base);
}

TEST_F(PageCommandTest, PageWithoutDocumentGivesEmptyTexts) {
  Box box = CreateBox();
  for (int command : {163, 185, 186}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(TakeText(CallMember(box, command)), "");
  }
  EXPECT_EQ(TakeText(CallMember(box, 152, {MainFrame(box)})), "");
}

TEST_F(PageCommandTest, ScreenshotIsABmpFileOfTheContentSize) {
  Box box = CreateBox();
  CallMember(box, 193, {TextValue("<html><body>picture</body></html>")});
  PumpUntilIdle();
  standin_set_content_size(box.view(), 64, 32);

  std::string file = TakeBytes(CallMember(box, 130));
  ASSERT_EQ(file.size(), 54u + 64 * 32 * 4);
  EXPECT_EQ(file.substr(0, 2), "BM");
  uint32_t fileSize;
  int32_t width, height;
  std::memcpy(&fileSize, &file[2], 4);
  std::memcpy(&width, &file[18], 4);
  std::memcpy(&height, &file[22], 4);
  EXPECT_EQ(fileSize, file.size());
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, -32);
}

// The bytes of a page picture of side x side pixels, header and byte-set header included.
size_t PictureBlockBytes(int side) { return static_cast<size_t>(side) * side * 4 + 54 + 8; }

// How many blocks of `bytes` the process can hold at once, counted up to `most`.
int BlocksThatFit(size_t bytes, int most) {
  std::vector<void*> held;
  while (static_cast<int>(held.size()) < most) {
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!block) break;
    held.push_back(block);
  }
  for (void* block : held) HeapFree(GetProcessHeap(), 0, block);
  return static_cast<int>(held.size());
}

// The side of the largest square page whose picture the process can hold `copies` times at once.
int LargestSquareHeld(int copies) {
  int low = 0, high = 23170;  // a byte set holds no larger picture
  while (low < high) {
    int side = (low + high + 1) / 2;
    if (BlocksThatFit(PictureBlockBytes(side), copies) == copies) low = side;
    else high = side - 1;
  }
  return low;
}

// A picture result read where it lies and freed: a copy of a picture of half a
// gigabyte would not fit beside it.
struct PictureSeen {
  int32_t length = -1;  // -1: no block
  uint32_t fileSize = 0;
  int32_t width = 0, height = 0;
  uint8_t firstAlpha = 0, lastAlpha = 0;  // the stand-in engine paints opaque pixels
};

PictureSeen TakePicture(const ArgumentValue& result) {
  PictureSeen seen;
  uint8_t* block;
  std::memcpy(&block, result.value, sizeof block);
  if (!block) return seen;
  std::memcpy(&seen.length, block + 4, 4);
  if (seen.length >= 54) {
    const uint8_t* file = block + 8;
    std::memcpy(&seen.fileSize, file + 2, 4);
    std::memcpy(&seen.width, file + 18, 4);
    std::memcpy(&seen.height, file + 22, 4);
    if (seen.length > 54) {
      seen.firstAlpha = file[54 + 3];
      seen.lastAlpha = file[seen.length - 1];
    }
  }
  HeapFree(GetProcessHeap(), 0, block);
  return seen;
}

// Watched from a child process, which an engine without room for its surface ends.
// The sizes lie a little inside and outside what this process can hold: the
// picture needs room for itself and, while the page is drawn, for the engine's
// surface of the same size.
TEST_F(PageCommandTest, DISABLED_ScreenshotsNearTheMemoryLimitScenario) {
  Box box = CreateBox(std::nullopt, 400, 300);
  CallMember(box, 193, {TextValue("<html><body>a long page</body></html>")});
  PumpUntilIdle();
  const int beyondAll = LargestSquareHeld(1) + 8;
  const int sides[] = {LargestSquareHeld(3) - 8, LargestSquareHeld(2) - 8, LargestSquareHeld(1) - 8, beyondAll};
  for (int side : sides) {
    const int held = BlocksThatFit(PictureBlockBytes(side), 3);
    SCOPED_TRACE("a page of " + std::to_string(side) + " x " + std::to_string(side) + " pixels, whose picture " +
                 "this process holds " + std::to_string(held) + " times");
    standin_set_content_size(box.view(), side, side);
    PictureSeen picture = TakePicture(CallMember(box, 130));
    if (held >= 2) {
      const int64_t image = static_cast<int64_t>(side) * side * 4;
      ASSERT_EQ(picture.length, 54 + image);
      EXPECT_EQ(picture.fileSize, static_cast<uint32_t>(54 + image));
      EXPECT_EQ(picture.width, side);
      EXPECT_EQ(picture.height, -side);
      EXPECT_EQ(picture.firstAlpha, 0xFF);
      EXPECT_EQ(picture.lastAlpha, 0xFF);
    } else {
      EXPECT_EQ(picture.length, 0);
    }
    EXPECT_EQ(wkeGetWidth(box.view()), 400);
    EXPECT_EQ(wkeGetHeight(box.view()), 300);
  }
  standin_set_content_size(box.view(), 8, 4);
  EXPECT_EQ(TakeBytes(CallMember(box, 130)).size(), 54u + 8 * 4 * 4);
}

TEST(PageScreenshot, NearTheMemoryLimitIsAPictureOrEmptyAndTheProgramGoesOn) {
  test_support::ChildOptions options =
      test_support::ScenarioOfThisExecutable("PageCommandTest.DISABLED_ScreenshotsNearTheMemoryLimitScenario");
  options.timeoutMs = 60000;
  test_support::ChildResult outcome = test_support::RunChild(options);
  ASSERT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.timedOut) << "waited 60 s for the screenshots near the memory limit";
  EXPECT_TRUE(outcome.boxes.empty()) << outcome.boxes.front().text;
  EXPECT_EQ(outcome.exitCode, 0u) << "the scenario's own checks failed, or the process was ended";
}

}  // namespace
