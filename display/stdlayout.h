// The standard layout of a record block (combined edition, display mask
// "Standard Display"): one chunk per record of the block with a UKEY text,
// in record order, the fields of the mask run together in one paragraph
// ("." between fields, ":" after a derivative, nothing after EXNO, CASM or
// MOLF), derivatives (DERD, five columns in) and variants (VARD) in
// paragraphs of their own opened by "<scl>", a hazard heading
// "<p>&haz;" and a supplier heading "<p>Supplier: " once per record, the hit
// chevron and the "<curr>" mark of the clicked record.
#pragma once

#include <string>

namespace qvx {

struct FieldTable;

// A paragraph longer than this is cut at each "<p>".
constexpr size_t kLongParagraph = 7001;

// Lays out the block holding lRecord with `table` (the display or the print
// mask of the current slot, by bPrint). Nothing when the block cannot be read.
void stddisplay(long lRecord, int bPrint, const FieldTable& table);

// Hands a finished paragraph to the view (or print) list with the mask
// position nRow - 1; one of kLongParagraph characters or more is cut at each
// "<p>" into chunks closed with "</data>", each followed by a chunk "<p>",
// the next opening "<data=A4,A4,A4>" with A4 of row nRow - 1. The layouts
// have marked their terms: the chunks are not highlighted again.
void emitbookchunk(const std::string& markup, int nRow, int bPrint, const FieldTable& table);

// 1 when field iField's index has [FIELDTYPE] "REF".
int isreffield(int iField);

}  // namespace qvx
