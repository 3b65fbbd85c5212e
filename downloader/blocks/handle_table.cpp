/*
 * Hands out 32-bit handles for pairs of values kept in slots, which sit in a linked list of
 * blocks. A handle encodes its slot's position, so Find decodes it and walks to the block.
 * tableLock_ guards registration, while each slot's own lock guards its values: Acquire returns
 * with that lock held, and the same thread must call Release after each success. Blocks stay
 * allocated until the destructor, so a slot pointer remains valid after tableLock_ is left.
 */
#include "blocks/handle_table.h"

#include <cstddef>

namespace {

constexpr uint32_t kFirstSlotOffset = 8;  // the block header: in-use count and next block

}  // namespace

// No thread may still hold or use a slot here. Locks exist only in slots that were used at least
// once.
HandleTable::~HandleTable() {
  for (Block* block = first_; block;) {
    for (Slot& slot : block->slots)
      if (slot.state != kNeverUsed) DeleteCriticalSection(&slot.lock);
    Block* next = block->next;
    GlobalFree(block);
    block = next;
  }
}

uint32_t HandleTable::HandleOf(uint32_t blockNumber, uint32_t index) {
  static_assert(offsetof(Block, slots) == kFirstSlotOffset, "slots follow the two header fields");
  static_assert(kFirstSlotOffset + kSlotsPerBlock * sizeof(Slot) <= 0xFFFF, "a slot offset fits 16 bits");
  // The block number fills the upper 16 bits and the slot's byte offset in the block the lower:
  // block 2, index 0 gives 0x00020008. The offset is at least 8, so 0 is free to mean failure.
  return (blockNumber << 16) | (kFirstSlotOffset + index * static_cast<uint32_t>(sizeof(Slot)));
}

HandleTable::Block* HandleTable::NewBlock() {
  return static_cast<Block*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(Block)));
}

uint32_t HandleTable::Register(uintptr_t value1, uintptr_t value2) {
  tableLock_.Enter();
  uint32_t handle = 0;
  if (!first_) first_ = NewBlock();
  uint32_t blockNumber = 0;
  for (Block* block = first_; block && !handle; block = block->next, ++blockNumber) {
    if (block->inUse >= kSlotsPerBlock) {
      // A full last block gets a successor, which the continue then visits; if the allocation
      // fails, the loop ends and 0 is returned.
      if (!block->next) {
        Block* added = NewBlock();
        if (!added) break;
        InterlockedIncrement(&blockCount_);
        block->next = added;
      }
      continue;
    }
    for (uint32_t i = 0; i < kSlotsPerBlock; ++i) {
      Slot& slot = block->slots[i];
      if (slot.state == kInUse) continue;
      // A released slot keeps its initialised lock, so only a slot never used before needs one.
      // Reuse also brings back the same handle value, so callers must drop a handle once it is
      // unregistered.
      if (slot.state == kNeverUsed) InitializeCriticalSection(&slot.lock);
      InterlockedIncrement(&block->inUse);
      slot.value1 = value1;
      slot.value2 = value2;
      InterlockedExchange(&slot.state, kInUse);  // published last: a lock-free walk sees a ready slot
      handle = HandleOf(blockNumber, i);
      break;
    }
  }
  tableLock_.Leave();
  return handle;
}

bool HandleTable::Decode(uint32_t handle, uint32_t* blockNumber, uint32_t* slotOffset) const {
  uint32_t number = handle >> 16, offset = handle & 0xFFFF;
  if (blockNumber) *blockNumber = number;
  if (slotOffset) *slotOffset = offset;
  if (!first_ || number >= static_cast<uint32_t>(blockCount_) || offset < kFirstSlotOffset) return false;
  uint32_t fromFirst = offset - kFirstSlotOffset;
  // The offset must fall exactly on the start of a slot inside the block.
  return fromFirst % sizeof(Slot) == 0 && fromFirst / sizeof(Slot) < kSlotsPerBlock;
}

HandleTable::Slot* HandleTable::Find(uint32_t handle) const {
  uint32_t number, offset;
  if (!Decode(handle, &number, &offset)) return nullptr;
  Block* block = first_;
  for (uint32_t i = 0; block && i < number; ++i) block = block->next;
  // A new block is counted before it is linked, so an unlocked walk can run out early and give
  // null.
  return block ? &block->slots[(offset - kFirstSlotOffset) / sizeof(Slot)] : nullptr;
}

bool HandleTable::Unregister(uint32_t handle) {
  tableLock_.Enter();
  Slot* slot = Find(handle);
  bool wasInUse = slot && slot->state == kInUse;
  // The table lock is dropped before waiting for the slot, so a long holder does not stall other
  // registrations. The state is therefore checked again once the slot's lock is held.
  tableLock_.Leave();
  if (!wasInUse) return false;
  EnterCriticalSection(&slot->lock);
  bool stillInUse = slot->state == kInUse;
  if (stillInUse) {
    // The handle's low half is the slot's distance from its block's start, so subtracting it gives
    // the block.
    Block* block = reinterpret_cast<Block*>(reinterpret_cast<char*>(slot) - (handle & 0xFFFF));
    InterlockedDecrement(&block->inUse);
    slot->value1 = 0;
    slot->value2 = 0;
    InterlockedExchange(&slot->state, kReleased);
  }
  LeaveCriticalSection(&slot->lock);
  return stillInUse;
}

bool HandleTable::Acquire(uint32_t handle, uintptr_t* value1, uintptr_t* value2) {
  Slot* slot = Find(handle);
  if (!slot || slot->state == kNeverUsed) return false;
  EnterCriticalSection(&slot->lock);
  // The slot may have been unregistered while this thread waited for the lock.
  if (slot->state != kInUse) {
    LeaveCriticalSection(&slot->lock);
    return false;
  }
  if (value1) *value1 = slot->value1;
  if (value2) *value2 = slot->value2;
  return true;
}

// Call this only after a successful Acquire on the same thread. A null pointer leaves that stored
// value unchanged.
void HandleTable::Release(uint32_t handle, const uintptr_t* value1, const uintptr_t* value2) {
  Slot* slot = Find(handle);
  if (!slot || slot->state == kNeverUsed) return;
  // A slot unregistered while held keeps its cleared values, so its next owner starts clean.
  if (slot->state == kInUse) {
    if (value1) slot->value1 = *value1;
    if (value2) slot->value2 = *value2;
  }
  LeaveCriticalSection(&slot->lock);
}
