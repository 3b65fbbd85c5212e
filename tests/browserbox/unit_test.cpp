// The browser box as the host creates, configures, resizes and destroys it.
#include <cstring>
#include <thread>

#include "browser_box_fixture.h"

namespace {

using host_runtime::HostCall;

// The exact text a box created without saved data must report to the host, pass to the engine and
// save.
constexpr char kDefaultAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/69.0.2171.99 Safari/537.36";

std::string EngineUserAgent(const Box& box) {
  const char* agent = standin_view_setting(box.view(), "wkeSetUserAgentW");
  return agent ? agent : "<never set>";
}

TEST_F(BrowserBoxTest, InterfaceAnswersOnlyItsFourCodes) {
  for (int code : {0, 2, 3, 7, 8, 9, 11, 12, -1}) EXPECT_EQ(unitInterface_(code), nullptr) << code;
  std::vector<void*> functions;
  for (int code : {1, 4, 5, 6}) functions.push_back(unitInterface_(code));
  // Each pair is compared once, six pairs for four functions, so one function answering for two
  // codes fails.
  for (size_t i = 0; i < functions.size(); ++i) {
    EXPECT_NE(functions[i], nullptr);
    for (size_t j = i + 1; j < functions.size(); ++j) EXPECT_NE(functions[i], functions[j]);
  }
}

TEST_F(BrowserBoxTest, SavedDataGivesTheUserAgent) {
  struct Case {
    const char* name;
    std::optional<std::string> saved;
    std::string agent;
  };
  // The explicit lengths 10 and 1 keep the NUL inside the std::string. Built from the bare
  // literal, the last case would hold no bytes at all instead of one NUL.
  const Case cases[] = {
      {"no saved data", std::nullopt, kDefaultAgent},
      {"saved text", std::string("Agent/1.0\0", 10), "Agent/1.0"},
      {"saved empty text", std::string("\0", 1), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box box = CreateBox(c.saved);
    ASSERT_NE(box.object, nullptr);
    EXPECT_EQ(unit_host::ReadTextProperty(unitInterface_, box.object, 0), c.agent);
    EXPECT_EQ(EngineUserAgent(box), c.agent);
    // Saved as the text and its NUL: 109 bytes for the default.
    EXPECT_EQ(unit_host::SaveProperties(unitInterface_, box.object), c.agent + '\0');
  }
}

// A view the engine cannot make: no box, no windows left behind, nothing
// registered or set on a view 0.
TEST_F(BrowserBoxTest, BoxWhoseViewCannotBeMadeIsNotCreated) {
  const int viewsBefore = standin_live_view_count();
  standin_set_create_fails(1);
  standin_clear_log();
  Box box = CreateBox();
  // Switched back before the checks, because the second box further down must get a view.
  standin_set_create_fails(0);
  EXPECT_EQ(box.object, nullptr);
  EXPECT_EQ(GetWindow(window_, GW_CHILD), nullptr);
  EXPECT_EQ(standin_live_view_count(), viewsBefore);
  const std::string log = EngineLog();
  // The bare prefix matches the registration of any callback whose name starts with wkeOn,
  // whatever the view argument.
  EXPECT_EQ(log.find("wkeOn"), std::string::npos) << log;
  EXPECT_EQ(log.find("wkeSetUserAgent"), std::string::npos) << log;

  Box next = CreateBox();
  ASSERT_NE(next.object, nullptr);
  EXPECT_NE(next.view(), nullptr);
}

TEST_F(BrowserBoxTest, ChangedUserAgentIsAppliedReadBackAndSaved) {
  Box box = CreateBox();
  unit_host::ChangeTextProperty(unitInterface_, box.object, 0, "Agent/2.0 测试");
  EXPECT_EQ(unit_host::ReadTextProperty(unitInterface_, box.object, 0), "Agent/2.0 测试");
  // The engine's side is compared with a u8 literal, the host's side with a plain one. Where the
  // compiler's narrow encoding is not UTF-8, the same two Chinese characters are different bytes
  // on each side.
  EXPECT_EQ(EngineUserAgent(box), u8"Agent/2.0 测试");
  EXPECT_EQ(unit_host::SaveProperties(unitInterface_, box.object), std::string("Agent/2.0 测试") + '\0');

  // A null text counts as the empty text: it reads back as "", reaches the engine as "" and is
  // saved as a single NUL.
  unit_host::ChangeTextProperty(unitInterface_, box.object, 0, nullptr);
  EXPECT_EQ(unit_host::ReadTextProperty(unitInterface_, box.object, 0), "");
  EXPECT_EQ(EngineUserAgent(box), "");
  EXPECT_EQ(unit_host::SaveProperties(unitInterface_, box.object), std::string(1, '\0'));

  // Other property indexes are not the unit's.
  unit_host::ChangeTextProperty(unitInterface_, box.object, 3, "other");
  // The text is still empty from the null change above, so "other" would show here if index 3 were
  // taken for index 0.
  EXPECT_EQ(unit_host::ReadTextProperty(unitInterface_, box.object, 0), "");
}

// The engine's state belongs to the box's thread: from a worker the property
// change reaches no engine and keeps the box's text, as a member command finds no box.
TEST_F(BrowserBoxTest, UserAgentChangedFromAWorkerThreadChangesNothing) {
  Box box = CreateBox(std::string("Agent/1.0\0", 10));
  standin_clear_log();
  // Joined at once, so the change has run its course before the checks, and the lambda's
  // references stay valid while it runs.
  std::thread([&] { unit_host::ChangeTextProperty(unitInterface_, box.object, 0, "Agent/worker"); }).join();
  EXPECT_STREQ(standin_log(), "");
  EXPECT_STREQ(standin_violations(), "");
  EXPECT_EQ(unit_host::ReadTextProperty(unitInterface_, box.object, 0), "Agent/1.0");
  EXPECT_EQ(unit_host::SaveProperties(unitInterface_, box.object), std::string("Agent/1.0") + '\0');
  EXPECT_EQ(EngineUserAgent(box), "Agent/1.0");

  // The same call from the box's own thread does take effect, which ties the refusal above to the
  // thread.
  unit_host::ChangeTextProperty(unitInterface_, box.object, 0, "Agent/own");
  EXPECT_EQ(EngineUserAgent(box), "Agent/own");
}

// The inner window's rectangle in the outer window's client coordinates. GetWindowRect answers in
// screen coordinates, and the RECT is mapped as its two corner points. With the outer client area
// at (130, 140) on the screen, (130, 140, 450, 380) becomes (0, 0, 320, 240).
RECT InnerRect(const Box& box) {
  RECT rect;
  GetWindowRect(box.inner(), &rect);
  MapWindowPoints(nullptr, box.outer(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(BrowserBoxTest, InnerWindowFollowsTheOuterWindowsSize) {
  Box box = CreateBox(std::nullopt, 400, 300);
  SetWindowPos(box.outer(), nullptr, 30, 40, 320, 240, SWP_NOZORDER);
  RECT inner = InnerRect(box);
  EXPECT_EQ(inner.left, 0);
  EXPECT_EQ(inner.top, 0);
  EXPECT_EQ(inner.right, 320);
  EXPECT_EQ(inner.bottom, 240);
  std::string resized = "wkeResize(v" + std::to_string(standin_view_serial(box.view())) + ", 320, 240)";
  EXPECT_NE(EngineLog().find(resized), std::string::npos) << EngineLog();

  // A move that keeps the size leaves the inner window alone.
  SetWindowPos(box.inner(), nullptr, 0, 0, 100, 50, SWP_NOZORDER);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing, so the outer window
  // stays 320 x 240. An inner window resized by the move would no longer measure 100 x 50.
  SetWindowPos(box.outer(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  inner = InnerRect(box);
  EXPECT_EQ(inner.right - inner.left, 100);
  EXPECT_EQ(inner.bottom - inner.top, 50);
}

// Wraps the host's notification function to see how many views are alive when
// the host hears of the teardown.
std::vector<std::pair<HostCall, int>> g_teardownCalls;
// Every call is still forwarded, recorded or not, so the host's own handling goes on as usual. The
// view count is taken before forwarding.
int32_t __stdcall WatchingHost(int32_t code, int32_t p1, int32_t p2) {
  if (code == 2000 || code == 1009 || code == 1008) g_teardownCalls.push_back({{code, p1, p2}, standin_live_view_count()});
  return host_runtime::HostNotify(code, p1, p2);
}

TEST_F(BrowserBoxTest, DestroyingTheBoxDestroysTheViewBeforeTellingTheHost) {
  Box box = CreateBox();
  ASSERT_EQ(standin_live_view_count(), 1);
  g_teardownCalls.clear();
  // The library takes the notification function as a 32-bit number, so the cast keeps the whole
  // address only in a 32-bit process.
  host_runtime::NotifyLibrary(library_, 1, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&WatchingHost)));
  DestroyWindow(box.outer());
  // The host's own function goes back before the first ASSERT below, since a failed ASSERT leaves
  // the test at once and would keep WatchingHost installed.
  host_runtime::NotifyLibrary(library_, 1,
                              static_cast<int32_t>(reinterpret_cast<uintptr_t>(&host_runtime::HostNotify)));

  const int32_t object = static_cast<int32_t>(box.objectAddress());
  ASSERT_EQ(g_teardownCalls.size(), 3u);
  EXPECT_EQ(g_teardownCalls[0].first.code, 2000);
  EXPECT_EQ(g_teardownCalls[0].first.p1, static_cast<int32_t>(kFormId));
  EXPECT_EQ(g_teardownCalls[0].first.p2, static_cast<int32_t>(box.unitId));
  EXPECT_EQ(g_teardownCalls[1].first.code, 1009);
  EXPECT_EQ(g_teardownCalls[1].first.p1, object);
  EXPECT_EQ(g_teardownCalls[2].first.code, 1008);
  EXPECT_EQ(g_teardownCalls[2].first.p1, object);
  for (const auto& call : g_teardownCalls) EXPECT_EQ(call.second, 0) << call.first.code;
}

TEST_F(BrowserBoxTest, DesignShowsTheHelpPageAndRaisesNoEvents) {
  struct Case {
    int32_t programType;
    bool ideWindow;
    bool design;
  };
  // Design needs both program type 1 and an IDE window; the second and third rows each take one of
  // them away.
  for (const Case c : {Case{1, true, true}, Case{2, true, false}, Case{1, false, false}}) {
    SCOPED_TRACE(testing::Message() << "program type " << c.programType << ", IDE window " << c.ideWindow);
    host_runtime::SetProgramType(c.programType);
    if (c.ideWindow) host_runtime::CreateIdeMainWindow();
    standin_clear_log();
    Box box = CreateBox();
    std::string log = EngineLog();
    // Comparing with the flag checks both directions: the page is loaded in design and must not be
    // loaded otherwise.
    EXPECT_EQ(log.find("wkeLoadHTMLW(") != std::string::npos, c.design) << log;
    for (const char* bridge : {"wkeOnTitleChanged", "wkeOnURLChanged", "wkeOnURLChanged2", "wkeOnNavigation",
                               "wkeOnDocumentReady", "wkeOnDocumentReady2", "wkeOnLoadingFinish", "wkeOnConsole"}) {
      // The "(v" ends the name, so wkeOnURLChanged2 in the log cannot pass for wkeOnURLChanged,
      // nor wkeOnDocumentReady2 for wkeOnDocumentReady.
      EXPECT_EQ(log.find(std::string(bridge) + "(v") != std::string::npos, !c.design) << bridge;
    }
    EXPECT_EQ(wkeGetUserKeyValue(box.view(), "kvOnLoadingFinish") != nullptr, !c.design);
    DestroyWindow(box.outer());
    // The third row expects no IDE window, so the one made for an earlier row must be gone by
    // then.
    host_runtime::DestroyIdeMainWindow();
  }
}

}  // namespace
