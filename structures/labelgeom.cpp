/*
 * Works out the text of each kind of label and the rectangle it covers, from the connection table
 * and a set of font measures. getatomrect is where the parts meet: it picks the text by object
 * type, measures it in character cells, shifts it to the bond attachment and joins it with the
 * pick rectangle. The installed metrics are shared state, used by the getatomrect overload that
 * takes none. Indices outside the table give empty texts and rectangles or 0.
 */
#include "structures/labelgeom.h"

#include <algorithm>
#include <cctype>

#include "support/resource.h"

namespace qvx {

bool RectIsEmpty(const StrucRect& r) { return r.right <= r.left || r.bottom <= r.top; }

StrucRect RectUnion(const StrucRect& a, const StrucRect& b) {
    if (RectIsEmpty(a)) return RectIsEmpty(b) ? StrucRect() : b;
    if (RectIsEmpty(b)) return a;
    return StrucRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

// The overlap must have an area, so rectangles that merely share an edge do not meet.
bool RectsMeet(const StrucRect& a, const StrucRect& b) {
    StrucRect i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return !RectIsEmpty(i);
}

StrucRect RectOffset(StrucRect r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

StrucRect FixedStrucMetrics::TextItemRect(const ConnectionTable& ct, int iAtom, int) const {
    const CtAtom& a = ct.atoms[iAtom];
    return StrucRect{a.x, a.y, a.x + cw_ * a.b3, a.y + h_};
}

namespace {
const FixedStrucMetrics kFixedMetrics;
const StrucMetrics* pMetrics = &kFixedMetrics;

// Slot 0 is not an object, and atno is checked together with the array size so that a count too
// large cannot lead past the end.
bool InTable(const ConnectionTable& ct, int i) { return i >= 1 && i < ct.atno && i < kCtSlots; }
}  // namespace

const StrucMetrics& CurrentStrucMetrics() { return *pMetrics; }
// The pointer is kept as given, so the object must live until another is installed.
void SetStrucMetrics(const StrucMetrics* m) { pMetrics = m ? m : &kFixedMetrics; }

std::string elementsymbol(const ConnectionTable& ct, int iAtom) {
    if (!InTable(ct, iAtom)) return std::string();
    const CtAtom& a = ct.atoms[iAtom];
    if (CtAtomClass(ct, iAtom) != 2 || !(a.b5 & kB5Element)) return std::string();
    // The code list ends with 0, and the place of the matching code selects the string.
    for (int n = 0; ElementCode(n); ++n)
        if (ElementCode(n) == a.type) return LangString700(n);
    return std::string();
}

std::string atomlabeltext(const ConnectionTable& ct, int iAtom) {
    if (!InTable(ct, iAtom)) return std::string();
    std::string e = elementsymbol(ct, iAtom);
    if (!e.empty()) return e;
    const CtAtom& a = ct.atoms[iAtom];
    if (a.type == kTypeUserLabel) {
        const char* t = NameRecordText(ct, a.b3);
        return t ? std::string(t) : std::string();
    }
    return AtomTypeString(a.type, a.b2);
}

std::string chargelabeltext(const ConnectionTable& ct, int iLabel) {
    if (!InTable(ct, iLabel) || !InTable(ct, ct.atoms[iLabel].b1)) return std::string();
    // The charge sits in the owner's b1, the owner being named by the label's own b1. Bit 0x80
    // chooses the minus sign or "<", and a count of 1 is left out: 0x82 gives "2-", 0x01 gives
    // "+".
    unsigned c = ct.atoms[ct.atoms[iLabel].b1].b1;
    if (c == 0 || (c & 0x20)) return std::string();
    if (c & 0x40) return (c & 0x80) ? "<" : ">";
    unsigned n = c & 0x7F;
    std::string t = n == 1 ? std::string() : std::to_string(n);
    return t + ((c & 0x80) ? "-" : "+");
}

std::string numberlabeltext(const ConnectionTable& ct, int iLabel) {
    if (!InTable(ct, iLabel) || !InTable(ct, ct.atoms[iLabel].b1)) return std::string();
    int n = ct.atoms[ct.atoms[iLabel].b1].b2;
    return n ? std::to_string(n) : std::string();
}

std::string labelobjecttext(const ConnectionTable& ct, int iLabel) {
    if (!InTable(ct, iLabel)) return std::string();
    // The label's own b2 selects the kind, while numberlabeltext reads the b2 of the owner.
    switch (ct.atoms[iLabel].b2) {
        case 1: return chargelabeltext(ct, iLabel);
        case 2: return numberlabeltext(ct, iLabel);
        default: return std::string();
    }
}

int attachnibble(const ConnectionTable& ct, int iAtom, int k, const StrucMetrics& m) {
    if (!InTable(ct, iAtom) || k < 0 || k >= 4) return 0;
    const CtAtom& a = ct.atoms[iAtom];
    const int cls = CtAtomClass(ct, iAtom);
    if (cls != 2 && a.type != kTypeUserLabel) return 0;
    // An element atom's b1 is its charge: its bonds attach at its symbol.
    if (cls == 2 && (a.b5 & kB5Element)) return 0;
    // Four positions are packed into two bytes, low nibble first: bonds 0 and 1 in b1, bonds 2 and
    // 3 in b2. With b1 = 0x31 and a character width of 8, bond 0 attaches at 8 and bond 1 at 24.
    uint8_t b = k < 2 ? a.b1 : a.b2;
    int nibble = (k & 1) ? (b >> 4) : (b & 0x0F);
    return nibble * m.LabelWidth();
}

int labelshift(const ConnectionTable& ct, int iAtom, const StrucMetrics& m) {
    // Moves the label left by the first bond's attachment, so that the character it attaches to
    // lands on the atom's position.
    return -attachnibble(ct, iAtom, 0, m);
}

// Unlike atomlabeltext this does not look for an element symbol, so the two can differ for the
// same atom.
std::string labelboxtext(const ConnectionTable& ct, int iAtom) {
    if (!InTable(ct, iAtom)) return std::string();
    const CtAtom& a = ct.atoms[iAtom];
    if (a.type == kTypeUserLabel) {
        const char* t = NameRecordText(ct, a.b3);
        return t ? std::string(t) : std::string();
    }
    // What the painter shows for a group label, lowered digits and all.
    if (a.type == kTypeGroupLabel) return "G" + std::to_string(a.b2);
    return AtomTypeString(a.type, a.b2);
}

StrucRect getatomrect(const ConnectionTable& ct, int iAtom, int bPrintDC, const StrucMetrics& m) {
    if (!InTable(ct, iAtom) || !isatomobject(ct, iAtom) || ct.atoms[iAtom].type == kTypePoint) return StrucRect();
    const CtAtom& a = ct.atoms[iAtom];
    const int h = m.LabelHeight(), cw = m.LabelWidth(), dx = m.LabelDx(), dy = m.LabelDy();
    StrucRect r;
    if (a.type == kTypeLabel) {
        // A label object's x and y are relative to its owner, so the owner's position is added.
        const CtAtom& owner = ct.atoms[a.b1];
        int n = int(labelobjecttext(ct, iAtom).size());
        r.left = owner.x + a.x - dx;
        r.top = owner.y + a.y - dy;
        r.right = r.left + n * cw;
        r.bottom = r.top + h;
    } else if (a.type == kTypeText) {
        r = m.TextItemRect(ct, iAtom, bPrintDC);
    } else {
        const std::string t = labelboxtext(ct, iAtom);
        bool digit = std::any_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        r = StrucRect{0, 0, cw * int(t.size()), h};
        // The box is built around (0, 0) first, because the pick rectangle joined below is
        // relative to the atom too. With the fixed measures a one-letter label without shift is
        // -4, -8, 4, 8 and the union -6, -8, 7, 8; an atom at (100, 50) then gets 94, 42, 107, 58.
        r = RectOffset(r, -dx + labelshift(ct, iAtom, m), -dy);
        if (a.type == kTypeUserLabel) {
            // A closing sign gets half a line of room above and digits half a line below; a user
            // label can need both.
            if (!t.empty() && (t.back() == '+' || t.back() == '-')) r.top -= dy;
            if (digit) r.bottom += dy;
        } else if (digit || (a.b5 & kB5Underline) || a.type == kTypeGroupLabel) {
            r.bottom += dy;
        }
        // An empty text has no width, so the union leaves just the pick rectangle and the atom can
        // still be hit.
        r = RectOffset(RectUnion(r, m.AtomHit()), a.x, a.y);
    }
    return RectOffset(r, -m.OriginX(), -m.OriginY());
}

StrucRect getatomrect(const ConnectionTable& ct, int iAtom, int bPrintDC) {
    return getatomrect(ct, iAtom, bPrintDC, CurrentStrucMetrics());
}

int isbarevertex(const ConnectionTable& ct, int iAtom) {
    if (!InTable(ct, iAtom)) return 0;
    const CtAtom& a = ct.atoms[iAtom];
    // A carbon without bonds is not bare, since no line would mark its place.
    if (!ct.bBareVertices || a.type != kTypeCarbon || a.nbonds < 1 || (a.b5 & kB5ShowCarbon)) return 0;
    bool plainNeighbour = false, drawnBond = false;
    const int n = a.data ? std::min<int>(a.nbonds, (kCtPoolSize - a.data) / 2) : a.nbonds;
    // The two conditions may be met by different bonds. A vertex whose bonds are all of kind 12 is
    // not bare, nor is one whose neighbours are all of the excluded type.
    for (int k = 0; k < n; ++k) {
        int j = BondNeighbour(ct, iAtom, k);
        if (InTable(ct, j) && ct.atoms[j].type != kTypeNeverClip) plainNeighbour = true;
        if ((BondType(ct, iAtom, k) & 0x0F) != 12) drawnBond = true;
    }
    return plainNeighbour && drawnBond;
}

}  // namespace qvx
