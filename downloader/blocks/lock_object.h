#pragma once
#include <windows.h>

// A re-entrant mutual-exclusion lock around one critical section. The owner calls Leave once for
// every successful Enter or TryEnter.
class LockObject {
 public:
  // Spin count of the lock that the download workers take after every sub-request.
  static constexpr DWORD kDownloadSpinCount = 4000;

  LockObject();                          // plain critical section
  explicit LockObject(DWORD spinCount);  // spins before it waits; plain when spinning cannot be set up
  ~LockObject();
  LockObject(const LockObject&) = delete;
  LockObject& operator=(const LockObject&) = delete;

  void Enter();
  void Leave();
  // Takes the lock when it is free or already owned by the calling thread; never waits.
  bool TryEnter();

 private:
  CRITICAL_SECTION section_;
};
