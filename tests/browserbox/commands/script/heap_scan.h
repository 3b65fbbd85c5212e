// A scan of the process heap, for tests that must see whether the library still
// holds a block or left a copy of a secret behind. Nothing is allocated during a
// scan.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

enum class HeapBlocks { kInUse, kInUseOrFree };

inline bool HeapHolds(const void* needle, size_t size, HeapBlocks which) {
  auto first = static_cast<const uint8_t*>(needle);
  HANDLE heap = GetProcessHeap();
  HeapLock(heap);
  PROCESS_HEAP_ENTRY entry = {};
  bool found = false;
  while (!found && HeapWalk(heap, &entry)) {
    if ((entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) != 0) continue;
    if (which == HeapBlocks::kInUse && (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) continue;
    if (entry.lpData == nullptr || entry.cbData < size) continue;
    auto data = static_cast<const uint8_t*>(entry.lpData);
    found = std::search(data, data + entry.cbData, first, first + size) != data + entry.cbData;
  }
  HeapUnlock(heap);
  return found;
}
