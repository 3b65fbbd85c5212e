/*
 * Keeps a view's picture in a bitmap and tells the program when it has changed. Changes only mark
 * the picture dirty and post one task; drawing waits until that task runs or somebody copies the
 * pixels. Resizing swaps the bitmap but keeps the DC, so the DC handed to the paint callback stays
 * the same from CreateSurface to ReleaseSurface.
 */
#include "painting.h"

#include <cstdio>
#include <cstring>

#include "call_log.h"
#include "task_queue.h"
#include "witness.h"

namespace {

const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kInk = RGB(32, 32, 32);
const wchar_t kFace[] = L"WenQuanYi Micro Hei";

// Needs s.dc to exist already, and the former bitmap to be deselected and deleted by the caller.
void MakeBitmap(View* v) {
  Surface& s = v->surface;
  // A view of no size still gets a 1 x 1 bitmap, as a DIB section cannot have zero width or
  // height.
  s.width = v->width > 0 ? v->width : 1;
  s.height = v->height > 0 ? v->height : 1;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = s.width;
  info.bmiHeader.biHeight = -s.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  s.bitmap = CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &s.bits, nullptr, 0);
  if (!s.bitmap) {
    // A real engine has nothing to draw on either, and ends the process.
    std::fprintf(stderr, "stand-in engine: no memory for the %d x %d surface of %s\n", s.width, s.height,
                 ViewName(HandleOf(v)).c_str());
    std::fflush(stderr);
    RaiseException(STATUS_NO_MEMORY, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
  HGDIOBJ old = SelectObject(s.dc, s.bitmap);
  // Only the first call sees the bitmap the DC was born with; it is kept so that ours can be
  // deselected before deletion.
  if (!s.previous) s.previous = old;
  s.dirty = true;
}

void Draw(View* v) {
  Surface& s = v->surface;
  RECT all = {0, 0, s.width, s.height};
  HBRUSH paper = CreateSolidBrush(kPaper);
  FillRect(s.dc, &all, paper);
  DeleteObject(paper);
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, kInk);
  RECT area = {8, 8, s.width - 8, s.height - 8};
  if (v->hasDocument && v->document.hasTitle) {
    HFONT big = CreateFontW(22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFace);
    HGDIOBJ old = SelectObject(s.dc, big);
    // The measuring call changes its rectangle, so it works on a copy. If the title ends at 30,
    // the text starts at 38.
    RECT measured = area;
    DrawTextW(s.dc, v->document.title.c_str(), -1, &measured, DT_WORDBREAK | DT_CALCRECT);
    DrawTextW(s.dc, v->document.title.c_str(), -1, &area, DT_WORDBREAK);
    area.top = measured.bottom + 8;
    SelectObject(s.dc, old);
    DeleteObject(big);
  }
  if (v->hasDocument) {
    HFONT body = CreateFontW(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFace);
    HGDIOBJ old = SelectObject(s.dc, body);
    std::wstring start = v->document.text.substr(0, 2000);
    DrawTextW(s.dc, start.c_str(), -1, &area, DT_WORDBREAK | DT_END_ELLIPSIS);
    SelectObject(s.dc, old);
    DeleteObject(body);
  }
  // GDI may batch its drawing; it must be finished before the bytes are touched directly.
  GdiFlush();
  // GDI leaves the alpha bytes 0; the picture is opaque.
  auto* pixel = static_cast<uint8_t*>(s.bits);
  for (int i = 0; i < s.width * s.height; i++) pixel[i * 4 + 3] = 0xFF;
  s.dirty = false;
}

// Several changes before the task runs lead to a single notification.
void SchedulePaint(View* v) {
  if (v->surface.paintPosted) return;
  v->surface.paintPosted = true;
  int serial = v->serial;
  PostTask(v->taskWindow, [v, serial] {
    if (!IsLive(v, serial)) return;
    // Cleared before the callback, so a change made inside it can post the next notification.
    v->surface.paintPosted = false;
    RedrawIfDirty(v);
    CallbackSlot<wkePaintUpdatedCallback> cb = v->callbacks.paintUpdated;
    if (!cb.fn || !Callable(cb.fn, "wkeOnPaintUpdated")) return;
    Record("-> wkeOnPaintUpdated(%s, 0, 0, %d, %d)", ViewName(HandleOf(v)).c_str(), v->surface.width,
           v->surface.height);
    cb.fn(HandleOf(v), cb.param, v->surface.dc, 0, 0, v->surface.width, v->surface.height);
  });
}

}  // namespace

void CreateSurface(View* v) {
  v->surface.dc = CreateCompatibleDC(nullptr);
  MakeBitmap(v);
}

void ReleaseSurface(View* v) {
  Surface& s = v->surface;
  // A bitmap cannot be deleted while it is selected into a DC, so the original one goes back
  // first.
  SelectObject(s.dc, s.previous);
  DeleteObject(s.bitmap);
  DeleteDC(s.dc);
  s = Surface();
}

void ResizeSurface(View* v) {
  Surface& s = v->surface;
  int w = v->width > 0 ? v->width : 1;
  int h = v->height > 0 ? v->height : 1;
  // An unchanged size keeps the bitmap, but the notification is still scheduled.
  if (w != s.width || h != s.height) {
    SelectObject(s.dc, s.previous);
    DeleteObject(s.bitmap);
    MakeBitmap(v);
  }
  SchedulePaint(v);
}

void InvalidateSurface(View* v) {
  v->surface.dirty = true;
  SchedulePaint(v);
}

void RedrawIfDirty(View* v) {
  if (v->surface.dirty) Draw(v);
}

void CopyPixels(View* v, void* bits, int pitch) {
  if (!bits) return;
  RedrawIfDirty(v);
  const Surface& s = v->surface;
  int row = s.width * 4;
  if (pitch <= 0) pitch = row;
  // The view's size may differ from the bitmap's, for instance 0 against 1, so the smaller one
  // limits the copy.
  int w = v->width < s.width ? v->width : s.width;
  int h = v->height < s.height ? v->height : s.height;
  // A row never writes more than pitch bytes: at width 100 a pitch of 256 takes 256 of the 400
  // bytes, and a pitch of 512 leaves the last 112 untouched.
  for (int y = 0; y < h; y++)
    memcpy(static_cast<uint8_t*>(bits) + y * pitch, static_cast<uint8_t*>(s.bits) + y * row,
           (size_t)(w * 4 < pitch ? w * 4 : pitch));
}
