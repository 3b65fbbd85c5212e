// The bridges from the engine's notifications to the unit's events, called as the
// engine calls them: through the forwarders kept under the view's keys.
#include "browser_box_fixture.h"

namespace {

// Every forwarder can be called with seven words: the caller removes them, and
// the forwarder passes on only as many as its callback takes.
using AnyCallback = int32_t(__cdecl*)(wkeWebView view, uint32_t userData, uint32_t a, uint32_t b, uint32_t c,
                                      uint32_t d, uint32_t e);

AnyCallback Forwarder(const Box& box, const char* key) {
  return reinterpret_cast<AnyCallback>(wkeGetUserKeyValue(box.view(), key));
}

constexpr uint32_t kA = 0x11, kB = 0x80000022, kC = 3, kD = 0xFFFFFFFF, kE = 0x55;

TEST_F(BrowserBoxTest, EachBridgeRaisesItsEventWithItsArguments) {
  struct Case {
    const char* key;
    int32_t event;
    std::vector<int64_t> arguments;  // after the view
  };
  // Values are widened with sign extension: 0x80000022 and 0xFFFFFFFF turn negative.
  const int64_t a = kA, b = -0x7FFFFFDE, c = kC, d = -1, e = kE;
  const Case cases[] = {
      {"kvOnTitleChange", 0, {a}},
      {"kvOnUrlChange", 1, {a}},
      {"kvOnUrlChange2", 2, {a, b}},
      {"kvOnNavigation", 3, {a, b}},
      {"kvOnDocumentReady", 5, {}},
      {"kvOnDocumentReady2", 6, {a}},
      {"kvOnLoadingFinish", 7, {a, b, c}},
      {"kvOnConsole", 8, {a, b, c, d, e}},  // the source line 0xFFFFFFFF arrives as -1
  };
  Box box = CreateBox();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.key);
    host_runtime::ClearReceivedCalls();
    size_t before = host_runtime::ReceivedNotices().size();
    AnyCallback forwarder = Forwarder(box, test.key);
    ASSERT_NE(forwarder, nullptr);
    forwarder(box.view(), box.objectAddress(), kA, kB, kC, kD, kE);

    ASSERT_EQ(host_runtime::ReceivedNotices().size(), before + 1);
    const EventNotice& notice = host_runtime::ReceivedNotices().back();
    EXPECT_EQ(notice.formId, kFormId);
    EXPECT_EQ(notice.unitId, box.unitId);
    EXPECT_EQ(notice.eventIndex, test.event);
    ASSERT_EQ(notice.argumentCount, static_cast<int32_t>(test.arguments.size() + 1));
    EXPECT_EQ(notice.arguments[0].value, reinterpret_cast<intptr_t>(box.view()));
    for (size_t i = 0; i < test.arguments.size(); ++i) EXPECT_EQ(notice.arguments[i + 1].value, test.arguments[i]) << i;
    for (int i = notice.argumentCount; i < 12; ++i) EXPECT_EQ(notice.arguments[i].value, 0) << i;
  }
}

TEST_F(BrowserBoxTest, NavigationAnswerIsOneUnlessAHandlerAnswers) {
  Box box = CreateBox();
  AnyCallback navigation = Forwarder(box, "kvOnNavigation");
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation(box.view(), box.objectAddress(), 0, 0, 0, 0, 0), 1);

  for (int32_t answer : {0, 1, 7}) {
    host_runtime::BindUnitEvent(kFormId, box.unitId, 3, [answer](const EventNotice&) { return answer; });
    EXPECT_EQ(navigation(box.view(), box.objectAddress(), 0, 0, 0, 0, 0), answer);
  }
}

}  // namespace
