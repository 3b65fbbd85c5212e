// The host's byte set: a block {int32 dimension count (1), int32 length, bytes}.
#pragma once

#include <cstdint>

#include "browserbox/convention/memory.h"

struct ByteSet {
  int32_t dimensions;  // always 1
  int32_t length;
  // `length` bytes follow
};
static_assert(sizeof(ByteSet) == 8, "the data of a byte set starts at +8");

using OwnedBytes = Owned<ByteSet>;

// Address of the first data byte (block + 8); null for a null byte set.
uint8_t* ByteSetData(const ByteSet* set);
// Length in bytes; 0 for a null byte set.
int32_t ByteSetLength(const ByteSet* set);
// A new byte set holding a copy of `length` bytes (zero-filled when `bytes` is null).
OwnedBytes NewByteSet(const void* bytes, int32_t length);
// A byte set whose data is UTF-16 code units, seen as a wide string.
inline const wchar_t* WideChars(const ByteSet* set) {
  return reinterpret_cast<const wchar_t*>(ByteSetData(set));
}
inline const wchar_t* WideChars(const OwnedBytes& set) { return WideChars(set.get()); }
