/*
 * Hands out successive pointers from one base and position, over either a block allocated here or
 * data at an address the caller sets.
 */
#include "browserbox/unit/global_memory_block.h"

#include "browserbox/binding/engine_imports.h"

uint8_t* GlobalMemoryBlock::AllocateBlock(uint32_t size) {
  if (handle_ || base_) return base_;
  size_ = size;
  handle_ = engine::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  base_ = handle_ ? static_cast<uint8_t*>(engine::GlobalLock(handle_)) : nullptr;
  return base_;
}

HGLOBAL GlobalMemoryBlock::FinishBlock() {
  if (!base_) return nullptr;
  HGLOBAL handle = handle_;
  // A base from SetBlockBase has no handle: nothing is unlocked and the result is null.
  if (handle) engine::GlobalUnlock(handle);
  // Clearing both lets AllocateBlock run again.
  handle_ = nullptr;
  base_ = nullptr;
  position_ = 0;
  return handle;
}

void GlobalMemoryBlock::SetBlockBase(const void* address) {
  base_ = static_cast<uint8_t*>(const_cast<void*>(address));
  size_ = 0;
  position_ = 0;
}

uint8_t* GlobalMemoryBlock::TakeBlockPointer(uint32_t n) {
  if (size_ != 0 && position_ > size_) return base_;
  uint8_t* at = base_ + position_;
  position_ += n;
  return at;
}
