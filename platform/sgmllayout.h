// The formatter's typesetting core: record SGML laid out into a document
// over ISgmlMetrics, painted over ISgmlDevice. The QvxSgml* calls
// (platform/qvxsgml.h) are thin wrappers over these.
#pragma once

#include <string>

#include "platform/sgmltypes.h"

namespace qvx {

// The chunks of a line list as one text (a chunk ends at its first NUL).
std::string SgmlJoinChunks(const ListGlobal* list);

// Lays D->source out (D's lines, rows and text are made anew). With reformat,
// the user controls of D->controls are placed again instead of being made.
// With a page name, on a context with kSgmlFlagPaginate, as pages.
// 0 when X has no device.
int SgmlLayout(SgmlFormatContext* X, SgmlDocument* D, const char* pageName, bool reformat);

// Adds an item to the line being built by the layout running on X (inside
// code 25); user controls get a copy of `size` bytes of data. 0 when no
// layout is making controls on X or the line is not its line.
int SgmlLayoutAddItem(SgmlFormatContext* X, SgmlLine* line, const SgmlItem& item, size_t size,
                      const void* data);

// Everything laid out, the user controls' records and data included.
void SgmlClearDocument(SgmlDocument* D);

// The rows of D whose top lies before `bottom` and bottom after `top`.
void SgmlVisibleRows(const SgmlDocument* D, int32_t top, int32_t bottom, size_t* first,
                     size_t* end);

// Paints rows [first, end) of D, with code 23 for user controls.
void SgmlPaintRows(SgmlFormatContext* X, SgmlDocument* D, size_t first, size_t end);

// Prints a document laid out as pages (header and footer codes, page calls).
int SgmlPrintPages(SgmlFormatContext* X, SgmlDocument* D);

// A context for the header and footer of the page being printed.
SgmlFormatContext SgmlMakePageContext(const SgmlFormatContext& X, const SgmlDocument& D);

// Calls the context's callback (0 without one).
inline int SgmlCall(SgmlFormatContext* X, int code, void* params) {
    return X->userCallback ? X->userCallback(X, code, params) : 0;
}

// Frees what a page block still holds after code 10.
void SgmlEmptyPageBlock(SgmlPageBlock* block);

}  // namespace qvx
