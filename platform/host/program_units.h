#pragma once
// Between the program host's window side and its support libraries: window units (browser boxes)
// come from the library that declares their type, and their events arrive through that library.
#include <windows.h>

#include "program_host.h"

namespace program_host {

// Creates the unit of `spec.unitTypeId` on the window; its window, or null.
HWND CreateUnitControl(HWND parent, uint32_t windowFormId, const ControlSpec& spec);
// Routes event `eventIndex` that unit (windowFormId, controlFormId) raises to `handler`.
void BindUnitEventHandler(uint32_t windowFormId, uint32_t controlFormId, int eventIndex, EventHandler handler);

}  // namespace program_host
