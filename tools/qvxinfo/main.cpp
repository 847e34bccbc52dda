// qvxinfo [-m DIR] INITFILE: opens the data set with the engine and prints
// its indexes (each type as written and as its code), special fields, every
// mask with its number and title, and the record count. Messages the engine
// shows go to stderr as "message N: TEXT"; nothing is written.
#include <cstdio>
#include <cstring>
#include <string>

#include "support/expand.h"
#include "textdb/zbtree.h"
#include "tools/lib/toolhost.h"

namespace {

// Prints the rows of one mask in their display order, with the names of the indexes behind each
// row; called by ForEachMask while that mask is loaded.
void PrintMask(const qvxtools::MaskFile& f, const qvx::FieldTable& table) {
    using namespace qvx;
    const FieldTable* t = &table;
    const int kind = f.kind;
    std::printf("%s mask %d (%s)%s%s: %d rows\n", qvxtools::MaskKindName(kind), f.number, f.ini ? "INI" : "text",
                f.title.empty() ? "" : ", ", f.title.c_str(), t->nRows);
    for (int p = 0; p < t->nRows && p < kMaskRows; ++p) {
        int r = t->anOrder[p] - 1;
        if (r < 0 || r >= kMaskRows) continue;
        const MaskField& m = t->aRows[r];
        std::printf("  %3d  %-32s", p + 1, m.szLabel);
        // A search row can name several indexes, ended by -1 or by kRowIndexes; for other kinds
        // only the first is looked at.
        int used = kind == kMaskSearch ? kRowIndexes : 1;
        for (int k = 0; k < used && m.aIndex[k] != -1; ++k) {
            int ix = m.aIndex[k];
            // Index numbers in a mask are 1-based, so 1 means aIndex[0]; a number outside the data
            // set's indexes prints "-".
            std::printf(" %s", ix >= 1 && ix <= indexcount() ? DbSpec.aIndex[ix - 1].szName : "-");
        }
        if (kind == kMaskSearch && t->anRestriction[r]) std::printf("  restriction %d", t->anRestriction[r]);
        std::printf("\n");
    }
}

}  // namespace

// Exits with 2 for wrong usage, 1 when the data set does not open and 0 after printing.
int main(int argc, char** argv) {
    std::string models = qvxtools::OwnFolder(argv[0]);
    int a = 1;
    // The option counts only in first place with a value after it. With "-m DIR INITFILE" argc is
    // 4 and a becomes 3, which leaves the one argument required below.
    if (a + 1 < argc && std::strcmp(argv[a], "-m") == 0) {
        models = argv[a + 1];
        a += 2;
    }
    if (argc - a != 1) {
        std::fprintf(stderr, "usage: qvxinfo [-m DIR] INITFILE   (-m: model files in DIR, default qvxinfo's folder)\n");
        return 2;
    }
    const char* ini = argv[a];
    qvxtools::ToolHost h;
    // The host must be in place before the data set is opened, so that messages shown while
    // opening reach standard error.
    qvx::SetHost(&h);
    qvx::SetExpandModelDir(models);
    using namespace qvx;
    std::string problem = qvxtools::OpenDataSetOf(ini);
    if (!problem.empty()) {
        std::fprintf(stderr, "qvxinfo: %s\n", problem.c_str());
        return 1;
    }
    std::printf("specification: %s\n", currentspecfile().c_str());
    std::printf("edition: %d%s\n", cDataType, bFlatData ? ", flat record store" : "");
    std::printf("records: %ld\n", long(lRecordCount));
    std::printf("indexes: %d (key size %d, browse key size %d, longest record %ld)\n", indexcount(),
                DbSpec.nDefaultIndexKeySize, DbSpec.nDefaultBrowseKeySize, long(DbSpec.lMaxRecordLen));
    std::printf("  no  name                           type code param key browse alt\n");
    // Indexes are stored from 0 and printed from 1. The alternative index follows suit: a stored 2
    // prints as 3, and a negative value, meaning none, prints as 0.
    for (int i = 0; i < indexcount(); ++i) {
        const IndexSpec& x = DbSpec.aIndex[i];
        std::printf("  %2d  %-30s %-4s %4d %5d %3d %6d %3d\n", i + 1, x.szName, qvxtools::IndexTypeText(i).c_str(),
                    x.nIndexType[0],
                    x.nTypeParam[0], x.nIndexKeySize, x.nBrowseKeySize,
                    x.nAlternativeIndex >= 0 ? x.nAlternativeIndex + 1 : 0);
    }
    std::printf("special fields:");
    bool any = false;
    // A negative entry marks a special field that is not set; the others are 0-based and printed
    // plus one.
    for (int f = 0; f < kSpecialCount; ++f)
        if (DbSpec.anSpecial[f] >= 0) {
            std::printf(" %s=%d", specialfieldtag(SpecialField(f)), DbSpec.anSpecial[f] + 1);
            any = true;
        }
    std::printf("%s\n", any ? "" : " none");
    if (nTitleIndex > 0) std::printf("title field: %d\n", nTitleIndex);
    std::printf("display mask title: %s\n", szDisplayMaskTitle);
    qvxtools::ForEachMask(PrintMask);
    // The data set is closed while the host is still installed, and the host is then detached
    // because h ends with main.
    closetextdataset();
    SetHost(nullptr);
    return 0;
}
