/*
 * Keeps the one hook handle that the library shares.
 */
#include "frame/tab_key_hook.h"

namespace {
HHOOK g_tabKeyHook = nullptr;
}

HHOOK TabKeyHook() { return g_tabKeyHook; }

void SetTabKeyHook(HHOOK hook) { g_tabKeyHook = hook; }

void RemoveTabKeyHook() {
  if (!g_tabKeyHook) return;
  UnhookWindowsHookEx(g_tabKeyHook);
  // With the handle cleared, a second call returns early.
  g_tabKeyHook = nullptr;
}
