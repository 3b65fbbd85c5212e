#include "blocks/pumping_sleep.h"

namespace {

constexpr DWORD kWakeMask = 0xFF;  // every input, posted and sent message, timer and paint

int64_t MillisecondsPerUnit(int32_t unit) {
  switch (unit) {
    case kMilliseconds: return 1;
    case kSeconds: return 1000;
    case kMinutes: return 60000;
    case kHours: return 3600000;
    default: return unit;
  }
}

}  // namespace

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void PumpUntil(HANDLE timer, ULONGLONG deadlineTick) {
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadlineTick) return;
    DWORD left = static_cast<DWORD>(deadlineTick - now);
    DWORD woke = MsgWaitForMultipleObjects(timer ? 1 : 0, timer ? &timer : nullptr, FALSE, left, kWakeMask);
    if (timer && woke == WAIT_OBJECT_0) return;
    if (woke == WAIT_FAILED) Sleep(1);  // never spin on a broken wait
    ProcessPendingMessages();
  }
}

bool PumpingSleep(int64_t amount, int32_t unit) {
  int64_t ms = amount * MillisecondsPerUnit(unit);
  if (ms < 0) ms = 0;
  LARGE_INTEGER due;
  due.QuadPart = ms * -10000;  // negative: relative to now, in 100 ns units
  HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
  if (timer && !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    CloseHandle(timer);
    timer = nullptr;
  }
  // The deadline also ends the wait, so a timer that could not be made or set cannot make it endless.
  PumpUntil(timer, GetTickCount64() + static_cast<ULONGLONG>(ms));
  if (timer) CloseHandle(timer);
  return true;
}
