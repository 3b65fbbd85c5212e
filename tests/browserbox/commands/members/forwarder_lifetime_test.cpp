// Forwarders outlive every call that runs through them: a handler that destroys
// its own box, a subroutine that unregisters or replaces itself, and one that
// pumps messages meanwhile. And forwarders do not use up the address space.
#include <cstring>
#include <functional>

#include "member_box.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

constexpr size_t kAlertForwarderSize = 12 + 6 * 3;

ArgumentValue Subroutine(const void* address) { return PointerValue(address); }
const ArgumentValue kNoSubroutine = PointerValue(nullptr);

void* Forwarder(const Box& box, const char* key) { return wkeGetUserKeyValue(box.view(), key); }

// A released forwarder's bytes are int3 until its slot is used again.
bool Released(const void* forwarder) {
  MEMORY_BASIC_INFORMATION info = {};
  VirtualQuery(forwarder, &info, sizeof info);
  return info.State == MEM_FREE || *static_cast<const uint8_t*>(forwarder) == 0xCC;
}

// What the alert subroutine does from inside the call, and what it saw.
std::function<void()> g_duringAlert;
int g_firstAlerts = 0;
int g_secondAlerts = 0;

void __stdcall FirstAlert(wkeWebView, void*, wkeString) {
  ++g_firstAlerts;
  if (g_duringAlert) g_duringAlert();
}
void __stdcall SecondAlert(wkeWebView, void*, wkeString) { ++g_secondAlerts; }

// Everything the non-free part of the address space holds.
size_t AddressSpaceInUse() {
  size_t used = 0;
  MEMORY_BASIC_INFORMATION info;
  for (auto* at = static_cast<uint8_t*>(nullptr); VirtualQuery(at, &info, sizeof info) == sizeof info;
       at = static_cast<uint8_t*>(info.BaseAddress) + info.RegionSize) {
    if (info.State != MEM_FREE) used += info.RegionSize;
    if (info.RegionSize == 0) break;
  }
  return used;
}

class ForwarderLifetimeTest : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    g_duringAlert = nullptr;
    g_firstAlerts = g_secondAlerts = 0;
  }
  void TearDown() override {
    g_duringAlert = nullptr;
    host_runtime::UnbindUnitEvents();
    MemberTest::TearDown();
  }
  void Alert(const Box& box) { CallMember(box, 187, {TextValue("alert('now')")}); }
  // A release anywhere lets the library release what it had to keep.
  void AnyRelease(const Box& other) { CallMember(other, 224, {kNoSubroutine, IntValue(0)}); }
  // The first alert subroutine on `box`; its forwarder as the engine holds it.
  void* RegisterFirstAlert(const Box& box) {
    CallMember(box, 224, {Subroutine(reinterpret_cast<void*>(FirstAlert)), IntValue(0)});
    return Forwarder(box, "kvOnAlertBox");
  }
  void LoadTitledPage(const Box& box) {
    CallMember(box, 193, {TextValue("<html><head><title>t</title></head><body>b</body></html>")});
    PumpUntilIdle();
  }
};

// The unit handler of `event` destroys the box while the engine's call through
// the bridge's forwarder is still running.
struct DestroyingEvent {
  int32_t event;
  const char* key;
};

class HandlerDestroysItsBox : public ForwarderLifetimeTest, public testing::WithParamInterface<DestroyingEvent> {};

TEST_P(HandlerDestroysItsBox, ItsForwarderGoesOnlyAfterTheCallReturned) {
  Box box = CreateBox();
  Box other = CreateBox();
  void* running = Forwarder(box, GetParam().key);
  ASSERT_NE(running, nullptr);
  HWND outer = box.outer();
  int handled = 0;
  host_runtime::BindUnitEvent(kFormId, box.unitId, GetParam().event, [&](const EventNotice&) {
    ++handled;
    DestroyWindow(outer);
    return 0;
  });
  LoadTitledPage(box);
  ASSERT_EQ(handled, 1);
  EXPECT_FALSE(IsWindow(outer));

  AnyRelease(other);
  EXPECT_TRUE(Released(running));
}

INSTANTIATE_TEST_SUITE_P(Events, HandlerDestroysItsBox,
                         testing::Values(DestroyingEvent{0, "kvOnTitleChange"}, DestroyingEvent{7, "kvOnLoadingFinish"}),
                         [](const testing::TestParamInfo<DestroyingEvent>& info) {
                           return "Event" + std::to_string(info.param.event);
                         });

TEST_F(ForwarderLifetimeTest, SubroutineThatUnregistersItselfAndPumpsKeepsItsForwarder) {
  Box box = CreateBox();
  Box other = CreateBox();
  void* running = RegisterFirstAlert(box);
  ASSERT_NE(running, nullptr);
  const std::string bytes(static_cast<const char*>(running), kAlertForwarderSize);
  bool intact = false;
  g_duringAlert = [&] {
    CallMember(box, 224, {kNoSubroutine, IntValue(0)});
    // New forwarders made meanwhile, and a message loop like a message box's.
    CallMember(other, 224, {Subroutine(reinterpret_cast<void*>(SecondAlert)), IntValue(0)});
    CallMember(other, 225, {Subroutine(reinterpret_cast<void*>(SecondAlert)), IntValue(0)});
    standin_pump_until_idle(50);
    intact = std::memcmp(running, bytes.data(), bytes.size()) == 0;
  };
  Alert(box);
  EXPECT_EQ(g_firstAlerts, 1);
  EXPECT_TRUE(intact);
  EXPECT_EQ(Forwarder(box, "kvOnAlertBox"), nullptr);

  AnyRelease(other);
  EXPECT_TRUE(Released(running));
  Alert(box);
  EXPECT_EQ(g_firstAlerts, 1);
}

TEST_F(ForwarderLifetimeTest, SubroutineThatReplacesItselfKeepsRunningOnItsOwnForwarder) {
  Box box = CreateBox();
  Box other = CreateBox();
  void* running = RegisterFirstAlert(box);
  ASSERT_NE(running, nullptr);
  const std::string bytes(static_cast<const char*>(running), kAlertForwarderSize);
  bool intact = false;
  void* replacement = nullptr;
  g_duringAlert = [&] {
    CallMember(box, 224, {Subroutine(reinterpret_cast<void*>(SecondAlert)), IntValue(0)});
    replacement = Forwarder(box, "kvOnAlertBox");
    intact = std::memcmp(running, bytes.data(), bytes.size()) == 0;
  };
  Alert(box);
  EXPECT_TRUE(intact);
  EXPECT_NE(replacement, running);
  g_duringAlert = nullptr;
  Alert(box);
  EXPECT_EQ(g_firstAlerts, 1);
  EXPECT_EQ(g_secondAlerts, 1);
  AnyRelease(other);
  EXPECT_TRUE(Released(running));
}

// Each case runs 100,000 times on one view; what the library keeps must stay small.
struct RepeatedRequest {
  const char* name;
  int command;
  std::vector<ArgumentValue> arguments;
};

class RepeatedRequests : public ForwarderLifetimeTest, public testing::WithParamInterface<RepeatedRequest> {};

TEST_P(RepeatedRequests, KeepTheAddressSpaceInUseSmall) {
  constexpr int kRounds = 100000;
  constexpr int64_t kBudget = 8 << 20;
  Box box = CreateBox();
  const int64_t before = AddressSpaceInUse();
  for (int round = 1; round <= kRounds; ++round) {
    CallMember(box, GetParam().command, GetParam().arguments);
    if (round % 2000 == 0) {
      standin_clear_log();
      host_runtime::ClearReceivedCalls();
      ASSERT_LT(static_cast<int64_t>(AddressSpaceInUse()) - before, kBudget) << "after " << round << " rounds";
    }
  }
}

const ArgumentValue kAlert = Subroutine(reinterpret_cast<void*>(SecondAlert));

INSTANTIATE_TEST_SUITE_P(
    Forwarders, RepeatedRequests,
    testing::Values(RepeatedRequest{"AlertReplaced", 224, {kAlert, IntValue(0)}},
                    // No site is loaded: the engine starts no favicon fetch.
                    RepeatedRequest{"FaviconRefused", 161, {kAlert, IntValue(0)}},
                    // An unknown request: the engine starts nothing.
                    RepeatedRequest{"UrlRequestRefused", 131, {IntValue(0x5EED), IntValue(0), kAlert, kAlert, kAlert,
                                                                kAlert, kAlert}}),
    [](const testing::TestParamInfo<RepeatedRequest>& info) { return std::string(info.param.name); });

}  // namespace
