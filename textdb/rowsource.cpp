// The engine's term source for search rows: term lookup and the postings
// reader over the open data set's index files, and runsearchline.
//
// Files of index i (file number nn = the index's nIndexFile):
//   key B-tree  QuickFile + ".a nn" (".d nn" searched compressed)   postings files
//               Text + ".n nn"                                       direct mode
//   postings    QuickFile + ".b nn" (".e nn" searched compressed)
#include <map>
#include <memory>
#include <string>

#include "isam/lio.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/indexfiles.h"
#include "textdb/lookup.h"
#include "textdb/postings.h"
#include "textdb/quicklists.h"
#include "textdb/rowsearch.h"
#include "textdb/zbtree.h"

namespace qvx {

namespace {

int Slot() { return int(nCurrentSlave); }

constexpr int kMsgUnreadable = 182;  // "Cannot read the file." and the file

std::string KeyTreeName(int i) { return keytreenameof(i, InitSettings.cSearchCompressed); }

std::string PostingsName(int i) { return postingsnameof(i, InitSettings.cSearchCompressed); }

// The files of an index a row uses; both are kept open by
// textdb/indexfiles.h for the data set's life.
struct OpenIndex {
    LioFile* tree = nullptr;
    PostingsInput* leftover = nullptr;  // split keys only
};

class EngineTermSource : public RowTermSource {
public:
    int quickindex(int i) override { return Valid(i) && DbSpec.aIndex[i].bQuickIndex ? 1 : 0; }
    int alternativeindex(int i) override {
        if (!Valid(i)) return -1;
        int a = DbSpec.aIndex[i].nAlternativeIndex;
        return Valid(a) && a != i ? a : -1;
    }
    int openindex(int i) override {
        if (!Valid(i)) return 0;
        closeindex(i);
        std::string name = KeyTreeName(i);
        DebugLog("search");
        DebugLog(name.c_str());
        OpenIndex o;
        o.tree = indextree(name);
        if (!o.tree) return 0;
        if (DbSpec.aIndex[i].nIndexKeySize1 && DbSpec.aIndex[i].bQuickIndex) {
            DebugLog("open b file for keysize1");
            o.leftover = postingsfile(PostingsName(i));
            if (!o.leftover) return -1;
        }
        open_[i] = o;
        return 1;
    }
    // The files stay open for the next search (closezbtree closes them).
    void closeindex(int i) override { open_.erase(i); }
    void freshterm() override {
        freequicklists();
        growquicklists(0);
        setquickoperator(0);
    }
    void beginrange() override { startrangehit = 0; }
    int lookupterm(char* szTerm, int iIndex, int bOp, long* plHits, int bQuick) override {
        auto it = open_.find(iIndex);
        if (it == open_.end()) return -1;
        gLookupSettings = lookupsettingsof(iIndex, owner_);
        std::string term = szTerm;
        int32_t r = qvx::lookupterm(term, keyindexof(iIndex), bOp, plHits, it->second.tree, bQuick,
                                    it->second.leftover);
        if (r == -1 && bLookupRefused) {
            bSearchErrorShown = 1;
            bSearchValid = 0;
        }
        if (r == -1 && bLookupFailed) {
            // A damaged index: the file and the index named, the row failed.
            std::string where = " " + datapath(KeyTreeName(iIndex)) + " (" + DbSpec.aIndex[iIndex].szName + ")";
            ErrorBoxText(owner_, kMsgUnreadable, where.c_str());
            bSearchErrorShown = 1;
            bSearchValid = 0;
        }
        // Term lookup's own list (the direct-mode records) becomes list 5;
        // in quick mode it holds none and the postings reader fills list 7.
        if (!bQuick) copytobitlist(LookupBits, kBitsLookup);
        return r;
    }
    int lefttruncated() override { return bLeftTrunc; }
    int righttruncated() override { return bRightTrunc; }
    int quickunravel(int iIndex, int nRestriction) override {
        return qvx::quickunravel(0, iIndex, nRestriction);
    }
    int termcount() override { return ncurrentsearchterm; }
    void settermcount(int n) override {
        if (n >= 0 && n < ncurrentsearchterm) {
            TermInfo.resize(size_t(n));
            ncurrentsearchterm = n;
        }
    }
    void clearterms() override { clearterminfo(); }
    void freequick() override { freequicklists(); }

    void* owner_ = nullptr;  // owner of the lookup's boxes

private:
    static bool Valid(int i) { return i >= 0 && i < indexcount() && i < kMaxIndexes; }
    std::map<int, OpenIndex> open_;
};

}  // namespace

RowTermSource& enginetermsource() {
    static EngineTermSource source;
    return source;
}

int makerowplan(int nRow, RowPlan* plan) {
    *plan = RowPlan();
    const FieldTable& t = SearchFields[Slot()];
    if (nRow < 1 || nRow > t.nRows || nRow > kMaskRows) return 0;
    const MaskField& row = t.aRows[nRow - 1];
    const int special = getrowspecial(nRow - 1, 0);
    for (int k = 0; k < kRowIndexes && row.aIndex[k] > 0; ++k) {
        int i = special == 2 ? nStageIndex : row.aIndex[k] - 1;
        if (i < 0 || i >= indexcount()) break;
        plan->aIndex[plan->nIndexes++] = i;
    }
    if (plan->nIndexes < kMaxRowIndexes) plan->aIndex[plan->nIndexes] = -1;
    plan->nEdition = cDataType;
    plan->nRestriction = getrowrestriction(nRow - 1);
    plan->nRefIndex = cDataType == 2 ? DbSpec.anSpecial[kSpSURN] : -1;
    plan->bFullText = plan->nIndexes > 0 &&
                      (DbSpec.aIndex[plan->aIndex[0]].nIndexType[Slot()] & kTypeFullText) != 0;
    plan->bAltLeftTrunc = InitSettings.altlefttrunc;
    plan->bAltRightTrunc = InitSettings.righttrunc;
    plan->lRecordCount = lRecordCount;
    return plan->nIndexes > 0;
}

long runsearchline(void* owner, std::string& text, int nRow, int nConnector, long* plTotal,
                   int bByIndex, int bFirstOnly) {
    bSearchValid = 1;
    RowPlan plan;
    if (!makerowplan(nRow, &plan)) return -1;
    plan.hProgressWnd = owner;
    if (!fieldavailable(1, plan.aIndex[0])) return -1;
    EngineTermSource& source = static_cast<EngineTermSource&>(enginetermsource());
    source.owner_ = owner;
    return runsearchrow(owner, text, plan, nConnector, plTotal, source);
}

}  // namespace qvx
