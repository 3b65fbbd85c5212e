#pragma once
#include <windows.h>

#include <cstdint>

// Units of PumpingSleep; any other value is taken as milliseconds per unit itself.
enum SleepUnit : int32_t { kMilliseconds = 0, kSeconds = 1, kMinutes = 2, kHours = 3 };

// Waits for amount units while the calling thread's window messages keep being handled. Always true.
bool PumpingSleep(int64_t amount, int32_t unit = kMilliseconds);

// Handles every pending message of the calling thread.
void ProcessPendingMessages();

// Waits until the timer fires or GetTickCount64() reaches the deadline, whichever comes first, handling
// messages meanwhile. A null timer waits for the deadline alone.
void PumpUntil(HANDLE timer, ULONGLONG deadlineTick);
