// Byte views of the library's blocks, for comparing with expected bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "browserbox/convention/byte_set.h"

using Bytes = std::vector<uint8_t>;

inline Bytes DataOf(const ByteSet* set) {
  const uint8_t* data = ByteSetData(set);
  return Bytes(data, data + ByteSetLength(set));
}

inline Bytes TextBytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

// Whether the block came from the process heap (it can go back to the host).
inline bool IsHeapBlock(const void* block) {
  return block != nullptr && HeapSize(GetProcessHeap(), 0, block) != static_cast<SIZE_T>(-1);
}
