#!/usr/bin/env python3
"""Draws the browser box's two 24 x 24 unit pictures as 24-bit BMP files.

unit_picture.bmp (bitmap 2901) is what the host's toolbox shows; the grey
unit_picture_grey.bmp (bitmap 2902) is its dimmed twin. Run it from this
folder to redraw both files.
"""
import struct

SIZE = 24
FRAME, BAR, PAGE, GLOBE, LINE = (64, 64, 64), (200, 120, 40), (255, 255, 255), (40, 110, 200), (160, 160, 160)


def colour_at(x, y):
    """A small browser window: a frame, a title bar with an address field, a page with a globe."""
    if x == 0 or y == 0 or x == SIZE - 1 or y == SIZE - 1:
        return None
    if x in (1, SIZE - 2) or y in (1, SIZE - 2):
        return FRAME
    if y <= 5:
        return PAGE if 4 <= x <= 19 and 3 <= y <= 4 else BAR
    dx, dy = x - 12, y - 14
    if dx * dx + dy * dy <= 26:
        return PAGE if dx == 0 or dy == 0 else GLOBE
    return LINE if y in (8, 20) and 4 <= x <= 19 else PAGE


def grey(c):
    v = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    return (v, v, v)


def write_bmp(path, shade):
    row_bytes = SIZE * 3  # 72: already a multiple of 4
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        for x in range(SIZE):
            c = colour_at(x, y) or (192, 192, 192)  # the outer ring blends into a button face
            r, g, b = shade(c)
            pixels += bytes((b, g, r))
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 24, 0, row_bytes * SIZE, 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


write_bmp('unit_picture.bmp', lambda c: c)
write_bmp('unit_picture_grey.bmp', grey)
