// The host stand-in's core: loading support libraries, answering the codes they
// send and calling their commands.
#include "host_runtime.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <tuple>

namespace host_runtime {
namespace {

// The output pane sits at the end of this chain of child ids under the IDE main window.
constexpr int kOutputPaneIds[] = {0xE81E, 0x82, 0, 0x3E8, 0x3F3};

// Host-to-library code that hands over the host's notification function.
constexpr int32_t kHandOverHostFunction = 1;
// Library-to-host code by which a unit says it is gone; its window object goes with it.
constexpr int32_t kUnitObjectGone = 1008;
constexpr unsigned char kFreedFill = 0xDD;

struct HostState {
  std::vector<HostCall> calls;
  std::vector<EventNotice> notices;
  int32_t programType = 0;
  HWND ideMainWindow = nullptr;
  HWND ideOutput = nullptr;
  // Live objects; a freed one is filled with kFreedFill and never handed out again,
  // so that a late read through its address finds no window.
  std::vector<HostWindowObject*> objects;
  std::map<HWND, HostWindowObject*> objectOfWindow;
  // Keyed by form id, then unit id. Several keys may lead to one object, so freeing an object has
  // to search the values.
  std::map<std::pair<uint32_t, uint32_t>, HostWindowObject*> objectOfUnit;
  std::map<std::tuple<uint32_t, uint32_t, int32_t>, UnitEventHandler> handlers;
  // A deque keeps its elements in place when it grows at the end, so addresses already given to
  // the library stay valid. A vector would move them.
  std::deque<int32_t> handlerResults;  // the library reads them through the notice's return part
};

HostState& State() {
  static HostState state;
  return state;
}

// Changes only the bytes A to Z, whatever the locale. Used on both sides of a comparison.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Drops the folder and the last extension: "C:\\lib\\velmora.dll" gives "velmora", and "a.b.dll"
// gives "a.b".
std::string FileStem(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool ParseInt(const std::string& text, int32_t& value) {
  // strtol would read empty text as 0 and stop at its end, which the check below would accept as a
  // number.
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // The whole text must be used up, so "12x" is refused and `value` stays as it was.
  if (*end != '\0') return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

int32_t FireUnitEvent(EventNotice* notice) {
  HostState& state = State();
  // Copied before the handler runs and before the return part is filled in, so the record shows
  // the notice as it arrived.
  state.notices.push_back(*notice);
  const auto found = state.handlers.find({notice->formId, notice->unitId, notice->eventIndex});
  if (found == state.handlers.end()) return 0;
  state.handlerResults.push_back(found->second(*notice));
  // The library gets the address of the stored result, not the result itself. The pointer fits the
  // 32-bit field because the host is a 32-bit program.
  notice->returnPart[1] = reinterpret_cast<uint32_t>(&state.handlerResults.back());
  return 1;
}

void FreeWindowObject(HostWindowObject* object) {
  HostState& state = State();
  const auto live = std::find(state.objects.begin(), state.objects.end(), object);
  // An address that is not live is ignored, so a second release of the same object does nothing
  // and its memory is not touched.
  if (live == state.objects.end()) return;
  state.objects.erase(live);
  // Both maps must lose the object before it is overwritten, or a later lookup would hand out the
  // filled memory. erase returns the next position, which keeps the loop valid while it removes
  // entries.
  for (auto i = state.objectOfWindow.begin(); i != state.objectOfWindow.end();)
    i = i->second == object ? state.objectOfWindow.erase(i) : std::next(i);
  for (auto i = state.objectOfUnit.begin(); i != state.objectOfUnit.end();)
    i = i->second == object ? state.objectOfUnit.erase(i) : std::next(i);
  std::memset(object, kFreedFill, sizeof *object);
}

HWND CreateChild(HWND parent, const char* windowClass, int id, DWORD style) {
  // For a child window the menu parameter carries the control id, which is what GetDlgItem
  // searches by.
  return CreateWindowExA(0, windowClass, "", WS_CHILD | style, 0, 0, 400, 200, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

bool ParseLibraryListEntry(const std::string& text, LibraryListEntry& entry) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
    parts.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  // The text after the last CR is a part too, so four separators make five parts. Empty parts
  // count as well.
  parts.push_back(text.substr(start));
  if (parts.size() != 5) return false;
  entry.name = parts[0];
  entry.guid = parts[1];
  entry.title = parts[4];
  // The texts are already stored by now, so after a false result the entry may be partly filled
  // and should not be used.
  return ParseInt(parts[2], entry.majorVersion) && ParseInt(parts[3], entry.minorVersion);
}

std::string CheckLibraryInfo(const LibraryInfo& info, const LibraryListEntry& entry) {
  // The checks run in a fixed order and only the first difference is reported. A null GUID or name
  // counts as a difference.
  if (!info.guid || Lower(info.guid) != Lower(entry.guid)) return "identity GUID differs";
  if (info.majorVersion != entry.majorVersion || info.minorVersion != entry.minorVersion)
    return "version differs";
  if (!info.name || entry.title != info.name) return "title differs";
  return std::string();
}

// Each step runs only if those before it succeeded, and an empty `why` means success. The name
// check comes before LoadLibraryA, so a wrongly named file is never loaded and none of its code
// runs.
SupportLibrary LoadSupportLibrary(const std::string& path, const std::string& listEntry, std::string* error) {
  std::string why;
  SupportLibrary library;
  LibraryListEntry entry;
  if (!ParseLibraryListEntry(listEntry, entry)) {
    why = "malformed library-list entry";
  } else if (Lower(FileStem(path)) != Lower(entry.name)) {
    why = "file name does not match the library name";
  } else if (!(library.module = LoadLibraryA(path.c_str()))) {
    why = "cannot load " + path;
  } else {
    using GetNewInfFunction = const LibraryInfo* (*)();
    const auto getNewInf =
        reinterpret_cast<GetNewInfFunction>(reinterpret_cast<void*>(GetProcAddress(library.module, "GetNewInf")));
    library.info = getNewInf ? getNewInf() : nullptr;
    if (!library.info) why = "no library-information record";
    else why = CheckLibraryInfo(*library.info, entry);
  }
  if (!why.empty()) {
    // Resets both fields, so the caller can test `info` alone. `why` owns its text and outlives
    // the module.
    UnloadSupportLibrary(library);
    if (error) *error = why;
    return library;
  }
  // Sent only after the record has matched the entry, so a rejected library never receives the
  // host's function.
  NotifyLibrary(library, kHandOverHostFunction, reinterpret_cast<int32_t>(&HostNotify));
  return library;
}

void UnloadSupportLibrary(SupportLibrary& library) {
  if (library.module) FreeLibrary(library.module);
  // Clearing the fields makes a second call harmless. Pointers taken from `info` are invalid from
  // here on.
  library = SupportLibrary();
}

int32_t NotifyLibrary(const SupportLibrary& library, int32_t code, int32_t p1, int32_t p2) {
  // Needs a library that loaded successfully, since `info` is used without a check.
  return library.info->notifyFunction(code, p1, p2);
}

bool CallCommand(const SupportLibrary& library, int index, std::vector<ArgumentValue>& args, ArgumentValue& result,
                 uint32_t resultType) {
  if (index < 0 || index >= library.info->commandCount) return false;
  // The assembly reads these fields by offset: entry at 0, result at 4, count at 8, args at 12.
  // Changing their order or size means changing the offsets below.
  struct {
    const void* entry;
    ArgumentValue* result;
    int32_t count;
    ArgumentValue* args;
  } call = {library.info->commandEntries[index], &result, static_cast<int32_t>(args.size()), args.data()};
  result.type = resultType;
  uint32_t before, after;
  // Pushed and called by hand, so that an entry that removes its own arguments
  // shows as a stack pointer that moved back too far.
  asm volatile(
      "mov %%esp, %%esi\n\t"
      "pushl 12(%%ebx)\n\t"
      "pushl 8(%%ebx)\n\t"
      "pushl 4(%%ebx)\n\t"
      "call *(%%ebx)\n\t"
      "mov %%esp, %%edi\n\t"
      "mov %%esi, %%esp\n\t"
      : "=&S"(before), "=&D"(after)
      : "b"(&call)
      : "eax", "ecx", "edx", "memory", "cc");
  // Three pushes take 12 bytes. An entry that leaves them for the caller gives 12 here, while one
  // that removes them itself gives 0 and so false. The stack pointer was restored from esi in
  // either case.
  return before - after == 3 * sizeof(uint32_t);
}

ArgumentValue IntValue(int32_t value) {
  ArgumentValue argument = {};
  std::memcpy(argument.value, &value, sizeof value);
  argument.type = host_value::kInt;
  return argument;
}

ArgumentValue TextValue(const char* text) {
  ArgumentValue argument = {};
  // Only the pointer is stored, so the text must outlive every use of the argument.
  std::memcpy(argument.value, &text, sizeof text);
  argument.type = host_value::kText;
  return argument;
}

ArgumentValue UnitValue(uint32_t formId, uint32_t unitId) {
  ArgumentValue argument = {};
  // The form id fills the first four bytes of the value and the unit id the next four. The type
  // word stays 0.
  std::memcpy(argument.value, &formId, sizeof formId);
  std::memcpy(argument.value + 4, &unitId, sizeof unitId);
  return argument;
}

ArgumentValue OmittedValue() { return ArgumentValue{}; }

int32_t __stdcall HostNotify(int32_t code, int32_t p1, int32_t p2) {
  HostState& state = State();
  // Recorded before the code is looked at, so codes that only get the answer 0 appear in
  // ReceivedCalls too.
  state.calls.push_back({code, p1, p2});
  switch (code) {
    case 1:
      return reinterpret_cast<int32_t>(state.ideMainWindow);
    case 2030:
      return state.programType;
    case 1007: {
      HWND window = reinterpret_cast<HWND>(p1);
      // The check comes first because WindowObjectFor makes an object for whatever handle it is
      // given. A dead handle is answered with 0 and leaves no entry.
      return IsWindow(window) ? reinterpret_cast<int32_t>(WindowObjectFor(window)) : 0;
    }
    case 2007: {
      // Only looks up: a pair not registered through RegisterUnitObject, or since forgotten, is
      // answered with 0.
      const auto found = state.objectOfUnit.find({static_cast<uint32_t>(p1), static_cast<uint32_t>(p2)});
      return found == state.objectOfUnit.end() ? 0 : reinterpret_cast<int32_t>(found->second);
    }
    case 2031:
      return FireUnitEvent(reinterpret_cast<EventNotice*>(p1));
    case kUnitObjectGone:
      FreeWindowObject(reinterpret_cast<HostWindowObject*>(p1));
      return 0;
    default:  // 2000 and 1009 are recorded only
      return 0;
  }
}

const std::vector<HostCall>& ReceivedCalls() { return State().calls; }

std::vector<int32_t> ReceivedCodes() {
  std::vector<int32_t> codes;
  for (const HostCall& call : State().calls) codes.push_back(call.code);
  return codes;
}

void ClearReceivedCalls() {
  State().calls.clear();
  State().notices.clear();
}

void SetProgramType(int32_t type) { State().programType = type; }

HWND CreateIdeMainWindow() {
  HostState& state = State();
  // A second call returns the existing window, so the pane and its text are kept.
  if (state.ideMainWindow) return state.ideMainWindow;
  HWND main = CreateWindowExA(0, "Static", "IDE", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  HWND parent = main;
  // Each window becomes the parent of the next: four nested Static windows, then the Edit for the
  // last id, 0x3F3. When the loop ends `parent` is that Edit, which is stored as the output pane.
  for (int id : kOutputPaneIds) {
    const bool pane = id == kOutputPaneIds[sizeof kOutputPaneIds / sizeof kOutputPaneIds[0] - 1];
    parent = CreateChild(parent, pane ? "Edit" : "Static", id, pane ? ES_MULTILINE | ES_AUTOVSCROLL : 0);
  }
  state.ideMainWindow = main;
  state.ideOutput = parent;
  return main;
}

void DestroyIdeMainWindow() {
  HostState& state = State();
  // Destroying the main window destroys its children too, so the pane handle is cleared along with
  // it.
  if (state.ideMainWindow) DestroyWindow(state.ideMainWindow);
  state.ideMainWindow = nullptr;
  state.ideOutput = nullptr;
}

std::string IdeOutputText() {
  HWND pane = State().ideOutput;
  if (!pane) return std::string();
  // One byte more than the text length leaves room for the NUL that GetWindowTextA writes. The
  // resize then keeps only the characters copied.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(pane)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(pane, &text[0], static_cast<int>(text.size()))));
  return text;
}

HostWindowObject* WindowObjectFor(HWND window) {
  HostState& state = State();
  // The reference is to the map's own slot, created null for a new window, so assigning to
  // `object` also stores the entry. Later calls return the same object until code 1008 removes it.
  HostWindowObject*& object = state.objectOfWindow[window];
  if (!object) {
    object = new HostWindowObject{};
    object->window = window;
    state.objects.push_back(object);
  }
  return object;
}

void RegisterUnitObject(uint32_t formId, uint32_t unitId, HostWindowObject* object) {
  object->formId = formId;
  object->unitId = unitId;
  // Replaces any object registered for this pair before. The object's own ids show only its latest
  // registration.
  State().objectOfUnit[{formId, unitId}] = object;
}

void ForgetUnitObject(uint32_t formId, uint32_t unitId) { State().objectOfUnit.erase({formId, unitId}); }

void BindUnitEvent(uint32_t formId, uint32_t unitId, int32_t eventIndex, UnitEventHandler handler) {
  // One handler per key: binding again replaces the earlier one.
  State().handlers[{formId, unitId, eventIndex}] = std::move(handler);
}

void UnbindUnitEvents() { State().handlers.clear(); }

const std::vector<EventNotice>& ReceivedNotices() { return State().notices; }

void ResetHost() {
  // handlerResults is left alone, so result addresses already given to a library stay valid after
  // a reset.
  HostState& state = State();
  ClearReceivedCalls();
  state.programType = 0;
  state.objectOfUnit.clear();
  state.handlers.clear();
}

}  // namespace host_runtime
