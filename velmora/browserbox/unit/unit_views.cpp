// Which box holds which view: a box keeps the view it made for itself, and a
// program may hand it another one, but never one that another box holds.
#include <algorithm>
#include <vector>

#include "browserbox/unit/browser_unit.h"

namespace {

std::vector<const UnitInfo*> g_liveUnits;

bool HeldByAnotherBox(const UnitInfo* box, wkeWebView view) {
  return std::any_of(g_liveUnits.begin(), g_liveUnits.end(), [box, view](const UnitInfo* other) {
    return other != box && (other->view->GetViewHandle() == view || other->view->AttachedView() == view);
  });
}

}  // namespace

void RememberUnit(const UnitInfo* info) { g_liveUnits.push_back(info); }

void ForgetUnit(const UnitInfo* info) {
  g_liveUnits.erase(std::remove(g_liveUnits.begin(), g_liveUnits.end(), info), g_liveUnits.end());
}

void __cdecl SetUnitViewHandle(ArgumentValue* resultRecord, int32_t, ArgumentValue* argumentArray) {
  CommandArgs args(argumentArray);
  UnitInfo* info = FindUnitInfoOfArgument(args.Unit(1));
  if (!info) return;
  auto view = reinterpret_cast<wkeWebView>(args.Int(2));
  // Sharing a view would let one box's teardown unhook the other's window.
  if (view && HeldByAnotherBox(info, view)) return;
  info->view->SetViewHandle(view);
}
