// Label geometry of drawn objects: the texts of atom, charge and number
// labels, the rectangle a label covers and whether a carbon vertex is drawn
// bare. Measures come from a metrics interface (the label font's height h,
// character width cw, half offsets dx and dy, the atom pick rectangle and
// the rectangles of text items); the painter installs the device's.
#pragma once

#include <cstdint>
#include <string>

#include "structures/cttable.h"

namespace qvx {

struct StrucRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline bool operator==(const StrucRect& a, const StrucRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// The Windows rules: a rectangle without width or height is empty, unions
// pass over empty rectangles, rectangles meet when they share an area.
bool RectIsEmpty(const StrucRect& r);
StrucRect RectUnion(const StrucRect& a, const StrucRect& b);
bool RectsMeet(const StrucRect& a, const StrucRect& b);
StrucRect RectOffset(StrucRect r, int dx, int dy);

class StrucMetrics {
public:
    virtual ~StrucMetrics() = default;
    virtual int LabelHeight() const = 0;  // h
    virtual int LabelWidth() const = 0;   // cw
    virtual int LabelDx() const = 0;      // dx
    virtual int LabelDy() const = 0;      // dy
    // The pick rectangle around an atom's position (rcAtomHit).
    virtual StrucRect AtomHit() const = 0;
    // The rectangle text item iAtom covers (a first piece), drawing units;
    // bPrintDC measures on the printer.
    virtual StrucRect TextItemRect(const ConnectionTable& ct, int iAtom, int bPrintDC) const = 0;
    // The record window's scroll origin, taken off every rectangle.
    virtual int OriginX() const { return 0; }
    virtual int OriginY() const { return 0; }
};

// Fixed measures; a text item covers cw per character from its position, h high.
class FixedStrucMetrics : public StrucMetrics {
public:
    FixedStrucMetrics(int h = 16, int cw = 8, int dx = 4, int dy = 8,
                      StrucRect hit = StrucRect{-6, -6, 7, 7})
        : h_(h), cw_(cw), dx_(dx), dy_(dy), hit_(hit) {}
    int LabelHeight() const override { return h_; }
    int LabelWidth() const override { return cw_; }
    int LabelDx() const override { return dx_; }
    int LabelDy() const override { return dy_; }
    StrucRect AtomHit() const override { return hit_; }
    StrucRect TextItemRect(const ConnectionTable& ct, int iAtom, int bPrintDC) const override;

private:
    int h_, cw_, dx_, dy_;
    StrucRect hit_;
};

// The metrics placement and extents use; FixedStrucMetrics() until one is set.
const StrucMetrics& CurrentStrucMetrics();
// Installs `m` (not owned); nullptr puts the fixed measures back.
void SetStrucMetrics(const StrucMetrics* m);

// The element symbol of a class-2 object with b5 0x20 (string 700 + its
// place in the element-code list); empty for any other object.
std::string elementsymbol(const ConnectionTable& ct, int iAtom);
// The element symbol, else the name record b3 of a type-185 label, else
// the type's string (400 + type, 800 + b2 for type 152).
std::string atomlabeltext(const ConnectionTable& ct, int iAtom);
// Texts of a label object (type 215) from its owner: kind 1 the charge
// ("2-", "+", ">", "<", ""), kind 2 the owner's b2 ("" for 0).
std::string chargelabeltext(const ConnectionTable& ct, int iLabel);
std::string numberlabeltext(const ConnectionTable& ct, int iLabel);
std::string labelobjecttext(const ConnectionTable& ct, int iLabel);

// Bond k's attachment along the label of type-185 objects and of class-2
// objects without an element symbol (b5 0x20 clear), whose b1 and b2 hold
// the positions; an element atom's b1 is its charge and its bonds attach at
// position 0.
int attachnibble(const ConnectionTable& ct, int iAtom, int k, const StrucMetrics& m);
int labelshift(const ConnectionTable& ct, int iAtom, const StrucMetrics& m);

// The text an atom's label box and its bond clipping measure: a type-185
// label's name record, "G" and b2 for a group label (type 166), else the
// type's string (400 + type, 800 + b2 for type 152).
std::string labelboxtext(const ConnectionTable& ct, int iAtom);

// The rectangle an object's label covers, scroll origin taken off; empty
// for objects that are not atom objects and for points (type 192).
StrucRect getatomrect(const ConnectionTable& ct, int iAtom, int bPrintDC, const StrucMetrics& m);
StrucRect getatomrect(const ConnectionTable& ct, int iAtom, int bPrintDC = 0);

// A carbon vertex (type 2) drawn without a label: bonded, b5 0x80 clear, a
// neighbour not of type 128 and a bond whose kind is not 12.
int isbarevertex(const ConnectionTable& ct, int iAtom);

}  // namespace qvx
