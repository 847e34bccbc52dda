/*
 * Marks a text record in one bit list and its structure records in another, then answers with the
 * first structure bit set.
 */
#include "structures/recstrucs.h"

#include "search/currentrec.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/recmap.h"

namespace qvx {

std::string szStrucMappingFile;

namespace {

long ShowRecord(long lText, bool log) {
    // Both lists are cleared in full first, or bits of the record shown before would remain and
    // NextSetBit could answer with one of them.
    ClearBits(kBitsStruc, 0, GetBitsCount(kBitsStruc) - 1, 0);
    ClearBits(kBitsShown, 0, GetBitsCount(kBitsShown) - 1, 0);
    SetBits(kBitsShown, lText, lText);
    if (bMappingFile) {
        if (log) DebugLog("not 1-1 mapping");
        maptexttostrucs(szStrucMappingFile, kBitsShown, kBitsStruc, lRecordCount, lStrucCount);
    } else {
        if (log) DebugLog("1-1 mapping");
        SetBits(kBitsStruc, lText, lText);
    }
    return NextSetBit(kBitsStruc, 0);
}

}  // namespace

long getrecordsstruc(long lText) {
    long s = ShowRecord(lText, true);
    DebugLogf("getrecordsstruc text=%ld,struc=%ld", lText, s);
    return s;
}

long recordtostruc(long lText) {
    long s = ShowRecord(lText, false);
    return bMappingFile ? s : lText;
}

long setrecordstrucs(long lText) {
    // With bVugView set, lText is ignored and neither list is changed.
    if (!bVugView) return getrecordsstruc(lText);
    return NextSetBit(kBitsStruc, 0);
}

}  // namespace qvx
