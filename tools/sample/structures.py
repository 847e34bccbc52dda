#!/usr/bin/python3
"""Draws the sample's structures: for every [structure] section of
compounds.qds, the atoms and bonds of its `smiles` as builder lines
(tools/lib/dataset.h), written back into the file in place.

A developer tool: needs python3-rdkit (bash tools/setup.sh --dev). The build
and CI never run it; its output is checked in, because RDKit versions move
coordinates.

    /usr/bin/python3 tools/sample/structures.py [tools/sample/compounds.qds]

With --set it writes a whole data-set description instead: one record per
line of a SMILES file ("SMILES NUMBER", as RDKit's NCI sets), named by its
number, with its structure drawn; structures RDKit cannot read, with more
than MAX_ATOMS atoms or MAX_LABELS labels or with an element the builder
does not know are left out (the description says how
many):

    /usr/bin/python3 tools/sample/structures.py --set \
        /usr/share/RDKit/Data/NCI/first_5K.smi tools/sample/nci.qds

Drawing rules: 2D coordinates scaled so a bond is 32 pixels (at 96 dpi the
1.5 mm ring offset is then about 0.18 of a bond), y growing downwards;
Kekule rings with every ring bond marked `ring`; wedges and hashes from the
stereo centres, narrow at the stereo atom; skeletal carbons, shown only when
alone, between collinear bonds, or the end of a molecule's only carbon;
hydrogens of shown atoms in the label, opposite the bonds (HO, H2N); the
fragments of a salt side by side, clear of each other's labels. The
formula of each drawing must equal the record's MOLF.
"""

import math
import re
import sys

from rdkit import Chem
from rdkit.Chem import rdDepictor

BOND_PX = 32.0
MARGIN = 24
LABEL_W = 8.0   # the painter's label character, wide and high
LABEL_H = 16.0


def formula_counts(text):
    counts = {}
    for sym, n in re.findall(r"([A-Z][a-z]?)(\d*)", text):
        counts[sym] = counts.get(sym, 0) + (int(n) if n else 1)
    return counts


def sign_text(charge):
    if charge == 0:
        return ""
    mag = abs(charge)
    return ("" if mag == 1 else str(mag)) + ("+" if charge > 0 else "-")


def label_chars(a):
    """Characters the painter shows for atom a, and the one the bonds meet."""
    sym = a.GetSymbol()
    hs = a.GetTotalNumHs()
    text = sign_text(a.GetFormalCharge())
    if sym == "C" and a.GetDegree() > 0 and not hs:
        return len(text), 0
    return len(sym) + (0 if not hs else 1 if hs == 1 else 2) + len(text), 0


def place_fragments(mol, pts):
    """Puts the fragments of a salt (or any molecule of several) side by
    side, left to right in the order of the SMILES, each clear of the one
    before by the width of their labels (LABEL_W a character), centred on
    the first one's height."""
    frags = Chem.GetMolFrags(mol)
    if len(frags) < 2:
        return pts
    pts = list(pts)
    boxes = []
    for frag in frags:
        left = right = top = bottom = None
        for i in frag:
            x, y = pts[i]
            n, _ = label_chars(mol.GetAtomWithIdx(i))
            half = max(n, 1) * LABEL_W / 2.0
            l, r, t, b = x - half - LABEL_W, x + half + LABEL_W, y - LABEL_H / 2.0, y + LABEL_H / 2.0
            left = l if left is None else min(left, l)
            right = r if right is None else max(right, r)
            top = t if top is None else min(top, t)
            bottom = b if bottom is None else max(bottom, b)
        boxes.append((left, right, top, bottom))
    centre = (boxes[0][2] + boxes[0][3]) / 2.0
    at = boxes[0][1]
    for frag, (left, right, top, bottom) in zip(frags[1:], boxes[1:]):
        dx = at + LABEL_W - left
        dy = centre - (top + bottom) / 2.0
        for i in frag:
            pts[i] = (pts[i][0] + dx, pts[i][1] + dy)
        at = right + dx
    return pts


def draw(smiles):
    mol = Chem.MolFromSmiles(smiles)
    if mol is None:
        raise ValueError("bad SMILES " + smiles)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    rdDepictor.Compute2DCoords(mol)
    conf = mol.GetConformer()
    Chem.WedgeMolBonds(mol, conf)
    scale = BOND_PX / 1.5
    pts = []
    for a in mol.GetAtoms():
        p = conf.GetAtomPosition(a.GetIdx())
        pts.append((p.x * scale, -p.y * scale))
    pts = place_fragments(mol, pts)
    minx = min(p[0] for p in pts) if pts else 0
    miny = min(p[1] for p in pts) if pts else 0
    pts = [(int(round(x - minx)) + MARGIN, int(round(y - miny)) + MARGIN) for x, y in pts]
    carbons = sum(1 for a in mol.GetAtoms() if a.GetSymbol() == "C")

    lines = []
    for a in mol.GetAtoms():
        i = a.GetIdx()
        sym = a.GetSymbol()
        x, y = pts[i]
        hs = a.GetTotalNumHs()
        charge = a.GetFormalCharge()
        nbrs = [n.GetIdx() for n in a.GetNeighbors()]
        vx = sum(pts[j][0] - x for j in nbrs)
        opts = []
        if hs:
            opts.append("H=%d" % hs)
        if charge:
            opts.append("charge=%+d" % charge)
        shown = sym != "C"
        if sym == "C":
            collinear = False
            if len(nbrs) == 2:
                (ax, ay), (bx, by) = [(pts[j][0] - x, pts[j][1] - y) for j in nbrs]
                cos = (ax * bx + ay * by) / (math.hypot(ax, ay) * math.hypot(bx, by) or 1)
                collinear = cos < -0.985
            shown = not nbrs or collinear or (carbons == 1 and len(nbrs) == 1)
            if shown and not hs:
                opts.append("show")
        if shown and hs:
            h = "H" if hs == 1 else "H%d" % hs
            if nbrs and vx > 0.1:
                text, k = h + sym, len(h)
            else:
                text, k = sym + h, 0
            opts.append("label=%s@%d" % (text + sign_text(charge), k))
        lines.append(" ".join(["atom", str(i + 1), sym, str(x), str(y)] + opts))

    for b in mol.GetBonds():
        a1, a2 = b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1
        t = b.GetBondType()
        d = b.GetBondDir()
        if d == Chem.BondDir.BEGINWEDGE:
            kind = "wedge"
        elif d == Chem.BondDir.BEGINDASH:
            kind = "hash"
        elif t == Chem.BondType.DOUBLE:
            kind = "double"
        elif t == Chem.BondType.TRIPLE:
            kind = "triple"
        else:
            kind = "single"
        words = ["bond", str(a1), str(a2), kind]
        if b.IsInRing():
            words.append("ring")
        lines.append(" ".join(words))

    mh = Chem.AddHs(mol)
    counts = {}
    for a in mh.GetAtoms():
        counts[a.GetSymbol()] = counts.get(a.GetSymbol(), 0) + 1
    return lines, counts


MAX_ATOMS = 120
MAX_LABELS = 10  # a drawing's name records

SET_HEAD = """# %(count)d structures of the NCI open set (public domain), from the
# %(source)s
# that RDKit reads, that have at most %(max)d atoms and 10 labels and whose
# elements the builder knows (%(left)d left out):
# the structure-search benchmark's real structures. Written by
#   /usr/bin/python3 tools/sample/structures.py --set SMILES nci.qds
# (do not edit; RDKit versions move coordinates). Structure r is record r,
# in the SMILES file's order; each record's NAME is its NCI number.

[dataset]
base = nci
type = wyl-talvo
flatdata = yes
compress = none
title = NAME
strucs = plain

[index NAME]
sizes = 20 1 1
type = B
"""


def builder_elements():
    """The element symbols the builder knows (tools/lib/elements.cpp)."""
    here = __file__.rsplit("/", 2)[0] if "/" in __file__ else "."
    text = open(here + "/lib/elements.cpp", encoding="utf-8").read()
    return set(re.findall(r'\{"([A-Z][a-z]?)", \d+, \d+\}', text))


def write_set(source, path):
    out = []
    left = 0
    known = builder_elements()
    for line in open(source, encoding="utf-8"):
        words = line.split()
        if len(words) < 2:
            continue
        smiles, number = words[0], words[1]
        mol = Chem.MolFromSmiles(smiles)
        if (mol is None or mol.GetNumAtoms() == 0 or mol.GetNumAtoms() > MAX_ATOMS
                or any(a.GetSymbol() not in known for a in mol.GetAtoms())):
            left += 1
            continue
        try:
            body, _ = draw(smiles)
        except ValueError:
            left += 1
            continue
        if sum(1 for l in body if " label=" in l) > MAX_LABELS:
            left += 1
            continue
        out.append("[record]")
        out.append("NAME = NSC " + number)
        out.append("[structure]")
        out.append("title = NSC " + number)
        out.append("smiles = " + smiles)
        out.extend(body)
        out.append("")
    count = sum(1 for l in out if l == "[record]")
    head = SET_HEAD % {"count": count, "source": source, "max": MAX_ATOMS, "left": left}
    open(path, "w", encoding="utf-8").write(head + "\n" + "\n".join(out))
    print("%d structures written, %d left out" % (count, left))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--set":
        write_set(sys.argv[2], sys.argv[3])
        return
    path = sys.argv[1] if len(sys.argv) > 1 else "tools/sample/compounds.qds"
    # Bytes as they stand (the sample holds 0xB0 for the degree sign).
    lines = open(path, encoding="latin-1").read().split("\n")
    out = []
    record = {}
    i = 0
    drawn = 0
    while i < len(lines):
        line = lines[i]
        if line == "[record]":
            record = {}
        elif line.startswith("[") and line != "[structure]":
            record = {}
        m = re.match(r"^(NAME|MOLF|CASM) = (.*)$", line)
        if m and m.group(1) not in record:
            record[m.group(1)] = m.group(2)
        if line != "[structure]":
            out.append(line)
            i += 1
            continue
        # The section: its smiles; everything else is drawn again.
        i += 1
        smiles = None
        while i < len(lines) and not lines[i].startswith("["):
            s = lines[i].strip()
            if s.startswith("smiles ="):
                smiles = s.split("=", 1)[1].strip()
            i += 1
        if smiles is None:
            raise SystemExit("a [structure] without smiles after " + record.get("NAME", "?"))
        body, counts = draw(smiles)
        if counts != formula_counts(record.get("MOLF", "")):
            raise SystemExit("%s: %s is not %s" % (record.get("NAME"), smiles, record.get("MOLF")))
        out.append("[structure]")
        out.append("title = " + record.get("NAME", "")[:40])
        if "CASM" in record:
            out.append("name = " + record["CASM"])
        out.append("smiles = " + smiles)
        out.extend(body)
        out.append("")
        drawn += 1
    text = "\n".join(out)
    text = re.sub(r"\n{3,}", "\n\n", text).rstrip("\n") + "\n"
    open(path, "w", encoding="latin-1").write(text)
    print("%d structures drawn" % drawn)


if __name__ == "__main__":
    main()
