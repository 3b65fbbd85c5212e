/*
 * Exercises the thread pool from creation to restart, and the event wrapper after it. Small tasks
 * count their runs in global atomics, which the tests reset, and a test compares the counts once
 * the pool reports idle or stopped. Tasks that block on an event or sleep hold workers busy, so
 * that queued, running and finished work can be told apart. A stop that does not wait must be
 * followed by polling for the stopped state before the pool goes out of scope.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "blocks/event_object.h"
#include "blocks/thread_pool.h"
#include "support/wait.h"

namespace {

using test_support::WaitUntil;

std::atomic<int> g_ran{0};

void __stdcall CountTask(int32_t, int32_t) { ++g_ran; }

void __stdcall SleepThenCount(int32_t ms, int32_t) {
  Sleep(static_cast<DWORD>(ms));
  // Counted after the sleep, so g_ran tells finished tasks and not started ones.
  ++g_ran;
}

// Tasks take only 32-bit values, so the event handle travels as one. Windows handles have 32
// significant bits, and widening through intptr_t restores the sign. The 10 s limit lets the
// worker end even if a failed test never sets the event.
void __stdcall WaitForEvent(int32_t event, int32_t) {
  WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<intptr_t>(event)), 10000);
  ++g_ran;
}

std::mutex g_idsLock;
std::set<DWORD> g_threadIds;

void __stdcall RecordThread(int32_t, int32_t) {
  // Keeps the worker busy for a moment, so that the other workers get a share of the tasks.
  Sleep(5);
  std::lock_guard<std::mutex> hold(g_idsLock);
  g_threadIds.insert(GetCurrentThreadId());
}

int32_t AsValue(HANDLE handle) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(handle)); }

// Waits until the pool has stopped, so that it can be destroyed safely after a stop that does not wait.
bool StoppedWithin(const ThreadPool& pool, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 10) {
    if (pool.GetState() == ThreadPool::kStopped) return true;
    Sleep(10);
  }
  return false;
}

TEST(ThreadPool, CreateStartsEveryWorkerOnceAndASecondCreateChangesNothing) {
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(16));
  EXPECT_EQ(pool.GetState(), ThreadPool::kRunning);
  EXPECT_EQ(pool.GetThreadCount(), 16);
  EXPECT_EQ(pool.GetMaximum(), 16);
  EXPECT_FALSE(pool.Create(4, 8));
  EXPECT_EQ(pool.GetMaximum(), 16);

  // The size is later compared with "at most 16", because a worker may happen to get no task. The
  // set is read without the lock there, since the pool is idle by then.
  g_threadIds.clear();
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(pool.Submit(RecordThread));
  ASSERT_TRUE(WaitUntil("the pool to finish its tasks", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(pool.GetThreadCount(), 16) << "the maximum is 16, so no worker may be added";
  EXPECT_LE(g_threadIds.size(), 16u);
  EXPECT_TRUE(pool.Stop(ThreadPool::kDropAndWait));
}

// Zero threads become one, and a maximum below the initial count is raised to it: 2 and 1 give 2
// and 2. A stack size of 0 stays 0, while the others come out as multiples of 4096.
TEST(ThreadPool, CreateNormalisesItsParameters) {
  struct Case {
    int initial, maximum, stack;
    int expectInitial, expectMaximum, expectStack;
  } cases[] = {{0, 0, 0, 1, 1, 0}, {2, 1, 5000, 2, 2, 8192}, {2, 6, 70000, 2, 6, 69632}};
  for (const Case& c : cases) {
    ThreadPool pool;
    ASSERT_TRUE(pool.Create(c.initial, c.maximum, 10000, 1, 1, c.stack));
    EXPECT_EQ(pool.GetInitialThreads(), c.expectInitial);
    EXPECT_EQ(pool.GetMaximum(), c.expectMaximum);
    EXPECT_EQ(pool.GetStackSize(), c.expectStack);
    pool.Stop(ThreadPool::kDropAndWait);
  }
}

TEST(ThreadPool, IsNotIdleWhileATaskIsQueuedOrRunning) {
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(1));
  // Manual reset, so that once set the event stays signalled for any task that waits on it later.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_ran = 0;
  ASSERT_TRUE(pool.Submit(WaitForEvent, AsValue(release)));
  // No pause before this check: the task may still be queued or already running, and neither may
  // pass for idle.
  EXPECT_FALSE(pool.IsIdle());
  ASSERT_TRUE(pool.Submit(CountTask));
  Sleep(100);
  // By now the only worker is blocked in the first task, and the second is still in the queue.
  EXPECT_FALSE(pool.IsIdle());
  SetEvent(release);
  ASSERT_TRUE(WaitUntil("the pool to finish its tasks", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(g_ran, 2);
  pool.Stop(ThreadPool::kDropAndWait);
  CloseHandle(release);
}

// A worker that took a task off the queue before it counted as busy would leave a moment in which
// the pool looks idle. Many short tasks and repeated looks try to hit that moment, and g_ran would
// then lag behind submitted.
TEST(ThreadPool, IdleMeansEverySubmittedTaskHasFinishedUnderStress) {
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(16));
  g_ran = 0;
  int submitted = 0, idleSeen = 0;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 1 + round % 40; ++i, ++submitted) ASSERT_TRUE(pool.Submit(CountTask));
    // Look at random moments, and every tenth round wait for idle (for up to 10 s) so that the
    // check is exercised even on a loaded machine.
    const bool waitForIdle = round % 10 == 9;
    const ULONGLONG deadline = GetTickCount64() + 10000;
    for (int look = 0; waitForIdle ? GetTickCount64() < deadline : look < 50; ++look) {
      if (pool.IsIdle()) {
        ++idleSeen;
        ASSERT_EQ(g_ran, submitted) << "idle reported with tasks unfinished in round " << round;
        break;
      }
    }
  }
  ASSERT_TRUE(WaitUntil("the pool to finish its tasks", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(g_ran, submitted);
  EXPECT_GT(idleSeen, 0);
  pool.Stop(ThreadPool::kDropAndWait);
}

// The running task is finished in each mode; the mode decides about the five queued ones. Dropping
// them leaves a count of 1, finishing them gives 1 + 5 = 6.
TEST(ThreadPool, StopModesDropOrFinishQueuedTasksAndWaitOrNot) {
  struct Case {
    int mode;
    int ranAtTheEnd;
    bool waits;
  } cases[] = {{ThreadPool::kDropAndWait, 1, true},
               {ThreadPool::kFinishAndWait, 6, true},
               {ThreadPool::kDropNoWait, 1, false},
               {ThreadPool::kFinishNoWait, 6, false},
               {9, 1, true}};  // an unknown mode counts as the first
  for (const Case& c : cases) {
    ThreadPool pool;
    ASSERT_TRUE(pool.Create(1));
    g_ran = 0;
    ASSERT_TRUE(pool.Submit(SleepThenCount, 300));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(pool.Submit(SleepThenCount, 10));
    Sleep(50);  // the first task is running, five are queued
    ASSERT_TRUE(pool.Stop(c.mode));
    if (c.waits) {
      EXPECT_EQ(pool.GetState(), ThreadPool::kStopped) << "mode " << c.mode;
      EXPECT_EQ(g_ran, c.ranAtTheEnd) << "mode " << c.mode;
    } else {
      // Only about 50 ms of the first task's 300 have passed, so a count above 0 would mean that
      // Stop had waited.
      EXPECT_EQ(g_ran, 0) << "mode " << c.mode << " must not wait for the running task";
      ASSERT_TRUE(StoppedWithin(pool, 5000)) << "mode " << c.mode;
      EXPECT_EQ(g_ran, c.ranAtTheEnd) << "mode " << c.mode;
    }
    EXPECT_FALSE(pool.Submit(CountTask)) << "a stopped pool queues nothing";
  }
}

TEST(ThreadPool, StopOfAPoolNeverCreatedIsTrueAndAStoppedPoolStartsAgain) {
  ThreadPool pool;
  EXPECT_TRUE(pool.Stop(ThreadPool::kDropAndWait));
  EXPECT_FALSE(pool.Submit(CountTask));
  ASSERT_TRUE(pool.Create(3));
  ASSERT_TRUE(pool.Stop(ThreadPool::kFinishAndWait));
  ASSERT_TRUE(pool.Create(2));
  g_ran = 0;
  ASSERT_TRUE(pool.Submit(CountTask));
  ASSERT_TRUE(WaitUntil("the pool to finish its tasks", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(g_ran, 1);
  // The restarted pool has the new size of 2, with nothing left over from the earlier 3.
  EXPECT_EQ(pool.GetThreadCount(), 2);
  pool.Stop(ThreadPool::kDropAndWait);
}

TEST(ThreadPool, PauseHoldsTasksUntilResume) {
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(2));
  g_ran = 0;
  ASSERT_TRUE(pool.Pause());
  ASSERT_TRUE(pool.Submit(CountTask));
  // Gives the two free workers ample time to take the task if the pause did not hold them.
  Sleep(200);
  EXPECT_EQ(g_ran, 0);
  ASSERT_TRUE(pool.Resume());
  EXPECT_TRUE(pool.WaitTaskDone(5000));
  EXPECT_EQ(g_ran, 1);
  pool.Stop(ThreadPool::kDropAndWait);
}

// Six blocked tasks against one worker make the pool grow to its maximum of 4, with two tasks
// still queued. When the work is done it must shrink to the initial single worker. Both changes
// happen in the background, so the loops poll for up to about 3 s.
TEST(ThreadPool, ManagerAddsWorkersUpToTheMaximumWhenWorkOutnumbersThem) {
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(1, 4, 100));
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_ran = 0;
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(pool.Submit(WaitForEvent, AsValue(release)));
  for (int waited = 0; waited < 3000 && pool.GetThreadCount() < 4; waited += 10) Sleep(10);
  EXPECT_EQ(pool.GetThreadCount(), 4);
  SetEvent(release);
  ASSERT_TRUE(WaitUntil("the pool to finish its tasks", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(g_ran, 6);
  for (int waited = 0; waited < 3000 && pool.GetThreadCount() > 1; waited += 10) Sleep(10);
  EXPECT_EQ(pool.GetThreadCount(), 1) << "added workers end after their idle time-out";
  pool.Stop(ThreadPool::kDropAndWait);
  CloseHandle(release);
}

std::atomic<int> g_started{0}, g_exited{0}, g_hooked{0}, g_allExited{0};
std::atomic<int32_t> g_startArgument{0}, g_exitArgument{0}, g_allExitedArgument{0};

// Keeps the argument as well as the count, so a test can see that each callback got its own value
// and not another's.
int32_t __stdcall CountStart(int32_t argument) {
  g_startArgument = argument;
  return ++g_started;
}
int32_t __stdcall CountExit(int32_t argument) {
  g_exitArgument = argument;
  return ++g_exited;
}
int32_t __stdcall CountAllExited(int32_t argument) {
  g_allExitedArgument = argument;
  return ++g_allExited;
}
// Returns the argument registered with it, so a test chooses the outcome by that number: 1 refuses
// the creation, 0 lets it pass.
int32_t __stdcall Veto(int32_t answer) { return answer; }
void __stdcall HookTask(PoolTask task, int32_t value1, int32_t value2) {
  ++g_hooked;
  // The hook is handed the task in place of its being run, so without this call g_ran would stay
  // at 0.
  task(value1, value2);
}

void ResetCallbackCounts() { g_started = g_exited = g_hooked = g_allExited = g_ran = 0; }

TEST(ThreadPool, CallbacksMarkEachWorkersStartAndEndAndTheHookRunsTheTasks) {
  ThreadPool pool;
  ResetCallbackCounts();
  // The arguments 10, 20 and 30 differ so that a mix-up between the start, exit and all-exited
  // callbacks would show.
  pool.SetThreadCallbacks(CountStart, CountExit, HookTask, 10, 20);
  pool.SetPoolCallbacks(std::nullopt, CountAllExited, std::nullopt, 30);
  ASSERT_TRUE(pool.Create(3));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool.Submit(CountTask));
  ASSERT_TRUE(WaitUntil("the pool to finish its tasks", 10000, [&] { return pool.IsIdle(); }));
  EXPECT_EQ(g_hooked, 4);
  EXPECT_EQ(g_ran, 4);
  ASSERT_TRUE(pool.Stop(ThreadPool::kFinishAndWait));
  // Exits can be counted only after a stop that waits; until then idle workers are still alive.
  EXPECT_EQ(g_started, 3);
  EXPECT_EQ(g_exited, 3);
  EXPECT_EQ(g_allExited, 1);
  EXPECT_EQ(g_startArgument, 10);
  EXPECT_EQ(g_exitArgument, 20);
  EXPECT_EQ(g_allExitedArgument, 30);

  ResetCallbackCounts();  // a stop that does not wait leaves the all-exited call to the last worker
  // The callbacks are not set again: they must survive the stop and serve the restarted pool.
  ASSERT_TRUE(pool.Create(2));
  ASSERT_TRUE(pool.Stop(ThreadPool::kDropNoWait));
  ASSERT_TRUE(StoppedWithin(pool, 5000));
  EXPECT_EQ(g_exited, 2);
  EXPECT_EQ(g_allExited, 1);
}

// The veto is asked after the workers have started, so a refused Create has to undo them: two
// starts, two exits and one all-exited call, with no thread left.
TEST(ThreadPool, AVetoAtTheEndOfCreateStopsThePoolAgain) {
  ThreadPool pool;
  ResetCallbackCounts();
  pool.SetThreadCallbacks(CountStart, CountExit);
  pool.SetPoolCallbacks(Veto, CountAllExited, 1);
  EXPECT_FALSE(pool.Create(2));
  EXPECT_EQ(pool.GetState(), ThreadPool::kStopped);
  EXPECT_EQ(pool.GetThreadCount(), 0);
  EXPECT_EQ(g_started, 2);
  EXPECT_EQ(g_exited, 2);
  EXPECT_EQ(g_allExited, 1);
  EXPECT_FALSE(pool.Submit(CountTask));

  pool.SetPoolCallbacks(std::nullopt, std::nullopt, 0);  // the veto stays, its answer is now 0
  ASSERT_TRUE(pool.Create(2));
  EXPECT_EQ(pool.GetState(), ThreadPool::kRunning);
  pool.Stop(ThreadPool::kDropAndWait);
}

}  // namespace

namespace {

TEST(EventObject, OwnsItsHandleUntilItIsTakenOut) {
  EventObject event;
  EXPECT_TRUE(event.Close()) << "nothing to close is a success";
  EXPECT_FALSE(event.Set());
  EXPECT_FALSE(event.Wait(0));
  ASSERT_TRUE(event.Create(true, false));
  HANDLE first = event.Handle();
  // Create succeeds without making a second event, so the manual-reset event from the first call
  // stays in use.
  EXPECT_TRUE(event.Create()) << "a held handle is kept";
  EXPECT_EQ(event.Handle(), first);
  EXPECT_FALSE(event.Wait(0));
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0)) << "manual reset stays signalled";
  EXPECT_TRUE(event.Reset());
  EXPECT_FALSE(event.Wait(0));

  // Passing a new handle returns the old one and puts the new one in its place. With nullptr the
  // object is left empty, and closing the event becomes the caller's duty.
  EXPECT_EQ(event.Handle(nullptr), first);
  EXPECT_FALSE(event.IsValid());
  // The event was reset above, so a live handle times out, whereas a closed one would make the
  // wait fail.
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "taking it out does not close it";
  CloseHandle(first);
}

TEST(EventObject, OpensANamedEvent) {
  EventObject named, opened;
  // Created signalled and with auto reset; the process id in the name keeps parallel runs from
  // sharing the event.
  ASSERT_TRUE(named.Create(false, true, "blocks-event-" + std::to_string(GetCurrentProcessId())));
  ASSERT_TRUE(opened.Open("blocks-event-" + std::to_string(GetCurrentProcessId())));
  // Both objects refer to one kernel event, so the signal taken here is gone for the other as
  // well.
  EXPECT_TRUE(opened.Wait(0));
  EXPECT_FALSE(named.Wait(0)) << "auto reset: the one signal was taken";
  EventObject missing;
  // Open only finds existing events and does not create one under an unknown name.
  EXPECT_FALSE(missing.Open("blocks-no-such-event"));
}

}  // namespace
