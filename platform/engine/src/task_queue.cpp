/*
 * Carries work to a thread as a heap-allocated function whose address rides in a window message or
 * serves as a timer id. The window procedure turns the address back into a pointer, runs the task
 * and frees it. Once a post succeeds the receiving side owns the task; when it fails, the poster
 * frees it and takes back its count.
 */
#include "task_queue.h"

#include <atomic>

namespace {

const UINT kRunTask = WM_APP + 0x5A;
const wchar_t kClassName[] = L"StandinEngineTasks";
std::atomic<int> pending{0};

void RunTask(std::function<void()>* task) {
  // Counted down before the call, so a task that reads the count does not find itself in it.
  pending--;
  (*task)();
  delete task;
}

LRESULT CALLBACK TaskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunTask) {
    RunTask(reinterpret_cast<std::function<void()>*>(lParam));
    return 0;
  }
  if (message == WM_TIMER) {  // a delayed task: the timer's id is the task
    // A Windows timer repeats until killed. Killing it first keeps a message loop inside the task
    // from firing the same pointer again.
    KillTimer(window, wParam);
    RunTask(reinterpret_cast<std::function<void()>*>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&TaskWindowProc), &module);
  return module;
}

}  // namespace

HWND ThreadTaskWindow() {
  static thread_local HWND window = nullptr;
  if (window && IsWindow(window)) return window;
  // Windows and fetch threads run this module's code: once it has made one, it
  // stays loaded until the process ends, whoever frees it.
  static const bool pinned = [] {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCWSTR>(&TaskWindowProc), &module) != 0;
  }();
  (void)pinned;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = TaskWindowProc;
  wc.hInstance = ThisModule();
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // fails harmlessly once the class exists
  window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return window;
}

bool PostTask(HWND window, std::function<void()> task) {
  auto* queued = new std::function<void()>(std::move(task));
  // Counted before posting, because the other thread may run the task before PostMessageW returns.
  pending++;
  if (window && PostMessageW(window, kRunTask, 0, reinterpret_cast<LPARAM>(queued))) return true;
  pending--;
  delete queued;
  return false;
}

bool PostTaskAfter(HWND window, unsigned delayMs, std::function<void()> task) {
  auto* queued = new std::function<void()>(std::move(task));
  pending++;
  // Each queued task has its own address while it waits, so two delayed tasks on one window cannot
  // replace each other's timer.
  if (window && SetTimer(window, reinterpret_cast<UINT_PTR>(queued), delayMs, nullptr)) return true;
  pending--;
  delete queued;
  return false;
}

int PendingTaskCount() { return pending; }
