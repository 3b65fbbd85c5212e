/*
 * Drives HostLink against a host that runs in this process and logs what it receives, checking the
 * notice layout, the codes sent and where output text ends up. The fixture resets that shared host
 * around each test and gives link_ its callback, so a test acts through link_ and then reads the
 * host's log of its own calls alone. The last two tests need no host: they look up commands by
 * number in a hand-made record and call functions through an argument list built at run time.
 */
#include "frame/host_link.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/dynamic_call.h"
#include "frame/runtime_library_probe.h"
#include "host_runtime.h"
#include "support/child_process.h"

namespace {

class HostLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_runtime::ResetHost();
    link_.HostFunction(&host_runtime::HostNotify);
  }
  // Runs after tests that never made an IDE main window too, so destroying it has to accept that
  // there is none.
  void TearDown() override {
    host_runtime::DestroyIdeMainWindow();
    host_runtime::ResetHost();
  }
  HostLink link_;
};

TEST(HostLinkWithoutHost, AnswersZeroAndCallsNothing) {
  host_runtime::ResetHost();
  // The host would answer 2 if asked, so the 0 from GetProgramType below shows that a link without
  // a callback never reaches it.
  host_runtime::SetProgramType(2);
  HostLink link;
  EXPECT_EQ(link.NotifyHost(2030, 0, 0), 0);
  EXPECT_EQ(link.GetProgramType(), 0);
  EXPECT_EQ(link.GetIdeMainWindow(), nullptr);
  EXPECT_EQ(link.FindUnitWindowObject(1, 2), 0u);
  EventRecord record(1, 2, 7, {5});
  EXPECT_EQ(link.SendUnitEvent(record), 0);
  EXPECT_EQ(link.WriteIdeOutput("text"), nullptr);
  EXPECT_TRUE(host_runtime::ReceivedCalls().empty());
  host_runtime::ResetHost();
}

// The notice is read by byte offset, because the host depends on the layout: four 32-bit words,
// twelve 16-byte slots from offset 16, then the return part from 208 to 216.
TEST_F(HostLinkTest, UnitEventNoticeCarriesSignExtendedArgumentsAndEmptySlots) {
  host_runtime::BindUnitEvent(0x10001, 0x20002, 3, [](const EventNotice&) { return 0x1234; });
  // As an int32_t the last value is -2147483648. Widening without the sign would turn it into
  // +2147483648 and -1 into 4294967295, and the 64-bit reads below would fail.
  EventRecord record(0x10001, 0x20002, 3, {7, -1, static_cast<int32_t>(0x80000000u)});
  EXPECT_EQ(link_.SendUnitEvent(record), 1);

  ASSERT_EQ(host_runtime::ReceivedNotices().size(), 1u);
  const EventNotice& notice = host_runtime::ReceivedNotices()[0];
  const auto* bytes = reinterpret_cast<const uint8_t*>(&notice);
  uint32_t word;
  std::memcpy(&word, bytes + 0, 4);
  EXPECT_EQ(word, 0x10001u);
  std::memcpy(&word, bytes + 4, 4);
  EXPECT_EQ(word, 0x20002u);
  std::memcpy(&word, bytes + 8, 4);
  EXPECT_EQ(word, 3u);
  std::memcpy(&word, bytes + 12, 4);
  EXPECT_EQ(word, 3u);
  int64_t value;
  std::memcpy(&value, bytes + 16, 8);
  EXPECT_EQ(value, 7);
  std::memcpy(&value, bytes + 32, 8);
  EXPECT_EQ(value, -1);  // all 64 bits set
  std::memcpy(&value, bytes + 48, 8);
  EXPECT_EQ(value, -0x80000000LL);
  // 64 is 16 + 3 * 16, the first byte after the three slots in use.
  for (size_t at = 64; at < 216; ++at) EXPECT_EQ(bytes[at], 0) << "offset " << at;  // slots 3 to 11, return part
  // In each used slot the 8-byte value is followed by two words that must be zero: for slot 1 they
  // lie at offsets 40 and 44.
  for (int slot = 0; slot < 3; ++slot) {
    std::memcpy(&word, bytes + 24 + 16 * slot, 4);
    EXPECT_EQ(word, 0u);
    std::memcpy(&word, bytes + 28 + 16 * slot, 4);
    EXPECT_EQ(word, 0u);
  }

  // The return part: the address of the handler's result.
  EXPECT_EQ(record.returnPart[0], 0u);
  // Stops the test here when no address came back, before HandlerResult is asked for the value
  // behind it.
  ASSERT_NE(record.returnPart[1], 0u);
  EXPECT_EQ(record.HandlerResult(), 0x1234);
  ASSERT_EQ(host_runtime::ReceivedCalls().size(), 1u);
  EXPECT_EQ(host_runtime::ReceivedCalls()[0].code, 2031);
  EXPECT_EQ(host_runtime::ReceivedCalls()[0].p2, 0);
}

// With no handler bound the host still receives both notices, so only the result 0 and the empty
// return part tell the sender that nobody answered.
TEST_F(HostLinkTest, UnitEventWithoutHandlerLeavesTheReturnPartEmpty) {
  EventRecord record(1, 2, 7, {});
  EXPECT_EQ(link_.SendUnitEventValues(1, 2, 7), 0);
  EXPECT_EQ(link_.SendUnitEvent(record), 0);
  EXPECT_EQ(record.returnPart[0], 0u);
  EXPECT_EQ(record.returnPart[1], 0u);
  ASSERT_EQ(host_runtime::ReceivedNotices().size(), 2u);
  EXPECT_EQ(host_runtime::ReceivedNotices()[0].eventIndex, 7);
  EXPECT_EQ(host_runtime::ReceivedNotices()[0].argumentCount, 0);
}

// The unit's two ids go out first with 2000, then the third argument goes out alone with 1009 and
// with 1008. The log keeps arrival order, so a swap would fail.
TEST_F(HostLinkTest, UnitTeardownSendsThreeCodesInOrder) {
  link_.NotifyUnitDestroyed(4, 5, 0xABC0);
  const auto& calls = host_runtime::ReceivedCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].code, 2000);
  EXPECT_EQ(calls[0].p1, 4);
  EXPECT_EQ(calls[0].p2, 5);
  EXPECT_EQ(calls[1].code, 1009);
  EXPECT_EQ(calls[1].p1, 0xABC0);
  EXPECT_EQ(calls[2].code, 1008);
  EXPECT_EQ(calls[2].p1, 0xABC0);
}

TEST_F(HostLinkTest, WindowObjectsGiveTheirWindowHandle) {
  // A real window is needed, since the host answers 0 for a handle that is not a window.
  HWND window = CreateWindowExA(0, "Static", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const HostObject object = link_.GetWindowObject(window);
  ASSERT_NE(object, 0u);
  EXPECT_EQ(WindowOfHostObject(object), window);
  EXPECT_EQ(link_.FindUnitWindowObject(8, 9), 0u);
  host_runtime::RegisterUnitObject(8, 9, reinterpret_cast<host_runtime::HostWindowObject*>(object));
  EXPECT_EQ(link_.FindUnitWindowObject(8, 9), object);
  EXPECT_EQ(WindowOfHostObject(0), nullptr);
  DestroyWindow(window);
}

TEST_F(HostLinkTest, IdeOutputIsAppendedToThePaneWhenThereIsOne) {
  EXPECT_EQ(link_.WriteIdeOutput("lost"), nullptr);  // no IDE main window yet

  host_runtime::CreateIdeMainWindow();
  // Both copies carry the host callback of link_, and what they write is joined in the one pane in
  // the order of writing.
  HostLink writer = link_;
  ASSERT_NE(writer.WriteIdeOutput("\r\n第一行"), nullptr);
  HostLink second = link_;
  second.WriteIdeOutput("\r\nsecond", 1);
  EXPECT_EQ(host_runtime::IdeOutputText(), "\r\n第一行\r\nsecond");
}

// In mode 2 the text goes to the loaded core library and not to the pane. The result is null
// whether or not the text arrived, so delivery is checked through the library's own
// fakeCore_LastText.
TEST_F(HostLinkTest, ModeTwoOutputGoesToCommand198OfTheCoreLibrary) {
  host_runtime::SetProgramType(2);
  EXPECT_EQ(link_.WriteIdeOutput("unheard"), nullptr);  // no core library loaded

  const std::string core = test_support::ThisExecutableDirectory() + "\\frame_fakes\\core\\corelib.dll";
  HMODULE module = LoadLibraryA(core.c_str());
  ASSERT_NE(module, nullptr);
  using LastText = const char*(__cdecl*)();
  const auto lastText = reinterpret_cast<LastText>(reinterpret_cast<void*>(GetProcAddress(module, "fakeCore_LastText")));
  HostLink writer = link_;
  EXPECT_EQ(writer.WriteIdeOutput("第198号"), nullptr);
  EXPECT_STREQ(lastText(), "第198号");
  EXPECT_EQ(host_runtime::IdeOutputText(), "");
  // lastText and the string it returns live in this module, so neither may be used after it is
  // freed.
  FreeLibrary(module);
}

TEST(RuntimeLibraryProbe, CommandNumbersCountFromOne) {
  const void* entries[200] = {};
  entries[197] = reinterpret_cast<const void*>(0x1980);
  // The neighbouring entry has a different value, so a lookup that used 198 as a plain index would
  // return 0x1990. These addresses are only compared, never called.
  entries[198] = reinterpret_cast<const void*>(0x1990);
  LibraryInfo info = {};
  info.commandCount = 200;
  info.commandEntries = entries;
  EXPECT_EQ(runtime_library_probe::GetRuntimeCommandAddress(&info, 198), reinterpret_cast<const void*>(0x1980));
  info.commandCount = 197;  // a smaller library has no command 198
  EXPECT_EQ(runtime_library_probe::GetRuntimeCommandAddress(&info, 198), nullptr);
  EXPECT_EQ(runtime_library_probe::GetRuntimeCommandAddress(&info, 0), nullptr);
  EXPECT_EQ(runtime_library_probe::GetRuntimeCommandAddress(nullptr, 198), nullptr);
  EXPECT_EQ(runtime_library_probe::GetRuntimeCommand(nullptr, 198), nullptr);
}

// Removes its own 12 bytes of arguments, while Weigh5 leaves them to the caller. The order shows
// in the result: 100 - 30 - 4 is 66.
int32_t __stdcall Subtract3(int32_t a, int32_t b, int32_t c) { return a - b - c; }
// Gives each argument its own decimal digit, so 1 to 5 in order make 54321 and a swapped pair
// shows up at once.
int32_t __cdecl Weigh5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) { return a + 10 * b + 100 * c + 1000 * d + 10000 * e; }

TEST(DynamicCall, PassesArgumentsInOrderToEitherConvention) {
  DynamicCall call;
  // Without this the first call would empty the list and the repeats would have no arguments.
  call.KeepCallArguments(true);
  for (uint32_t value : {100u, 30u, 4u}) call.AddCallArgument(value);
  // Repeated calls also show that the stack is left as it was found.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call.InvokeFunction(reinterpret_cast<const void*>(&Subtract3)), 66u);

  DynamicCall once;
  for (uint32_t value : {1u, 2u, 3u, 4u, 5u}) once.AddCallArgument(value);
  EXPECT_EQ(once.InvokeFunction(reinterpret_cast<const void*>(&Weigh5)), 54321u);
  for (uint32_t value : {100u, 30u, 4u}) once.AddCallArgument(value);  // the list was emptied
  // Had 1 to 5 stayed at the front of the list, Subtract3 would work on 1, 2 and 3 and give -4.
  EXPECT_EQ(once.InvokeFunction(reinterpret_cast<const void*>(&Subtract3)), 66u);
}

}  // namespace
