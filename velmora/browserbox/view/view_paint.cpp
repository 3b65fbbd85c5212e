/*
 * Brings the engine's image to the host window in one of two ways. OnPaintUpdated sends the whole
 * image to a layered window at once; for other windows it only invalidates the changed rectangle.
 * The resulting WM_PAINT is served by PaintHostWindow, which copies from the view's DC.
 */
#include "browserbox/view/view_paint.h"

#include "browserbox/binding/engine_imports.h"

namespace {

bool IsLayered(HWND window) {
  return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == WS_EX_LAYERED;
}

// The null position leaves the window where it is. A constant alpha of 255 lets the alpha of each
// pixel decide alone.
BOOL PushLayered(HWND window, HDC windowDC, SIZE size, HDC source) {
  POINT origin = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return UpdateLayeredWindow(window, windowDC, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA);
}

// The whole image goes to the layered window; when the engine's DC cannot be
// used directly, once more through a compatible copy.
void UpdateLayered(HWND window, HDC dc) {
  BITMAP bitmap = {};
  GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap);
  SIZE size = {bitmap.bmWidth, bitmap.bmHeight};
  HDC windowDC = GetDC(window);
  if (!PushLayered(window, windowDC, size, dc)) {
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HBITMAP copy = CreateCompatibleBitmap(windowDC, size.cx, size.cy);
    HGDIOBJ previous = SelectObject(memoryDC, copy);
    BitBlt(memoryDC, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY | CAPTUREBLT);
    BitBlt(dc, 0, 0, size.cx, size.cy, memoryDC, 0, 0, SRCCOPY | CAPTUREBLT);
    PushLayered(window, windowDC, size, memoryDC);
    // The copy must be out of the DC before it can be deleted.
    SelectObject(memoryDC, previous);
    DeleteObject(copy);
    DeleteDC(memoryDC);
  }
  ReleaseDC(window, windowDC);
}

}  // namespace

void __stdcall OnPaintUpdated(wkeWebView, HWND window, HDC dc, int x, int y, int width, int height) {
  if (IsLayered(window)) {
    UpdateLayered(window, dc);
    return;
  }
  // Right and bottom are exclusive: x 10 and width 30 give 10 to 40.
  RECT changed = {x, y, x + width, y + height};
  InvalidateRect(window, &changed, TRUE);
}

void PaintHostWindow(wkeWebView view, HWND window) {
  // Done before BeginPaint, so that an area invalidated meanwhile still joins this paint.
  engine::wkeRepaintIfNeeded(view);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  RECT target = client;
  const RECT& update = paint.rcPaint;
  // With an empty update rectangle the target stays the whole client area.
  if (update.left != update.right && update.top != update.bottom) IntersectRect(&target, &update, &client);
  int width = target.right - target.left;
  int height = target.bottom - target.top;
  if (width != 0 && height != 0) {
    BitBlt(dc, target.left, target.top, width, height, engine::wkeGetViewDC(view), target.left - client.left,
           target.top - client.top, SRCCOPY);
  }
  EndPaint(window, &paint);
}
