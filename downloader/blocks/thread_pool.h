#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

// A task takes two 32-bit values and removes them itself.
using PoolTask = void(__stdcall*)(int32_t value1, int32_t value2);
// A callback takes one 32-bit value and removes it itself; only the veto's answer is looked at.
using PoolCallback = int32_t(__stdcall*)(int32_t argument);
// Runs each task in place of the pool: the task and its two values.
using PoolTaskHook = void(__stdcall*)(PoolTask task, int32_t value1, int32_t value2);

// Worker threads fed through one I/O completion port. A manager thread adds workers up to the maximum
// while queued and running tasks outnumber the workers; added workers end after an idle time-out.
// The object must outlive its threads: a stop that does not wait leaves the last worker to finish it.
class ThreadPool {
 public:
  enum State : LONG { kStopped = 0, kRunning = 1, kStarting = 2, kStopping = 3 };
  // How Stop treats queued tasks and whether it waits for the workers to end.
  enum StopMode : int {
    kDropAndWait = 0,
    kFinishAndWait = 1,
    kDropNoWait = 2,
    kFinishNoWait = 3,
  };

  ThreadPool() = default;  // unstarted
  ~ThreadPool();           // Stop(kDropNoWait)
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Starts the manager and the initial workers, one after another. False when the pool is not
  // stopped (nothing changes) or nothing could be started. withTaskDoneEvent and withGate count as
  // true only for 1. pump < 0: pump messages while waiting when the calling thread is a GUI thread.
  bool Create(int initialThreads = 5, int maximum = 0, int idleTimeoutMs = 10000, int withTaskDoneEvent = 1,
              int withGate = 1, int stackSize = 0, int pump = -1);
  // A mode outside 0 to 3 counts as 0. True when stopped or stopping was started; false while
  // another Create or Stop is under way.
  bool Stop(int mode, int pump = -1);
  bool Pause();   // closes the gate
  bool Resume();  // opens the gate
  bool WaitGate(DWORD timeoutMs = INFINITE);
  bool Submit(PoolTask task, int32_t value1 = 0, int32_t value2 = 0);
  // Waits for the end of a task; with pump, in 20 ms steps that process messages, up to the timeout.
  bool WaitTaskDone(DWORD timeoutMs = INFINITE, bool pump = false);
  bool SignalTaskDone();

  LONG GetState() const { return state_; }
  LONG GetThreadCount() const { return threadCount_; }
  int GetMaximum() const { return maximum_; }
  LONG GetBusyCount() const { return busyCount_; }
  LONG GetPendingCount() const { return pendingCount_; }
  LONG GetIdleThreadCount() const { return threadCount_ - busyCount_; }
  bool GetFreeThreads(LONG& count) const;
  bool GetSpareCapacity(LONG& count) const;
  // True only when no task is queued or running.
  bool IsIdle() const;

  bool SetMaximum(int maximum);
  bool SetIdleTimeout(int ms);
  bool SetStackSize(int bytes);
  // Each callback, hook or argument is set only when given. A worker calls threadStart when it
  // starts and threadExit when it ends; tasks run through taskHook when one is set.
  void SetThreadCallbacks(std::optional<PoolCallback> threadStart, std::optional<PoolCallback> threadExit = {},
                          std::optional<PoolTaskHook> taskHook = {}, std::optional<int32_t> threadStartArgument = {},
                          std::optional<int32_t> threadExitArgument = {});
  // veto is asked at the end of Create, and a nonzero answer stops the pool again; allExited is called
  // once when the pool has stopped.
  void SetPoolCallbacks(std::optional<PoolCallback> veto, std::optional<PoolCallback> allExited = {},
                        std::optional<int32_t> vetoArgument = {}, std::optional<int32_t> allExitedArgument = {});
  int GetStackSize() const { return stackSize_; }
  int GetInitialThreads() const { return initialThreads_; }

 private:
  static DWORD WINAPI InitialWorkerEntry(void* pool);
  static DWORD WINAPI ExtraWorkerEntry(void* pool);
  static DWORD WINAPI ManagerEntry(void* pool);
  void WorkerLoop(bool isExtra);
  void ManagerLoop();
  void WorkerExit();
  void ForgetEvents();
  bool StopStopping(int mode, bool pump);  // the stop once state is kStopping
  void CallAllExited();
  HANDLE StartWorker(bool isExtra);
  bool WaitStarted(HANDLE startedEvent, bool pump);
  bool WorkOutnumbersWorkers() const;
  bool GateAction(bool open);

  volatile LONG state_ = kStopped;
  HANDLE port_ = nullptr;
  HANDLE taskDoneEvent_ = nullptr;
  volatile LONG acceptFlag_ = 0;
  HANDLE managerThread_ = nullptr;
  volatile LONG threadCount_ = 0;
  HANDLE managerWakeEvent_ = nullptr;
  volatile LONG pendingCount_ = 0;
  HANDLE startedEvent_ = nullptr;
  int maximum_ = 0;
  volatile LONG busyCount_ = 0;
  int idleTimeout_ = 10000;
  HANDLE gateEvent_ = nullptr;
  int stackSize_ = 0;
  int initialThreads_ = 0;
  // Tasks submitted and not yet finished or dropped; the idle test reads this one counter, so no
  // moment between a task's queueing and its end can look idle.
  volatile LONG unfinishedCount_ = 0;
  PoolCallback threadStartCallback_ = nullptr;
  int32_t threadStartArgument_ = 0;
  PoolCallback threadExitCallback_ = nullptr;
  int32_t threadExitArgument_ = 0;
  PoolTaskHook taskHook_ = nullptr;
  PoolCallback vetoCallback_ = nullptr;
  int32_t vetoArgument_ = 0;
  PoolCallback allExitedCallback_ = nullptr;
  int32_t allExitedArgument_ = 0;
};
