// The library's only way of calling its host: every request goes through the
// host's notification function, handed over with host code 1. Without it every
// request answers 0. Each user takes a fresh copy from the library builder
// (TheLibraryBuilder().GetHostLink()) and uses it for one job.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "frame/host_layouts.h"

// Library-to-host codes.
namespace host_code {
constexpr int32_t kIdeMainWindow = 1;
constexpr int32_t kWindowObject = 1007;     // p1: window
constexpr int32_t kUnitGoneObject1008 = 1008;  // p1: host window object
constexpr int32_t kUnitGoneObject1009 = 1009;  // p1: host window object
constexpr int32_t kUnitGone = 2000;         // p1: form id, p2: unit id
constexpr int32_t kUnitWindowObject = 2007;  // p1: form id, p2: unit id
constexpr int32_t kProgramType = 2030;
constexpr int32_t kFireUnitEvent = 2031;  // p1: address of an EventNotice
}  // namespace host_code

// The address of a host window object; 0 = none.
using HostObject = uint32_t;
constexpr uint32_t kHostObjectWindowOffset = 0x1C;
// The window handle that a host window object holds; null for no object.
HWND WindowOfHostObject(HostObject object);

// One unit event on the library side. Arguments are 32-bit values widened with
// sign extension; all twelve slots exist, those beyond the count stay 0.
struct EventRecord {
  uint32_t formId = 0;
  uint32_t unitId = 0;
  int32_t eventIndex = 0;
  int32_t argumentCount = 0;
  EventNoticeArgument arguments[12] = {};
  uint32_t returnPart[2] = {0, 0};  // what the host left in the notice

  EventRecord() = default;
  EventRecord(uint32_t formId, uint32_t unitId, int32_t eventIndex, std::initializer_list<int32_t> values);

  // The handler's 32-bit result, at the address the host left in the second
  // return dword; read it only when SendUnitEvent answered non-zero.
  int32_t HandlerResult() const;
};

class HostLink {
 public:
  // Sets the host function when one is given, null included; returns the one held.
  NotifyFunction HostFunction(std::optional<NotifyFunction> function = std::nullopt);
  // The host's answer; 0 without any call when there is no host function.
  int32_t NotifyHost(int32_t code, int32_t p1, int32_t p2) const;

  int32_t GetProgramType() const;
  bool ProgramTypeIs2() const;
  HWND GetIdeMainWindow() const;

  // Appends `text` to the IDE's output pane (mode 1) or has the host's core
  // runtime library write it (mode 2). Mode 0 picks 2 when the program type is
  // 2, else 1. Returns the output window in mode 1, else null. The windows and
  // commands found are kept in this copy only.
  HWND WriteIdeOutput(const char* text, int mode = 0);

  HostObject GetWindowObject(HWND window) const;
  HostObject FindUnitWindowObject(uint32_t formId, uint32_t unitId) const;

  // Fires a unit event (host code 2031); the record's return part receives
  // what the host wrote. Callers read the return part only when the answer is non-zero.
  int32_t SendUnitEvent(EventRecord& record) const;
  int32_t SendUnitEventValues(uint32_t formId, uint32_t unitId, int32_t eventIndex) const;
  // Host codes 2000, 1009 and 1008, each sent whatever the previous answered;
  // returns the answer to 1008.
  int32_t NotifyUnitDestroyed(uint32_t formId, uint32_t unitId, HostObject object) const;

 private:
  HWND FindIdeOutputWindow() const;

  NotifyFunction hostFunction_ = nullptr;
  HWND outputWindow_ = nullptr;
  const void* coreOutputCommand_ = nullptr;
};
