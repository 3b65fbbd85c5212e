// Keyboard, mouse and focus: each call is recorded and answered as the test switch says.
#include "call_log.h"
#include "engine_state.h"
#include "exports.h"
#include "view.h"
#include "witness.h"

// The key reaches no page or script. The answer is true only when ArgView accepts the view and the
// inputHandled switch is on, so by default an accepted view answers 1 in the low byte.
ENGINE_EXPORT BoolWord __cdecl wkeFireKeyDownEvent(wkeWebView view, unsigned int virtualKeyCode, unsigned int flags,
                                                   BoolByte systemKey) {
  Record("wkeFireKeyDownEvent(%s, %u, 0x%X, %d)", ViewName(view).c_str(), virtualKeyCode, flags, (int)systemKey);
  // ArgView stands first in the condition so that the handle is checked even while inputHandled is
  // off.
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

ENGINE_EXPORT BoolWord __cdecl wkeFireKeyUpEvent(wkeWebView view, unsigned int virtualKeyCode, unsigned int flags,
                                                 BoolByte systemKey) {
  Record("wkeFireKeyUpEvent(%s, %u, 0x%X, %d)", ViewName(view).c_str(), virtualKeyCode, flags, (int)systemKey);
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

ENGINE_EXPORT BoolWord __cdecl wkeFireKeyPressEvent(wkeWebView view, unsigned int charCode, unsigned int flags,
                                                    BoolByte systemKey) {
  Record("wkeFireKeyPressEvent(%s, %u, 0x%X, %d)", ViewName(view).c_str(), charCode, flags, (int)systemKey);
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

// Coordinates are logged signed, so a point left of or above the view shows as negative, while
// message and flags appear in hex.
ENGINE_EXPORT BoolWord __cdecl wkeFireMouseEvent(wkeWebView view, unsigned int message, int x, int y,
                                                 unsigned int flags) {
  Record("wkeFireMouseEvent(%s, 0x%X, %d, %d, 0x%X)", ViewName(view).c_str(), message, x, y, flags);
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

ENGINE_EXPORT BoolWord __cdecl wkeFireContextMenuEvent(wkeWebView view, int x, int y, unsigned int flags) {
  Record("wkeFireContextMenuEvent(%s, %d, %d, 0x%X)", ViewName(view).c_str(), x, y, flags);
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

// The delta is logged signed: one notch towards the user, -120, is recorded as -120.
ENGINE_EXPORT BoolWord __cdecl wkeFireMouseWheelEvent(wkeWebView view, int x, int y, int delta, unsigned int flags) {
  Record("wkeFireMouseWheelEvent(%s, %d, %d, %d, 0x%X)", ViewName(view).c_str(), x, y, delta, flags);
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

ENGINE_EXPORT BoolWord __cdecl wkeFireWindowsMessage(wkeWebView view, HWND hWnd, UINT message, WPARAM wParam,
                                                     LPARAM lParam, LRESULT* result) {
  // Both parameters are pointer-sized, so the casts match them to %u and %ld; in a 64-bit build
  // the log shows only their lower 32 bits.
  Record("wkeFireWindowsMessage(%s, %p, 0x%X, %u, %ld)", ViewName(view).c_str(), (void*)hWnd, message,
         (unsigned)wParam, (long)lParam);
  // Written before the view is checked, so a caller that passes a pointer reads 0 even when the
  // handle is rejected. Null is accepted.
  if (result) *result = 0;
  return Answer(ArgView(view, __func__) && Engine().inputHandled);
}

ENGINE_EXPORT void __cdecl wkeSetFocus(wkeWebView view) {
  Record("wkeSetFocus(%s)", ViewName(view).c_str());
  // The result is dropped because no focus state is kept; the call is there only to put the handle
  // through ArgView under this function's name.
  ArgView(view, __func__);
}

ENGINE_EXPORT void __cdecl wkeKillFocus(wkeWebView view) {
  Record("wkeKillFocus(%s)", ViewName(view).c_str());
  ArgView(view, __func__);
}

// The caret sits at the start of the page's text.
ENGINE_EXPORT wkeRect __cdecl wkeGetCaretRect(wkeWebView view) {
  Record("wkeGetCaretRect(%s)", ViewName(view).c_str());
  // The rectangle is fixed, whatever the page holds; a rejected view gets all zeros.
  return ArgView(view, __func__) ? wkeRect{8, 8, 1, 16} : wkeRect{0, 0, 0, 0};
}
