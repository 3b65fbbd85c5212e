/*
 * Turns typed requests into three-integer calls on the host's notification function and turns the
 * integer answers back into windows, object addresses or event results. The requests all pass
 * through NotifyHost, so HostFunction has to store a pointer first. An event travels as an
 * EventRecord copied into a notice of the host's layout, and the return part is copied back.
 * Output for the IDE goes either to a pane found by walking child ids or to a core runtime
 * command, and whichever was found is kept in the object for the next write.
 */
#include "frame/host_link.h"

#include <cstring>

#include "frame/dynamic_call.h"
#include "frame/runtime_library_probe.h"

namespace {
// The path from the IDE main window to its output pane.
constexpr int kOutputPaneIds[] = {0xE81E, 0x82, 0, 0x3E8, 0x3F3};
// The core runtime library's command that writes to the IDE's output.
constexpr int32_t kCoreOutputCommand = 198;
}  // namespace

HWND WindowOfHostObject(HostObject object) {
  if (!object) return nullptr;
  HWND window;
  std::memcpy(&window, reinterpret_cast<const uint8_t*>(object) + kHostObjectWindowOffset, sizeof window);
  return window;
}

EventRecord::EventRecord(uint32_t formId, uint32_t unitId, int32_t eventIndex, std::initializer_list<int32_t> values)
    : formId(formId), unitId(unitId), eventIndex(eventIndex) {
  for (int32_t value : values) {
    // Values past the twelfth are dropped so that the array is never overrun: fourteen values
    // leave a count of 12.
    if (argumentCount == 12) break;
    arguments[argumentCount++].value = static_cast<int64_t>(value);
  }
}

int32_t EventRecord::HandlerResult() const {
  // The second dword is an address, not the result itself. A zero address and a handler that
  // returned 0 both give 0 here.
  const auto* result = reinterpret_cast<const int32_t*>(returnPart[1]);
  return result ? *result : 0;
}

NotifyFunction HostLink::HostFunction(std::optional<NotifyFunction> function) {
  if (function) hostFunction_ = *function;
  return hostFunction_;
}

int32_t HostLink::NotifyHost(int32_t code, int32_t p1, int32_t p2) const {
  if (!hostFunction_) return 0;
  DynamicCall call;
  call.KeepCallArguments(true);
  call.AddCallArgument(static_cast<uint32_t>(code));
  call.AddCallArgument(static_cast<uint32_t>(p1));
  call.AddCallArgument(static_cast<uint32_t>(p2));
  return static_cast<int32_t>(call.InvokeFunction(reinterpret_cast<const void*>(hostFunction_)));
}

int32_t HostLink::GetProgramType() const { return NotifyHost(host_code::kProgramType, 0, 0); }

bool HostLink::ProgramTypeIs2() const { return GetProgramType() == 2; }

HWND HostLink::GetIdeMainWindow() const {
  return reinterpret_cast<HWND>(NotifyHost(host_code::kIdeMainWindow, 0, 0));
}

HWND HostLink::FindIdeOutputWindow() const {
  HWND window = GetIdeMainWindow();
  // Each id is looked up among the children of the window found just before, so the order of the
  // ids matters. The 0 in the path is a real id to look up, not an end mark.
  for (int id : kOutputPaneIds) {
    if (!window) break;
    window = GetDlgItem(window, id);
  }
  return window;
}

HWND HostLink::WriteIdeOutput(const char* text, int mode) {
  if (mode == 0) mode = ProgramTypeIs2() ? 2 : 1;
  if (mode == 2) {
    // A failed lookup is not remembered: nothing is written and the next call searches again.
    if (!coreOutputCommand_) {
      HMODULE core = runtime_library_probe::FindRuntimeLibraryModule();
      if (!core) return nullptr;
      coreOutputCommand_ =
          runtime_library_probe::GetRuntimeCommand(GetProcAddress(core, "GetNewInf"), kCoreOutputCommand);
    }
    if (coreOutputCommand_) {
      ArgumentValue argument = {};
      // Copies the pointer, not the characters, so `text` must stay valid until the command
      // returns.
      std::memcpy(argument.value, &text, sizeof text);
      argument.type = host_value::kText;
      runtime_library_probe::CallRuntimeCommand(coreOutputCommand_, {argument});
    }
    return nullptr;
  }
  if (!outputWindow_) outputWindow_ = FindIdeOutputWindow();
  if (outputWindow_) {
    const LRESULT length = SendMessageA(outputWindow_, WM_GETTEXTLENGTH, 0, 0);
    // Start and end both at the text length make an empty selection at the end, so the replacement
    // inserts there and overwrites nothing. With 120 characters the selection is 120 to 120.
    SendMessageA(outputWindow_, EM_SETSEL, length, length);
    SendMessageA(outputWindow_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }
  return outputWindow_;
}

HostObject HostLink::GetWindowObject(HWND window) const {
  return static_cast<HostObject>(NotifyHost(host_code::kWindowObject, reinterpret_cast<int32_t>(window), 0));
}

HostObject HostLink::FindUnitWindowObject(uint32_t formId, uint32_t unitId) const {
  return static_cast<HostObject>(
      NotifyHost(host_code::kUnitWindowObject, static_cast<int32_t>(formId), static_cast<int32_t>(unitId)));
}

int32_t HostLink::SendUnitEvent(EventRecord& record) const {
  EventNotice notice = {};
  notice.formId = record.formId;
  notice.unitId = record.unitId;
  notice.eventIndex = record.eventIndex;
  notice.argumentCount = record.argumentCount;
  for (int i = 0; i < 12; ++i) notice.arguments[i] = record.arguments[i];
  notice.returnPart[0] = record.returnPart[0];
  notice.returnPart[1] = record.returnPart[1];
  // The notice is a local whose address passes through int32_t, which needs 32-bit pointers. The
  // host's reply has to be copied out before this function returns, and it is copied whatever the
  // answer is.
  const int32_t answer = NotifyHost(host_code::kFireUnitEvent, reinterpret_cast<int32_t>(&notice), 0);
  record.returnPart[0] = notice.returnPart[0];
  record.returnPart[1] = notice.returnPart[1];
  return answer;
}

int32_t HostLink::SendUnitEventValues(uint32_t formId, uint32_t unitId, int32_t eventIndex) const {
  // The record is local and has no arguments, so the caller gets the answer but cannot read the
  // handler's result.
  EventRecord record(formId, unitId, eventIndex, {});
  return SendUnitEvent(record);
}

int32_t HostLink::NotifyUnitDestroyed(uint32_t formId, uint32_t unitId, HostObject object) const {
  NotifyHost(host_code::kUnitGone, static_cast<int32_t>(formId), static_cast<int32_t>(unitId));
  NotifyHost(host_code::kUnitGoneObject1009, static_cast<int32_t>(object), 0);
  return NotifyHost(host_code::kUnitGoneObject1008, static_cast<int32_t>(object), 0);
}
