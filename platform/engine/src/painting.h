// The view's picture: a 32-bit top-down DIB in a memory DC of the view's size, on
// which the page title and the start of its text are drawn.
#pragma once

#include "view.h"

void CreateSurface(View* view);
void ReleaseSurface(View* view);
// Makes the bitmap the view's size and schedules a paint notification.
void ResizeSurface(View* view);
// Marks the picture stale and schedules a paint notification.
void InvalidateSurface(View* view);
void RedrawIfDirty(View* view);
// Copies the picture into a caller's buffer: rows of pitch bytes (0: width x 4).
void CopyPixels(View* view, void* bits, int pitch);
