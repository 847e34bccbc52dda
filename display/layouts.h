// The record layouts the composer chooses by edition, mask title and row:
// the book and group layouts (editions 1 and 3) and the derivatives,
// references and main-field layouts of record blocks (edition 2). The
// standard block layout is display/stdlayout.h.
#pragma once

namespace qvx {

struct FieldTable;

// 1 when field iField's index attribute starts above '2'.
int isgroupfield(int iField);

void bookdisplay(long lRecord, int bPrint, const FieldTable& table);
// iField: the count field of the groups.
void groupdisplay(long lRecord, int iField, int bPrint, const FieldTable& table, int bLabels);
void derivsdisplay(long lRecord, int bPrint, const FieldTable& table);
void refsdisplay(long lRecord, int bPrint, const FieldTable& table, int bNotStandard);
void mainfielddisplay(long lRecord, int iRow, int bPrint, const FieldTable& table,
                      int bNotStandard, int bExtras);

}  // namespace qvx
