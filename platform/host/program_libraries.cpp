// The program host's support libraries: loaded DLLs (velmora) through the host core, and the host's
// own built-in libraries, all called by library index and command index.
#include <map>

#include "host_core.h"
#include "host_runtime.h"
#include "program_host.h"
#include "program_units.h"
#include "unit_host.h"

namespace program_host {
namespace {

// CallLibraryCommand tests loaded.info first, so when one index has both a loaded file and a
// built-in table, the loaded file answers.
struct Library {
  host_runtime::SupportLibrary loaded;        // a library file
  std::vector<CommandEntry> builtInCommands;  // or one of the host's own
};

// The map is built on first use, so it exists whenever a registration reaches it. Its nodes keep
// their addresses as others are added, so a pointer from FindLibrary survives later registrations.
std::map<int, Library>& Libraries() {
  static std::map<int, Library> libraries;
  return libraries;
}

// Uses find and not operator[], so asking for an unknown index gives null and leaves no empty slot
// behind.
const Library* FindLibrary(int index) {
  auto found = Libraries().find(index);
  return found == Libraries().end() ? nullptr : &found->second;
}

}  // namespace

bool LoadSupportLibrary(int index, const std::string& entry) {
  host_runtime::SetProgramType(2);  // a program at run time, not in the IDE
  // The name is what stands before the first CR: "velmora\r{...}\r1" gives "velmora.dll". An entry
  // without a CR is taken whole as the name.
  const std::string fileName = entry.substr(0, entry.find('\r')) + ".dll";
  std::string error;
  host_runtime::SupportLibrary loaded = host_runtime::LoadSupportLibrary(fileName, entry, &error);
  // A null info marks failure; returning before the store leaves whatever the index held before.
  if (!loaded.info) {
    ShowMessageBox("支持库" + fileName + "载入失败：" + error, kButtonsOk, nullptr);
    return false;
  }
  Libraries()[index].loaded = loaded;
  return true;
}

void RegisterBuiltInLibrary(int index, const CommandEntry* commands, size_t count) {
  // The table is copied, so the caller's array need not outlive the call; registering the index
  // again replaces the commands.
  Libraries()[index].builtInCommands.assign(commands, commands + count);
}

ArgumentValue CallLibraryCommand(int library, int command, std::vector<ArgumentValue> args) {
  ArgumentValue result = {};
  const Library* lib = FindLibrary(library);
  if (!lib) return result;
  if (lib->loaded.info) {
    host_runtime::CallCommand(lib->loaded, command, args, result);
  } else if (command >= 0 && static_cast<size_t>(command) < lib->builtInCommands.size()) {
    // The entry writes straight into the zeroed result, so a command that stores nothing answers
    // zero.
    lib->builtInCommands[command](&result, static_cast<int32_t>(args.size()), args.data());
  }
  return result;
}

std::string TakeTextResult(const ArgumentValue& result) {
  char* block = nullptr;
  // The value's leading bytes hold the address of the text block; zero means no text and gives an
  // empty string.
  memcpy(&block, result.value, sizeof block);
  if (!block) return std::string();
  std::string text = block;
  // The text was copied up to its NUL, so the block can go. The same result must not be taken
  // twice.
  HeapFree(GetProcessHeap(), 0, block);  // support libraries hand results over from the process heap
  return text;
}

HWND CreateUnitControl(HWND parent, uint32_t windowFormId, const ControlSpec& spec) {
  // With unitTypeId 0x00020001 the high word 2 gives library index 1, and the low word 1 gives
  // that library's first data type.
  const Library* lib = FindLibrary(static_cast<int>(spec.unitTypeId >> 16) - 1);
  if (!lib || !lib->loaded.info) return nullptr;
  unit_host::UnitInterface unitInterface =
      unit_host::FindUnitInterface(lib->loaded, static_cast<int>(spec.unitTypeId & 0xFFFF));
  if (!unitInterface) return nullptr;
  unit_host::UnitPlace place = {parent,      windowFormId, spec.formId, spec.left, spec.top, spec.width,
                                spec.height, WS_VISIBLE | (spec.tabStop ? WS_TABSTOP : 0u)};
  host_runtime::HostWindowObject* object = unit_host::CreateUnit(unitInterface, place, std::nullopt);
  return object ? object->window : nullptr;
}

void BindUnitEventHandler(uint32_t windowFormId, uint32_t controlFormId, int eventIndex, EventHandler handler) {
  // The lambda holds its own copy of the handler, so the caller's may go out of scope.
  host_runtime::BindUnitEvent(windowFormId, controlFormId, eventIndex, [handler](const EventNotice& notice) {
    std::vector<int32_t> args;
    // At most 12 arguments are passed on; the handler learns the number from the vector's size.
    for (int i = 0; i < notice.argumentCount && i < 12; ++i) {
      args.push_back(static_cast<int32_t>(notice.arguments[i].value));
    }
    return handler(args);
  });
}

}  // namespace program_host
