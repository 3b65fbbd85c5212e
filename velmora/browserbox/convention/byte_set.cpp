/*
 * Keeps a byte set in one zero-filled block, header first and data right behind it, so
 * NewByteSet(nullptr, 2) holds a single zero UTF-16 unit and one release frees everything.
 */
#include "browserbox/convention/byte_set.h"

#include <cstring>

uint8_t* ByteSetData(const ByteSet* set) {
  if (set == nullptr) return nullptr;
  return reinterpret_cast<uint8_t*>(const_cast<ByteSet*>(set)) + sizeof(ByteSet);
}

int32_t ByteSetLength(const ByteSet* set) { return set == nullptr ? 0 : set->length; }

OwnedBytes NewByteSet(const void* bytes, int32_t length) {
  auto set = static_cast<ByteSet*>(AllocZeroed(sizeof(ByteSet) + length));
  set->dimensions = 1;
  set->length = length;
  if (bytes != nullptr && length != 0) std::memcpy(ByteSetData(set), bytes, length);
  return OwnedBytes(set);
}
