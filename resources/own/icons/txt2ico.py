#!/usr/bin/env python3
"""Turns a picture drawn as text into a Windows .ico, .cur or .bmp file
(the build runs it).

Source: '#' lines are comments; "X = R G B" lines give character X a colour
(at most 15); "hotspot = X Y" is a cursor's hot spot (0 0 when none); the
other lines are the picture, one character a pixel, all of one width, "."
transparent. Written by the extension of OUT: an icon or a cursor, one
4-bit image with its palette, its colour bitmap and its transparency mask,
as the resource compiler takes it; or a 4-bit bitmap file (transparent
pixels white).

    txt2ico.py SOURCE.txt OUT.ico|OUT.cur|OUT.bmp
"""
import struct
import sys


def read_source(path):
    palette, rows, hotspot = {}, [], (0, 0)
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("hotspot = "):
                x, y = (int(v) for v in line[10:].split())
                hotspot = (x, y)
            elif len(line) > 2 and line[1:4] == " = ":
                r, g, b = (int(v) for v in line[4:].split())
                palette[line[0]] = (r, g, b)
            else:
                rows.append(line)
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        raise ValueError(f"{path}: the picture lines must all be of one width")
    if len(palette) > 15 or "." in palette:
        raise ValueError(f"{path}: at most 15 colours, and '.' is transparent")
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != "." and ch not in palette:
                raise ValueError(f"{path}: line {y + 1} column {x + 1}: no colour for {ch!r}")
    return palette, rows, hotspot


def colour_table(palette, background):
    keys = sorted(palette)
    index = {k: i + 1 for i, k in enumerate(keys)}  # 0: under the mask, or the background
    colours = [background] + [palette[k] for k in keys]
    colours += [(0, 0, 0)] * (16 - len(colours))
    return index, b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def bmp_bytes(palette, rows):
    width, height = len(rows[0]), len(rows)
    index, table = colour_table(palette, (255, 255, 255))
    stride = ((width * 4 + 31) // 32) * 4
    bits = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, ch in enumerate(row):
            v = 0 if ch == "." else index[ch]
            line[x // 2] |= v << (4 if x % 2 == 0 else 0)
        bits += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + info + table + bytes(bits)


def ico_bytes(palette, rows, cursor=None):
    width, height = len(rows[0]), len(rows)
    index, table = colour_table(palette, (0, 0, 0))
    xor_stride = ((width * 4 + 31) // 32) * 4
    and_stride = ((width + 31) // 32) * 4
    xor, mask = bytearray(), bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, ch in enumerate(row):
            v = 0 if ch == "." else index[ch]
            line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            if ch == ".":
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + table + bytes(xor) + bytes(mask)
    # An icon's entry holds its planes and bits, a cursor's its hot spot.
    directory = struct.pack("<HHH", 0, 2 if cursor else 1, 1)
    a, b = cursor if cursor else (1, 4)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, a, b, len(image), 6 + 16)
    return directory + entry + image


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        palette, rows, hotspot = read_source(argv[1])
    except (OSError, ValueError) as e:
        sys.stderr.write(f"txt2ico: {e}\n")
        return 1
    out = argv[2].lower()
    if out.endswith(".bmp"):
        data = bmp_bytes(palette, rows)
    else:
        data = ico_bytes(palette, rows, hotspot if out.endswith(".cur") else None)
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
