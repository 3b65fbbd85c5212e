// Work posted to the thread that owns a view: each thread that makes a view gets a
// hidden message window, and a posted task runs when that thread pumps its messages.
#pragma once

#include <windows.h>

#include <functional>

// The calling thread's task window, made on first use.
HWND ThreadTaskWindow();
// Queues the task for the thread of that window; false when the window is gone.
bool PostTask(HWND window, std::function<void()> task);
// Queues the task to run after `delayMs` on the calling thread, which owns the window.
bool PostTaskAfter(HWND window, unsigned delayMs, std::function<void()> task);
// Tasks queued and not yet run, over all threads.
int PendingTaskCount();
