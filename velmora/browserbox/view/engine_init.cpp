// Engine initialisation, with the Tab-key hook that lets engine views see Tab.
#include "browserbox/binding/engine_imports.h"
#include "browserbox/view/engine_view.h"
#include "frame/tab_key_hook.h"

namespace {

// A host's message loop may take Tab for moving between controls before any
// window sees it, so a Tab key-down taken from the queue for an engine view is
// dispatched at once as well. Other windows get theirs only from the loop, once.
LRESULT CALLBACK TabKeyHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && wParam == PM_REMOVE && lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (message->message == WM_KEYDOWN && message->wParam == VK_TAB &&
        GetPropA(message->hwnd, kEngineViewProperty)) {
      TranslateMessage(message);
      DispatchMessageW(message);
    }
  }
  return CallNextHookEx(TabKeyHook(), code, wParam, lParam);
}

bool InstallTabKeyHook() {
  if (TabKeyHook()) return true;
  SetTabKeyHook(SetWindowsHookExW(WH_GETMESSAGE, TabKeyHookProc, nullptr, GetCurrentThreadId()));
  return TabKeyHook() != nullptr;
}

}  // namespace

void EnsureEngineInitialized() {
  if (engine::wkeIsInitialize()) return;
  engine::wkeInitialize();
  InstallTabKeyHook();
}
