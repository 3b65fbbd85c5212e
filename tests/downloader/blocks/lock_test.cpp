/*
 * Checks that a lock counts its entries per owner, refuses other threads without waiting and keeps
 * a shared counter exact. The parameterised fixture runs each test on a plain lock and on one
 * built with a spin count. Ownership is probed from a second thread, since the owner's own
 * TryEnter would succeed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "blocks/lock_object.h"

namespace {

// TryEnter from another thread: whether it got the lock, and how long it took.
bool TryEnterElsewhere(LockObject& lock, std::chrono::milliseconds* took = nullptr) {
  bool got = false;
  std::thread other([&] {
    auto start = std::chrono::steady_clock::now();
    got = lock.TryEnter();
    if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (got) lock.Leave();
  });
  // Joining first makes the thread's writes to got and took visible here.
  other.join();
  return got;
}

class LockTest : public ::testing::TestWithParam<bool> {
 protected:
  LockObject plain_;
  LockObject spinning_{LockObject::kDownloadSpinCount};
  LockObject& lock() { return GetParam() ? spinning_ : plain_; }
};

TEST_P(LockTest, EachEnterNeedsItsOwnLeave) {
  lock().Enter();
  lock().Enter();
  lock().Leave();
  EXPECT_FALSE(TryEnterElsewhere(lock())) << "one Leave after two Enters must keep the lock owned";
  lock().Leave();
  EXPECT_TRUE(TryEnterElsewhere(lock()));
}

TEST_P(LockTest, TryEnterFailsAtOnceOnAnotherThreadsLock) {
  lock().Enter();
  std::chrono::milliseconds took{};
  EXPECT_FALSE(TryEnterElsewhere(lock(), &took));
  // The margin allows for a loaded machine while still catching a TryEnter that blocks.
  EXPECT_LT(took.count(), 500);
  lock().Leave();
}

TEST_P(LockTest, TryEnterOnOwnLockSucceedsAndNeedsItsOwnLeave) {
  lock().Enter();
  ASSERT_TRUE(lock().TryEnter());
  lock().Leave();
  EXPECT_FALSE(TryEnterElsewhere(lock()));
  lock().Leave();
  EXPECT_TRUE(TryEnterElsewhere(lock()));
}

TEST_P(LockTest, GuardsACounterAcrossThreads) {
  long counter = 0;
  std::thread threads[8];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 20000; ++i) {
        lock().Enter();
        // Read and write are separate steps, so without the lock two threads could store the same
        // value and the total would fall short of 160000.
        counter = counter + 1;
        lock().Leave();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8 * 20000);
}

INSTANTIATE_TEST_SUITE_P(PlainAndSpinning, LockTest, ::testing::Bool());

}  // namespace
