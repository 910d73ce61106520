#!/usr/bin/env python3
"""Draws the program icon (RGBA, 32 bits per pixel) and writes the PNG
images of 16, 32, 48, 64 and 128 pixels (the sizes of the freedesktop icon
theme's folders that task bars, Alt+Tab and software centres read, and of
the Linux window's own icon), the same picture as SVG for any other size
(the theme's scalable folder), and the Windows .ico, which holds every size
Windows asks for from 100 % to 200 % scaling: 16, 20, 24, 32, 40, 48 and 64
pixels, and 256 for Explorer (stored as PNG, as Windows stores it).

The picture: a rounded tile in the skin's grey-blue with two rows of white
bars, the pieces of a listing.  Run it again after changing the drawing.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BLUE = (123, 158, 189)
DARK = (62, 96, 128)
WHITE = (255, 255, 255)


# The picture on a grid of 16 units: the tile's corner radius and the two
# rows of three bars, each bar (left, top) and 2 x 3 units.
RADIUS = 3
BARS = [(left, top) for top in (4, 9) for left in (3, 6, 10)]
PNG_SIZES = (16, 32, 48, 64, 128)


def draw(size):
    s = size / 16.0
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    radius = RADIUS * s
    for y in range(size):
        for x in range(size):
            # Rounded square with a one-pixel darker border.
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if d > radius:
                continue
            edge = d > radius - 1 or x == 0 or y == 0 or x == size - 1 or y == size - 1
            pixels[y][x] = (*(DARK if edge else BLUE), 255)
    # Two rows of three bars: the pieces of a listing.
    for left, top in BARS:
        for y in range(round(top * s), round((top + 3) * s)):
            for x in range(round(left * s), round((left + 2) * s)):
                pixels[y][x] = (*WHITE, 255)
    return pixels


def svg():
    # The drawing of draw() at 128 units, where its border is one unit wide
    # and inside the tile, as in the 128-pixel image.
    size = 128
    s = size / 16
    hex_colour = lambda c: "#%02x%02x%02x" % c
    bars = "".join(
        f'  <rect x="{left * s:g}" y="{top * s:g}" width="{2 * s:g}" height="{3 * s:g}" '
        f'fill="{hex_colour(WHITE)}"/>\n' for left, top in BARS)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n'
            f'  <rect x="0.5" y="0.5" width="{size - 1}" height="{size - 1}" '
            f'rx="{RADIUS * s - 0.5:g}" fill="{hex_colour(BLUE)}" '
            f'stroke="{hex_colour(DARK)}" stroke-width="1"/>\n'
            f'{bars}</svg>\n')


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(pixels):
    # An icon image as Windows stores it: a BITMAPINFOHEADER of twice the
    # height, BGRA rows from the bottom up, then a one-bit AND mask (all
    # zero: the alpha channel decides).
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def ico(images):
    # Uncompressed 32-bit entries, which every Windows and Wine reads.
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = size % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def main():
    images = []
    for size in (256, 64, 48, 40, 32, 24, 20, 16):
        pixels = draw(size)
        images.append((size, png(pixels) if size == 256 else dib(pixels)))
    with open(os.path.join(HERE, "quorbel.ico"), "wb") as f:
        f.write(ico(images))
    for size in PNG_SIZES:
        with open(os.path.join(HERE, f"quorbel-{size}.png"), "wb") as f:
            f.write(png(draw(size)))
    with open(os.path.join(HERE, "quorbel.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
