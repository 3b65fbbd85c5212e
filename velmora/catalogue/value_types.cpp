/*
 * Translates table type words into host codes through numbers remembered per slot.
 */
#include "catalogue/value_types.h"

namespace catalogue {
namespace {

int dataTypeNumbers[kDataTypeSlotCount];

}  // namespace

void RememberDataTypeNumber(DataTypeSlot slot, int number) { dataTypeNumbers[slot - 1] = number; }

uint32_t HostTypeCode(uint32_t tableType) {
  // Slot 1 reads entry 0, which is 0 until remembered.
  if (tableType >= 1 && tableType <= kDataTypeSlotCount) return static_cast<uint32_t>(dataTypeNumbers[tableType - 1]);
  return tableType;
}

}  // namespace catalogue
