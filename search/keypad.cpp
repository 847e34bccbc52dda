/*
 * Holds the tables and pixel arithmetic for a character keypad and a toolbox of search operators.
 * Drawing and hit testing share one cell step, the cell size plus one pixel, so KeypadCharAt and
 * KeypadCodeAt must change together.
 */
#include "search/keypad.h"

namespace qvx {

const uint8_t kKeypadCodes[kKeypadCells] = {
    0xE1, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9,  //
    0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF2,  //
    0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,  //
    0xC1, 0xC2, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,  //
    0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2,  //
    0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,  //
    0x8C, 0x82, 0x83, 0x84, 0x86, 0x91, 0x92, 0x93,  //
    0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x20, 0x20,  //
    0xDD, 0x20, 0xA4, 0xAC,
};

KeypadCell KeypadCellSize(int maxCharWidth, int charHeight) { return KeypadCell{3 * maxCharWidth, charHeight + 2}; }

void KeypadWindowSize(const KeypadCell& c, int cxBorder, int cyCaption, int cyBorder, int* w, int* h) {
    *w = kKeypadColumns * c.w + 13 + 2 * cxBorder;
    *h = kKeypadRows * (c.h + 1) + 7 + cyCaption + cyBorder;
}

// At cell width 24 the step is 25, so x 24 is still column 0 and x 25 is column 1. Cells holding
// 0x20 answer 0, like a point outside the grid.
int KeypadCodeAt(const KeypadCell& c, int x, int y) {
    if (x < 0 || y < 0 || c.w <= 0 || c.h <= 0) return 0;
    const int col = x / (c.w + 1), row = y / (c.h + 1);
    if (col >= kKeypadColumns || row >= kKeypadRows) return 0;
    const int cell = col + kKeypadColumns * row;
    if (cell >= kKeypadCells || kKeypadCodes[cell] == 0x20) return 0;
    return kKeypadCodes[cell];
}

// KeypadCellSize makes a cell three maximum character widths wide, so c.w / 3 starts the character
// in the middle third.
void KeypadCharAt(const KeypadCell& c, int i, int* x, int* y) {
    *x = (i % kKeypadColumns) * (c.w + 1) + 1 + c.w / 3;
    *y = (i / kKeypadColumns) * (c.h + 1) + 1 + c.h / 12;
}

// The Back Space row has a null pointer where the others have text, so test it before use.
const ToolboxButton kToolbox[kToolboxButtons] = {
    {436, 1125, "", " AND ", 5, 100, 0},
    {437, 1127, "", " OR ", 5, 100, 1},
    {438, 1126, "", " NOT ", 5, 100, 2},
    {439, 0, "Back Space", nullptr, 5, 100, 3},
    {440, 0, "Range -", " - ", 115, 100, 0},
    {441, 0, "Multi *", "*", 115, 100, 1},
    {442, 0, "Single ?", "?", 115, 100, 2},
    {443, 0, "Greater than >", " > ", 220, 140, 0},
    {444, 0, "Greater or Equal >=", " >= ", 220, 140, 1},
    {445, 0, "Less than <", " < ", 220, 140, 2},
    {446, 0, "Less or Equal <=", " <= ", 220, 140, 3},
};

int ToolboxButtonY(int slot, int H) { return 5 + slot * (H + 5); }

// The width is the last column's 220 + 140 plus a margin of 5. At H 20 the fourth button ends at
// 100 and the height allows 110.
void ToolboxWindowSize(int H, int cxBorder, int cyCaption, int cyBorder, int* w, int* h) {
    *w = 2 * cxBorder + 365;
    *h = cyCaption + 4 * H + 30 + cyBorder;
}

}  // namespace qvx
