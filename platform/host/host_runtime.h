// The host runtime stand-in: loads support libraries, hands them its
// notification function, answers the library-to-host codes they send, fires
// unit events at bound handlers and calls library commands by index. Tests
// read back what the host was asked. One host per process; call everything
// on the thread that owns the windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browserbox/convention/argument_value.h"
#include "frame/host_layouts.h"

namespace host_runtime {

// ---- Support libraries ----
struct SupportLibrary {
  HMODULE module = nullptr;
  const LibraryInfo* info = nullptr;
};

// An entry of a program's library list: name, identity GUID, major and minor
// version and title, separated by single CR characters.
struct LibraryListEntry {
  std::string name;
  std::string guid;
  int32_t majorVersion = 0;
  int32_t minorVersion = 0;
  std::string title;
};
// False when the text does not have exactly five parts or a version is not a number.
bool ParseLibraryListEntry(const std::string& text, LibraryListEntry& entry);
// Empty when the record matches the entry (the GUID ignoring case), else what differs.
std::string CheckLibraryInfo(const LibraryInfo& info, const LibraryListEntry& entry);

// Loads the library file, calls its GetNewInf, checks the record against the
// library-list entry and hands over the host's notification function with
// code 1. On failure the library is unloaded, `error` says why and the result
// holds nulls.
SupportLibrary LoadSupportLibrary(const std::string& path, const std::string& listEntry, std::string* error = nullptr);
void UnloadSupportLibrary(SupportLibrary& library);

// Calls the library's notification function (LibraryInfo +120).
int32_t NotifyLibrary(const SupportLibrary& library, int32_t code, int32_t p1 = 0, int32_t p2 = 0);

// Calls command `index` through the command entry table (LibraryInfo +108)
// with the host's convention: result record, count, argument array, the
// caller removes them. The result's type word is set to `resultType` before
// the call. False when the index is out of range or the entry did not leave
// the stack as it found it.
bool CallCommand(const SupportLibrary& library, int index, std::vector<ArgumentValue>& args, ArgumentValue& result,
                 uint32_t resultType = 0);

// Argument values as the host passes them.
ArgumentValue IntValue(int32_t value);
ArgumentValue TextValue(const char* text);
ArgumentValue UnitValue(uint32_t formId, uint32_t unitId);
ArgumentValue OmittedValue();

// ---- Host notifications (library to host) ----
// The host's notification function, as handed over with code 1.
int32_t __stdcall HostNotify(int32_t code, int32_t p1, int32_t p2);

struct HostCall {
  int32_t code;
  int32_t p1;
  int32_t p2;
};
// Every code received, in order.
const std::vector<HostCall>& ReceivedCalls();
std::vector<int32_t> ReceivedCodes();
void ClearReceivedCalls();

// Answer to code 2030 (0 until set).
void SetProgramType(int32_t type);

// The IDE main window (the answer to code 1; none until created): a window
// whose output edit control is reached with GetDlgItem through the ids 0xE81E,
// 0x82, 0, 0x3E8 and 0x3F3.
HWND CreateIdeMainWindow();
void DestroyIdeMainWindow();
std::string IdeOutputText();

// A host window object: the library reads the window handle at 0x1C only.
#pragma pack(push, 1)
struct HostWindowObject {
  uint32_t reserved[7];
  HWND window;
  uint32_t formId;
  uint32_t unitId;
};
#pragma pack(pop)
static_assert(offsetof(HostWindowObject, window) == 0x1C);

// The host's object for a window, made on first use (the answer to code 1007
// for any existing window). Code 1008 frees it: its memory is then filled with
// 0xDD bytes and never reused.
HostWindowObject* WindowObjectFor(HWND window);
// Makes (form id, unit id) known, so that code 2007 answers this object.
void RegisterUnitObject(uint32_t formId, uint32_t unitId, HostWindowObject* object);
void ForgetUnitObject(uint32_t formId, uint32_t unitId);

// A program's handler of a unit event; its result goes back to the library
// through the notice's return part.
using UnitEventHandler = std::function<int32_t(const EventNotice& notice)>;
// Code 2031 runs the handler bound to (form id, unit id, event index) and
// answers 1; with no handler it answers 0 and writes nothing.
void BindUnitEvent(uint32_t formId, uint32_t unitId, int32_t eventIndex, UnitEventHandler handler);
void UnbindUnitEvents();
// A copy of every notice received with code 2031, as the library sent it.
const std::vector<EventNotice>& ReceivedNotices();

// Forgets every call, binding, object and setting (the IDE window stays).
void ResetHost();

}  // namespace host_runtime
