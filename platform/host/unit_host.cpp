/*
 * Drives a library's window units through one interface function per unit type: a numeric code
 * asks it for a function address, which is cast to the matching __stdcall signature and called.
 * FindUnitInterface supplies the interface function and CreateUnit the window object; both then go
 * into the property calls. The code keeps no state of its own, but CreateUnit makes each new
 * object known to the host runtime.
 */
#include "unit_host.h"

namespace unit_host {

namespace {

using CreateFunction = uint32_t(__stdcall*)(const void* savedData, uint32_t savedSize, DWORD style, HWND parent,
                                            uint32_t controlId, HMENU menu, int x, int y, int width, int height,
                                            uint32_t formId, uint32_t unitId, HWND designWindow, int32_t inDesign);
using PropertyChanged = int32_t(__stdcall*)(uint32_t object, int32_t index, const char* const* cell, int32_t);
using AllPropertyData = HGLOBAL(__stdcall*)(uint32_t object);
using PropertyData = int32_t(__stdcall*)(uint32_t object, int32_t index, const char** cell);

// Unit functions take the object as a 32-bit number, so the address survives the cast only in a
// 32-bit process.
uint32_t Address(host_runtime::HostWindowObject* object) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

UnitInterface FindUnitInterface(const host_runtime::SupportLibrary& library, int dataType) {
  // Types count from 1: type 1 is dataTypes[0], while 0 or a number above the count gives null.
  if (!library.info || dataType < 1 || dataType > library.info->dataTypeCount) return nullptr;
  return reinterpret_cast<UnitInterface>(library.info->dataTypes[dataType - 1].interfaceFunction);
}

host_runtime::HostWindowObject* CreateUnit(UnitInterface unitInterface, const UnitPlace& place,
                                           const std::optional<std::string>& savedData) {
  auto create = reinterpret_cast<CreateFunction>(unitInterface(1));
  if (!create) return nullptr;
  // Absent data passes address 0 and size 0; a present but empty string still passes a non-null
  // address with size 0.
  const void* data = savedData ? savedData->data() : nullptr;
  uint32_t size = savedData ? static_cast<uint32_t>(savedData->size()) : 0;
  HMENU menu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(place.unitId));
  auto* object = reinterpret_cast<host_runtime::HostWindowObject*>(
      create(data, size, place.style, place.parent, place.unitId, menu, place.x, place.y, place.width,
             place.height, place.formId, place.unitId, place.designWindow, place.inDesign));
  // Registered under form and unit id after success only, so a failed creation leaves no entry.
  if (object) host_runtime::RegisterUnitObject(place.formId, place.unitId, object);
  return object;
}

std::string ReadTextProperty(UnitInterface unitInterface, host_runtime::HostWindowObject* object, int index) {
  auto read = reinterpret_cast<PropertyData>(unitInterface(6));
  const char* text = nullptr;
  // The unit writes a text address into the cell; the text is copied and not freed here, and a
  // cell left null reads as "".
  read(Address(object), index, &text);
  return text ? text : "";
}

void ChangeTextProperty(UnitInterface unitInterface, host_runtime::HostWindowObject* object, int index,
                        const char* text) {
  auto changed = reinterpret_cast<PropertyChanged>(unitInterface(4));
  // The cell is passed by address: the unit gets a pointer to the text pointer, not the text
  // itself.
  changed(Address(object), index, &text, 0);
}

std::string SaveProperties(UnitInterface unitInterface, host_runtime::HostWindowObject* object) {
  auto save = reinterpret_cast<AllPropertyData>(unitInterface(5));
  HGLOBAL block = save(Address(object));
  if (!block) return std::string();
  // The length is the block's size, not a NUL position, so zero bytes inside the data are kept.
  // The copy must be made while the block is locked.
  std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

}  // namespace unit_host
