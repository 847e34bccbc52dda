// Text items of drawings: free text held in a chain of type-250 objects,
// the first (head) with the position and the whole text's length, each
// piece with up to 12 characters in its 20-byte block. Converting between
// an item's fields and a LogFont, measuring and bounding items, drawing
// them with their raised and lowered runs.
//
// Fields of a text item:
//   b1      next piece, 0 for the last
//   b2      face: own string 1200 + b2 (1 .. 27; 28 is "." and ends the table)
//   b3      head: characters of the whole text; a piece: its own count
//   b4      0x01 italic, 0x02 underline, 0x04 strike-out, 0x08 bold,
//           0x10 ANSI character set (else OEM), 0x80 head
//   b5      pitch and family
//   nbonds  font height
//   x, y    top-left of the text (head)
// In the characters 0x18 toggles superscript, 0x19 subscript; they take no room.
#pragma once

#include <cstdint>
#include <string>

#include "config/prefs_types.h"
#include "structures/cttable.h"
#include "structures/labelgeom.h"
#include "structures/struccanvas.h"

namespace qvx {

constexpr int kTextFaceBase = 1200;
constexpr int kTextFaceLast = 27;  // face 28 is the table's end, "."
constexpr uint8_t kTextItalic = 0x01, kTextUnderline = 0x02, kTextStrikeOut = 0x04, kTextBold = 0x08,
                  kTextAnsi = 0x10;
constexpr uint8_t kTextSuper = 0x18, kTextSub = 0x19;

// Face n of TextFaceTable (own strings 1201-1228); empty outside 1 .. 27.
std::string TextFaceName(int n);

// Scales the height and width of every text item's font (1.0 on screen;
// the print and report set-ups change it).
extern double dTextScale;
// The record window's scroll origin, taken off text-item rectangles.
extern int32_t nStrucViewOriginX, nStrucViewOriginY;

void LogFontToTextItem(ConnectionTable& ct, int iItem, const LogFont& lf);
// False for an object that is not a text item or names no face.
bool TextItemToLogFont(LogFont* lf, const ConnectionTable& ct, int iItem);
// The width of the text in that font; *pcy its height.
int32_t GetLogFontTextExtent(StrucCanvas& c, const char* text, const LogFont& lf, int32_t* pcy);
// The rectangle text item iItem covers on the canvas, view origin taken
// off; the character height, or 0 (rectangle unchanged) for any other object.
int32_t textitemrect(StrucCanvas& c, const ConnectionTable& ct, int iItem, StrucRect* r);
// The same in drawing units (no origin).
int32_t textitembounds(StrucCanvas& c, const ConnectionTable& ct, int iItem, StrucRect* r);
// Draws the text whose head is iItem (a piece that is no head draws nothing).
void drawtextitem(StrucCanvas& c, const ConnectionTable& ct, int iItem);
// One character's size: on the canvas in its current font, or without a
// canvas on the record window's in the font lf (which then also sets the
// label metrics).
StrucSize charextent(StrucCanvas* c, char ch, const LogFont& lf);
// DrawMetrics' label cell from the canvas's current font.
void setlabelmetrics(StrucCanvas& c);

// Lends the canvas text items are measured on without one given: the
// record window's (bPrintDC 0) or the printer's. Unset: fixed cells.
extern StrucCanvas* (*pfnBorrowMeasureCanvas)(int bPrintDC);
extern void (*pfnReturnMeasureCanvas)(StrucCanvas* c);
StrucCanvas& BorrowMeasureCanvas(int bPrintDC);
void ReturnMeasureCanvas(StrucCanvas& c);

// The bytes of the text whose head is iHead, in order, with the piece that
// holds each: at most the head's b3, at most 20 from a piece, through
// type-250 pieces of the drawing, each piece once.
template <class F>
void walktextitem(const ConnectionTable& ct, int iHead, F&& byte) {
    const int atno = ct.atno < kCtSlots ? ct.atno : kCtSlots;
    if (iHead < 1 || iHead >= atno || ct.atoms[iHead].type != kTypeText) return;
    bool seen[kCtSlots] = {};
    int piece = iHead;
    seen[piece] = true;
    auto dataof = [&ct](int p) -> const uint8_t* {
        const int d = ct.atoms[p].data;
        return d + kCtBlockSize <= kCtPoolSize ? ct.CtPool + d : nullptr;
    };
    const uint8_t* d = dataof(piece);
    int off = 0;
    for (int k = 0; d && k < ct.atoms[iHead].b3; ++k) {
        if ((off == kCtBlockSize || d[off] == 0) && ct.atoms[piece].b1) {
            const int next = ct.atoms[piece].b1;
            if (next >= atno || seen[next] || ct.atoms[next].type != kTypeText) return;
            seen[next] = true;
            piece = next;
            d = dataof(piece);
            off = 0;
            if (!d) return;
        }
        if (off == kCtBlockSize) return;
        byte(d[off++], piece);
    }
}

}  // namespace qvx
