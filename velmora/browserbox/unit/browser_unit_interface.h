// The browser box's unit interface function, which the host asks for the
// unit's operations by code (the address in the unit type's description).
#pragma once

#include <cstdint>

void* __stdcall BrowserUnitInterface(int32_t code);
