// The browser box on the host side: the record of one box, hung on its outer
// window, and the lookups with which commands and bridges find it again.
#pragma once

#include <windows.h>

#include <cstdint>

#include "browserbox/convention/command_frame.h"
#include "browserbox/view/engine_view.h"
#include "frame/host_link.h"

// The host's side of a box: its windows and identifiers, as given at creation.
struct UnitWindow {
  HostObject hostObject;  // the host's object for the outer window
  HWND outerWindow;
  WNDPROC outerPrevious;  // before the unit subclassed it
  HWND parent;
  uint32_t controlId;
  HMENU menu;
  uint32_t formId;
  uint32_t unitId;
  HWND designWindow;
  int32_t inDesign;
};

// One browser box; owned by the box from creation until its outer window goes.
struct UnitInfo {
  UnitWindow* window;
  HWND innerWindow;  // shows the engine view
  WNDPROC innerPrevious;  // the engine view's procedure, which the unit's sits on
  EngineView* view;
  char* userAgent;  // GBK; null is the empty text
};

// Window property of the outer window (and, once looked up, the inner one).
constexpr const char kUnitInfoProperty[] = "pUnitInfoDorik";

constexpr char kDefaultUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/69.0.2171.99 Safari/537.36";

// The box of a window: its own property, else that of its nearest ancestor,
// which is then copied onto the window. Null when there is none.
UnitInfo* FindUnitInfo(HWND window);
// The box behind a host window object; null when there is none.
UnitInfo* UnitInfoOfObject(HostObject object);
// The same, and null also when the calling thread is not the one that owns the
// box's windows (for what reaches the box's view).
UnitInfo* UnitInfoOfObjectOnItsThread(HostObject object);

// The box named by a member command's unit argument; null when there is none,
// and when the calling thread is not the one that owns the box's windows.
UnitInfo* FindUnitInfoOfArgument(UnitArgument unit);
// The live EngineView of the box named by a member command's unit argument;
// null when the host does not know the unit, its window carries no box, the
// calling thread does not own that window, or the view has no handle.
EngineView* FindUnitView(UnitArgument unit);
// The same, also when the view handle is 0 (for reading or replacing the handle).
EngineView* FindUnitWrapper(UnitArgument unit);

// Releases a box's record with everything it owns.
void FreeUnitInfo(UnitInfo* info);

// The boxes alive in the process, for telling whose view a handle is.
void RememberUnit(const UnitInfo* info);
void ForgetUnit(const UnitInfo* info);
// 213 置浏览器指针: the box's operations use the given view handle from then on,
// unless another box holds that view; the view the box made keeps its window.
void __cdecl SetUnitViewHandle(ArgumentValue* resultRecord, int32_t count, ArgumentValue* argumentArray);

LRESULT CALLBACK OuterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
