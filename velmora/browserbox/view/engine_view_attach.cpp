// Attaching a view to a host window, and tearing it down again.
#include "browserbox/binding/engine_imports.h"
#include "browserbox/view/engine_view.h"
#include "browserbox/view/view_callbacks.h"
#include "browserbox/view/view_keys.h"
#include "browserbox/view/view_paint.h"

namespace {

// Installed with the wide-character API: messages arrive, and are passed on, in
// their UTF-16 form.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wrapper = static_cast<EngineView*>(GetPropA(window, kEngineViewProperty));
  if (!wrapper) return DefWindowProcW(window, message, wParam, lParam);
  return wrapper->HandleHostMessage(window, message, wParam, lParam);
}

// Blocks the frame operations keep under these keys, released with the view.
constexpr const char* kBlockKeys[] = {view_key::kMaxRect, view_key::kTrackMaxSize, view_key::kTrackMinSize};

}  // namespace

void* EngineView::KeyValue(const char* key) const { return engine::wkeGetUserKeyValue(view_, key); }

void EngineView::SetKeyValue(const char* key, const void* value) {
  engine::wkeSetUserKeyValue(view_, key, const_cast<void*>(value));
}

bool EngineView::AttachView(HWND window, bool transparent) {
  EnsureEngineInitialized();
  if (view_ || attached_) return false;
  if (!window) {
    view_ = attached_ = engine::wkeCreateWebView();
    return true;
  }
  if (!IsWindow(window)) return false;
  view_ = attached_ = engine::wkeCreateWebView();
  if (!view_) return false;
  SetKeyValue(view_key::kHostWindow, window);
  engine::wkeSetHandle(view_, window);

  // The engine hands the window back to the paint callback as its user value.
  const ViewCallbackSlot& paint = kViewCallbacks[kPaintUpdated];
  ForwarderChange change =
      ChangeForwarder(paint.key, reinterpret_cast<const void*>(&OnPaintUpdated), paint.argumentCount);
  paint.registration(view_, change.current, window);
  FreeThunk(change.replaced);

  engine::wkeSetTransparent(view_, transparent);
  if (transparent) {
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  SubclassHostWindow(window);
  RECT client;
  GetClientRect(window, &client);
  engine::wkeResize(view_, client.right - client.left, client.bottom - client.top);
  return true;
}

void EngineView::SubclassHostWindow(HWND window) {
  if (reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC)) == HostWindowProc) return;
  LONG previous = SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG>(HostWindowProc));
  SetKeyValue(view_key::kPreviousProc, reinterpret_cast<void*>(previous));
  SetPropA(window, kEngineViewProperty, this);
}

void EngineView::DestroyView() {
  if (!attached_) return;
  // The teardown works on the view this wrapper made; a handle it was given
  // instead stays with it, unless that was the same view.
  wkeWebView given = view_ == attached_ ? nullptr : view_;
  view_ = attached_;
  for (const char* key : kBlockKeys) {
    if (void* block = KeyValue(key)) HeapFreeBlock(block);
  }
  auto window = static_cast<HWND>(KeyValue(view_key::kHostWindow));
  void* previous = KeyValue(view_key::kPreviousProc);
  // Whatever was installed on top of ours goes too: the window gets back the
  // procedure it had before the view was attached. A view attached to a window
  // that another view had already subclassed kept no procedure and leaves the
  // window to that view.
  if (IsWindow(window) && previous) {
    SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG>(previous));
    RemovePropA(window, kEngineViewProperty);
  }
  ReleaseAllCallbacks();
  engine::wkeSetHandle(view_, nullptr);
  engine::wkeDestroyWebView(view_);
  view_ = given;
  attached_ = nullptr;
}

void EngineView::ReleaseAllCallbacks() {
  for (const ViewCallbackSlot& slot : kViewCallbacks) {
    auto* forwarder = static_cast<CallbackThunk*>(KeyValue(slot.key));
    if (!forwarder) continue;
    if (slot.registration) slot.registration(view_, nullptr, nullptr);
    if (!slot.ownedByWork) FreeThunk(forwarder);
    SetKeyValue(slot.key, nullptr);
  }
}

EngineView::ForwarderChange EngineView::ChangeForwarder(const char* key, const void* subroutine,
                                                        int argumentCount) {
  auto* replaced = static_cast<CallbackThunk*>(KeyValue(key));
  CallbackThunk* forwarder = subroutine ? MakeCallbackThunk(subroutine, argumentCount) : nullptr;
  SetKeyValue(key, forwarder);
  return {forwarder, replaced};
}
