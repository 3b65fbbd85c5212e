// Type words used by the catalogue tables: host value type codes, and the
// library's own data types, which the tables name by declaration slot and the
// registration resolves to the numbers the builder handed out.
#pragma once

#include <cstdint>

#include "browserbox/convention/argument_value.h"

namespace catalogue {

using host_value::kBool;
using host_value::kByteSet;
using host_value::kDouble;
using host_value::kFloat;
using host_value::kInt;
using host_value::kInt64;
using host_value::kShort;
using host_value::kSubroutine;
using host_value::kText;

constexpr uint32_t kNoValue = 0;
constexpr uint32_t kTextArray = kText | host_value::kArrayOrReference;
constexpr uint32_t kInt64Array = kInt64 | host_value::kArrayOrReference;

// Slots of the five data types in the order DeclareBrowserUnit declares them.
enum DataTypeSlot : uint32_t {
  kMemBufType = 1,
  kExceptionInfoType,
  kPostElementType,
  kPostElementsType,
  kMediaLoadInfoType,
  kDataTypeSlotCount = kMediaLoadInfoType
};

// Keeps the number the builder returned for a data type slot.
void RememberDataTypeNumber(DataTypeSlot slot, int number);

// A table type word as the host must see it: host codes pass unchanged, a
// data type slot becomes that type's number.
uint32_t HostTypeCode(uint32_t tableType);

}  // namespace catalogue
