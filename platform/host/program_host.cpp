#include "program_host.h"

#include <commctrl.h>

#include <deque>
#include <map>
#include <mutex>
#include <tuple>

#include "program_units.h"

namespace program_host {
namespace {

constexpr UINT kRunOnWindowThread = WM_APP + 0x101;  // lParam: the action, after the queued ones
constexpr UINT kRunQueued = WM_APP + 0x102;
const char kWindowClass[] = "VelmoraHostProgramWindow";

struct Control {
  const ControlSpec* spec;
  HWND hwnd;
};

struct HostState {
  const WindowSpec* spec = nullptr;
  HWND window = nullptr;
  DWORD windowThread = 0;
  std::vector<Control> controls;
  std::map<std::tuple<uint32_t, uint32_t, int>, EventHandler> handlers;
  void (*cleanup)() = nullptr;
  std::mutex queueLock;
  std::deque<std::function<void()>> queued;  // property writes of other threads, oldest first
};

HostState& State() {
  static HostState state;
  return state;
}

int32_t RaiseEvent(uint32_t controlFormId, int eventIndex, const std::vector<int32_t>& args) {
  HostState& s = State();
  if (!s.spec) return 0;
  auto found = s.handlers.find(std::make_tuple(s.spec->formId, controlFormId, eventIndex));
  return found == s.handlers.end() ? 0 : found->second(args);
}

const Control* FindControl(uint32_t windowFormId, uint32_t controlFormId) {
  HostState& s = State();
  if (!s.spec || s.spec->formId != windowFormId) return nullptr;
  for (const Control& c : s.controls) {
    if (c.spec->formId == controlFormId) return &c;
  }
  return nullptr;
}

// Carries out, oldest first, the property writes that other threads have queued so far. Writes queued
// meanwhile wait for the next round, so the window goes on handling its other messages between rounds.
void RunQueued() {
  HostState& s = State();
  std::deque<std::function<void()>> round;
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    round.swap(s.queued);
  }
  for (std::function<void()>& action : round) action();
}

// Property access belongs to the window thread. A read from another thread has it carried out there
// and waits for the answer, after the writes queued before it.
void ReadOnWindowThread(const std::function<void()>& action) {
  HostState& s = State();
  if (!s.window || GetCurrentThreadId() == s.windowThread) {
    RunQueued();
    action();
  } else {
    SendMessageA(s.window, kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(&action));
  }
}

// A write from another thread is queued and the writer goes on at once: the window thread carries the
// queue out in order whenever it handles messages, and before any access of its own, so every write
// arrives, in the order written, and the last one written is the one that stays.
void WriteOnWindowThread(std::function<void()> action) {
  HostState& s = State();
  if (!s.window || GetCurrentThreadId() == s.windowThread) {
    RunQueued();
    action();
    return;
  }
  bool wake;
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    wake = s.queued.empty();  // otherwise a wake for the queue is already on its way
    s.queued.push_back(std::move(action));
  }
  if (wake && !PostMessageA(s.window, kRunQueued, 0, 0)) SendMessageA(s.window, kRunQueued, 0, 0);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kRunOnWindowThread:
      RunQueued();
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    case kRunQueued:
      RunQueued();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam) {
        for (const Control& c : State().controls) {
          if (c.hwnd == reinterpret_cast<HWND>(lParam) && c.spec->kind == ControlKind::kButton) {
            RaiseEvent(c.spec->formId, 0, {});
          }
        }
      }
      return 0;
    case WM_DESTROY:
      RaiseEvent(0, 2, {});
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

struct ControlClass {
  const char* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEditBox: return {"Edit", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
    case ControlKind::kButton: return {"Button", BS_PUSHBUTTON, 0};
    case ControlKind::kProgressBar: return {PROGRESS_CLASSA, 0, 0};
    default: return {"Static", SS_LEFT, 0};
  }
}

HWND CreateControl(HWND parent, const ControlSpec& spec, int id) {
  if (spec.kind == ControlKind::kBrowserBox) {
    return CreateUnitControl(parent, State().spec->formId, spec);
  }
  const ControlClass cls = ClassOf(spec.kind);
  DWORD style = WS_CHILD | WS_VISIBLE | cls.style | (spec.tabStop ? WS_TABSTOP : 0) | (spec.disabled ? WS_DISABLED : 0);
  HWND hwnd = CreateWindowExA(cls.exStyle, cls.className, spec.text ? spec.text : "", style, spec.left, spec.top,
                              spec.width, spec.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
  if (hwnd) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  if (hwnd && spec.kind == ControlKind::kProgressBar) SendMessageA(hwnd, PBM_SETRANGE32, 0, 100);
  return hwnd;
}

std::string WindowText(HWND hwnd) {
  std::string text(GetWindowTextLengthA(hwnd) + 1, '\0');
  text.resize(GetWindowTextA(hwnd, &text[0], static_cast<int>(text.size())));
  return text;
}

}  // namespace

void BindEvent(uint32_t windowFormId, uint32_t controlFormId, int eventIndex, EventHandler handler) {
  State().handlers[std::make_tuple(windowFormId, controlFormId, eventIndex)] = handler;
  // A unit's events come through its library; binding them there too costs nothing for others.
  if (controlFormId != 0) BindUnitEventHandler(windowFormId, controlFormId, eventIndex, handler);
}

bool LoadStartWindow(const WindowSpec& spec) {
  HostState& s = State();
  INITCOMMONCONTROLSEX common = {sizeof common, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&common);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);

  s.spec = &spec;
  s.windowThread = GetCurrentThreadId();
  RECT frame = {0, 0, spec.width, spec.height};
  s.window = CreateWindowExA(0, kWindowClass, spec.title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                                                              WS_CLIPCHILDREN,
                             spec.left, spec.top, frame.right, frame.bottom, nullptr, nullptr, wc.hInstance, nullptr);
  if (!s.window) return false;
  for (size_t i = 0; i < spec.controlCount; ++i) {
    HWND hwnd = CreateControl(s.window, spec.controls[i], static_cast<int>(i + 1));
    if (!hwnd) return false;
    s.controls.push_back(Control{&spec.controls[i], hwnd});
  }
  ShowWindow(s.window, SW_SHOW);
  UpdateWindow(s.window);
  RaiseEvent(0, 0, {});
  return true;
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (State().window && IsDialogMessageA(State().window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

HWND StartWindow() { return State().window; }

std::string ReadTextProperty(uint32_t windowFormId, uint32_t controlFormId, int number) {
  std::string text;
  const Control* c = FindControl(windowFormId, controlFormId);
  if (c && number == kPropertyText) ReadOnWindowThread([&] { text = WindowText(c->hwnd); });
  return text;
}

int32_t ReadIntProperty(uint32_t windowFormId, uint32_t controlFormId, int number) {
  int32_t value = 0;
  const Control* c = FindControl(windowFormId, controlFormId);
  if (!c) return 0;
  ReadOnWindowThread([&] {
    if (number == kPropertyDisabled) value = IsWindowEnabled(c->hwnd) ? 0 : 1;
    if (number == kPropertyPosition) value = static_cast<int32_t>(SendMessageA(c->hwnd, PBM_GETPOS, 0, 0));
  });
  return value;
}

void WriteTextProperty(uint32_t windowFormId, uint32_t controlFormId, int number, const std::string& text) {
  const Control* c = FindControl(windowFormId, controlFormId);
  if (!c || number != kPropertyText) return;
  const HWND hwnd = c->hwnd;
  WriteOnWindowThread([hwnd, text] { SetWindowTextA(hwnd, text.c_str()); });
}

void WriteIntProperty(uint32_t windowFormId, uint32_t controlFormId, int number, int32_t value) {
  const Control* c = FindControl(windowFormId, controlFormId);
  if (!c) return;
  const HWND hwnd = c->hwnd;
  WriteOnWindowThread([hwnd, number, value] {
    if (number == kPropertyDisabled) EnableWindow(hwnd, value == 0);
    if (number == kPropertyPosition) SendMessageA(hwnd, PBM_SETPOS, value, 0);
  });
}

void RegisterCleanup(void (*routine)()) { State().cleanup = routine; }

namespace {

// A program run by the tests has no test framework around it: what the stand-in
// engine saw that a real engine would not allow ends the program with this code
// instead, the violations listed on the standard error.
constexpr UINT kEngineViolationsExitCode = 0xE1;

bool ReportEngineViolations() {
  HMODULE engine = GetModuleHandleA("node.dll");
  auto violations = reinterpret_cast<const char*(__cdecl*)()>(
      reinterpret_cast<void*>(engine ? GetProcAddress(engine, "standin_violations") : nullptr));
  if (!violations || !*violations()) return false;
  DWORD written = 0;
  const std::string text = std::string("the engine was called as a real engine would not allow:\n") + violations();
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return true;
}

}  // namespace

void EndProcess(int exitCode) {
  void (*routine)() = State().cleanup;
  State().cleanup = nullptr;
  if (routine) routine();
  ExitProcess(ReportEngineViolations() ? kEngineViolationsExitCode : static_cast<UINT>(exitCode));
}

}  // namespace program_host
