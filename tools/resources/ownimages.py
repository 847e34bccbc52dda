#!/usr/bin/env python3
"""Writes the program's own images into resources/own/: the hand cursor 301
(hand.cur), the structure icon 451 (structure.ico) and the hit chevron
bitmap 659 (chevron.bmp). Each is drawn here from a small text picture:
'#' black, '.' white, ' ' transparent (cursor and icon) or white (bitmap),
'r' the chevron's colour. Run it again after changing a picture."""
import os
import struct

HAND = """
      ##
     #..#
     #..#
     #..#
     #..#
     #..###
     #..#..###
     #..#..#..##
     #..#..#..#.#
  ## #..#..#..#..#
 #..##........#..#
 #...#...........#
  #..#...........#
   #.............#
   #.............#
    #............#
    #...........#
     #..........#
     #.........#
      #........#
      #........#
      ##########
"""
HAND_HOT = (6, 0)  # the fingertip, in the picture

STRUCTURE = """
               ##
             ##..##
           ##......##
         ##....##....##
       ##....##  ##....##
      #....##      ##....#
      #...#          #...#
      #..#            #..#
      #..#            #..#
      #..#            #..#
      #..#            #..#
      #..#            #..#
      #...#          #...#
      #....##      ##....#
       ##....##  ##....##
         ##....##....##
           ##......##
             ##..##
               ##
"""

CHEVRON = """
............
.rr...rr....
..rr...rr...
...rr...rr..
....rr...rr.
...rr...rr..
..rr...rr...
.rr...rr....
............
"""


def top_of(text, h):
    return (h - len(text.strip("\n").split("\n"))) // 2


def grid(text, w, h):
    rows = text.strip("\n").split("\n")
    g = [[" "] * w for _ in range(h)]
    top = top_of(text, h)
    for y, row in enumerate(rows):
        for x, c in enumerate(row[:w]):
            g[top + y][x] = c
    return g


def mono_image(g, w, h):
    """The BITMAPINFOHEADER (double height), palette, XOR and AND bits of a
    1-bit icon or cursor image, bottom-up."""
    stride = ((w + 31) // 32) * 4
    xor = bytearray()
    andm = bytearray()
    for y in reversed(range(h)):
        xrow = bytearray(stride)
        arow = bytearray(stride)
        for x in range(w):
            c = g[y][x]
            if c == " ":
                arow[x // 8] |= 0x80 >> (x % 8)   # transparent
            elif c == ".":
                xrow[x // 8] |= 0x80 >> (x % 8)   # white
        xor += xrow
        andm += arow
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = struct.pack("<8B", 0, 0, 0, 0, 255, 255, 255, 0)
    return header + palette + bytes(xor) + bytes(andm)


def icon_file(kind, g, w, h, hot=(0, 0)):
    img = mono_image(g, w, h)
    if kind == 1:
        entry = struct.pack("<BBBBHHII", w, h, 2, 0, 1, 1, len(img), 22)
    else:
        entry = struct.pack("<BBBBHHII", w, h, 2, 0, hot[0], hot[1], len(img), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + img


def bitmap_file(g, w, h):
    stride = (w * 3 + 3) & ~3
    bits = bytearray()
    colours = {"r": (0x20, 0x20, 0xC0), "#": (0, 0, 0)}
    for y in reversed(range(h)):
        row = bytearray()
        for x in range(w):
            r, gr, b = colours.get(g[y][x], (255, 255, 255))
            row += bytes((b, gr, r))
        row += bytes(stride - len(row))
        bits += row
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    return head + info + bytes(bits)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "own")
    with open(os.path.join(out, "hand.cur"), "wb") as f:
        f.write(icon_file(2, grid(HAND, 32, 32), 32, 32, (HAND_HOT[0], HAND_HOT[1] + top_of(HAND, 32))))
    with open(os.path.join(out, "structure.ico"), "wb") as f:
        f.write(icon_file(1, grid(STRUCTURE, 32, 32), 32, 32))
    with open(os.path.join(out, "chevron.bmp"), "wb") as f:
        f.write(bitmap_file(grid(CHEVRON, 12, 9), 12, 9))


if __name__ == "__main__":
    main()
