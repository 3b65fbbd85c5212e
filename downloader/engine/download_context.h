#pragma once
#include "blocks/lock_object.h"
#include "blocks/thread_pool.h"

// The engine's shared objects: the pool that runs the parts and the lock that guards the progress.
struct DownloadContext {
  ThreadPool pool;  // constructed unstarted; the first download starts it
  LockObject lock{LockObject::kDownloadSpinCount};
};
