// Drawing the engine's image into the host window: normal windows repaint the
// changed rectangle on WM_PAINT, layered windows take the whole image at once.
#pragma once

#include <windows.h>

#include "engine_api.h"

// The engine's paint-updated callback, reached through a forwarder of 7 words;
// `window` is the user value given at registration.
void __stdcall OnPaintUpdated(wkeWebView view, HWND window, HDC dc, int x, int y, int width, int height);

// WM_PAINT of a host window: copies the part that needs painting from the view's DC.
void PaintHostWindow(wkeWebView view, HWND window);
