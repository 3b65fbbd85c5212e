#include "blocks/stopped_requests.h"

#include <vector>

namespace {

struct KeptRequest {
  IDispatch* request;
  ULONGLONG releaseAt;  // GetTickCount64 time
};

// An object is released on the thread that made it, so each thread keeps its own list, given up
// when it empties. Only a plain pointer is thread-local: with this toolchain's emulated thread-local
// storage, a thread-local object with a destructor is destroyed at the thread's end after its
// storage has been freed, so that its destructor reads, and frees, what another thread may have
// taken meanwhile. A thread that ends keeping objects leaves them and their list allocated.
thread_local std::vector<KeptRequest>* t_kept = nullptr;

}  // namespace

void KeepStoppedRequest(IDispatch* request, ULONGLONG keepMs) {
  if (!t_kept) t_kept = new std::vector<KeptRequest>;
  request->AddRef();
  t_kept->push_back({request, GetTickCount64() + keepMs});
}

void ReleaseStoppedRequestsDue() {
  std::vector<KeptRequest>* kept = t_kept;
  if (!kept) return;
  const ULONGLONG now = GetTickCount64();
  for (size_t i = 0; i < kept->size();) {
    if ((*kept)[i].releaseAt > now) {
      ++i;
      continue;
    }
    IDispatch* due = (*kept)[i].request;
    kept->erase(kept->begin() + static_cast<std::ptrdiff_t>(i));
    due->Release();
  }
  if (kept->empty()) {
    delete kept;
    t_kept = nullptr;
  }
}
