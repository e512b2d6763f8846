#!/usr/bin/env python3
"""Draws the arrow glyphs and the application icon as BMP and ICO files.

Run once; the pictures are committed beside this script."""
import struct

WHITE = (255, 255, 255)
RED = (0, 0, 220)  # BGR


def arrow_up(w, h):
    """A filled arrow pointing up: a triangle head over a shaft."""
    pixels = [[WHITE] * w for _ in range(h)]
    cx = (w - 1) / 2
    head = h // 2
    for y in range(3, head + 3):
        half = (y - 3) * (w / 2 - 3) / head
        for x in range(w):
            if abs(x - cx) <= half:
                pixels[y][x] = RED
    for y in range(head + 3, h - 3):
        for x in range(w):
            if abs(x - cx) <= w / 8:
                pixels[y][x] = RED
    return pixels


def rotate(pixels, turns):
    for _ in range(turns):  # a quarter turn clockwise each
        pixels = [list(row) for row in zip(*pixels[::-1])]
    return pixels


def bmp24(pixels):
    h, w = len(pixels), len(pixels[0])
    row_size = (w * 3 + 3) // 4 * 4
    body = b""
    for row in reversed(pixels):  # bottom-up
        line = b"".join(bytes(p) for p in row)
        body += line + b"\0" * (row_size - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return header + info + body


def icon16():
    """32 x 32 in 16 colours: a blue window with a red title bar and a white arrow."""
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
               (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]  # RGB
    size = 32
    idx = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if 2 <= x < 30 and 3 <= y < 29:
                idx[y][x] = 9 if y < 9 else 12
            if 2 <= x < 30 and 3 <= y < 29 and (x in (2, 29) or y in (3, 28)):
                idx[y][x] = 0
    for y in range(12, 26):  # a white arrow pointing right in the window
        for x in range(8, 25):
            if (x < 17 and 17 <= y <= 20) or (x >= 17 and abs(y - 18.5) <= (24 - x)):
                idx[y][x] = 15
    xor = b""
    for row in reversed(idx):
        xor += bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
    and_mask = b"\0" * (4 * size)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(and_mask), 0, 0, 16, 0)
    image = info + pal + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22)
    return directory + image


up = arrow_up(30, 32)
pictures = {
    "glyphs/arrow-up.bmp": up,
    "glyphs/arrow-right.bmp": rotate(up, 1),
    "glyphs/arrow-down.bmp": rotate(up, 2),
    "glyphs/arrow-left.bmp": rotate(up, 3),
}
for name, pixels in pictures.items():
    with open(name, "wb") as f:
        f.write(bmp24(pixels))
with open("icons/mainicon.ico", "wb") as f:
    f.write(icon16())
