// The downloader program in a child process, on its real window: the update page's title forms the
// release link, the button downloads the archive, the retry question is answered in its box, and
// closing the window during a download ends the process with exit code 0. On an X display
// (scripts/wine-run-x11.sh) the button is clicked with real mouse input and the finished window
// is photographed; on the null graphics driver it gets BM_CLICK.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "blocks/file_utils.h"
#include "support/child_process.h"
#include "support/small_file_system.h"
#include "support/wait.h"
#include "test_files.h"

namespace {

using test_support::WaitUntil;

// Control ids the host gives the form's controls, in the form's order.
constexpr int kLinkBox = 3;
constexpr int kSavePathBox = 5;
constexpr int kDownloadButton = 6;
constexpr int kProgressLabel = 7;
constexpr int kProgressBar = 8;

const char kArchive[] = "D:\\Orvane安全.zip";
const char kTempRoot[] = "D:\\01-Download\\pxDownload\\";
const char kRetryQuestion[] = "部分数据下载失败，是否重试？选择【否】将删除已下载数据";

std::string WwwPath(const std::string& relative) { return WinePath(Env("TEST_WWW_DIR") + "/" + relative); }

const char kUpdatePage[] = "Orvane安全/Dev/Update.html";

// A page of the release site; `head` goes before its title.
void ServePage(const std::string& path, const std::string& title, const std::string& head = "") {
  EnsureDirectoryTree(WwwPath("Orvane安全/Dev/"));
  WriteWholeFileForTest(WwwPath(path),
                        "<html><head>" + head + "<title>" + title + "</title></head><body>release</body></html>");
}

void ServeUpdatePage(const char* title) { ServePage(kUpdatePage, title); }

// Serves a fixture as the archive of `version` under the release prefix; returns its length.
int64_t ServeArchive(const std::string& version, int64_t size) {
  const std::string dir = WwwPath("orvane/releases/download/v" + version + "/");
  EnsureDirectoryTree(dir);
  const std::string served = ServeFixture("archive.bin", size);
  MoveFileExA(WwwPath(served.substr(1)).c_str(), (dir + "orvane.security.zip").c_str(), MOVEFILE_REPLACE_EXISTING);
  return size;
}

std::string ReleaseLink(const std::string& version) {
  return "http://127.0.0.1:" + Env("DOWNLOADER_TEST_PORT") + "/orvane/releases/download/v" + version +
         "/orvane.security.zip";
}

// GetWindowText does not ask a window of another process; WM_GETTEXT does.
std::string Text(HWND window) {
  char text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
  return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The statuses nginx has answered the update page with, in order (logged once answered).
std::vector<std::string> UpdatePageStatuses() {
  const std::string page = "/Dev/Update.html";
  std::ifstream log(WinePath(Env("TEST_NGINX_RANGE_LOG")));
  std::vector<std::string> statuses;
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    std::string uri, range, logged;
    fields >> uri >> range >> logged;
    if (uri.size() >= page.size() && uri.compare(uri.size() - page.size(), page.size(), page) == 0)
      statuses.push_back(logged);
  }
  return statuses;
}

// How many requests nginx has answered under the release prefix.
size_t ReleaseRequestCount() {
  std::ifstream log(WinePath(Env("TEST_NGINX_RANGE_LOG")));
  size_t count = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.find("/releases/download/") != std::string::npos) ++count;
  }
  return count;
}

// A mouse click at the middle of `control`, through the system's input queue.
void ClickWithMouse(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  INPUT presses[2] = {};
  presses[0].type = presses[1].type = INPUT_MOUSE;
  presses[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  presses[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, presses, sizeof(INPUT));
}

// alt+F4 through the system's input queue, to `window` brought to the front.
void PressAltF4(HWND window) {
  // Asked again while waiting: on a busy machine the window manager can let an early request go.
  EXPECT_TRUE(WaitUntil("the window in front", 10000, [&] {
    if (GetForegroundWindow() == window) return true;
    SetForegroundWindow(window);
    return false;
  }));
  INPUT keys[4] = {};
  const WORD order[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = order[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

// On an X display the test's emulator saves a picture of the screen as <name>.png when asked.
void SaveScreenshot(const std::string& name) {
  const std::string directory = Env("TEST_SCREENSHOT_DIR");
  if (directory.empty()) return;
  const std::string request = WinePath(directory + "/" + name + ".request");
  const std::string picture = WinePath(directory + "/" + name + ".png");
  DeleteFileA(picture.c_str());
  WriteWholeFileForTest(request, "");
  EXPECT_TRUE(WaitUntil("the screenshot " + picture, 10000, [&] { return !Exists(request); }));
  EXPECT_TRUE(Exists(picture));
}

// The downloader built with its settings on the test's loopback release site, run beside the tests.
class DownloaderWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("DOWNLOADER_TEST_PORT").empty()) << "the release site is not served";
    DeleteFileA(kArchive);
    DeleteDirectoryTree(kTempRoot);
  }
  void TearDown() override {
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    if (child.joinable()) child.join();
    RemoveServedFixtures();
    DeleteDirectoryTree(WwwPath("orvane/"));
  }

  void Start(std::vector<int> answers) {
    pageAnswersBefore = UpdatePageStatuses().size();
    test_support::ChildOptions options;
    options.executable = test_support::ThisExecutableDirectory() + "\\downloader_loopback.exe";
    options.workingDirectory = test_support::ThisExecutableDirectory();
    options.answers = std::move(answers);
    options.timeoutMs = 60000;
    options.throughShell = true;
    options.afterAnswer = [this] { ++answered; };
    child = std::thread([this, options] {
      result = test_support::RunChild(options);
      ended = true;
    });
    ASSERT_TRUE(WaitUntil("the downloader's window", 20000,
                          [this] { return (window = FindWindowA(nullptr, "Orvane安全下载器")) != nullptr; }));
  }
  HWND Control(int id) const { return GetDlgItem(window, id); }
  std::string Label() const { return Text(Control(kProgressLabel)); }
  bool ButtonEnabled() const { return IsWindowEnabled(Control(kDownloadButton)) != 0; }
  int Bar() const { return static_cast<int>(SendMessageA(Control(kProgressBar), PBM_GETPOS, 0, 0)); }
  // The update page's answer to this start, once nginx has given it.
  std::string PageAnswer() const {
    const std::vector<std::string> statuses = UpdatePageStatuses();
    return statuses.size() > pageAnswersBefore ? statuses[pageAnswersBefore] : "";
  }
  // Ends at once when the update page was answered with anything but 200.
  testing::AssertionResult WaitForLink(const std::string& version) {
    testing::AssertionResult formed = WaitUntil("the release link of " + version + " in the link box", 20000, [&] {
      const std::string answer = PageAnswer();
      return (!answer.empty() && answer != "200") || Text(Control(kLinkBox)) == ReleaseLink(version);
    });
    const std::string answer = PageAnswer();
    if (!answer.empty() && answer != "200") {
      return testing::AssertionFailure() << "nginx answered the update page with " << answer;
    }
    return formed;
  }
  void Click() {
    if (Env("TEST_REAL_INPUT").empty()) PostMessageA(Control(kDownloadButton), BM_CLICK, 0, 0);
    else ClickWithMouse(Control(kDownloadButton));
  }
  // Closes the window as a user does (alt+F4 on an X display), waits for the child to end and gives
  // wine's own status: a signal shows there only.
  int CloseAndWait() {
    if (Env("TEST_REAL_INPUT").empty()) PostMessageA(window, WM_CLOSE, 0, 0);
    else PressAltF4(window);
    window = nullptr;
    child.join();
    return result.shellStatus;
  }

  HWND window = nullptr;
  size_t pageAnswersBefore = 0;
  std::thread child;
  std::atomic<bool> ended{false};
  std::atomic<int> answered{0};  // boxes answered so far
  test_support::ChildResult result;
};

TEST_F(DownloaderWindowTest, TheTitleFormsTheLinkAndTheButtonDownloadsTheArchive) {
  ServeUpdatePage("3.2.1");
  const int64_t size = ServeArchive("3.2.1", 48 * 1048576 + 77);
  Start({IDOK});
  // The update page takes about 2 s to arrive: until then the window shows that it is fetching.
  EXPECT_TRUE(WaitUntil("the fetching state (link box text, disabled button)", 1000, [&] {
    return Text(Control(kLinkBox)) == "正在获取中..." && Control(kDownloadButton) && !ButtonEnabled();
  }));
  EXPECT_EQ(Label(), "- 正在获取链接...");
  ASSERT_TRUE(WaitForLink("3.2.1"));
  EXPECT_TRUE(WaitUntil("the label saying it is ready", 5000, [&] { return Label() == "- 准备就绪"; }));
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_EQ(Text(Control(kSavePathBox)), kArchive);

  Click();
  bool sawProgress = false, sawDisabled = false, sawBarMoving = false;
  ASSERT_TRUE(WaitUntil("the label saying the download is complete", 60000, [&] {
    const std::string label = Label();
    const int bar = Bar();
    if (label.rfind("- 正在下载:", 0) == 0) sawProgress = true;
    if (bar > 0 && bar < 100) sawBarMoving = true;
    if (!ButtonEnabled()) sawDisabled = true;
    return label == "下载完成！";
  }));
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(sawBarMoving);
  EXPECT_TRUE(sawDisabled);
  EXPECT_TRUE(WaitUntil("the button enabled again", 5000, [&] { return ButtonEnabled(); }));
  EXPECT_EQ(Bar(), 100);
  SaveScreenshot("finished");
  EXPECT_EQ(CompareWithFixture(kArchive, size), "");
  EXPECT_FALSE(DirectoryExists(kTempRoot));
  EXPECT_EQ(CloseAndWait(), 0);
  EXPECT_TRUE(result.boxes.empty());
}

// A title that is no version forms no link, on the first load and on a later one after a version
// page had given the link: the label says why, the link box is emptied, the button is disabled and
// a click requests nothing.
TEST_F(DownloaderWindowTest, ATitleThatIsNoVersionFormsNoLinkAndTheLabelSaysWhy) {
  const char kNoVersion[] = "- 更新页面未给出版本号";
  const char kNonAscii[] = "\xE7\x89\x88\xE6\x9C\xAC" "3.2.1";  // 版本3.2.1 as the page's UTF-8
  const struct {
    const char* name;
    const char* title;       // of the update page; null: there is none, nginx answers 404
    const char* laterTitle;  // of the page the update page refreshes to; null: it does not refresh
  } cases[] = {
      {"no update page", nullptr, nullptr},
      {"empty title", "", nullptr},
      {"non-ASCII title", kNonAscii, nullptr},
      {"later page", "3.2.6", kNonAscii},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.title) {
      ServePage(kUpdatePage, c.title,
                c.laterTitle ? "<meta http-equiv=\"refresh\" content=\"2; url=Later.html\">" : "");
    } else {
      DeleteFileA(WwwPath(kUpdatePage).c_str());
    }
    if (c.laterTitle) ServePage("Orvane安全/Dev/Later.html", c.laterTitle);
    const size_t releaseRequests = ReleaseRequestCount();
    Start({IDOK});
    if (c.laterTitle) {
      ASSERT_TRUE(WaitForLink("3.2.6"));
      EXPECT_TRUE(WaitUntil("the button enabled by the version page", 2000, [&] { return ButtonEnabled(); }));
    }
    ASSERT_TRUE(WaitUntil("the label saying the page gave no version", 20000, [&] { return Label() == kNoVersion; }));
    EXPECT_EQ(PageAnswer(), c.title ? "200" : "404");
    EXPECT_EQ(Text(Control(kLinkBox)), "");
    EXPECT_FALSE(ButtonEnabled());
    Click();
    Sleep(500);  // time for a click that got through to start a download
    EXPECT_EQ(Label(), kNoVersion);
    EXPECT_EQ(ReleaseRequestCount(), releaseRequests);
    EXPECT_EQ(CloseAndWait(), 0);
    EXPECT_TRUE(result.boxes.empty());
  }
}

TEST_F(DownloaderWindowTest, TheRetryQuestionIsAnsweredInItsBox) {
  const struct {
    const char* path;
    int answer;
    const char* finalLabel;
  } cases[] = {
      {"/fail-once-at/6251", IDYES, "下载完成！"},
      {"/fail-always-at/6251", IDNO, "下载失败"},
  };
  ServeUpdatePage("3.2.2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finalLabel);
    const std::string served = ServeFixture("retry.bin", 100000);
    Start({c.answer});
    ASSERT_TRUE(WaitForLink("3.2.2"));
    const std::string faultUrl = "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + c.path + served;
    SendMessageA(Control(kLinkBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(faultUrl.c_str()));
    Click();
    EXPECT_TRUE(WaitUntil("the label of the end of the download", 30000, [&] { return Label() == c.finalLabel; }));
    EXPECT_EQ(CloseAndWait(), 0);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].title, "警告");
    EXPECT_EQ(result.boxes[0].text, kRetryQuestion);
    if (c.answer == IDYES) {
      EXPECT_EQ(CompareWithFixture(kArchive, 100000), "");
    } else {
      EXPECT_FALSE(DirectoryExists(kTempRoot));
    }
  }
}

// The update page arrives about 2 s after the start: a download started before that (the link typed in
// and the button enabled by the test) is running when the browser box finishes loading. That event
// must leave the typed link, the progress and the disabled button as the run has them. Once the run
// has ended, a page that gave a version leaves the run's link and last label, and one that gave none
// empties the link box, disables the button and says why.
TEST_F(DownloaderWindowTest, APageLoadedDuringADownloadWaitsForTheRunToEnd) {
  const struct {
    const char* title;
    bool version;
    const char* finalLabel;
  } cases[] = {{"3.2.5", true, "下载完成！"}, {"", false, "- 更新页面未给出版本号"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version ? "a version" : "no version");
    ServeUpdatePage(c.title);
    const std::string served = ServeFixture("reload.bin", 100000);
    Start({IDOK});
    ASSERT_TRUE(WaitUntil("the link box", 1000, [&] { return Text(Control(kLinkBox)) == "正在获取中..."; }));
    ASSERT_TRUE(PageAnswer().empty()) << "the update page came before the download could start";
    // One part's answer comes after 6 s, so the run outlasts the page.
    const std::string faultUrl = "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + "/bad-part/slow/6/6251" + served;
    SendMessageA(Control(kLinkBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(faultUrl.c_str()));
    EnableWindow(Control(kDownloadButton), TRUE);
    Click();
    ASSERT_TRUE(WaitUntil("the download under way", 5000, [&] { return Label().rfind("- 正在下载:", 0) == 0; }));
    ASSERT_TRUE(WaitUntil("nginx's answer to the update page", 20000, [&] { return !PageAnswer().empty(); }));
    ASSERT_EQ(PageAnswer(), "200");
    bool sawPage = false, sawEnabled = false;
    ASSERT_TRUE(WaitUntil("the window after the download", 30000, [&] {
      const std::string label = Label();
      if (label == "- 准备就绪" || (label.rfind("- 正在下载:", 0) == 0 && Text(Control(kLinkBox)) != faultUrl))
        sawPage = true;
      // The button comes back after the run's last label: enabled counts only while the run goes on.
      if (ButtonEnabled() && label != "下载完成！") sawEnabled = true;
      return label == c.finalLabel;
    }));
    EXPECT_FALSE(sawPage);
    EXPECT_FALSE(sawEnabled);
    EXPECT_TRUE(WaitUntil("the button as the page has it", 5000, [&] { return ButtonEnabled() == c.version; }));
    EXPECT_EQ(Text(Control(kLinkBox)), c.version ? faultUrl : "");
    EXPECT_EQ(Label(), c.finalLabel);
    EXPECT_EQ(CompareWithFixture(kArchive, 100000), "");
    EXPECT_EQ(CloseAndWait(), 0);
    EXPECT_TRUE(result.boxes.empty());
  }
}

TEST_F(DownloaderWindowTest, ClosingTheWindowDuringADownloadEndsTheProcessWithExitCode0) {
  ServeUpdatePage("3.2.3");
  ServeArchive("3.2.3", 200 * 1048576);
  Start({IDOK});
  ASSERT_TRUE(WaitForLink("3.2.3"));
  Click();
  ASSERT_TRUE(WaitUntil("the progress bar to move", 30000, [&] { return Bar() > 0; }));
  EXPECT_EQ(CloseAndWait(), 0);
  EXPECT_FALSE(result.timedOut);
  EXPECT_TRUE(result.boxes.empty());
  EXPECT_TRUE(DirectoryExists(kTempRoot));  // an interrupted run leaves its temporary tree
}

// Closing the window during the merge ends the process from inside it: the merge's file beside the
// save path goes with the process, the file at the save path is as it was, and the part files not yet
// merged stay.
TEST_F(DownloaderWindowTest, ClosingTheWindowDuringTheMergeLeavesNoFileBesideTheSavePath) {
  ServeUpdatePage("3.2.7");
  const std::string served = ServeZeros("merge-close.bin", 400 * 1048576);
  WriteWholeFileForTest(kArchive, "keep me");
  Start({IDOK});
  ASSERT_TRUE(WaitForLink("3.2.7"));
  SendMessageA(Control(kLinkBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NginxUrl(served).c_str()));
  Click();
  // The window answers between the parts of the merge, the first time after part 1.
  ASSERT_TRUE(WaitUntil("the merge under way", 50000, [&] { return Label() == "下载完毕，开始整合文件"; }));
  EXPECT_EQ(CloseAndWait(), 0);
  EXPECT_FALSE(result.timedOut);
  EXPECT_TRUE(result.boxes.empty());
  ASSERT_EQ(ReadWholeFileForTest(kArchive), "keep me") << "the merge ended before the window closed";
  EXPECT_FALSE(Exists(std::string(kArchive) + ".temp"));
  EXPECT_TRUE(Exists(std::string(kTempRoot) + "16.temp"));
}

// Closing the window right after the retry question was answered, at many moments of what follows
// (the parts asked again after a Yes, the merge, the end), ends the process with exit code 0 every time.
TEST_F(DownloaderWindowTest, ClosingTheWindowAfterTheRetryAnswerEndsWithExitCode0) {
  ServeUpdatePage("3.2.4");
  const struct {
    int answer;
    const char* path;
  } answers[] = {{IDNO, "/bad-part/wrong-range/6251"}, {IDYES, "/fail-once-at/6251"}};
  static int round = 0;  // counts on across repeats: the fault server fails each path only once
  for (const auto& a : answers) {
    for (DWORD delayMs : {0u, 10u, 40u, 150u, 400u}) {
      SCOPED_TRACE((a.answer == IDNO ? "No, " : "Yes, ") + std::to_string(delayMs) + " ms");
      answered = 0;
      Start({a.answer});
      ASSERT_TRUE(WaitForLink("3.2.4"));
      // Each round has a file of its own: the fault server fails a path once.
      const std::string served = ServeFixture("close-" + std::to_string(++round) + ".bin", 100000);
      const std::string faultUrl = "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + a.path + served;
      SendMessageA(Control(kLinkBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(faultUrl.c_str()));
      Click();
      ASSERT_TRUE(WaitUntil("the retry question answered", 30000, [&] { return answered > 0; }));
      Sleep(delayMs);
      EXPECT_EQ(CloseAndWait(), 0);
      EXPECT_FALSE(result.timedOut);
    }
  }
}

// D: a few MiB large fills while the last part is assembled: the program neither crashes nor touches
// the file at the save path, the part is asked about, and Yes, once room is made, ends with the whole
// archive in its place; closing the window then ends the process with exit code 0.
TEST_F(DownloaderWindowTest, ADiskThatFillsDuringTheDownloadCostsNeitherTheProgramNorTheSavedFile) {
  const int64_t size = 8 * 1048576 + 4321;
  const int64_t partLength = size / 16 + 1;
  const int64_t lastStart = 15 * partLength, lastLength = size - lastStart;
  const std::string filler = "D:\\filler.bin";
  auto length = [](const std::string& path) -> int64_t {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? static_cast<int64_t>(data.nFileSizeLow) : -1;
  };
  ASSERT_FALSE(Env("TEST_DRIVE_D").empty()) << "TEST_DRIVE_D is not set: the test runs through scripts/wine-run.sh";
  test_support::SmallFileSystem drive(Env("TEST_DRIVE_D"), 3 * size);
  ASSERT_TRUE(drive.Mounted()) << "no small file system on D: (the tests run as root)";
  WriteWholeFileForTest(kArchive, "keep me");
  ServeUpdatePage("3.2.6");
  const std::string served = ServeFixture("disk.bin", size);
  Start({IDYES});
  ASSERT_TRUE(WaitForLink("3.2.6"));
  // The last part's answer comes 3 s late, when the other parts are assembled.
  const std::string faultUrl =
      "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + "/bad-part/slow/3/" + std::to_string(lastStart) + served;
  SendMessageA(Control(kLinkBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(faultUrl.c_str()));
  Click();
  ASSERT_TRUE(WaitUntil("parts 1 to 15 assembled", 20000, [&] {
    for (int n = 1; n <= 15; ++n) {
      const std::string part = std::string(kTempRoot) + std::to_string(n);
      if (length(part + ".temp") != partLength || DirectoryExists(part + "\\")) return false;
    }
    return true;
  }));
  ASSERT_EQ(length(std::string(kTempRoot) + "16\\1.temp"), -1) << "the last part came before the disk was filled";
  // Room for the last part's piece and half of its part file.
  ASSERT_TRUE(test_support::FillLeaving(filler, lastLength + lastLength / 2));
  // A program that the full disk crashed stops answering its window.
  auto answers = [&] {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
  };
  ASSERT_TRUE(WaitUntil("the last part's resume file", 20000,
                        [&] { return !answers() || Exists(std::string(kTempRoot) + "16\\retry.ini"); }));
  ASSERT_TRUE(answers()) << "the window stopped answering";
  EXPECT_EQ(ReadWholeFileForTest(kArchive), "keep me");
  DeleteFileA(filler.c_str());
  EXPECT_TRUE(WaitUntil("the label saying the download is complete", 30000, [&] { return Label() == "下载完成！"; }));
  EXPECT_EQ(CompareWithFixture(kArchive, size), "");
  EXPECT_EQ(CloseAndWait(), 0);
  EXPECT_FALSE(result.timedOut);
  ASSERT_FALSE(result.boxes.empty());
  for (const test_support::MessageBoxSeen& box : result.boxes) EXPECT_EQ(box.text, kRetryQuestion);
}

}  // namespace
