// Loading a page served on loopback, as the downloader does: 197 "载入URL", event
// 7 through host code 2031, then 146 "取标题" from the event's handler.
#include <cstdlib>
#include <fstream>

#include "browser_box_fixture.h"

namespace {

constexpr int kGetTitle = 146;
constexpr int kGetTitleW = 147;
constexpr int kLoadUrl = 197;
constexpr int kLoadingFinished = 7;

// An unset variable gives the same empty text as one set to nothing, so callers need a single
// empty() test, and no std::string is built from a null pointer.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Writes a page under the test web root and returns its URL.
std::string ServePage(const std::string& name, const std::string& utf8Html) {
  std::string root = EnvironmentValue("TEST_WWW_DIR");
  // The result is ignored because the directory usually exists already from an earlier page. Under
  // Wine drive Z: is the Unix root, so the Unix path can follow it directly.
  CreateDirectoryA(("Z:" + root + "/browserbox").c_str(), nullptr);
  // The temporary stream is closed at the end of this statement, so the whole page is on disk
  // before its URL is handed out.
  std::ofstream("Z:" + root + "/browserbox/" + name, std::ios::binary) << utf8Html;
  return "http://127.0.0.1:" + EnvironmentValue("TEST_HTTP_PORT") + "/browserbox/" + name;
}

class LoadingTest : public BrowserBoxTest {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running, so the tests below can rely on both
  // variables being set.
  void SetUp() override {
    BrowserBoxTest::SetUp();
    if (EnvironmentValue("TEST_WWW_DIR").empty() || EnvironmentValue("TEST_HTTP_PORT").empty()) {
      GTEST_SKIP() << "the loopback web server is not running";
    }
  }
};

// The handler only records what it sees; the checks follow once the pump has ended. A load that
// never reports leaves calls at 0.
struct FinishedLoad {
  int calls = 0;
  int32_t argumentCount = 0;
  int64_t view = 0, result = -1;
  std::string url;     // read from the engine string while the handler runs
  std::string title;   // 146 called from the handler
  std::string titleW;  // 147 called from the handler
};

TEST_F(LoadingTest, LoadUrlReportsTheFinishedLoadAndTheChineseTitle) {
  const std::string url = ServePage("title.html", u8"<html><head><title>安全 v2.5</title></head><body>页面</body></html>");
  Box box = CreateBox();
  FinishedLoad seen;
  host_runtime::BindUnitEvent(kFormId, box.unitId, kLoadingFinished, [&](const EventNotice& notice) {
    ++seen.calls;
    seen.argumentCount = notice.argumentCount;
    seen.view = notice.arguments[0].value;
    // Event arguments are widened to 64 bits with sign extension, so the value is narrowed to
    // pointer width before it becomes an address again.
    seen.url = wkeGetString(reinterpret_cast<wkeString>(static_cast<intptr_t>(notice.arguments[1].value)));
    seen.result = notice.arguments[2].value;
    seen.title = TakeText(CallMember(box, kGetTitle));
    seen.titleW = TakeBytes(CallMember(box, kGetTitleW));
    return 0;
  });

  CallMember(box, kLoadUrl, {host_runtime::TextValue(url.c_str())});
  EXPECT_NE(EngineLog().find("wkeLoadURLW(v" + std::to_string(standin_view_serial(box.view())) + ", " + url + ")"),
            std::string::npos)
      << EngineLog();
  PumpUntilIdle();

  ASSERT_EQ(seen.calls, 1);
  // The view and the three words that follow it.
  EXPECT_EQ(seen.argumentCount, 4);
  EXPECT_EQ(seen.view, reinterpret_cast<intptr_t>(box.view()));
  EXPECT_EQ(seen.url, url);
  EXPECT_EQ(seen.result, WKE_LOADING_SUCCEEDED);
  EXPECT_EQ(seen.title, "安全 v2.5");  // GBK, as this source compiles its texts
  // sizeof counts the terminator too: 7 characters and the NUL make 8 UTF-16 units, 16 bytes.
  EXPECT_EQ(seen.titleW, std::string(reinterpret_cast<const char*>(L"安全 v2.5"), sizeof L"安全 v2.5"));
}

TEST_F(LoadingTest, PageWithoutTitleGivesEmptyResults) {
  const std::string url = ServePage("untitled.html", "<html><body>no title</body></html>");
  Box box = CreateBox();
  CallMember(box, kLoadUrl, {host_runtime::TextValue(url.c_str())});
  PumpUntilIdle();
  EXPECT_EQ(TakeText(CallMember(box, kGetTitle)), "");
  // Even an empty UTF-16 title carries its terminator, two zero bytes.
  EXPECT_EQ(TakeBytes(CallMember(box, kGetTitleW)), std::string(2, '\0'));
}

TEST_F(LoadingTest, NoEventReachesTheHostAfterTheBoxIsDestroyedDuringALoad) {
  const std::string url = ServePage("pending.html", "<html><head><title>late</title></head></html>");
  Box box = CreateBox();
  int events = 0;
  for (int32_t event = 0; event <= 8; ++event) {
    host_runtime::BindUnitEvent(kFormId, box.unitId, event, [&](const EventNotice&) { return ++events, 0; });
  }
  CallMember(box, kLoadUrl, {host_runtime::TextValue(url.c_str())});
  // Drops what creation and the load request reported, so that the list checked below holds the
  // teardown codes alone. The test pumps no messages before destroying the box.
  host_runtime::ClearReceivedCalls();
  DestroyWindow(box.outer());
  PumpUntilIdle();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(host_runtime::ReceivedCodes(), (std::vector<int32_t>{2000, 1009, 1008}));
  EXPECT_EQ(standin_live_view_count(), 0);
}

}  // namespace
