// The browser box's two window procedures: the outer window keeps the inner one
// at its size and tears the box down when it goes.
#include "browserbox/unit/browser_unit.h"
#include "frame/library_builder.h"

namespace {

// The inner window follows the outer window's size before the outer one changes.
void FollowSize(const UnitInfo& info, const WINDOWPOS& position) {
  if (position.flags & SWP_NOSIZE) return;
  SetWindowPos(info.innerWindow, nullptr, 0, 0, position.cx, position.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// The view goes first, so no bridge can run once the host has been told.
void TearDown(UnitInfo* info) {
  UnitWindow& unit = *info->window;
  info->view->DestroyView();
  SetWindowLongA(unit.outerWindow, GWL_WNDPROC, reinterpret_cast<LONG>(unit.outerPrevious));
  TheLibraryBuilder().GetHostLink().NotifyUnitDestroyed(unit.formId, unit.unitId, unit.hostObject);
  FreeUnitInfo(info);
}

}  // namespace

LRESULT CALLBACK OuterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* info = static_cast<UnitInfo*>(GetPropA(window, kUnitInfoProperty));
  if (!info) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC previous = info->window->outerPrevious;
  if (message == WM_WINDOWPOSCHANGING) FollowSize(*info, *reinterpret_cast<const WINDOWPOS*>(lParam));
  if (message == WM_NCDESTROY) TearDown(info);
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

// Installed with the wide-character API, so its messages are passed on in the
// same form (character messages carry UTF-16 units).
LRESULT CALLBACK InnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  UnitInfo* info = FindUnitInfo(window);
  if (!info) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(info->innerPrevious, window, message, wParam, lParam);
}
