#include "blocks/stopped_requests.h"

#include <vector>

#include "blocks/com_scope.h"

namespace {

struct KeptRequest {
  IDispatch* request;
  ULONGLONG releaseAt;  // GetTickCount64 time
};

// What one thread keeps: an object is released on the thread that made it.
struct KeptRequests {
  std::vector<KeptRequest> requests;
  HANDLE timer = nullptr;  // set to the earliest releaseAt; its APC runs on this thread
  UINT_PTR messageTimer = 0;  // the same for a thread with a message queue, through its message loop
};

// Only a plain pointer is thread-local. With this toolchain's emulated thread-local storage, a
// thread-local object with a destructor is destroyed at the thread's end after its storage has
// been freed: its destructor reads, and frees, what another thread may have taken meanwhile.
thread_local KeptRequests* t_kept = nullptr;

void CALLBACK ReleaseDueOnTimer(void*, DWORD, DWORD) {
  ComScope com;
  ReleaseStoppedRequestsDue();
}

void CALLBACK ReleaseDueOnMessageTimer(HWND, UINT, UINT_PTR, DWORD) { ReleaseDueOnTimer(nullptr, 0, 0); }

// Sets the thread's timer to the earliest release left; a thread that keeps nothing gives its list up.
void ArmTimer(KeptRequests* kept) {
  if (kept->requests.empty()) {
    if (kept->timer) CloseHandle(kept->timer);
    if (kept->messageTimer) KillTimer(nullptr, kept->messageTimer);
    delete kept;
    t_kept = nullptr;
    return;
  }
  ULONGLONG first = kept->requests.front().releaseAt;
  for (const KeptRequest& entry : kept->requests)
    if (entry.releaseAt < first) first = entry.releaseAt;
  const ULONGLONG now = GetTickCount64();
  const ULONGLONG waitMs = first > now ? first - now : 0;
  // A window thread may wait only in its message loop, which runs no APC: a message timer reaches it
  // there. Without either timer only a later request on this thread releases them.
  if (IsGUIThread(FALSE))
    kept->messageTimer = SetTimer(nullptr, kept->messageTimer, static_cast<UINT>(waitMs), ReleaseDueOnMessageTimer);
  if (!kept->timer) kept->timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  if (!kept->timer) return;
  LARGE_INTEGER due;
  due.QuadPart = -10000 * static_cast<LONGLONG>(waitMs);  // relative, 100 ns units
  SetWaitableTimer(kept->timer, &due, 0, ReleaseDueOnTimer, nullptr, FALSE);
}

}  // namespace

void KeepStoppedRequest(IDispatch* request, ULONGLONG keepMs) {
  if (!t_kept) t_kept = new KeptRequests;
  request->AddRef();
  t_kept->requests.push_back({request, GetTickCount64() + keepMs});
  ArmTimer(t_kept);
}

void ReleaseStoppedRequestsDue() {
  KeptRequests* kept = t_kept;
  if (!kept) return;
  const ULONGLONG now = GetTickCount64();
  std::vector<IDispatch*> due;
  for (size_t i = 0; i < kept->requests.size();) {
    if (kept->requests[i].releaseAt > now) {
      ++i;
      continue;
    }
    due.push_back(kept->requests[i].request);
    kept->requests.erase(kept->requests.begin() + static_cast<std::ptrdiff_t>(i));
  }
  ArmTimer(kept);
  // Released with the list already in order, should a release wait alertably and the timer fire in it.
  for (IDispatch* request : due) request->Release();
}
