// One command argument or result as the host passes it: an 8-byte value and the
// host's type word, 12 bytes, back to back in arrays.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ArgumentValue {
  uint8_t value[8];  // scalars and pointers in the first 4 bytes; int64 and double in all 8
  uint32_t type;     // the host's type code; 0 for an omitted optional argument
};
#pragma pack(pop)
static_assert(sizeof(ArgumentValue) == 12, "the host lays arguments out with a stride of 12 bytes");

// The host's value type codes.
namespace host_type {
constexpr uint32_t kBool = 0x80000002;
constexpr uint32_t kDateTime = 0x80000003;
constexpr uint32_t kText = 0x80000004;
constexpr uint32_t kByteSet = 0x80000005;
constexpr uint32_t kSubroutine = 0x80000006;
constexpr uint32_t kByte = 0x80000101;
constexpr uint32_t kShort = 0x80000201;
constexpr uint32_t kInt = 0x80000301;
constexpr uint32_t kInt64 = 0x80000401;
constexpr uint32_t kFloat = 0x80000501;
constexpr uint32_t kDouble = 0x80000601;
constexpr uint32_t kArrayFlag = 0x20000000;  // an array, or a value passed by reference
}  // namespace host_type
