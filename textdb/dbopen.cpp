/*
 * Opens and closes a data set for the engine by running the readers in a fixed order and keeping
 * their results in process-wide variables. opentextdataset first closes whatever was open, then
 * loads the settings, the specification, the title and master indexes and the record count, which
 * sizes the bit lists. bDataSetOpen becomes 1 only once all of that has worked, and each failing
 * step runs closetextdataset before returning 0.
 */
#include "textdb/dbopen.h"

#include <cstdio>

#include "support/debuglog.h"
#include "support/host.h"
#include "support/profile.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/masks.h"
#include "textdb/querypane.h"
#include "textdb/searchform.h"
#include "textdb/specfile.h"

namespace qvx {

int32_t lRecordCount = 0;
int32_t lStrucCount = 0;
uint32_t bMappingFile = 0;
int32_t nTitleIndex = 1;
int32_t nMasterIndex = -1;
uint32_t bDataSetOpen = 0;

int readtitleindex() {
    long t = DataProfileInt("INDEX", "title", 0, currentspecfile());
    // A number above the index count falls back to 1, so 15 with 12 indexes gives 1. A 0 stays 0
    // unless a mapping file is in use.
    if (t > indexcount()) t = 1;
    if (t == 0 && bMappingFile) t = 1;
    nTitleIndex = int32_t(t);
    return 1;
}

int readmasterindex() {
    nMasterIndex = -1;
    if (!bMappingFile) return 1;
    long m = DataProfileInt("INDEX", "master", 0, currentspecfile());
    if (m > 0 && m <= indexcount()) nMasterIndex = int32_t(m);
    return 1;
}

namespace {
const int kRecordLists[] = {kBitsSubset, kBitsStrucText, kBitsText, kBitsShown, kBitsMarked, kBitsPrevious};
}  // namespace

void freedatasetbitlists() {
    for (int l : kRecordLists) ClearBits(l, 0, 0, 1);
    ClearBits(kBitsStruc, 0, 0, 1);
}

long (*pfnCountStructures)() = nullptr;

int allocdatasetbitlists() {
    freedatasetbitlists();
    lStrucCount = pfnCountStructures ? int32_t(pfnCountStructures()) : 0;
    long n = lRecordCount;
    for (int l : kRecordLists) {
        if (!AllocBits(l, n)) {
            freedatasetbitlists();
            return 0;
        }
    }
    if (lStrucCount > 0) {
        if (!AllocBits(kBitsStruc, lStrucCount)) {
            freedatasetbitlists();
            return 0;
        }
        SetBits(kBitsStruc, 0, lStrucCount - 1);
    }
    // SetBits takes the last bit rather than a count, so without records the range would be 0 to
    // -1.
    if (n > 0) {
        for (int l : {kBitsSubset, kBitsStrucText, kBitsText, kBitsShown, kBitsPrevious}) SetBits(l, 0, n - 1);
    }
    return 1;
}

void closetextdataset() {
    ClearQueryResults();
    closezbtree();
    closetestindex();
    freedatasetbitlists();
    bDataSetOpen = 0;
    lRecordCount = 0;
    DbSpec.nIndexes[nCurrentSlave] = 0;
    for (int s = 0; s < kMaxDatabases; ++s)
        for (int k = kMaskSearch; k <= kMaskIndex; ++k) masktable(k, s)->nRows = 0;
}

int opentextdataset() {
    // One reading of the specification and mask files: each file's state is
    // checked once.
    ProfileSnapshot snapshot;
    DebugLog("open database");
    nSearchMask = nDisplayMask = nPrintMask = nIndexMask = 1;
    closetextdataset();
    nCurrentSlave = 0;
    readdatasection();
    readsgmlsettings();
    if (!initzbtree(1) || !readspecfile(1)) {
        closetextdataset();
        return 0;
    }
    buildmaskindexnames();
    // Must be set before the next two calls, since both readers test it.
    bMappingFile = InitSettings.szMappingFile[0] != 0 &&
                   host().FileExists(datapath(InitSettings.szMappingFile));
    readtitleindex();
    readmasterindex();
    int reason = kCountOk;
    int count = readrecordcountfile(DbFiles[0].szText, &reason);
    std::string ndx = changeextension(DbFiles[0].szText, ".ndx");
    if (reason == kCountTooLarge) {
        ErrorBoxText(nullptr, 195, (" " + ndx).c_str());
        closetextdataset();
        return 0;
    }
    // Other failures are reported but do not stop the opening, which goes on with the count the
    // reader returned.
    if (reason != kCountOk) ErrorBoxText(nullptr, 197, (" " + ndx).c_str());
    // allocdatasetbitlists sizes the record lists by this value, so it has to be stored first.
    lRecordCount = count;
    if (!allocdatasetbitlists()) {
        closetextdataset();
        return 0;
    }
    setbrowseflags(1);
    bDataSetOpen = 1;
    return 1;
}

}  // namespace qvx
