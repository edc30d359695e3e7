#!/usr/bin/env python3
"""Draws the game's icon once as SVG and once as a PNG from the same shapes,
so the scalable and the bitmap icon never drift apart. Run it after changing
a shape; both files are committed (the build needs no image tools), and so
are the browser build's home-screen icons in web/icons."""
import math
import os
import struct
import sys
import zlib

SIZE = 256

def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    svg = f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}"'
    return inside, svg

def bowl(x, y0, y1):
    """The round part of the P: a straight stretch from x to x+24, then a half disc."""
    mid = (y0 + y1) / 2
    r = (y1 - y0) / 2
    def inside(px, py):
        if py < y0 or py > y1:
            return False
        if x <= px <= x + 24:
            return True
        return px > x + 24 and (px - x - 24) ** 2 + (py - mid) ** 2 <= r * r
    return inside, f'M{x} {y0} h24 a{r} {r} 0 0 1 0 {y1 - y0} h-24 z'

# Blue rounded square, a white parking "P", a yellow kerb and a small car.
BACK = (0x1f, 0x5f, 0xbf)
WHITE = (0xff, 0xff, 0xff)
YELLOW = (0xff, 0xd2, 0x1f)
DARK = (0x20, 0x26, 0x30)

background = rounded(12, 12, 244, 244, 44)
stem = rounded(70, 40, 104, 216, 6)
outer = bowl(104, 40, 150)
inner = bowl(104, 74, 116)
kerb = rounded(132, 196, 216, 212, 4)
car = rounded(150, 150, 206, 190, 12)
glass = rounded(164, 158, 192, 170, 4)

def p_inside(x, y):
    return stem[0](x, y) or (outer[0](x, y) and not inner[0](x, y))

LAYERS = [
    (background[0], BACK),
    (p_inside, WHITE),
    (kerb[0], YELLOW),
    (car[0], YELLOW),
    (glass[0], DARK),
]

def svg_text():
    hexc = lambda c: '#%02x%02x%02x' % c
    return '\n'.join([
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">',
        f'  {background[1]} fill="{hexc(BACK)}"/>',
        f'  {stem[1]} fill="{hexc(WHITE)}"/>',
        f'  <path d="{outer[1]} {inner[1]}" fill="{hexc(WHITE)}" fill-rule="evenodd"/>',
        f'  {kerb[1]} fill="{hexc(YELLOW)}"/>',
        f'  {car[1]} fill="{hexc(YELLOW)}"/>',
        f'  {glass[1]} fill="{hexc(DARK)}"/>',
        '</svg>', ''])

def png_bytes(size):
    scale = SIZE / size
    n = 4  # 4x4 samples a pixel for smooth edges
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * scale
                    y = (py + (sy + 0.5) / n) * scale
                    colour = None
                    for inside, c in LAYERS:
                        if inside(x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]; acc[1] += colour[1]; acc[2] += colour[2]; acc[3] += 255
            k = n * n
            a = acc[3] / k
            if a > 0:
                row += bytes([round(acc[0] * 255 / acc[3]), round(acc[1] * 255 / acc[3]),
                              round(acc[2] * 255 / acc[3]), round(a)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets', 'icons')
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'curbside.svg'), 'w') as f:
        f.write(svg_text())
    with open(os.path.join(out, 'curbside.png'), 'wb') as f:
        f.write(png_bytes(256))
    # The sizes a phone's home screen and its install prompt ask a web app for.
    if len(sys.argv) <= 1:
        web = os.path.join(os.path.dirname(__file__), '..', 'web', 'icons')
        os.makedirs(web, exist_ok=True)
        for size in (192, 512):
            with open(os.path.join(web, f'icon-{size}.png'), 'wb') as f:
                f.write(png_bytes(size))

main()
