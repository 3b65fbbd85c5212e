#include "blocks/stopped_requests.h"

#include <vector>

namespace {

struct KeptRequest {
  IDispatch* request;
  ULONGLONG releaseAt;  // GetTickCount64 time
};

// An object is released on the thread that made it, so each thread keeps its own. Ending with the
// thread frees the list only, never an object in it.
thread_local std::vector<KeptRequest> t_kept;

}  // namespace

void KeepStoppedRequest(IDispatch* request, ULONGLONG keepMs) {
  request->AddRef();
  t_kept.push_back({request, GetTickCount64() + keepMs});
}

void ReleaseStoppedRequestsDue() {
  const ULONGLONG now = GetTickCount64();
  for (size_t i = 0; i < t_kept.size();) {
    if (t_kept[i].releaseAt > now) {
      ++i;
      continue;
    }
    IDispatch* due = t_kept[i].request;
    t_kept.erase(t_kept.begin() + static_cast<std::ptrdiff_t>(i));
    due->Release();
  }
}
