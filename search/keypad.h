// The symbol keypad and the operator toolbox: the keypad's codes and cells,
// its hit test and size, and the toolbox's buttons and size.
#pragma once

#include <cstdint>

namespace qvx {

constexpr int kKeypadColumns = 8;
constexpr int kKeypadRows = 9;
constexpr int kKeypadCells = 68;
// Codes of the special-symbol font, row by row; 0x20 is an empty cell.
extern const uint8_t kKeypadCodes[kKeypadCells];

// Cell size from the font's tmMaxCharWidth and tmHeight.
struct KeypadCell {
    int w = 0, h = 0;
};
KeypadCell KeypadCellSize(int maxCharWidth, int charHeight);
// The window's size.
void KeypadWindowSize(const KeypadCell& c, int cxBorder, int cyCaption, int cyBorder, int* w, int* h);
// The code under client point (x, y), 0 for an empty cell or none.
int KeypadCodeAt(const KeypadCell& c, int x, int y);
// Where cell `i` draws its character.
void KeypadCharAt(const KeypadCell& c, int i, int* x, int* y);

// The toolbox's buttons.
struct ToolboxButton {
    int id;
    int wordString;       // language string of an operator word, 0 none
    const char* caption;  // the caption (after the word when there is one)
    const char* inserts;  // text put in place of the selection; nullptr: backspace
    int x, w;
    int slot;  // 0..3: y = 5 + slot x (H + 5)
};
constexpr int kToolboxButtons = 11;
extern const ToolboxButton kToolbox[kToolboxButtons];
int ToolboxButtonY(int slot, int H);
void ToolboxWindowSize(int H, int cxBorder, int cyCaption, int cyBorder, int* w, int* h);

}  // namespace qvx
