/*
 * Deletes the engine first, then its context, when neither a download nor the pool is active.
 */
#include "program/process_end.h"

// Both pointers must be non-null on entry, because they are read before anything else.
bool FreeDownloadObjectsAtProcessEnd(DownloadEngine*& engine, DownloadContext*& context) {
  if (engine->Running() || context->pool.GetState() != ThreadPool::kStopped) return false;
  delete engine;
  engine = nullptr;
  delete context;
  context = nullptr;
  return true;
}
