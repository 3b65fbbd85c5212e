// Hands command rows to the library builder.
#pragma once

#include <cstdint>

#include "catalogue/table_rows.h"

namespace catalogue {

// The category of a unit's methods: the unit method and the member commands.
constexpr int32_t kUnitMethodCategory = -1;

// Registers the row's arguments, then the command with the entry of its index
// and the link name `linkPrefix` + its name.
void AddCommandRow(const CommandRow& row, int32_t category, const char* englishName, const char* linkPrefix);

}  // namespace catalogue
