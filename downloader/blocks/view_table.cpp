/*
 * Keeps mapped regions in reusable slots, with one lock around each operation. Handle 0 marks a
 * free slot, so callers must add regions under a nonzero handle.
 */
#include "blocks/view_table.h"

#include <windows.h>

void ViewTable::Add(uint32_t handle, void* pointer, uint32_t adjustment) {
  lock_.Enter();
  // Growing a full table first guarantees that the scan below finds a free slot.
  if (used_ == entries_.size()) entries_.resize(entries_.size() + kGrowth);
  for (Entry& entry : entries_) {
    if (entry.handle != 0) continue;
    entry = Entry{handle, pointer, adjustment};
    ++used_;
    break;
  }
  lock_.Leave();
}

void ViewTable::UnmapAllRegions(uint32_t handle) {
  lock_.Enter();
  for (Entry& entry : entries_) {
    if (entry.handle != handle) continue;
    UnmapViewOfFile(static_cast<char*>(entry.pointer) - entry.adjustment);
    entry = Entry();
    --used_;
  }
  lock_.Leave();
}

size_t ViewTable::UsedCount() {
  lock_.Enter();
  size_t used = used_;
  lock_.Leave();
  return used;
}
