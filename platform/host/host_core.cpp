/*
 * Shows message boxes and pumps waiting messages for a program, translating between the host's
 * button codes and those of Win32.
 */
#include "host_core.h"

#include <windows.h>

#include "program_host.h"

namespace program_host {

namespace {
const char kDefaultTitle[] = "信息";

int HostAnswer(int pressed) {
  switch (pressed) {
    case IDYES: return kAnswerYes;
    case IDNO: return kAnswerNo;
    case IDCANCEL: return 1;
    default: return kAnswerOk;
  }
}
}  // namespace

int ShowMessageBox(const std::string& text, int buttons, const char* title) {
  HWND owner = StartWindow();
  // A box owned by another thread's window would tie the two threads' input together, so such a
  // call gets no owner.
  if (owner && GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) owner = nullptr;
  const UINT style = buttons == kButtonsYesNo ? MB_YESNO : MB_OK;
  return HostAnswer(MessageBoxA(owner, text.c_str(), title ? title : kDefaultTitle, style));
}

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageA has already removed the quit message, so it is posted again for the outer
      // message loop to see and end on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace program_host
