/*
 * Turns an index number into what a search on that index needs: key settings, lookup settings,
 * postings layout and file names. The values are copied from the globals of the open data set at
 * the moment of the call, so a result goes stale when the database, its slave or the settings
 * change. postingslayoutof builds on keyindexof and adds the truncation flags in force.
 * quickunravel comes after the term lookup and joins the pieces: it gets the postings file if
 * there is one to read and passes it with the layout to quickunravelinput.
 */
#include "textdb/quicklists.h"

#include <cstdlib>

#include "support/debuglog.h"
#include "textdb/formula.h"
#include "textdb/titlexp.h"
#include "textdb/dbopen.h"
#include "textdb/indexfiles.h"
#include "textdb/lookup.h"
#include "textdb/specfile.h"

namespace qvx {

KeyIndex keyindexof(int iIndex) {
    KeyIndex k;
    // An index outside the table gets a default KeyIndex, and postingslayoutof then carries on
    // with those defaults instead of failing.
    if (iIndex < 0 || iIndex >= kIndexSlots) return k;
    const IndexSpec& ix = DbSpec.aIndex[iIndex];
    // Type and type parameter are kept per slave database, the other settings once per index. A
    // slave number outside the arrays falls back to slot 0.
    int slot = static_cast<int>(nCurrentSlave);
    if (slot < 0 || slot >= kMaxDatabases) slot = 0;
    k.keySize = ix.nIndexKeySize > 0 ? ix.nIndexKeySize : DbSpec.nDefaultIndexKeySize;
    k.keySize1 = ix.nIndexKeySize1;
    int type = ix.nIndexType[slot];
    // Type codes 5 (decimals) and 9 (offset integers) as type bits.
    k.type = type == 5 ? 4 | 1 : type == 9 ? 8 | 1 : type == 17 ? 16 | 1 : type;
    k.param = ix.nTypeParam[slot];
    k.signedOffset = std::labs(static_cast<long>(ix.lSignedOffset));
    k.reverse = ix.bReverse != 0;
    k.keepCase = ix.bKeepCase != 0;
    k.hillOrder = ix.nReorderBrowseTerms == 3;
    k.rangeWarning = ix.bRangeWarning != 0;
    return k;
}

namespace {

std::string hill(const std::string& formula) {
    char out[kFormulaBlock];
    hillorder(formula.c_str(), out, sizeof out);
    return out;
}

// The expanded-title files are open only for the search of one title.
bool titleabbrev(const std::string& title, std::string* abbrev) {
    opentitlefiles();
    std::string t = title;
    int ok = findtitleabbrev(t, 1);
    closetitlefiles();
    // The caller's string is written only on success; after a failed search it keeps its old
    // value.
    if (ok) *abbrev = t;
    return ok != 0;
}

}  // namespace

std::string hillorderkey(const std::string& formula) { return hill(formula); }

LookupSettings lookupsettingsof(int iIndex, void* owner) {
    LookupSettings s;
    s.edition = cDataType;
    bool ed2 = cDataType == 2;
    s.refIndex = ed2 && DbSpec.anSpecial[kSpSURN] == iIndex;
    s.casIndex = ed2 && DbSpec.anSpecial[kSpCASM] == iIndex;
    s.subsetIndex = ed2 && DbSpec.anSpecial[kSpSUBS] == iIndex;
    s.refExtraByte = InitSettings.refsearchextra != 0;
    s.rightDigits = InitSettings.bRightDigits != 0;
    s.keyExtra = InitSettings.nKeyExtra;
    s.combineTextAndHistory = InitSettings.bCombineHistoryScreen != 0;
    s.recordCount = lRecordCount;
    s.owner = owner;
    s.hillorder = hill;
    s.findtitleabbrev = titleabbrev;
    return s;
}

PostingsLayout postingslayoutof(int iIndex, int compressed) {
    PostingsLayout l;
    KeyIndex k = keyindexof(iIndex);
    l.tails = k.SplitKey();
    // Filler applies only to keys that are not split, and not in edition 1.
    l.filler = !l.tails && cDataType != 1;
    l.compressed = compressed;
    l.reverse = k.reverse;
    l.indexKeySize = k.keySize;
    l.bothTrunc = bBothTrunc != 0;
    l.leftTrunc = bLeftTrunc != 0;
    return l;
}

namespace {

// changeextension(base, numberedext(".L%02d", n)): asked for each term a
// row looks up, so made without formatting for the numbers files have.
std::string indexfilename(const std::string& base, char letter, int n) {
    if (n < 0 || n > 99) {
        const char fmt[] = {'.', letter, '%', '0', '2', 'd', 0};
        return changeextension(base, numberedext(fmt, n).c_str());
    }
    // For n = 7 and letter 'b' this builds ".b07"; the two-digit form holds only for 0 to 99,
    // hence the branch above.
    const char ext[] = {'.', letter, char('0' + n / 10), char('0' + n % 10), 0};
    return changeextension(base, ext);
}

}  // namespace

std::string postingsnameof(int iIndex, int compressed) {
    // A bad index gives file number 0 here, while keytreenameof falls back to the spec of index 0,
    // whose file number may differ.
    int file = iIndex >= 0 && iIndex < kIndexSlots ? DbSpec.aIndex[iIndex].nIndexFile : 0;
    return indexfilename(CurrentDb().szQuickFile, compressed ? 'e' : 'b', file);
}

std::string keytreenameof(int iIndex, int compressed) {
    if (iIndex < 0 || iIndex >= kIndexSlots) iIndex = 0;
    const IndexSpec& ix = DbSpec.aIndex[iIndex];
    const DbFileSet& f = CurrentDb();
    if (!ix.bQuickIndex) return indexfilename(f.szText, 'n', ix.nIndexFile);
    return indexfilename(f.szQuickFile, compressed ? 'd' : 'a', ix.nIndexFile);
}

std::string postingspathof(int iIndex, int compressed) { return datapath(postingsnameof(iIndex, compressed)); }

std::string keytreepathof(int iIndex, int compressed) { return datapath(keytreenameof(iIndex, compressed)); }

int quickunravel(int nZero, int iIndex, int nRestriction) {
    (void)nZero;
    int compressed = InitSettings.cSearchCompressed;
    PostingsInput* in = nullptr;
    // Without quick items the input stays null and quickunravelinput is still called. The same
    // compressed flag picks both file name and layout, so the two must not be read separately.
    if (quickitemsgiven()) {
        DebugLog("open b file for unravel");
        in = postingsfile(postingsnameof(iIndex, compressed));  // kept open for the data set's life
    }
    return quickunravelinput(in, postingslayoutof(iIndex, compressed), nRestriction);
}

}  // namespace qvx
