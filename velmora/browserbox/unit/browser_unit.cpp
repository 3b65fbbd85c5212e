// Creating a browser box, its property "UserAgent" and the unit's interface function.
#include "browserbox/unit/browser_unit.h"

#include <cstring>
#include <new>

#include "browserbox/unit/browser_unit_interface.h"
#include "browserbox/unit/event_bridges.h"
#include "browserbox/unit/global_memory_block.h"
#include "browserbox/unit/help_page.h"
#include "frame/library_builder.h"

static_assert(sizeof kDefaultUserAgent == 109, "the default user agent saves as 109 bytes");

namespace {

constexpr int32_t kUserAgentProperty = 0;  // the unit's own property index
constexpr DWORD kInnerWindowStyle = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY;

// A copy of a text; the empty text is kept as null.
char* CopyUserAgent(const char* text) {
  if (!text || !*text) return nullptr;
  return NewText(text).release();
}

// No saved data gives the default; saved data holding the empty text an empty one.
char* LoadUnitUserAgent(const void* savedData) {
  if (reinterpret_cast<intptr_t>(savedData) < 1) return CopyUserAgent(kDefaultUserAgent);
  GlobalMemoryBlock block;
  block.SetBlockBase(savedData);
  return CopyUserAgent(reinterpret_cast<const char*>(block.TakeBlockPointer(0)));
}

UnitInfo* NewUnitInfo() {
  auto* info = static_cast<UnitInfo*>(AllocZeroed(sizeof(UnitInfo)));
  info->window = static_cast<UnitWindow*>(AllocZeroed(sizeof(UnitWindow)));
  info->view = new (AllocZeroed(sizeof(EngineView))) EngineView();
  return info;
}

// The design of a form: the host is not running a program and has an IDE window.
bool InDesign(const HostLink& host) { return !host.ProgramTypeIs2() && host.GetIdeMainWindow(); }

HostObject __stdcall CreateBrowserUnit(const void* savedData, uint32_t savedSize, DWORD style, HWND parent,
                                       uint32_t controlId, HMENU menu, int x, int y, int width, int height,
                                       uint32_t formId, uint32_t unitId, HWND designWindow, int32_t inDesign) {
  HMODULE module = TheLibraryBuilder().ModuleHandle();
  HostLink host = TheLibraryBuilder().GetHostLink();
  UnitInfo* info = NewUnitInfo();
  info->userAgent = LoadUnitUserAgent(savedData);

  UnitWindow& unit = *info->window;
  unit.outerWindow = CreateWindowExA(0, "Static", "", style | WS_CHILD | WS_CLIPSIBLINGS, x, y, width, height,
                                     parent, menu, module, nullptr);
  unit.parent = parent;
  unit.controlId = controlId;
  unit.menu = menu;
  unit.formId = formId;
  unit.unitId = unitId;
  unit.designWindow = designWindow;
  unit.inDesign = inDesign;
  if (unit.outerWindow) {
    unit.hostObject = host.GetWindowObject(unit.outerWindow);
    info->innerWindow = CreateWindowExA(0, "Static", "about:blank", kInnerWindowStyle, 0, 0, width, height,
                                        unit.outerWindow, menu, module, nullptr);
  }
  // Without its windows or its view there is no box to give the host.
  EngineView& view = *info->view;
  if (!info->innerWindow || !view.AttachView(info->innerWindow, false)) {
    if (unit.outerWindow) DestroyWindow(unit.outerWindow);
    FreeUnitInfo(info);
    return 0;
  }

  bool design = InDesign(host);
  if (!design) RegisterEventBridges(view, unit.hostObject);
  view.SetUserAgent(info->userAgent);
  if (design) view.LoadHtml(kDesignHelpPage);

  RememberUnit(info);
  SetPropA(unit.outerWindow, kUnitInfoProperty, info);
  unit.outerPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongA(unit.outerWindow, GWL_WNDPROC, reinterpret_cast<LONG>(OuterWindowProc)));
  info->innerPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongW(info->innerWindow, GWL_WNDPROC, reinterpret_cast<LONG>(InnerWindowProc)));
  return unit.hostObject;
}

// Writes the address of the current user agent into the host's value cell.
int32_t __stdcall GetUnitPropertyData(HostObject object, int32_t property, const char** cell) {
  UnitInfo* info = UnitInfoOfObject(object);
  if (info && cell && property == kUserAgentProperty) *cell = info->userAgent;
  return 1;
}

// Takes the new text from the host's value cell and applies it at once; from a
// thread that does not own the box, as for its commands, nothing changes.
int32_t __stdcall OnUnitPropertyChanged(HostObject object, int32_t property, const char* const* cell, int32_t) {
  UnitInfo* info = UnitInfoOfObjectOnItsThread(object);
  if (!info || !cell || property != kUserAgentProperty) return 0;
  const char* text = *cell;
  char* agent = reinterpret_cast<intptr_t>(text) < 1 ? nullptr : CopyUserAgent(text);
  FreeBlock(info->userAgent);
  info->userAgent = agent;
  info->view->SetUserAgent(agent);
  return 0;
}

// The saved data: the user agent and its NUL, in a new movable block of the host's.
HGLOBAL __stdcall GetAllUnitPropertyData(HostObject object) {
  UnitInfo* info = UnitInfoOfObject(object);
  const char* agent = info ? info->userAgent : nullptr;
  uint32_t length = agent ? static_cast<uint32_t>(std::strlen(agent)) : 0;
  GlobalMemoryBlock block;
  if (!block.AllocateBlock(length + 1)) return nullptr;
  if (length) std::memcpy(block.TakeBlockPointer(length + 1), agent, length);
  return block.FinishBlock();
}

}  // namespace

void FreeUnitInfo(UnitInfo* info) {
  ForgetUnit(info);
  FreeBlock(info->window);
  info->view->~EngineView();
  FreeBlock(info->view);
  FreeBlock(info->userAgent);
  FreeBlock(info);
}

void* __stdcall BrowserUnitInterface(int32_t code) {
  switch (code) {
    case 1: return reinterpret_cast<void*>(CreateBrowserUnit);
    case 4: return reinterpret_cast<void*>(OnUnitPropertyChanged);
    case 5: return reinterpret_cast<void*>(GetAllUnitPropertyData);
    case 6: return reinterpret_cast<void*>(GetUnitPropertyData);
    default: return nullptr;
  }
}
