#include "blocks/thread_pool.h"

#include <initializer_list>

#include "blocks/event_object.h"
#include "blocks/pumping_sleep.h"

namespace {

// A posted packet's OVERLAPPED pointer is handed back untouched, so it can carry the task's
// address. The value -2 marks a stop packet instead, and WorkerLoop must test for it before
// treating the pointer as a function.
LPOVERLAPPED const kStopPacket = reinterpret_cast<LPOVERLAPPED>(static_cast<intptr_t>(-2));
constexpr DWORD kStopValue = 0xFFFFFFFF;
constexpr DWORD kPumpWakeMask = 0x4BF;
constexpr SIZE_T kManagerStack = 8192;
constexpr int kFailuresInARow = 5;

bool PumpByDefault(int pump) { return pump < 0 ? IsGUIThread(FALSE) == TRUE : pump != 0; }

// Takes a handle out of its field so that only one thread closes it.
HANDLE TakeHandle(HANDLE& field) {
  return static_cast<HANDLE>(InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&field), nullptr));
}

void CloseTaken(HANDLE& field) {
  if (HANDLE handle = TakeHandle(field)) CloseHandle(handle);
}

// A worker waits alertably, so that a timer a task set on its thread fires while the worker is idle
// (a stopped HTTP request is released so). The time-out counts from the first call.
BOOL TakePacket(HANDLE port, DWORD timeoutMs, DWORD& value1, ULONG_PTR& value2, LPOVERLAPPED& packet) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD left = timeoutMs;
    if (timeoutMs != INFINITE) {
      const ULONGLONG waited = GetTickCount64() - start;
      left = waited >= timeoutMs ? 0 : timeoutMs - static_cast<DWORD>(waited);
    }
    OVERLAPPED_ENTRY entry;
    ULONG taken = 0;
    if (GetQueuedCompletionStatusEx(port, &entry, 1, &taken, left, TRUE)) {
      value1 = entry.dwNumberOfBytesTransferred;
      value2 = entry.lpCompletionKey;
      packet = entry.lpOverlapped;
      return TRUE;
    }
    if (GetLastError() != WAIT_IO_COMPLETION) return FALSE;
  }
}

void WaitAlertably(HANDLE event) {
  while (WaitForSingleObjectEx(event, INFINITE, TRUE) == WAIT_IO_COMPLETION) {
  }
}

}  // namespace

ThreadPool::~ThreadPool() { Stop(kDropNoWait); }

DWORD WINAPI ThreadPool::InitialWorkerEntry(void* pool) {
  static_cast<ThreadPool*>(pool)->WorkerLoop(false);
  return 0;
}

DWORD WINAPI ThreadPool::ExtraWorkerEntry(void* pool) {
  static_cast<ThreadPool*>(pool)->WorkerLoop(true);
  return 0;
}

DWORD WINAPI ThreadPool::ManagerEntry(void* pool) {
  static_cast<ThreadPool*>(pool)->ManagerLoop();
  return 0;
}

HANDLE ThreadPool::StartWorker(bool isExtra) {
  // With a size of 0 the thread gets the default stack. Otherwise the flag makes the size the
  // reserved address space rather than the memory committed at the start.
  return CreateThread(nullptr, static_cast<SIZE_T>(stackSize_), isExtra ? ExtraWorkerEntry : InitialWorkerEntry,
                      this, stackSize_ ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, nullptr);
}

bool ThreadPool::WaitStarted(HANDLE startedEvent, bool pump) {
  if (!pump) return WaitForSingleObject(startedEvent, INFINITE) == WAIT_OBJECT_0;
  for (;;) {
    DWORD woke = MsgWaitForMultipleObjects(1, &startedEvent, FALSE, INFINITE, kPumpWakeMask);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke == WAIT_FAILED) return false;
    ProcessPendingMessages();
  }
}

bool ThreadPool::WorkOutnumbersWorkers() const {
  // Example: with 5 workers, 3 busy and 3 tasks pending, 6 > 5 asks for another worker, provided
  // the maximum is above 5.
  return threadCount_ < maximum_ && busyCount_ + pendingCount_ > threadCount_;
}

bool ThreadPool::Create(int initialThreads, int maximum, int idleTimeoutMs, int withTaskDoneEvent, int withGate,
                        int stackSize, int pump) {
  // Only one caller can move the pool out of kStopped, so the fields below are set up by a single
  // thread.
  if (InterlockedCompareExchange(&state_, kStarting, kStopped) != kStopped) return false;
  initialThreads_ = initialThreads < 1 ? 1 : initialThreads;
  maximum_ = maximum < initialThreads_ ? initialThreads_ : maximum;
  idleTimeout_ = idleTimeoutMs < 100 ? 100 : idleTimeoutMs;
  // Rounds down to whole 4096-byte steps with a floor of 8192: 10000 becomes 8192, and 0 stays 0
  // for the default.
  if (stackSize != 0) stackSize = stackSize < 8192 ? 8192 : stackSize / 4096 * 4096;
  stackSize_ = stackSize;
  bool pumping = PumpByDefault(pump);

  // The events belong to these objects until the pool has started; every way out before that closes them.
  EventObject taskDone, gate, started, wake;
  bool eventsMade = (withTaskDoneEvent != 1 || taskDone.Create(false, false)) &&
                    (withGate != 1 || gate.Create(true, true)) && started.Create(false, false) &&
                    wake.Create(false, false);
  taskDoneEvent_ = taskDone.Handle();
  gateEvent_ = gate.Handle();
  startedEvent_ = started.Handle();
  managerWakeEvent_ = wake.Handle();
  if (eventsMade) port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
  HANDLE manager = nullptr;
  if (port_)
    manager = CreateThread(nullptr, kManagerStack, ManagerEntry, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!manager) {
    CloseTaken(port_);
    ForgetEvents();
    InterlockedExchange(&state_, kStopped);
    return false;
  }

  // The counters are cleared before the first worker starts, because each worker adds itself to
  // threadCount_. The manager already runs but sleeps on its wake event, which Submit leaves alone
  // until the state is kRunning.
  InterlockedExchange(&threadCount_, 0);
  InterlockedExchange(&busyCount_, 0);
  InterlockedExchange(&pendingCount_, 0);
  InterlockedExchange(&unfinishedCount_, 0);
  InterlockedExchange(&acceptFlag_, 1);
  int failures = 0;
  // A failed start uses up its turn: if one of 5 fails, the pool goes on with 4. Five failures in
  // a row end the attempt.
  for (int i = 0; i < initialThreads_ && failures < kFailuresInARow; ++i) {
    HANDLE worker = StartWorker(false);
    if (!worker) {
      ++failures;
      continue;
    }
    failures = 0;
    CloseHandle(worker);
    WaitStarted(startedEvent_, pumping);  // workers start one after another
  }

  if (threadCount_ == 0) {
    CloseTaken(port_);
    // The state is still kStarting, so the woken manager skips its loop and returns. It must be
    // gone before the events it waits on are closed.
    SetEvent(managerWakeEvent_);
    WaitForSingleObject(manager, INFINITE);
    CloseHandle(manager);
    InterlockedExchange(&acceptFlag_, 0);
    ForgetEvents();
    InterlockedExchange(&state_, kStopped);
    return false;
  }
  // The pool owns its events from here on.
  taskDone.Handle(nullptr);
  gate.Handle(nullptr);
  started.Handle(nullptr);
  wake.Handle(nullptr);
  // The number that really started becomes the floor below which SetMaximum cannot go.
  initialThreads_ = threadCount_;
  managerThread_ = manager;
  if (vetoCallback_ && vetoCallback_(vetoArgument_) != 0) {
    // Set directly because Stop only accepts a running pool; Submit has refused tasks up to here
    // and goes on doing so.
    InterlockedExchange(&state_, kStopping);
    StopStopping(kDropAndWait, pumping);
    return false;
  }
  InterlockedExchange(&state_, kRunning);
  return true;
}

// Blanks the fields without closing anything, for the failed starts in which Create's local event
// objects still own the handles.
void ThreadPool::ForgetEvents() {
  taskDoneEvent_ = nullptr;
  gateEvent_ = nullptr;
  startedEvent_ = nullptr;
  managerWakeEvent_ = nullptr;
}

void ThreadPool::WorkerLoop(bool isExtra) {
  InterlockedIncrement(&threadCount_);
  SetEvent(startedEvent_);
  if (threadStartCallback_) threadStartCallback_(threadStartArgument_);
  for (;;) {
    DWORD value1 = 0;
    ULONG_PTR value2 = 0;
    LPOVERLAPPED task = nullptr;
    BOOL taken = TakePacket(port_, isExtra ? static_cast<DWORD>(idleTimeout_) : INFINITE, value1, value2, task);
    if (gateEvent_) WaitAlertably(gateEvent_);
    if (!taken || task == kStopPacket) break;
    if (acceptFlag_ != 1) {  // dropped unrun
      InterlockedDecrement(&pendingCount_);
      InterlockedDecrement(&unfinishedCount_);
      break;
    }
    InterlockedIncrement(&busyCount_);
    InterlockedDecrement(&pendingCount_);
    PoolTask run = reinterpret_cast<PoolTask>(task);
    if (taskHook_)
      taskHook_(run, static_cast<int32_t>(value1), static_cast<int32_t>(value2));
    else
      run(static_cast<int32_t>(value1), static_cast<int32_t>(value2));
    LONG busy = InterlockedDecrement(&busyCount_);
    InterlockedDecrement(&unfinishedCount_);
    if (taskDoneEvent_) SetEvent(taskDoneEvent_);
    if (isExtra && busy >= maximum_) break;
  }
  WorkerExit();
}

void ThreadPool::WorkerExit() {
  if (threadExitCallback_) threadExitCallback_(threadExitArgument_);
  if (InterlockedDecrement(&threadCount_) > 0) return;
  // The last worker finishes the stop.
  CloseTaken(port_);
  InterlockedExchange(&acceptFlag_, 0);
  InterlockedExchange(&threadCount_, 0);
  InterlockedExchange(&busyCount_, 0);
  InterlockedExchange(&pendingCount_, 0);
  InterlockedExchange(&unfinishedCount_, 0);
  for (HANDLE* field : {&taskDoneEvent_, &gateEvent_, &managerWakeEvent_}) CloseTaken(*field);
  // A stop that waits leaves this field set; one that does not wait has emptied it, and this
  // worker then completes the stop below.
  if (HANDLE started = startedEvent_) {
    SetEvent(started);  // a Stop is waiting for it and ends the stop; nothing of the pool is touched after
    return;
  }
  CallAllExited();
  // Set last, since from this moment another Create may reuse the fields. A Create called from the
  // all-exited callback is therefore refused.
  InterlockedExchange(&state_, kStopped);
}

void ThreadPool::CallAllExited() {
  if (allExitedCallback_) allExitedCallback_(allExitedArgument_);
}

void ThreadPool::ManagerLoop() {
  WaitForSingleObject(managerWakeEvent_, INFINITE);
  int failures = 0;
  while (state_ == kRunning) {
    if (WorkOutnumbersWorkers()) {
      if (HANDLE worker = StartWorker(true)) {
        failures = 0;
        CloseHandle(worker);
        // Waiting here keeps threadCount_ current for the next comparison; otherwise the loop
        // could start more workers than the work calls for.
        WaitForSingleObject(startedEvent_, INFINITE);
      } else if (++failures == kFailuresInARow) {
        // Lowering the maximum to the present count makes WorkOutnumbersWorkers false, so the
        // manager sleeps instead of retrying endlessly. SetMaximum can raise it again.
        maximum_ = threadCount_;
        failures = 0;
      }
    } else {
      WaitForSingleObject(managerWakeEvent_, INFINITE);
    }
    if (gateEvent_) WaitForSingleObject(gateEvent_, INFINITE);
  }
}

bool ThreadPool::Stop(int mode, int pump) {
  LONG was = InterlockedCompareExchange(&state_, kStopping, kRunning);
  if (was == kStopped) return true;
  if (was != kRunning) return false;
  return StopStopping(mode, PumpByDefault(pump));
}

bool ThreadPool::StopStopping(int mode, bool pumping) {
  if (mode < kDropAndWait || mode > kFinishNoWait) mode = kDropAndWait;
  bool waits = mode == kDropAndWait || mode == kFinishAndWait;
  bool drops = mode == kDropAndWait || mode == kDropNoWait;

  // The manager and the workers may be sleeping on the wake event or at a closed gate, so both are
  // signalled before anything is waited for.
  SetEvent(managerWakeEvent_);
  if (gateEvent_) SetEvent(gateEvent_);
  // The manager is joined before the workers are counted, so no worker can be added after the stop
  // packets have been numbered.
  if (HANDLE manager = TakeHandle(managerThread_)) {
    WaitForSingleObject(manager, INFINITE);
    CloseHandle(manager);
  }
  if (waits)
    WaitForSingleObject(startedEvent_, 0);  // clears a signal left from the start
  else
    CloseTaken(startedEvent_);  // the last worker then finishes the stop itself
  if (taskDoneEvent_) SetEvent(taskDoneEvent_);
  // Must precede the stop packets, so that tasks queued ahead of them are dropped. In the
  // finishing modes the flag stays 1 and those tasks run first, as the port hands packets out in
  // order.
  if (drops) InterlockedExchange(&acceptFlag_, 0);
  HANDLE port = port_;
  LONG workers = threadCount_;
  for (LONG i = 1; i <= workers; ++i) {
    PostQueuedCompletionStatus(port, kStopValue, kStopValue, kStopPacket);
    if (pumping && i % 128 == 0) ProcessPendingMessages();
  }
  if (waits) {
    // Here the started event means that the last worker has cleaned up, so this thread can close
    // it and finish the stop.
    WaitStarted(startedEvent_, pumping);
    CloseTaken(startedEvent_);
    CallAllExited();
    InterlockedExchange(&state_, kStopped);
  }
  return true;
}

bool ThreadPool::GateAction(bool open) {
  if (state_ != kRunning || !gateEvent_) return false;
  return (open ? SetEvent(gateEvent_) : ResetEvent(gateEvent_)) != FALSE;
}

bool ThreadPool::Pause() { return GateAction(false); }

bool ThreadPool::Resume() { return GateAction(true); }

bool ThreadPool::WaitGate(DWORD timeoutMs) {
  if (state_ != kRunning || !gateEvent_) return false;
  return WaitForSingleObject(gateEvent_, timeoutMs) == WAIT_OBJECT_0;
}

bool ThreadPool::Submit(PoolTask task, int32_t value1, int32_t value2) {
  if (state_ != kRunning) return false;
  // Counted before the post, so the task is never invisible to IsIdle.
  InterlockedIncrement(&unfinishedCount_);
  // Raised before the post because a worker may take the task at once, and its decrement would
  // otherwise bring the count below zero.
  InterlockedIncrement(&pendingCount_);
  BOOL posted = PostQueuedCompletionStatus(port_, static_cast<DWORD>(value1), static_cast<ULONG_PTR>(value2),
                                           reinterpret_cast<LPOVERLAPPED>(task));
  if (!posted) {
    InterlockedDecrement(&pendingCount_);
    InterlockedDecrement(&unfinishedCount_);
  }
  if (WorkOutnumbersWorkers()) SetEvent(managerWakeEvent_);
  return posted != FALSE;
}

// One signal can stand for several finished tasks, and SignalTaskDone or a stop also sets the
// event, so true does not prove that a particular task ended.
bool ThreadPool::WaitTaskDone(DWORD timeoutMs, bool pump) {
  if (state_ != kRunning || !taskDoneEvent_) return false;
  if (!pump) return WaitForSingleObject(taskDoneEvent_, timeoutMs) == WAIT_OBJECT_0;
  ULONGLONG start = GetTickCount64();
  for (;;) {
    if (WaitForSingleObject(taskDoneEvent_, 20) == WAIT_OBJECT_0) return true;
    // Checked after each 20 ms step, so even a timeout of 0 waits for one step when pumping.
    if (timeoutMs != INFINITE && GetTickCount64() - start >= timeoutMs) return false;
    ProcessPendingMessages();
  }
}

bool ThreadPool::SignalTaskDone() {
  if (state_ != kRunning || !taskDoneEvent_) return false;
  return SetEvent(taskDoneEvent_) != FALSE;
}

// A null callback that is given removes the one set before. Workers read threadStart as they
// begin, so it must be set before Create to reach the initial ones.
void ThreadPool::SetThreadCallbacks(std::optional<PoolCallback> threadStart, std::optional<PoolCallback> threadExit,
                                    std::optional<PoolTaskHook> taskHook, std::optional<int32_t> threadStartArgument,
                                    std::optional<int32_t> threadExitArgument) {
  if (threadStart) threadStartCallback_ = *threadStart;
  if (threadExit) threadExitCallback_ = *threadExit;
  if (taskHook) taskHook_ = *taskHook;
  if (threadStartArgument) threadStartArgument_ = *threadStartArgument;
  if (threadExitArgument) threadExitArgument_ = *threadExitArgument;
}

void ThreadPool::SetPoolCallbacks(std::optional<PoolCallback> veto, std::optional<PoolCallback> allExited,
                                  std::optional<int32_t> vetoArgument, std::optional<int32_t> allExitedArgument) {
  if (veto) vetoCallback_ = *veto;
  if (allExited) allExitedCallback_ = *allExited;
  if (vetoArgument) vetoArgument_ = *vetoArgument;
  if (allExitedArgument) allExitedArgument_ = *allExitedArgument;
}

bool ThreadPool::GetFreeThreads(LONG& count) const {
  // Example: 5 workers, 2 busy and 1 pending leave 2 free; 4 busy and 3 pending give -2, reported
  // as 0 and false.
  count = threadCount_ - busyCount_ - pendingCount_;
  if (count > 0) return true;
  count = 0;
  return false;
}

bool ThreadPool::GetSpareCapacity(LONG& count) const {
  count = maximum_ - busyCount_ - pendingCount_;
  if (count > 0) return true;
  count = 0;
  return false;
}

bool ThreadPool::IsIdle() const {
  MemoryBarrier();
  return unfinishedCount_ == 0;
}

bool ThreadPool::SetMaximum(int maximum) {
  if (state_ != kRunning) return false;
  bool raised = maximum > maximum_;
  // Lowering ends no worker here; added workers check the new limit after their next task.
  maximum_ = maximum < initialThreads_ ? initialThreads_ : maximum;
  if (raised && WorkOutnumbersWorkers()) SetEvent(managerWakeEvent_);
  return true;
}

bool ThreadPool::SetIdleTimeout(int ms) {
  if (state_ != kRunning) return false;
  // An added worker reads this at its next wait for a packet; a wait already begun keeps the old
  // time-out.
  idleTimeout_ = ms < 100 ? 100 : ms;
  return true;
}

bool ThreadPool::SetStackSize(int bytes) {
  if (state_ != kRunning) return false;
  // Rounds down to multiples of 8192, so 20000 becomes 16384. Only workers started later get the
  // new size.
  if (bytes != 0) bytes = bytes < 8192 ? 8192 : bytes / 8192 * 8192;
  stackSize_ = bytes;
  return true;
}
