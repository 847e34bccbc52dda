// The record layouts the composer chooses by edition, mask title and row:
// the book and group layouts (editions 1 and 3) and the derivatives,
// references and main-field layouts of record blocks (edition 2). The
// standard block layout is display/stdlayout.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct FieldTable;

// 1 when field iField's index attribute starts above '2'.
int isgroupfield(int iField);

// Keeps the lines of a group field tagged "(nItem)", without their tags,
// each cleaned by row iRow's strip text and joined by "; ". A line without
// '(' ends the walk (logged "problem break").
void takegroupitem(std::string& text, int nItem, int iRow);
// Removes the prefixes and suffixes of font entries 1 to 4 from the text.
void stripfontcodes(std::string& text);

// The fields of the mask in one paragraph, "<tab=12>" after each "<p>"; the
// first group field's items through groupdisplay without labels.
void bookdisplay(long lRecord, int bPrint, const FieldTable& table);
// Item 1 of every group field, then item 2 ...; iField: the count field,
// ending in "(n)" with the number of items. With labels one chunk per item
// of a field, without one paragraph.
void groupdisplay(long lRecord, int iField, int bPrint, const FieldTable& table, int bLabels);
// The main record of the block shown has a generics list (command 59).
extern uint32_t bHasGenerics;

// One line "(k)m" of the reference-order field: reference k in group m.
struct RefOrder {
    long k;
    long m;
};
// Every line holding ')' in order; other lines are skipped.
std::vector<RefOrder> parserefsorder(const std::string& text);
// Keeps the texts after ")" of the lines "(nItem)..." joined by ". ", trailing
// blanks removed; stops at the first line numbered above nItem.
void takerefitem(std::string& text, long nItem);

// Every record of the block, field by field: sub-records keyed "X-Y-n"
// (n not 0) five columns in, hit chevrons, the clicked record's "<curr>".
void derivsdisplay(long lRecord, int bPrint, const FieldTable& table);
// The main record's references, one paragraph per group of the RSRT field.
void refsdisplay(long lRecord, int bPrint, const FieldTable& table, int bNotStandard);
// Row iRow's field of the main record; with bExtras its KYB codes and SUBS
// text. Notes the picture and the generics, then frees the block text so the
// next layout reads the block again.
void mainfielddisplay(long lRecord, int iRow, int bPrint, const FieldTable& table,
                      int bNotStandard, int bExtras);

// Edition 2: mask row i of a record walk (display or print): the first row
// that is no reference runs the standard layout (title "Standard Display")
// or the derivatives layout; a later "ENTR" row the main-field layout with
// its extras, an "XCAS" row (standard title) it without them; the first
// reference row the references layout. `blockDone` and `refsDone` carry the
// walk's state.
void edition2row(long lRecord, int i, int bPrint, const FieldTable& table, bool* blockDone,
                 bool* refsDone);

}  // namespace qvx
