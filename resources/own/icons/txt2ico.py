#!/usr/bin/env python3
"""Turns an icon drawn as text into a Windows .ico file (the build runs it).

Source: '#' lines are comments; "X = R G B" lines give character X a colour
(at most 15); the other lines are the picture, one character a pixel, all
of one width, "." transparent. Written: one 4-bit image with its palette,
its colour bitmap and its transparency mask, as the resource compiler takes
it.

    txt2ico.py SOURCE.txt OUT.ico
"""
import struct
import sys


def read_source(path):
    palette, rows = {}, []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if len(line) > 2 and line[1:4] == " = ":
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
    return palette, rows


def ico_bytes(palette, rows):
    width, height = len(rows[0]), len(rows)
    keys = sorted(palette)
    index = {k: i + 1 for i, k in enumerate(keys)}  # 0 is black under the mask
    colours = [(0, 0, 0)] + [palette[k] for k in keys]
    colours += [(0, 0, 0)] * (16 - len(colours))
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
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    image = header + table + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        palette, rows = read_source(argv[1])
    except (OSError, ValueError) as e:
        sys.stderr.write(f"txt2ico: {e}\n")
        return 1
    with open(argv[2], "wb") as f:
        f.write(ico_bytes(palette, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
