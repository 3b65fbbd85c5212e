/*
 * Divides a byte count into inclusive ranges without gaps or overlaps.
 */
#include "engine/part_table.h"

void PartTable::Rebuild(int count) {
  records_.assign(count, PartRecord{});
  partsMade_ = 0;
}

int PartTable::Split(int64_t totalSize) {
  // For 40 bytes chunk is 2: thirteen 3-byte parts, then {39, 39}.
  const int64_t chunk = totalSize / 16;
  const int64_t last = totalSize - 1;
  int64_t start = 0;
  int64_t end = chunk < last ? chunk : last;
  while (start < totalSize && partsMade_ < Count()) {
    records_[partsMade_++] = PartRecord{start, end, true};
    start = end + 1;
    end = start + chunk;
    if (end > last) end = last;
  }
  return partsMade_;
}
