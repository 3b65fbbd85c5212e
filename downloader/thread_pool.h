#pragma once
#include <windows.h>

#include <cstdint>

// A task takes two 32-bit values and removes them itself.
using PoolTask = void(__stdcall*)(int32_t value1, int32_t value2);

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
  bool StopRunning(int mode, bool pump);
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
};
