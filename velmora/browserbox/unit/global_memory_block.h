#pragma once
#include <windows.h>
#include <cstdint>

// Cursor over a movable global memory block: the form in which the host keeps a
// browser box's saved property data.
class GlobalMemoryBlock {
 public:
  // Allocates a zero-filled movable block of `size` bytes and locks it; only on a
  // cursor that holds neither a block nor a base. Returns the base.
  uint8_t* AllocateBlock(uint32_t size);
  // Unlocks the block and hands out its handle; 0 when no base is set.
  HGLOBAL FinishBlock();
  // Reads data at a given address (no block of its own, unbounded).
  void SetBlockBase(const void* address);
  // Base plus position, then advances by n while the position has not passed the size.
  uint8_t* TakeBlockPointer(uint32_t n);
  void AdvanceBlock(uint32_t n) { position_ += n; }
  uint32_t GetBlockPosition() const { return position_; }

 private:
  HGLOBAL handle_ = nullptr;
  uint8_t* base_ = nullptr;
  uint32_t size_ = 0;  // 0: unbounded
  uint32_t position_ = 0;
};
