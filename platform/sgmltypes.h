// The SGML formatter's shared records: the formatting context (a window or a
// printer), the formatted document (lines of items), text positions, and the
// callback protocol through which the formatter reaches the program for user
// controls and page headers. The program reads and writes several of these
// fields directly; each such field is marked "program".
//
// Callback codes and their parameter blocks (the callback answers 1 when it
// handled the code; the formatter does not depend on the answer):
//   code  name        block                  when
//   3     PAGEHEADER  SgmlPageBlock*         a printed page begins: build and format
//                                            header and footer in block->pageContext
//   4     PAGEFLAGS   uint32_t*              then: bit 1 = a new page for every record
//   5     PAGEPAINT   SgmlPageBlock*         then: paint header and footer (6 is never sent)
//   10    PAGEFREE    SgmlPageBlock*         then: free them
//   24    SOURCELEN   SgmlSourceLenParams*   a user-control tag: characters it swallows
//   25    CREATE      SgmlCreateParams*      then: add its items to the line
//   21    FIT         SgmlFitParams*         each item, at its place on its row
//   22    PLACE       SgmlPlaceParams*       each item, once its row is finished
//   23    PAINT       SgmlPaintParams*       each item of a painted row
//   27    FREE        SgmlItem*              each user control, when the document is freed
// The context's currentUserCode is set before code 24. Code 25 may add items
// (QvxSgmlAddUserControl, QvxSgmlAddLineItem) and may pump messages; any code
// may format and paint other documents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/qvxdll.h"
#include "platform/sgmldevice.h"

namespace qvx {

enum SgmlCallbackCode : int {
    kSgmlPageHeader = 3,
    kSgmlPageFlags = 4,
    kSgmlPagePaint = 5,
    kSgmlPagePaint2 = 6,
    kSgmlPageFree = 10,
    kSgmlFit = 21,
    kSgmlPlace = 22,
    kSgmlPaint = 23,
    kSgmlSourceLen = 24,
    kSgmlCreate = 25,
    kSgmlFree = 27,
};

// Context flags (program).
enum : uint32_t {
    kSgmlFlagScreen = 1u << 0,
    kSgmlFlagPaginate = 1u << 3,    // with a page name: laid out as pages
    kSgmlFlagFirstRecord = 1u << 4,
    kSgmlFlagLastRecord = 1u << 5,
    kSgmlFlagPrinterScale = 1u << 9,
    kSgmlFlagHeader12 = 1u << 12,   // header and footer contexts
    kSgmlFlagHeader14 = 1u << 14,
};

// Page flags answered to code 4.
constexpr uint32_t kSgmlPageNewPerRecord = 1u << 1;

// Item kinds (program: 3 = user control).
enum SgmlItemKind : int32_t {
    kSgmlItemPlain = 0,   // takes no room; made by QvxSgmlAddLineItem
    kSgmlItemText = 1,
    kSgmlItemRule = 2,
    kSgmlItemUser = 3,
};

// Text item attributes.
enum : uint8_t {
    kSgmlAttrRed = 1,
    kSgmlAttrHigh = 2,
    kSgmlAttrBlank = 4,   // blanks that may break the row (formatter's, while laying out)
};

// One element of a line's item array. kind, flags, userCode, x, y, w, h and
// data are the program's; the rest are the formatter's.
struct SgmlItem {
    int32_t kind;        // program
    uint32_t flags;      // program: bit 0 the extra offset of code 22 applies
    int32_t userCode;    // program
    int32_t shift;       // text: baseline shift, down positive (raised and lowered text)
    int32_t x, y, w, h;  // program: document pixels (y = top)
    int32_t row;         // the document row holding the item
    int32_t baseline;    // text: y of the baseline
    SgmlFontKey font;    // text
    uint8_t attrs;       // text: kSgmlAttr*
    uint8_t align;       // 0 left, 1 centre, 2 right segment of its row
    int32_t text, len;   // text: its bytes in the document's text pool
    int32_t srcStart;    // source offsets of the item (the chunks read as one text)
    int32_t srcEnd;
    int32_t naturalW;    // user control: the size it was made with
    int32_t naturalH;
    int32_t passValue;   // user control: the pass-through value it was made with
    int32_t breakAfter;  // user control: the second creation flag
    int32_t breakBefore; // user control: the third creation flag (0 = joined to what
                         // precedes); plain item: 1 = the row ends before it
    int32_t control;     // user control: index of its tag in the document's control records
    GlobalBlock* data;   // program: the formatter's copy of the control's data record
};
static_assert(std::is_trivially_copyable<SgmlItem>::value, "items live in an ArrayGlobal block");

// One formatted line: a paragraph (up to a "<p>"), which may span several
// rows on the screen. Its items are SgmlItem elements of `items`.
struct SgmlLine {
    ArrayGlobal items;
    int32_t top = 0, bottom = 0;  // document pixels
    int32_t firstRow = 0;         // its rows are firstRow .. firstRow + rowCount - 1
    int32_t rowCount = 0;
};

// The i-th item of a line, or nullptr when i is out of range. Valid until
// items are added to the line.
SgmlItem* SgmlLineItem(SgmlLine* line, long i);
const SgmlItem* SgmlLineItem(const SgmlLine* line, long i);

// One screen row of the document.
struct SgmlRow {
    int32_t top, height, ascent;  // ascent: baseline - top
    int32_t line;                 // the line (paragraph) it belongs to
    int32_t first, count;         // its items: line items first .. first + count - 1
    int32_t left, right;          // the extent of its items
    int32_t srcStart;             // source offset where the row begins
};

// What a user-control tag made, kept so that a reformat can place the same
// items again without making them anew.
struct SgmlTagRecord {
    int32_t tagStart;   // source offset of the tag's '<'
    int32_t tagEnd;     // source offset after the tag
    int32_t swallowed;  // characters after the tag it took (code 24)
    std::vector<SgmlItem> items;  // as made, at their natural size
};

// The page layout of a document formatted as pages, in device pixels.
struct SgmlPageGeometry {
    int32_t pageHeight = 0;       // document pixels per page
    int32_t left = 0, right = 0;  // body
    int32_t top = 0, bottom = 0;  // body within a page
    int32_t firstTop = 0;         // body top on the first page (an open page continues)
    int32_t pages = 0;
    SgmlRect headerBox;           // the page box of header and footer
};

// A formatted document.
struct SgmlDocument {
    int32_t count = 0;            // lines (program)
    std::vector<SgmlLine> lines;  // program
    std::vector<SgmlRow> rows;
    std::string source;           // the chunks, joined
    std::string text;             // text pool of the text items
    std::vector<int32_t> srcPos;  // per pool byte: source offset of its character
    std::vector<SgmlTagRecord> controls;
    std::vector<BlockHandle> ownedData;  // the user controls' data blocks
    SgmlRect formatRect;          // the rectangle it was laid out in
    int32_t width = 0, height = 0;
    bool paged = false;
    bool footer = false;          // "<FOOTER>": aligned to the bottom of its rectangle
    std::string pageName;         // the page record it was laid out for
    SgmlPageGeometry pages;
    int busy = 0;                 // a call is working on it
};

// A text position. Program: x and y (document pixels) are set before a hit
// test; all zero = none. The rest is the formatter's.
struct SgmlTextPos {
    int32_t x, y;
    int32_t row1;     // 1 + the row found, 0 = none
    int32_t source;   // the source offset of the position
    int32_t reserved[4];
};

// The 40-byte format options of [SGML Format].
struct SgmlOptions {
    uint32_t flags;          // bit 1 page-width layout on screens
    uint32_t reserved[9];
};
static_assert(sizeof(SgmlOptions) == 40, "40-byte format options");
constexpr uint32_t kSgmlFormatPageWidth = 1u << 1;

// Formatter state of the device the context prints on.
struct SgmlPrintState {
    std::string docName = "DATA";  // the print job's name
    bool docOpen = false;
    bool pageOpen = false;
    int32_t pageY = 0;           // where the next body row goes on the open page
    int32_t pageBottom = 0;      // body bottom of the open page
    uint32_t pageFlags = 0;      // the last answer to code 4
    int32_t pageNumber = 0;      // of the open page
    int32_t headerHeight = -1;   // measured header and footer heights, -1 unknown
    int32_t footerHeight = -1;
    bool noRoom = false;         // the margins, header and footer leave the body no line
};

struct SgmlDeviceMetrics {
    int32_t lineHeight = 0;       // program: of the text face
    int32_t charWidth = 0;        // program: its average character width
    int32_t screenDpiX = 0, screenDpiY = 0;
    int32_t printerDpiX = 0, printerDpiY = 0;
    int32_t dpiX = 0, dpiY = 0;   // of the context's device
};

struct SgmlFontData {
    std::shared_ptr<ISgmlDevice> device;
};

struct SgmlFormatContext;
using SgmlCallbackProc = int (*)(SgmlFormatContext* ctx, int code, void* params);

// The formatting context: one target (a view window or the printer). Reset it
// with `ctx = SgmlFormatContext{}`.
struct SgmlFormatContext {
    void* hWnd = nullptr;            // program
    void* hDC = nullptr;             // program
    SgmlRect formatRect;             // program
    SgmlRect textArea;               // program reads left, right, bottom
    SgmlRect visibleRect;            // program writes before Paint
    int32_t currentX = 0, currentY = 0;  // program reads during code 21
    int32_t currentUserCode = 0;     // set before code 24
    SgmlFontKey currentFont = 0;     // the text's font where a control stands (codes 23, 25)
    SgmlFontData fontData;
    SgmlDeviceMetrics deviceMetrics;
    int32_t passValue = 0;           // program
    int32_t pageNumber = 0;          // program; the page being printed
    SgmlOptions formatOptions{};
    uint32_t flags = 0;              // program
    SgmlCallbackProc userCallback = nullptr;
    const ListGlobal* controlTable = nullptr;
    const ListGlobal* entityTable = nullptr;
    const ListGlobal* fontTable = nullptr;
    const ListGlobal* pageTable = nullptr;
    GlobalBlock* globals = nullptr;
    GlobalBlock* printInfo = nullptr;  // program: the run's PrintInfo copy
    SgmlPrintState print;
    void* layout = nullptr;          // the layout running on this context, if any
};

// Parameter blocks of the callback codes.
struct SgmlSourceLenParams {
    const char* source;   // the source after the tag
    int32_t swallowed;    // out
};
struct SgmlCreateParams {
    int32_t userCode;
    SgmlLine* line;       // the line being built
    const char* source;   // the source after the tag
};
struct SgmlFitParams {
    SgmlItem* item;
    int32_t result;       // out, 1
};
struct SgmlPlaceParams {
    SgmlItem* item;
    double extraOffset;   // 0: lines are not justified
    double lineOffset;    // the shift of the item's row segment by its alignment
};
struct SgmlPaintParams {
    SgmlLine* line;
    int32_t index;        // the item's index in the line
    SgmlItem* item;
};

// The block of codes 3, 5 and 10.
struct SgmlPageBlock {
    ListGlobal headerChunks;
    SgmlDocument headerDoc;
    ListGlobal footerChunks;
    SgmlDocument footerDoc;
    SgmlFormatContext pageContext;
};

// An 8-byte reference to an entity's glyph.
struct SgmlGlyph {
    int16_t face;     // 0-based face, -1 for a text entity
    uint8_t byte;     // the glyph's byte in that face
    uint8_t kind;     // 1 glyph, 2 text
    int32_t entity;   // index in the entity table
};
static_assert(sizeof(SgmlGlyph) == 8, "8-byte glyph reference");

}  // namespace qvx
