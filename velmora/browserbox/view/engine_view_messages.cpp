// The host window's messages as engine input: one row per message kind.
#include <windows.h>

#include <imm.h>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/view/engine_view.h"
#include "browserbox/view/view_keys.h"
#include "browserbox/view/view_paint.h"

namespace {

struct HostMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  WNDPROC previous;  // the window's procedure before the view was attached

  LRESULT PassOn() const { return CallWindowProcW(previous, window, message, wParam, lParam); }
  // Handled by the engine when it answers true; otherwise the previous procedure's.
  LRESULT HandledOrPassOn(bool handled) const { return handled ? 0 : PassOn(); }
};

// Signed 16-bit words of a packed point.
int LowX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int HighY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

// The repeat and extended-key bits, at the same values in the engine's flags.
unsigned KeyFlags(LPARAM lParam) {
  unsigned high = HIWORD(lParam);
  return (high & KF_REPEAT) | (high & KF_EXTENDED);
}

// Control, shift and the three buttons, at the same values in the engine's flags.
unsigned MouseFlags(WPARAM wParam) {
  return wParam & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON);
}

LRESULT Paint(EngineView& view, const HostMessage& m) {
  PaintHostWindow(view.AttachedView(), m.window);
  return 0;
}

LRESULT EraseBackground(EngineView&, const HostMessage&) { return 1; }

LRESULT Size(EngineView& view, const HostMessage& m) {
  engine::wkeResize(view.AttachedView(), LOWORD(m.lParam), HIWORD(m.lParam));
  engine::wkeRepaintIfNeeded(view.AttachedView());
  return m.PassOn();
}

LRESULT KeyDown(EngineView& view, const HostMessage& m) {
  return m.HandledOrPassOn(engine::wkeFireKeyDownEvent(view.AttachedView(), m.wParam, KeyFlags(m.lParam), false));
}

LRESULT KeyUp(EngineView& view, const HostMessage& m) {
  return m.HandledOrPassOn(engine::wkeFireKeyUpEvent(view.AttachedView(), m.wParam, KeyFlags(m.lParam), false));
}

LRESULT Char(EngineView& view, const HostMessage& m) {
  return m.HandledOrPassOn(
      engine::wkeFireKeyPressEvent(view.AttachedView(), m.wParam, KeyFlags(m.lParam), false));
}

LRESULT Mouse(EngineView& view, const HostMessage& m) {
  switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (GetFocus() != m.window) SetFocus(m.window);
      SetCapture(m.window);
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      ReleaseCapture();
      break;
  }
  return m.HandledOrPassOn(engine::wkeFireMouseEvent(view.AttachedView(), m.message, LowX(m.lParam),
                                                     HighY(m.lParam), MouseFlags(m.wParam)));
}

LRESULT ContextMenu(EngineView& view, const HostMessage& m) {
  POINT point = {LowX(m.lParam), HighY(m.lParam)};
  // From the keyboard the point is (-1, -1) and stays so.
  if (point.x != -1 && point.y != -1) ScreenToClient(m.window, &point);
  return m.HandledOrPassOn(
      engine::wkeFireContextMenuEvent(view.AttachedView(), point.x, point.y, MouseFlags(m.wParam)));
}

LRESULT MouseWheel(EngineView& view, const HostMessage& m) {
  POINT point = {LowX(m.lParam), HighY(m.lParam)};
  ScreenToClient(m.window, &point);
  int delta = static_cast<int16_t>(HIWORD(m.wParam));
  return m.HandledOrPassOn(
      engine::wkeFireMouseWheelEvent(view.AttachedView(), point.x, point.y, delta, MouseFlags(m.wParam)));
}

LRESULT SetViewFocus(EngineView& view, const HostMessage&) {
  engine::wkeSetFocus(view.AttachedView());
  return 0;
}

LRESULT KillViewFocus(EngineView& view, const HostMessage&) {
  engine::wkeKillFocus(view.AttachedView());
  return 0;
}

// The input method's candidate and composition windows go just below the caret.
LRESULT StartComposition(EngineView& view, const HostMessage& m) {
  wkeRect caret = engine::wkeGetCaretRect(view.AttachedView());
  POINT below = {caret.x, caret.y + caret.h};
  RECT area = {caret.x, caret.y, caret.x + caret.w, caret.y + caret.h};
  CANDIDATEFORM candidate = {0, CFS_EXCLUDE, below, area};
  COMPOSITIONFORM composition = {CFS_EXCLUDE, below, area};
  HIMC context = ImmGetContext(m.window);
  ImmSetCandidateWindow(context, &candidate);
  ImmSetCompositionWindow(context, &composition);
  ImmReleaseContext(m.window, context);
  return m.PassOn();
}

LRESULT HitTest(EngineView& view, const HostMessage& m) {
  if (!engine::wkeGetUserKeyValue(view.AttachedView(), view_key::kBorderlessResize)) return m.PassOn();
  return view.BorderlessHitTest(m.window, m.lParam);
}

LRESULT MinMaxInfo(EngineView& view, const HostMessage& m) {
  if (view.ApplyMaxRect(m.window, reinterpret_cast<MINMAXINFO*>(m.lParam)) == 0) return 0;
  return m.PassOn();
}

// The window's own handling runs first; the view goes with the window.
LRESULT Destroy(EngineView& view, const HostMessage& m) {
  LRESULT result = m.PassOn();
  view.DestroyView();
  return result;
}

LRESULT SetCursor(EngineView& view, const HostMessage& m) {
  LRESULT result = 0;
  return m.HandledOrPassOn(
      engine::wkeFireWindowsMessage(view.AttachedView(), m.window, WM_SETCURSOR, 0, 0, &result));
}

struct MessageRoute {
  UINT first;
  UINT last;
  LRESULT (*handle)(EngineView& view, const HostMessage& message);
};

// Tested in this order; the first row whose range holds the message decides.
constexpr MessageRoute kRoutes[] = {
    {WM_PAINT, WM_PAINT, Paint},
    {WM_ERASEBKGND, WM_ERASEBKGND, EraseBackground},
    {WM_SIZE, WM_SIZE, Size},
    {WM_KEYDOWN, WM_KEYDOWN, KeyDown},
    {WM_KEYUP, WM_KEYUP, KeyUp},
    {WM_CHAR, WM_CHAR, Char},
    {WM_MOUSEMOVE, WM_MBUTTONDBLCLK, Mouse},
    {WM_CONTEXTMENU, WM_CONTEXTMENU, ContextMenu},
    {WM_MOUSEWHEEL, WM_MOUSEWHEEL, MouseWheel},
    {WM_SETFOCUS, WM_SETFOCUS, SetViewFocus},
    {WM_KILLFOCUS, WM_KILLFOCUS, KillViewFocus},
    {WM_IME_STARTCOMPOSITION, WM_IME_STARTCOMPOSITION, StartComposition},
    {WM_NCHITTEST, WM_NCHITTEST, HitTest},
    {WM_GETMINMAXINFO, WM_GETMINMAXINFO, MinMaxInfo},
    {WM_DESTROY, WM_DESTROY, Destroy},
    {WM_SETCURSOR, WM_SETCURSOR, SetCursor},
};

}  // namespace

// The window is served by the view attached to it, whatever handle the wrapper's
// operations were given since.
LRESULT EngineView::HandleHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(engine::wkeGetUserKeyValue(attached_, view_key::kPreviousProc));
  HostMessage m = {window, message, wParam, lParam, previous};
  for (const MessageRoute& route : kRoutes) {
    if (message >= route.first && message <= route.last) return route.handle(*this, m);
  }
  return m.PassOn();
}
