/*
 * Polls a condition on the calling thread, sleeping between checks, and reports a gtest result.
 */
#include "support/wait.h"

namespace test_support {

testing::AssertionResult WaitUntil(const std::string& what, DWORD timeoutMs, const std::function<bool()>& done) {
  for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < timeoutMs; Sleep(20)) {
    if (done()) return testing::AssertionSuccess();
  }
  // Catches a condition met during the last sleep; with a timeout of 0 it is the only check.
  if (done()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
}

}  // namespace test_support
