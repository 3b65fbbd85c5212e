// Control properties written from another thread: the writer never waits for the window thread, and
// the window shows every write, in order, with the last one staying.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "program_host.h"

namespace {

using namespace program_host;

constexpr uint32_t kWindow = 0x52010001;
constexpr uint32_t kLabel = 0x16010007;
constexpr uint32_t kBar = 0x16010008;

const ControlSpec kControls[] = {
    {ControlKind::kLabel, kLabel, 5, 106, 386, 20, "", false, false, 0},
    {ControlKind::kProgressBar, kBar, 5, 128, 451, 24, nullptr, false, false, 0},
};
const WindowSpec kSpec = {kWindow, "properties", 50, 50, 480, 200, kControls, 2};

std::vector<std::string> g_labelTexts;  // every text the label was given, on the window thread
WNDPROC g_labelProc = nullptr;

LRESULT CALLBACK RecordingLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) g_labelTexts.push_back(reinterpret_cast<const char*>(lParam));
  return CallWindowProcA(g_labelProc, hwnd, message, wParam, lParam);
}

void PumpUntilSignalled(HANDLE event) {
  while (MsgWaitForMultipleObjects(1, &event, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
}

void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class PropertyAccess : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(LoadStartWindow(kSpec));
    HWND label = FindWindowExA(StartWindow(), nullptr, "Static", nullptr);
    ASSERT_NE(label, nullptr);
    g_labelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingLabelProc)));
  }
  void SetUp() override {
    PumpPending();
    g_labelTexts.clear();
  }
};

TEST_F(PropertyAccess, WritesFromAWorkerDoNotWaitAndArriveInOrder) {
  constexpr int kWrites = 300;
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    for (int i = 1; i <= kWrites; ++i) {
      WriteTextProperty(kWindow, kLabel, kPropertyText, std::to_string(i));
      if (i % 30 == 0) WriteIntProperty(kWindow, kBar, kPropertyPosition, i / 3);  // the bar paints slowly
    }
    SetEvent(done);
  });
  // The window thread handles no message meanwhile: a writer that waited for it would not finish.
  const DWORD finished = WaitForSingleObject(done, 10000);
  if (finished != WAIT_OBJECT_0) PumpUntilSignalled(done);
  worker.join();
  CloseHandle(done);
  EXPECT_EQ(finished, WAIT_OBJECT_0);

  PumpPending();
  std::vector<std::string> expected;
  for (int i = 1; i <= kWrites; ++i) expected.push_back(std::to_string(i));
  EXPECT_EQ(g_labelTexts, expected);
  EXPECT_EQ(ReadTextProperty(kWindow, kLabel, kPropertyText), std::to_string(kWrites));
  EXPECT_EQ(ReadIntProperty(kWindow, kBar, kPropertyPosition), kWrites / 3);
}

TEST_F(PropertyAccess, ReadsAndWindowThreadWritesComeAfterTheWritesQueuedBeforeThem) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int readBack = -1;
  std::string textBack;
  std::thread worker([&] {
    WriteIntProperty(kWindow, kBar, kPropertyPosition, 40);
    readBack = ReadIntProperty(kWindow, kBar, kPropertyPosition);
    WriteTextProperty(kWindow, kLabel, kPropertyText, "worker");
    textBack = ReadTextProperty(kWindow, kLabel, kPropertyText);
    WriteTextProperty(kWindow, kLabel, kPropertyText, "queued");
    SetEvent(done);
  });
  PumpUntilSignalled(done);
  worker.join();
  CloseHandle(done);
  EXPECT_EQ(readBack, 40);
  EXPECT_EQ(textBack, "worker");

  // "queued" may still wait for the window thread: its own write must not be overtaken by it.
  WriteTextProperty(kWindow, kLabel, kPropertyText, "window");
  PumpPending();
  EXPECT_EQ(g_labelTexts, (std::vector<std::string>{"worker", "queued", "window"}));
  EXPECT_EQ(ReadTextProperty(kWindow, kLabel, kPropertyText), "window");
}

}  // namespace
