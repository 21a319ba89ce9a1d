#!/usr/bin/env python3
"""Draws the language flag pictures shipped in data/language (48 x 48, 24-bit BMP).

The flags are simple drawings of our own: a 48 x 32 flag centred on the windows'
background colour. Run it again after changing a drawing:
    python3 scripts/draw-flags.py data/language
"""
import struct
import sys
from pathlib import Path

SIZE = 48
FLAG_W, FLAG_H = 48, 32
TOP = (SIZE - FLAG_H) // 2
BACKGROUND = (248, 247, 237)


def write_bmp(path, pixel):
    """pixel(x, y) -> (r, g, b) with y = 0 at the top."""
    row = SIZE * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(SIZE - 1, -1, -1):  # BMP rows run bottom-up
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    Path(path).write_bytes(header + info + data)


def framed(draw):
    def pixel(x, y):
        fy = y - TOP
        if fy < 0 or fy >= FLAG_H:
            return BACKGROUND
        return draw(x, fy)
    return pixel


def german(x, y):
    return [(0, 0, 0), (221, 0, 0), (255, 206, 0)][min(2, y * 3 // FLAG_H)]


def english(x, y):
    # A simplified cross-and-saltire drawing: blue field, white diagonals with a
    # red centre line, and a white-bordered red cross.
    blue, white, red = (1, 33, 105), (255, 255, 255), (200, 16, 46)
    cx, cy = (FLAG_W - 1) / 2, (FLAG_H - 1) / 2
    dx, dy = abs(x - cx), abs(y - cy)
    if dx <= 2 or dy <= 2:
        return red
    if dx <= 4 or dy <= 4:
        return white
    d = abs(dx * FLAG_H / FLAG_W - dy)
    if d <= 1.0:
        return red
    if d <= 2.5:
        return white
    return blue


def default_flag(x, y):
    grey, dark = (225, 225, 225), (120, 120, 120)
    if x in (0, FLAG_W - 1) or y in (0, FLAG_H - 1):
        return dark
    return grey


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "data/language")
    out.mkdir(parents=True, exist_ok=True)
    write_bmp(out / "Deutsch.bmp", framed(german))
    write_bmp(out / "English.bmp", framed(english))
    write_bmp(out / "DefaultFlag.bmp", framed(default_flag))


if __name__ == "__main__":
    main()
