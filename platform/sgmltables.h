// The formatter's tables, read from INI-form files (the INIT file, and the
// page settings file ".pag" for the pages). Each table is a ListGlobal of
// fixed records; controls and entities are kept sorted by name (ignoring
// case) for lookup. A section that is missing or holds a bad line fails its
// load (the line is written to the debug log) and leaves the table empty.
//
// [SGML Controls]  one key per control: the name between '<' and '>' without
//                  parameters, "/name" for an end control with a meaning of
//                  its own; value FUNCTION or "user,CODE"
//   FUNCTION        what the control does (an end control of a style, block
//                   or alignment control undoes it; "/name" is looked up
//                   first, then "name")
//   para            paragraph break: a new line
//   bold italic bolditalic   type styles
//   raise lower     superscript and subscript (small size, shifted baseline)
//   smallcaps       small capitals (letters upper-cased, small size)
//   red high curr   red text; highlighted query term (yellow ground);
//                   the clicked record's name (underlined)
//   data            "<data=L,F,W>": a block: first line from max(x, F),
//                   wrapped lines at W, lines after a paragraph break at L
//                   (columns of the average character width)
//   field tab       "<field=n>", "<tab=n>": to column n on the current row
//   settab backtab bkn   a tab stop at x; back to it; to the furthest x
//                   since the stop (also done by the first text that is
//                   neither raised nor lowered after a backtab)
//   line            "<line=...>" (QvxSgmlMakeControl): a rule over the full width
//   left right centre    alignment of what follows on the row
//   header footer   the document is a page header (top) or footer (aligned
//                   to the bottom of its rectangle)
//   indent,N        indentation of the following rows by N columns
//   none            does nothing
//   user,CODE       a user control with user code CODE (1..65535)
//   A control that is not in the table is logged once per document and does
//   nothing.
//
// [SGML Entities]  one key per entity name (between '&' and ';')
//   FONT,BYTE       a glyph: byte BYTE (1..255) of font FONT of [SGML Fonts]
//                   (1 the text face, 2 the symbol face)
//   T,TEXT          the text TEXT (at most 31 characters) in the current font
//   An entity that is not in the table is shown as it is written.
//
// [SGML Fonts]     "Entries" = N (1..16); keys 1..N:
//   FACE,POINTS,SMALLPOINTS,CHARSET   font n: face name (at most 31
//                   characters), size and small size in points (1..200),
//                   GDI character set (2 = symbol). Font 1 is the text face,
//                   font 2 the symbol face that special-symbol bytes use.
//
// [SGML Pages]     "Entries" = N (1..64); keys 1..N:
//   NAME,FLAGS,L1,L2,L3,L4,L5,R1,R2,R3,R4,R5,TOP,BOTTOM,G1,G2,G3,G4
//                   a page record (SgmlPageRecord below): its name, flags
//                   (bit 5 inches, else centimetres) and lengths in that
//                   unit, 0..1000.
//
// [SGML Format]    "Flags" = the flags word of the format options (bit 1:
//                   screens are laid out at the default printer's page width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/qvxdll.h"

namespace qvx {

enum SgmlFunction : int32_t {
    kSgmlFnNone = 0,
    kSgmlFnPara,
    kSgmlFnBold,
    kSgmlFnItalic,
    kSgmlFnBoldItalic,
    kSgmlFnRaise,
    kSgmlFnLower,
    kSgmlFnSmallCaps,
    kSgmlFnRed,
    kSgmlFnHigh,
    kSgmlFnCurr,
    kSgmlFnData,
    kSgmlFnField,
    kSgmlFnTab,
    kSgmlFnSetTab,
    kSgmlFnBackTab,
    kSgmlFnBkn,
    kSgmlFnLine,
    kSgmlFnLeft,
    kSgmlFnRight,
    kSgmlFnCentre,
    kSgmlFnHeader,
    kSgmlFnFooter,
    kSgmlFnIndent,
    kSgmlFnUser,
    kSgmlFnCount
};

// The FUNCTION word of a function, and back (-1 when unknown).
const char* SgmlFunctionName(int fn);
int SgmlFunctionByName(std::string_view word);

struct SgmlControlEntry {
    char name[32];
    int32_t function;
    int32_t arg;       // user code, indentation columns
};

enum : uint8_t { kSgmlEntityGlyph = 1, kSgmlEntityText = 2 };
struct SgmlEntityEntry {
    char name[32];
    int16_t face;      // 0-based face of a glyph
    uint8_t byte;
    uint8_t kind;      // kSgmlEntityGlyph or kSgmlEntityText
    char text[32];
};

constexpr int kSgmlMaxFonts = 16;
constexpr int kSgmlFontStyles = 16;   // the style bits of SgmlFontKey >> 8
struct SgmlFontEntry {
    char face[32];
    int32_t points;
    int32_t smallPoints;
    int32_t charset;
    int32_t reserved;
    uintptr_t screenFonts[kSgmlFontStyles];  // made by QvxSgmlCreateFonts
};

// A page record. The program writes its fields at these byte offsets, so the
// layout is fixed:
//   offset  size  field
//   0       64    name, NUL-terminated
//   64      8     double  left margin of the body      (L1)
//   72      8     double  top margin                   (TOP)
//   80      8     double  right margin of the body     (R1)
//   88      8     double  gap between header and body  (G1)
//   96      8     double  left margin of the header    (L2)
//   104     24    -       reserved
//   112     8     double  right margin of the header   (R2)
//   128     8     double  left margin of the footer    (L3)
//   136     8     double  gap between body and footer (G2)
//   144     8     double  right margin of the footer   (R3)
//   152     8     double  bottom margin                (BOTTOM)
//   160     8     double  left margin, kept            (L4)
//   176     8     double  right margin, kept           (R4)
//   184     8     double  length, kept                 (G3)
//   192     8     double  left margin, kept            (L5)
//   208     8     double  right margin, kept           (R5)
//   232     8     double  length, kept                 (G4)
//   256     4     u32     flags: bit 5 lengths in inches, else centimetres
//   260     4     -       reserved
// G1..G4 are the four lengths that a change of unit converts.
constexpr size_t kSgmlPageRecordSize = 264;
struct SgmlPageRecord {
    char name[64];
    double v[24];          // the doubles at offsets 64 .. 248
    uint32_t flags;
    uint32_t reserved;
};
static_assert(sizeof(SgmlPageRecord) == kSgmlPageRecordSize, "fixed page record");
enum SgmlPageField : int {   // byte offsets of the doubles
    kSgmlPageLeft = 64, kSgmlPageTop = 72, kSgmlPageRight = 80, kSgmlPageHeaderGap = 88,
    kSgmlPageHeaderLeft = 96, kSgmlPageHeaderRight = 112, kSgmlPageFooterLeft = 128,
    kSgmlPageFooterGap = 136, kSgmlPageFooterRight = 144, kSgmlPageBottom = 152,
    kSgmlPageLeft4 = 160, kSgmlPageRight4 = 176, kSgmlPageLength3 = 184, kSgmlPageLeft5 = 192,
    kSgmlPageRight5 = 208, kSgmlPageLength4 = 232,
};
constexpr uint32_t kSgmlPageInches = 1u << 5;
double& SgmlPageValue(SgmlPageRecord& r, int offset);
double SgmlPageValue(const SgmlPageRecord& r, int offset);
// A length of the record in device pixels at `dpi`.
int32_t SgmlPagePixels(const SgmlPageRecord& r, int offset, int32_t dpi);

// The page table's first item records where the pages were read from, so
// that they are saved there again.
struct SgmlPageTableInfo {
    char source[260];
    uint32_t magic;
};
constexpr uint32_t kSgmlPageTableMagic = 0x50414745;  // "PAGE"

// Lookups; nullptr when there is none.
const SgmlControlEntry* SgmlFindControl(const ListGlobal* table, std::string_view name);
const SgmlEntityEntry* SgmlFindEntityEntry(const ListGlobal* table, std::string_view name,
                                           int32_t* index = nullptr);
const SgmlEntityEntry* SgmlEntityAt(const ListGlobal* table, int32_t index);
const SgmlFontEntry* SgmlFontAt(const ListGlobal* table, int face);
SgmlFontEntry* SgmlFontAt(ListGlobal* table, int face);
SgmlPageRecord* SgmlFindPage(ListGlobal* table, const char* name);
const SgmlPageRecord* SgmlFindPage(const ListGlobal* table, const char* name);
int SgmlPageCount(const ListGlobal* table);
SgmlPageRecord* SgmlPageAt(ListGlobal* table, int i);

// One page record in its INI form (the value of a [SGML Pages] key), and
// back; false for a bad line.
bool SgmlParsePageLine(std::string_view value, SgmlPageRecord* out);
void SgmlFormatPageLine(const SgmlPageRecord& r, char* out, size_t size);

}  // namespace qvx
