#!/usr/bin/python3
# Builds the special-symbol font from its readable source with FontForge:
#   qvxspec.py SOURCE.txt OUT.ttf DEJAVU_DIR [LOG]
# Each source line "0xBB U+XXXX FACE what" copies the glyph of code point
# XXXX of DejaVu Sans (FACE sans) or DejaVu Sans Oblique (oblique) to byte
# BB of a font in the symbol encoding, which FontForge writes with a (3,0)
# cmap at U+F000 + BB. The vertical metrics are DejaVu Sans's. FontForge's
# own warnings go to LOG.
import os
import sys


def quiet(log_path):
    # FontForge writes its warnings to file descriptor 2.
    keep = os.dup(2)
    log = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.dup2(log, 2)
    sys.stderr = os.fdopen(keep, "w")


if len(sys.argv) == 5:
    quiet(sys.argv.pop())

import fontforge  # noqa: E402


def read_source(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 3)
            if len(parts) < 3 or not parts[1].startswith("U+"):
                sys.exit("%s:%d: bad line" % (path, n))
            byte = int(parts[0], 16)
            code = int(parts[1][2:], 16)
            if not 0x20 <= byte <= 0xFF or parts[2] not in ("sans", "oblique"):
                sys.exit("%s:%d: bad byte or face" % (path, n))
            rows.append((byte, code, parts[2]))
    return rows


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: qvxspec.py SOURCE.txt OUT.ttf DEJAVU_DIR [LOG]")
    source, out, dejavu = sys.argv[1:]
    faces = {
        "sans": fontforge.open(dejavu + "/DejaVuSans.ttf"),
        "oblique": fontforge.open(dejavu + "/DejaVuSans-Oblique.ttf"),
    }
    base = faces["sans"]
    font = fontforge.font()
    font.encoding = "Symbol"
    font.fontname = font.familyname = font.fullname = "qvxspec"
    font.copyright = base.copyright
    font.em = base.em
    font.ascent = base.ascent
    font.descent = base.descent
    for name in ("os2_winascent", "os2_windescent", "os2_typoascent", "os2_typodescent",
                 "hhea_ascent", "hhea_descent"):
        setattr(font, name, getattr(base, name))
        setattr(font, name + "_add", getattr(base, name + "_add"))
    font.os2_typolinegap = base.os2_typolinegap
    font.hhea_linegap = base.hhea_linegap

    for byte, code, face in read_source(source):
        src = faces[face]
        if code not in src or not src[code].isWorthOutputting():
            sys.exit("U+%04X is not in DejaVu %s" % (code, face))
        src.selection.select(code)
        src.copy()
        font.selection.select(("encoding",), byte)
        font.paste()
        # A glyph without outlines (the blank) is not pasted: make it.
        glyph = font.createMappedChar(byte)
        glyph.width = src[code].width
    font.generate(out)


main()
