#!/usr/bin/env python3
"""Draws the arrow glyphs and the application icon as BMP and ICO files, and
the same icon for the desktop's icon theme: PNG files of every size the
desktop asks for and a scalable SVG.

Run from this folder; the pictures are committed beside this script."""
import os
import struct
import zlib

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


# The icon's picture in the units of its 32 x 32 grid, painted in this order:
# (colour as RGB, shape). A rectangle is (left, top, right, bottom); a polygon a
# list of corners. The ICO above draws the same shapes, pixel by pixel.
ICON_SHAPES = [
    ((0, 0, 0), ("rect", (2, 3, 30, 29))),  # the window's frame
    ((255, 0, 0), ("rect", (3, 4, 29, 9))),  # its title bar
    ((0, 0, 255), ("rect", (3, 9, 29, 28))),  # its client area
    ((255, 255, 255), ("rect", (8, 17, 17, 21))),  # the arrow's shaft
    ((255, 255, 255), ("polygon", [(17, 11.5), (24.5, 19), (17, 26.5)])),  # its head
]
THEME_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def inside(shape, x, y):
    kind, where = shape
    if kind == "rect":
        left, top, right, bottom = where
        return left <= x < right and top <= y < bottom
    hit = False  # even-odd rule
    for (x1, y1), (x2, y2) in zip(where, where[1:] + where[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def icon_rgba(size):
    """The icon at size x size pixels: RGBA rows. At 32 each pixel is sampled
    at its centre, as the ICO is drawn; at other sizes 4 x 4 samples a pixel
    smooth the edges."""
    samples = 1 if size == 32 else 4
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * 32 / size
                    y = (py + (sy + 0.5) / samples) * 32 / size
                    colour = None
                    for rgb, shape in ICON_SHAPES:
                        if inside(shape, x, y):
                            colour = rgb
                    if colour:
                        for i in range(3):
                            total[i] += colour[i]
                        total[3] += 1
            covered = total[3]
            row += bytes([round(total[i] / covered) if covered else 0 for i in range(3)])
            row.append(round(255 * covered / samples ** 2))
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    body = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", body) + chunk(b"IEND", b"")


def svg():
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    for (r, g, b), (kind, where) in ICON_SHAPES:
        fill = f'fill="#{r:02x}{g:02x}{b:02x}"'
        if kind == "rect":
            left, top, right, bottom = where
            lines.append(f'  <rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" {fill}/>')
        else:
            points = " ".join(f"{x:g},{y:g}" for x, y in where)
            lines.append(f'  <polygon points="{points}" {fill}/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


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
for size in THEME_SIZES:
    folder = f"icons/hicolor/{size}x{size}/apps"
    os.makedirs(folder, exist_ok=True)
    with open(f"{folder}/morvane.png", "wb") as f:
        f.write(png(icon_rgba(size)))
os.makedirs("icons/hicolor/scalable/apps", exist_ok=True)
with open("icons/hicolor/scalable/apps/morvane.svg", "w") as f:
    f.write(svg())
