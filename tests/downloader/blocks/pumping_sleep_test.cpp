/*
 * Checks a sleep that keeps handling the calling thread's window messages: it must last its full
 * time, dispatch what arrives meanwhile and still end when it has no timer. Messages are counted
 * by a window procedure through g_dispatched, which is reset before the wait.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "blocks/pumping_sleep.h"

namespace {

int g_dispatched = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP) ++g_dispatched;
  return DefWindowProcA(window, message, w, l);
}

HWND MakeCountingWindow() {
  WNDCLASSA cls = {};
  cls.lpfnWndProc = CountingProc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = "PumpingSleepTest";
  RegisterClassA(&cls);
  // A message-only window is never shown, and its messages are dispatched only by the thread that
  // created it.
  return CreateWindowA(cls.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
}

ULONGLONG MillisecondsTaken(void (*wait)()) {
  ULONGLONG start = GetTickCount64();
  wait();
  return GetTickCount64() - start;
}

TEST(PumpingSleep, WaitsItsTimeInEachUnit) {
  struct Case {
    int64_t amount;
    int32_t unit;
    ULONGLONG expected;
  } cases[] = {{300, kMilliseconds, 300}, {1, kSeconds, 1000}, {40, 7, 280}};  // unit 7: 7 ms per unit
  for (const Case& c : cases) {
    ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(PumpingSleep(c.amount, c.unit));
    ULONGLONG took = GetTickCount64() - start;
    // GetTickCount64 advances in steps of roughly 10 to 16 ms, so a full wait can measure slightly
    // short; 20 ms are allowed for that.
    EXPECT_GE(took + 20, c.expected) << c.amount << " in unit " << c.unit;
    EXPECT_LT(took, c.expected + 700) << c.amount << " in unit " << c.unit;
  }
}

TEST(PumpingSleep, HandlesTheThreadsMessagesMeanwhile) {
  HWND window = MakeCountingWindow();
  ASSERT_NE(window, nullptr);
  g_dispatched = 0;
  // Posts 100 ms into a wait of 500, so both messages arrive while the sleep is running.
  std::thread poster([window] {
    Sleep(100);
    PostMessageA(window, WM_APP, 0, 0);
    PostMessageA(window, WM_APP, 0, 0);
  });
  ULONGLONG took = MillisecondsTaken([] { PumpingSleep(500); });
  poster.join();
  EXPECT_EQ(g_dispatched, 2);
  EXPECT_GE(took + 20, 500u) << "a message must not end the wait early";
  DestroyWindow(window);
}

TEST(PumpingSleep, EndsAtItsDeadlineWithoutATimer) {
  // The null handle stands for a timer that could not be had; the tick-count deadline alone has to
  // end the wait.
  ULONGLONG took = MillisecondsTaken([] { PumpUntil(nullptr, GetTickCount64() + 300); });
  EXPECT_GE(took + 20, 300u);
  EXPECT_LT(took, 1000u);
}

}  // namespace
