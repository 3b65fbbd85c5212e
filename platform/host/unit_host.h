// Creating a support library's window units as the host does: through the unit
// type's interface function, on a real window, with or without saved property
// data; and the unit's property functions. The created unit is made known to the
// host, so that host code 2007 answers its window object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host_runtime.h"

namespace unit_host {

using UnitInterface = void*(__stdcall*)(int32_t code);
// The interface function of data type `dataType` (1-based) of the library; null when none.
UnitInterface FindUnitInterface(const host_runtime::SupportLibrary& library, int dataType);

struct UnitPlace {
  HWND parent;
  uint32_t formId;
  uint32_t unitId;
  int x, y, width, height;
  DWORD style = WS_VISIBLE;
  HWND designWindow = nullptr;
  int32_t inDesign = 0;
};

// Creates a unit with interface code 1. `savedData` absent passes address 0; a
// present one passes its bytes (a text with its NUL, or one zero byte for an
// empty text). Returns the host window object the unit gave back (null on failure)
// and registers it for (form id, unit id).
host_runtime::HostWindowObject* CreateUnit(UnitInterface unitInterface, const UnitPlace& place,
                                           const std::optional<std::string>& savedData);

// Property index 0 through interface codes 6 (read), 4 (changed) and 5 (all data).
std::string ReadTextProperty(UnitInterface unitInterface, host_runtime::HostWindowObject* object, int index);
void ChangeTextProperty(UnitInterface unitInterface, host_runtime::HostWindowObject* object, int index,
                        const char* text);
// The bytes of the saved-data block the unit hands over (the block is freed).
std::string SaveProperties(UnitInterface unitInterface, host_runtime::HostWindowObject* object);

}  // namespace unit_host
