// How a view shapes the window that hosts it: resizing a borderless window from
// its edges, and the maximised rectangle.
#include "browserbox/binding/engine_imports.h"
#include "browserbox/view/engine_view.h"
#include "browserbox/view/view_keys.h"

namespace {

struct SizeBlock {
  int32_t width;
  int32_t height;
};

// The resizing border is 5 pixels wide; the bottom-right corner is a 10 by 10
// square, so the right and bottom strips end where it begins.
struct EdgeRow {
  int hit;
  RECT (*area)(int w, int h);
};

constexpr EdgeRow kEdges[] = {
    {HTTOP, [](int w, int) { return RECT{5, 0, w - 5, 5}; }},
    {HTLEFT, [](int, int h) { return RECT{0, 5, 5, h - 5}; }},
    {HTRIGHT, [](int w, int h) { return RECT{w - 5, 5, w, h - 10}; }},
    {HTBOTTOM, [](int w, int h) { return RECT{5, h - 5, w - 10, h}; }},
    {HTTOPLEFT, [](int, int) { return RECT{0, 0, 5, 5}; }},
    {HTBOTTOMLEFT, [](int, int h) { return RECT{0, h - 5, 5, h}; }},
    {HTTOPRIGHT, [](int w, int) { return RECT{w - 5, 0, w, 5}; }},
    {HTBOTTOMRIGHT, [](int w, int h) { return RECT{w - 10, h - 10, w, h}; }},
};

}  // namespace

int EngineView::BorderlessHitTest(HWND window, LPARAM lParam) {
  if (IsZoomed(window)) return HTCLIENT;
  POINT point = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  ScreenToClient(window, &point);
  RECT client;
  GetClientRect(window, &client);
  int w = client.right - client.left;
  int h = client.bottom - client.top;
  for (const EdgeRow& edge : kEdges) {
    RECT area = edge.area(w, h);
    if (PtInRect(&area, point)) return edge.hit;
  }
  return HTCLIENT;
}

int EngineView::ApplyMaxRect(HWND, MINMAXINFO* info) {
  auto* rect = static_cast<RECT*>(engine::wkeGetUserKeyValue(attached_, view_key::kMaxRect));
  if (!rect) return 1;
  info->ptMaxPosition = {rect->left, rect->top};
  info->ptMaxSize = {rect->right - rect->left, rect->bottom - rect->top};
  return 0;
}

void EngineView::SetBorderlessResize(bool enabled) {
  SetKeyValue(view_key::kBorderlessResize, reinterpret_cast<void*>(enabled ? 1 : 0));
}

namespace {

// The block under `key`, made zero-filled on first use.
template <typename Block>
Block* KeptBlock(wkeWebView view, const char* key) {
  auto* block = static_cast<Block*>(engine::wkeGetUserKeyValue(view, key));
  if (!block) {
    block = static_cast<Block*>(HeapAllocZeroed(sizeof(Block)));
    engine::wkeSetUserKeyValue(view, key, block);
  }
  return block;
}

}  // namespace

void EngineView::SetMaxRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (RECT* rect = KeptBlock<RECT>(view_, view_key::kMaxRect)) *rect = {left, top, left + width, top + height};
}

// The track sizes are kept for programs that read them back; they do not limit
// the window.
void EngineView::SetMaxTrackSize(int32_t width, int32_t height) {
  if (SizeBlock* size = KeptBlock<SizeBlock>(view_, view_key::kTrackMaxSize)) *size = {width, height};
}

void EngineView::SetMinTrackSize(int32_t width, int32_t height) {
  if (SizeBlock* size = KeptBlock<SizeBlock>(view_, view_key::kTrackMinSize)) *size = {width, height};
}
