// Finding a browser box again from a window, a host object or a unit argument.
#include "browserbox/unit/browser_unit.h"
#include "frame/library_builder.h"

UnitInfo* FindUnitInfo(HWND window) {
  auto* info = static_cast<UnitInfo*>(GetPropA(window, kUnitInfoProperty));
  if (info) return info;
  for (HWND ancestor = GetParent(window); ancestor && !info; ancestor = GetParent(ancestor)) {
    info = static_cast<UnitInfo*>(GetPropA(ancestor, kUnitInfoProperty));
  }
  if (info) SetPropA(window, kUnitInfoProperty, info);
  return info;
}

UnitInfo* UnitInfoOfObject(HostObject object) {
  HWND window = WindowOfHostObject(object);
  if (!window) return nullptr;
  return static_cast<UnitInfo*>(GetPropA(window, kUnitInfoProperty));
}

UnitInfo* UnitInfoOfObjectOnItsThread(HostObject object) {
  HWND window = WindowOfHostObject(object);
  // The engine's state belongs to the thread that runs the box: from any other
  // thread the box is not there, so nothing reaches its view.
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
  return static_cast<UnitInfo*>(GetPropA(window, kUnitInfoProperty));
}

UnitInfo* FindUnitInfoOfArgument(UnitArgument unit) {
  return UnitInfoOfObjectOnItsThread(
      TheLibraryBuilder().GetHostLink().FindUnitWindowObject(unit.formId, unit.unitId));
}

EngineView* FindUnitWrapper(UnitArgument unit) {
  UnitInfo* info = FindUnitInfoOfArgument(unit);
  return info ? info->view : nullptr;
}

EngineView* FindUnitView(UnitArgument unit) {
  EngineView* view = FindUnitWrapper(unit);
  return view && view->GetViewHandle() ? view : nullptr;
}
