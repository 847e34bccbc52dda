/*
 * Answers the display's questions about structures from the record's bit list, the structure files
 * and the query slots. A structure is loaded into the current drawing and then copied to a slot,
 * from which it can be brought back for painting.
 */
#include "structures/strucview.h"

#include "display/recblock.h"
#include "structures/picsource.h"
#include "structures/qslots.h"
#include "structures/strucdb.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvx {

void DiscStructures::BeginRecord() { freequeryslots(); }

long DiscStructures::StructureCount() {
    // The test for an empty library keeps the range from becoming 0 to -1.
    return lStrucCount > 0 ? CountBits(kBitsStruc, 0, lStrucCount - 1) : 0;
}

long DiscStructures::NthStructure(long k) {
    if (k < 0) return -1;
    long s = NextSetBit(kBitsStruc, 0);
    // Walks the set bits from the start on each call: with bits 4, 9 and 15 set, k = 2 gives 15
    // and k = 3 gives -1.
    for (long n = 0; s >= 0 && n < k; ++n) s = NextSetBit(kBitsStruc, s + 1);
    return s;
}

bool DiscStructures::LoadDiagram(void* hWnd, long lStruc, int slot) {
    if (!ShowRecordStructure(hWnd, lStruc, 1)) return false;
    // Saves what the load just left in the current drawing, so nothing may replace that drawing in
    // between.
    savequeryslot(slot);
    return true;
}

void DiscStructures::RestoreDiagram(int slot) {
    nCurrentQuerySlot = slot;
    restorecurrentslot();
}

std::string DiscStructures::StructureTitle(long lStruc) { return StrucRecordTitle(lStruc); }

int StructurePictures::isimageavailable(long lRecord, std::string* name) {
    CurrentPictureLookup().blockstart = blockstart;
    // The qualifier is needed because the member of the same name hides the free function.
    if (!qvx::isimageavailable(lRecord)) return 0;
    if (name) *name = CurrentPicture().szImageName;
    return 1;
}

bool StructurePictures::structuretitle(long lStruc, std::string* title) {
    *title = StrucRecordTitle(lStruc);
    return !title->empty();
}

int StructurePictures::showrecordstructure(long lStruc) { return ShowRecordStructure(hStrucBoxOwner, lStruc, 1); }

StructurePictures& CurrentStructurePictures() {
    static StructurePictures* p = new StructurePictures();
    return *p;
}

RecordStructures& CurrentRecordStructures() {
    static DiscStructures* d = new DiscStructures();
    return *d;
}

DiagramStructure& CurrentDiagram() {
    static CtDiagram* d = new CtDiagram(CurrentStructure());
    return *d;
}

}  // namespace qvx
