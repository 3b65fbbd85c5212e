// One command argument or result as the host passes it: an 8-byte value and the
// host's type word, 12 bytes, back to back in arrays.
#pragma once

#include <cstdint>

#include "frame/host_layouts.h"  // the host's value type codes, host_value

#pragma pack(push, 1)
struct ArgumentValue {
  uint8_t value[8];  // scalars and pointers in the first 4 bytes; int64 and double in all 8
  uint32_t type;     // the host's type code; 0 for an omitted optional argument
};
#pragma pack(pop)
static_assert(sizeof(ArgumentValue) == 12, "the host lays arguments out with a stride of 12 bytes");
