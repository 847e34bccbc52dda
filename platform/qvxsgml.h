// Our own SGML formatter library: the calls the program makes, with the
// names it uses. X is a SgmlFormatContext, D a SgmlDocument, L a line list
// of record SGML chunks (a ListGlobal of NUL-terminated blocks, read as one
// continuous text), P a SgmlTextPos (platform/sgmltypes.h).
//
// The device-dependent calls (fonts for a window or printer, device
// information) are in platform/win32/qvxsgml_win.h. Everything here is
// portable: it reaches the device through X.fontData.device.
//
// Re-entrancy: nothing here keeps global state. Callbacks may format and
// paint other documents and pump messages; a call on a document that a call
// further out is working on answers 0 and leaves the document as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/qvxdll.h"
#include "platform/sgmltables.h"
#include "platform/sgmltypes.h"

namespace qvx {

// --- Start-up and shutdown -------------------------------------------------

// The formatter's globals block (its INIT file's path); freed by its owner.
BlockHandle QvxSgmlInit(void* hWnd, const char* iniFile, int reserved);
// Each fills its table from the file (sections in platform/sgmltables.h);
// nonzero on success, 0 when the section is missing or bad (table empty).
int QvxSgmlLoadEntities(void* hWnd, const char* iniFile, int reserved, ListGlobal* table);
int QvxSgmlLoadControls(void* hWnd, const char* iniFile, int reserved, ListGlobal* table);
int QvxSgmlLoadFonts(void* hWnd, const char* iniFile, int reserved, ListGlobal* table);
int QvxSgmlLoadPages(void* hWnd, const char* file, int reserved, ListGlobal* table);
// Fills the 40-byte options (zero when [SGML Format] is missing); 1 when read.
int QvxSgmlLoadFormat(const char* iniFile, int reserved, SgmlOptions* options);

// --- Page set-up -------------------------------------------------------------

// Copies the page record of that name into *out; 0 when there is none.
int QvxSgmlGetPage(const ListGlobal* pageTable, const char* name, SgmlPageRecord* out);
// Puts the record back over the one of its name; 0 when there is none.
int QvxSgmlSetPage(ListGlobal* pageTable, const SgmlPageRecord* record);
// Writes the pages where they were read from (the ".pag" file when they came
// from there), else into `iniFile`. 0 when they cannot be written.
int QvxSgmlSavePages(const ListGlobal* pageTable, const char* iniFile);

// --- Formatting and documents -------------------------------------------------

// Lays out L into D at X's format rectangle (D is freed first when it holds
// a document). With a page name on a context with kSgmlFlagPaginate, D is
// laid out as pages of that page record. User controls are made through
// codes 24, 25, 21 and 22. 1 on success.
int QvxSgmlFormat(SgmlFormatContext* X, const ListGlobal* L, SgmlDocument* D, const char* pageName);
// Lays D out again (a new width): each user control gets its natural size
// back and codes 21 and 22 only. 1 on success.
int QvxSgmlReformat(SgmlFormatContext* X, SgmlDocument* D, const ListGlobal* L, int reserved);
// Paints the rows in X's visible rectangle (code 23 for their user controls).
// A document laid out as pages is printed: every page, with codes 3, 4, 5 and
// 10 for its header and footer; StartDoc(X->print.docName) when no document is open,
// EndDoc after a kSgmlFlagLastRecord record. 1 on success.
int QvxSgmlPaint(SgmlFormatContext* X, SgmlDocument* D, const ListGlobal* L, int r1, int r2);
int32_t QvxSgmlDocumentHeight(SgmlFormatContext* X, const SgmlDocument* D);
struct SgmlSize {
    int32_t cx, cy;
};
int QvxSgmlDocumentExtent(SgmlFormatContext* X, const SgmlDocument* D, SgmlSize* size);
// Code 27 for each user control, then D is emptied.
int QvxSgmlFreeDocument(SgmlFormatContext* X, SgmlDocument* D);
// Ends X's print job: the open page, then EndDoc, or AbortDoc with bAbort.
int QvxSgmlEndDocument(SgmlFormatContext* X, int bAbort);

// --- Selection -------------------------------------------------------------------

// Completes *pos from its x and y: the character boundary nearest to them.
// `previous` may be a position found before, or none. 1 on success.
int QvxSgmlHitTest(SgmlFormatContext* X, const SgmlDocument* D, const ListGlobal* L,
                   SgmlTextPos* pos, const SgmlTextPos* previous);
// <0, 0, >0 by their order in the text; none (all zero) comes first.
int QvxSgmlComparePos(const SgmlTextPos* a, const SgmlTextPos* b);
// Inverts the range (either order) on X's DC in document coordinates.
int QvxSgmlInvertRange(SgmlFormatContext* X, const SgmlDocument* D, const ListGlobal* L,
                       const SgmlTextPos* from, const SgmlTextPos* to, int reserved);
int QvxSgmlSelectAll(SgmlFormatContext* X, const SgmlDocument* D, int reserved, SgmlTextPos* from,
                     SgmlTextPos* to);
// Appends the range's markup to *out as chunks (at most 8000 characters
// each): the styles open at its start opened again, its source, and the
// styles open at its end closed. Nonzero on success.
int QvxSgmlCopyRange(SgmlFormatContext* X, const SgmlDocument* D, const ListGlobal* L,
                     const SgmlTextPos* from, const SgmlTextPos* to, ListGlobal* out);

// --- Text conversion -----------------------------------------------------------

// Turns record SGML into plain text in place (the text only shrinks).
//   bParagraphs  1: every "<p>" becomes CR LF; 0: "<p>" goes like any control.
//   bStrip       1: controls are removed; 0: they are kept.
//   bEscapes     1: "&amp;", "&scolon;", "&lt;", "&gt;" become their characters;
//                0: entities are left as they stand (for a later symbol step).
// Controls are recognised as the lexer does (platform/sgmllex.h); a '<' that
// starts none is text. The protected style forms (0x82 'b' 0x82 ...) are text.
// Returns the new length, or -1 when text is null.
long QvxSgmlToText(char* text, int bParagraphs, int bStrip, int bEscapes);
// The entities of a plain text as the screen shows them: the four escapes
// become their characters, an entity of the table that is a text becomes
// that text and a glyph of the text face its byte; glyphs of other faces and
// entities not in the table stay as written. What is put in is not read
// again ("&amp;deg;" gives "&deg;").
void QvxSgmlEntitiesToText(std::string& text, const ListGlobal* entities);
// A new block holding text with '&', ';', '<' and '>' written as the four
// given entity texts; nullptr on failure.
BlockHandle QvxSgmlTextToMarkup(void* hWnd, const ListGlobal* entities, const ListGlobal* controls,
                                const char* amp, const char* scolon, const char* lt,
                                const char* gt, int reserved, const char* text);
// Writes "<NAME=v0,...,v23>" at out (at most outSize bytes with the NUL);
// "<line=...>" is a rule over the full width. The length, 0 when it does
// not fit or the name is not a word.
int QvxSgmlMakeControl(const char* name, char* out, size_t outSize, const int32_t values[24]);

// --- User controls (inside code 25) -------------------------------------------

// Adds an item of `kind` (3) to the line with a copy of `size` bytes of data.
// values: flags (the item's flags), break-after, break-before (0: the item
// stays with what precedes it), user code, 0, 0, width, height, pass-through
// value, 0. 0 = not added (no layout running on X, a bad line or data).
int QvxSgmlAddUserControl(SgmlFormatContext* X, SgmlLine* line, long count, int kind,
                          const int32_t values[10], size_t size, const void* data);
// Adds a plain item that takes no room: (kind 0, bBreak: the row ends before
// it, code kept in the item's user code, then four zeros).
int QvxSgmlAddLineItem(SgmlFormatContext* X, SgmlLine* line, long count, int kind, int bBreak,
                       int code, int a, int b, int c, int d);
// The glyph of an entity ("&name;" or "name"); 0 when the table lacks it.
int QvxSgmlFindEntity(void* hWnd, const ListGlobal* entities, SgmlGlyph* glyph, const char* text);
// *ref = the glyph's reference; *size = width | height << 16 in X's device.
int QvxSgmlMeasureEntity(SgmlFormatContext* X, SgmlGlyph* ref, const SgmlGlyph* glyph,
                         uint32_t* size);
// Draws the glyph with its top left at the item's x and y.
int QvxSgmlDrawEntity(SgmlFormatContext* X, const SgmlItem* item, int reserved,
                      const SgmlGlyph* ref);

}  // namespace qvx
