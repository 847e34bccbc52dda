// The layouts not built yet: they write nothing, so a record shows the rows
// the other layouts give.
#include "display/layouts.h"

#include "textdb/specfile.h"

namespace qvx {

int isgroupfield(int iField) {
    return iField >= 0 && iField < kIndexSlots && DbSpec.aIndex[iField].szAttribute[0] > '2';
}

void bookdisplay(long, int, const FieldTable&) {}
void groupdisplay(long, int, int, const FieldTable&, int) {}
void derivsdisplay(long, int, const FieldTable&) {}
void refsdisplay(long, int, const FieldTable&, int) {}
void mainfielddisplay(long, int, int, const FieldTable&, int, int) {}

}  // namespace qvx
