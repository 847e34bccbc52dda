#!/usr/bin/env python3
"""Draws the buttons of pictures.txt as bitmap files and writes the resource
script that names them (the build runs it).

    pic2bmp.py pictures.txt OUTDIR

OUTDIR receives one RESOURCE.bmp a line of the list and pictures.rc. The
list's format is told at its top.
"""
import os
import struct
import sys

FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (0, 0, 0)
# The 16 standard colours, in the order of the Windows default palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def read_source(path):
    palette, rows = {}, []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if len(line) > 4 and line[1:4] == " = ":
                palette[line[0]] = tuple(int(v) for v in line[4:].split())
            else:
                rows.append(line)
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        raise ValueError(f"{path}: the picture lines must all be of one width")
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != "." and ch not in palette:
                raise ValueError(f"{path}: line {y + 1} column {x + 1}: no colour for {ch!r}")
    return palette, rows


def dark(colour):
    """Whether a colour stays, greyed, in the disabled picture (light fills go)."""
    r, g, b = colour
    return 30 * r + 59 * g + 11 * b < 160 * 100


def draw(palette, rows, rule):
    """The button as rows of (r, g, b), top row first."""
    w, h = len(rows[0]), len(rows)
    px = [[FACE] * w for _ in range(h)]
    shift = 1 if rule == "pressed" else 0
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "." or x + shift >= w or y + shift >= h:
                continue
            if rule == "disabled":
                if dark(palette[ch]):
                    px[y][x] = SHADOW
            else:
                px[y + shift][x + shift] = palette[ch]
    def inked(ch):
        return ch != "." and dark(palette[ch])

    if rule == "disabled":
        # Embossed: the shape in grey with a light edge below right.
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch != "." and dark(palette[ch]) and x + 1 < w and y + 1 < h and not inked(rows[y + 1][x + 1]):
                    px[y + 1][x + 1] = LIGHT
    # The edge: raised is light top-left and dark bottom-right; pressed the other way.
    tl, br, inner = (LIGHT, DARK, SHADOW) if rule != "pressed" else (DARK, LIGHT, SHADOW)
    for x in range(w):
        px[0][x] = tl
        px[h - 1][x] = br
    for y in range(h):
        px[y][0] = tl
        px[y][w - 1] = br
    if rule != "pressed":
        for x in range(1, w - 1):
            px[h - 2][x] = inner
        for y in range(1, h - 1):
            px[y][w - 2] = inner
    else:
        for x in range(1, w - 1):
            px[1][x] = inner
        for y in range(1, h - 1):
            px[y][1] = inner
    return px


def nearest(colour):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, VGA[i])))


def bmp(px, bits):
    w, h = len(px[0]), len(px)
    stride = ((w * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(px):  # bottom-up
        line = bytearray(stride)
        for x, (r, g, b) in enumerate(row):
            if bits == 24:
                line[3 * x:3 * x + 3] = bytes((b, g, r))
            else:
                line[x // 2] |= nearest((r, g, b)) << (4 if x % 2 == 0 else 0)
        data += line
    table = b"" if bits == 24 else b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in VGA)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(data), 2835, 2835, 0 if bits == 24 else 16, 0)
    offset = 14 + len(info) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + table + bytes(data)


def main(listpath, outdir):
    here = os.path.dirname(os.path.abspath(listpath))
    os.makedirs(outdir, exist_ok=True)
    rc = ["// Made from resources/pictures/pictures.txt by resources/pictures/pic2bmp.py."]
    sources = {}
    with open(listpath, encoding="ascii") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 5 or parts[3] not in ("raised", "pressed", "disabled") or parts[4] not in ("24", "4"):
                raise ValueError(f"{listpath}:{n}: RESOURCE TYPE SOURCE raised|pressed|disabled 24|4")
            name, kind, source, rule, bits = parts
            if source not in sources:
                sources[source] = read_source(os.path.join(here, source + ".txt"))
            out = name.lower() + ".bmp"
            data = bmp(draw(*sources[source], rule), int(bits))
            with open(os.path.join(outdir, out + ".tmp"), "wb") as g:
                g.write(data)
            os.replace(os.path.join(outdir, out + ".tmp"), os.path.join(outdir, out))
            rc.append(f'{name} {kind} "{out}"')
    with open(os.path.join(outdir, "pictures.rc.tmp"), "w", encoding="ascii") as g:
        g.write("\n".join(rc) + "\n")
    os.replace(os.path.join(outdir, "pictures.rc.tmp"), os.path.join(outdir, "pictures.rc"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
