/*
 * Sets up what the browser box tests share and gives them helpers to create boxes, call library
 * commands and unpack results. The library, its unit interface and the parent window are static
 * and made once; host and engine state are reset before each test. CreateBox makes a unit whose id
 * CallMember then sends as the first argument. Results that carry a block must go through TakeText
 * or TakeBytes once, since these free it.
 */
#include "browser_box_fixture.h"

#include <cstring>

host_runtime::SupportLibrary BrowserBoxTest::library_;
unit_host::UnitInterface BrowserBoxTest::unitInterface_ = nullptr;
HWND BrowserBoxTest::window_ = nullptr;

// Goes from the inner window's property to the engine view and on to its handle; a box without
// that property gives null.
wkeWebView Box::view() const {
  auto* wrapper = static_cast<EngineView*>(GetPropA(inner(), kEngineViewProperty));
  return wrapper ? wrapper->GetViewHandle() : nullptr;
}

void BrowserBoxTest::SetUpTestSuite() {
  // The members are static, so a second suite using this fixture finds the library loaded and
  // keeps the same window.
  if (library_.info) return;  // one library per test program, as a host keeps it
  std::string error;
  library_ = host_runtime::LoadSupportLibrary("velmora.dll",
                                              "velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\r"
                                              "velmora浏览框支持库",
                                              &error);
  // A failed assertion leaves this function at once, so the interface and the window stay null and
  // SetUp's checks report it.
  ASSERT_NE(library_.info, nullptr) << error;
  unitInterface_ = unit_host::FindUnitInterface(library_, 1);
  window_ = CreateWindowExA(0, "Static", "browser box tests", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Left empty on purpose of reuse: library and window stay for a later suite in the same process.
void BrowserBoxTest::TearDownTestSuite() {}

void BrowserBoxTest::SetUp() {
  ASSERT_NE(library_.info, nullptr);
  ASSERT_NE(unitInterface_, nullptr);
  host_runtime::ResetHost();
  host_runtime::SetProgramType(2);
  standin_reset();
}

void BrowserBoxTest::TearDown() {
  // Boxes left by a test go with their windows.
  while (HWND child = GetWindow(window_, GW_CHILD)) DestroyWindow(child);
  // Lets the engine finish what the destroyed boxes had started, so it does not run into the next
  // test.
  PumpUntilIdle();
  host_runtime::DestroyIdeMainWindow();
}

Box BrowserBoxTest::CreateBox(const std::optional<std::string>& saved, int width, int height) {
  Box box;
  // Ids start at 1 again in each test, because the framework makes a new fixture object per test.
  box.unitId = nextUnitId_++;
  // The members not listed keep their defaults: visible, no design window, not in design mode.
  unit_host::UnitPlace place{window_, kFormId, box.unitId, 10, 10, width, height};
  box.object = unit_host::CreateUnit(unitInterface_, place, saved);
  return box;
}

ArgumentValue BrowserBoxTest::CallMember(uint32_t formId, uint32_t unitId, int index,
                                         std::vector<ArgumentValue> more, uint32_t resultType) {
  // The box comes first, so more[0] arrives as the command's second argument.
  std::vector<ArgumentValue> args = {host_runtime::UnitValue(formId, unitId)};
  args.insert(args.end(), more.begin(), more.end());
  ArgumentValue result = {};
  EXPECT_TRUE(host_runtime::CallCommand(library_, index, args, result, resultType)) << index;
  return result;
}

ArgumentValue BrowserBoxTest::CallMember(const Box& box, int index, std::vector<ArgumentValue> more,
                                         uint32_t resultType) {
  return CallMember(kFormId, box.unitId, index, std::move(more), resultType);
}

void PumpUntilIdle() {
  // A timeout marks the test as failed but does not stop it; the checks after it still run.
  EXPECT_TRUE(standin_pump_until_idle(10000)) << "waited 10 s for the engine's loads, tasks and fetches to end";
}

namespace {

void* BlockOf(const ArgumentValue& result) {
  void* block;
  std::memcpy(&block, result.value, sizeof block);
  return block;
}

}  // namespace

uint32_t Value32(const ArgumentValue& result) {
  uint32_t value;
  std::memcpy(&value, result.value, sizeof value);
  return value;
}

std::string TakeText(const ArgumentValue& result) {
  auto* text = static_cast<char*>(BlockOf(result));
  // The marker keeps a missing block apart from an empty text, which gives "".
  if (!text) return "<null>";
  std::string copy = text;
  HeapFree(GetProcessHeap(), 0, text);
  return copy;
}

std::string TakeBytes(const ArgumentValue& result) {
  auto* block = static_cast<uint8_t*>(BlockOf(result));
  if (!block) return "<null>";
  int32_t length;
  // The length stands at offset 4 and the data at offset 8: three bytes of data fill offsets 8 to
  // 10. Taking the length from the header keeps zero bytes in the copy.
  std::memcpy(&length, block + 4, sizeof length);
  std::string copy(reinterpret_cast<char*>(block + 8), length);
  HeapFree(GetProcessHeap(), 0, block);
  return copy;
}
