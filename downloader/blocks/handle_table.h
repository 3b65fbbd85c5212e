#pragma once
#include <windows.h>

#include <cstdint>

#include "blocks/lock_object.h"

// Process-wide table of opaque 32-bit handles for two 32-bit values each. A handle holds its block
// number in the high 16 bits and its slot's byte offset inside the block in the low 16 bits, so it
// is never 0 and maps to its slot without a search. Each slot has its own re-entrant lock, held from
// Acquire to Release, so every operation on one handle runs alone while different handles run in
// parallel.
class HandleTable {
 public:
  static constexpr int kSlotsPerBlock = 1000;

  HandleTable() = default;
  ~HandleTable();  // deletes every slot lock that was ever made and frees every block
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // 0 when no slot could be had.
  uint32_t Register(uintptr_t value1, uintptr_t value2 = 0);
  // True when the slot was in use; its values are cleared so a later owner starts clean.
  bool Unregister(uint32_t handle);
  // True when the slot is in use: the values are handed out and the slot stays locked until Release.
  bool Acquire(uint32_t handle, uintptr_t* value1 = nullptr, uintptr_t* value2 = nullptr);
  // Stores the values given and unlocks the slot.
  void Release(uint32_t handle, const uintptr_t* value1 = nullptr, const uintptr_t* value2 = nullptr);
  // True when the handle can be valid: a block that exists and the offset of one of its slots.
  bool Decode(uint32_t handle, uint32_t* blockNumber = nullptr, uint32_t* slotOffset = nullptr) const;

  // The handle of slot `index` (0-based) of block `blockNumber`.
  static uint32_t HandleOf(uint32_t blockNumber, uint32_t index);

 private:
  enum SlotState : LONG { kNeverUsed = 0, kInUse = 1, kReleased = -1 };
  struct Slot {
    volatile LONG state;
    uintptr_t value1;
    uintptr_t value2;
    CRITICAL_SECTION lock;
  };
  struct Block {
    volatile LONG inUse;
    Block* volatile next;
    Slot slots[kSlotsPerBlock];
  };

  Block* NewBlock();
  Slot* Find(uint32_t handle) const;

  Block* volatile first_ = nullptr;
  volatile LONG blockCount_ = 1;
  LockObject tableLock_;
};
