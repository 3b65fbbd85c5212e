#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>

#include "blocks/stopped_requests.h"
#include "blocks/thread_pool.h"
#include "recording_request.h"
#include "support/wait.h"

namespace {

using test_support::WaitUntil;

// Tells when, on which thread and in what apartment the reference that was kept was given back.
class WatchedRequest : public RecordingRequest {
 public:
  std::atomic<DWORD> releasedOn{0};
  std::atomic<ULONGLONG> releasedAt{0};
  std::atomic<bool> apartmentAtRelease{false};

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = RecordingRequest::Release();
    if (left == 1) {  // only the test's own reference is left
      const HRESULT initialised = CoInitialize(nullptr);
      apartmentAtRelease = initialised == S_FALSE;
      if (SUCCEEDED(initialised)) CoUninitialize();
      releasedAt = GetTickCount64();
      releasedOn = GetCurrentThreadId();
    }
    return left;
  }
};

WatchedRequest g_request;
std::atomic<DWORD> g_keptOn{0};
std::atomic<ULONGLONG> g_keptAt{0};

void __stdcall KeepForAWhile(int32_t keepMs, int32_t) {
  g_keptAt = GetTickCount64();
  g_keptOn = GetCurrentThreadId();
  KeepStoppedRequest(&g_request, static_cast<ULONGLONG>(keepMs));
}

// A worker that keeps a stopped object and is given nothing more to do still releases it once its
// time has come: on its own thread, inside an apartment, and not before.
TEST(StoppedRequests, AnIdleWorkerReleasesWhatItKeptOnceItsTimeHasCome) {
  ThreadPool pool;
  ASSERT_TRUE(pool.Create(1));
  ASSERT_TRUE(pool.Submit(KeepForAWhile, 300));
  ASSERT_TRUE(WaitUntil("the kept object to be released", 5000, [] { return g_request.releasedOn != 0; }));
  EXPECT_EQ(g_request.releasedOn.load(), g_keptOn.load()) << "released on another thread than the one that kept it";
  EXPECT_TRUE(g_request.apartmentAtRelease) << "released outside a COM apartment";
  const ULONGLONG keptFor = g_request.releasedAt - g_keptAt;
  EXPECT_GE(keptFor, 300u);
  EXPECT_LT(keptFor, 2000u);
  EXPECT_EQ(g_request.References(), 1u);
  pool.Stop(ThreadPool::kDropAndWait);
}

}  // namespace
