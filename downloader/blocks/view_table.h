#pragma once
#include <cstdint>
#include <vector>

#include "blocks/lock_object.h"

// Regions mapped for direct access, each remembered with the handle of its file so that closing the
// file unmaps them. Grows by 1000 entries whenever it is full.
class ViewTable {
 public:
  static constexpr size_t kGrowth = 1000;

  ViewTable() : entries_(kGrowth) {}

  // Remembers a region whose mapped base lies `adjustment` bytes below `pointer`.
  void Add(uint32_t handle, void* pointer, uint32_t adjustment);
  // Unmaps and forgets every region of the handle.
  void UnmapAllRegions(uint32_t handle);
  size_t UsedCount();

 private:
  struct Entry {
    uint32_t handle = 0;
    void* pointer = nullptr;
    uint32_t adjustment = 0;
  };

  std::vector<Entry> entries_;
  size_t used_ = 0;
  LockObject lock_;
};
