// qvxq info INIT: the record count, the edition, the index list (each type
// as written and as its code) and every mask with its number and title.
// qvxq info INIT N: database N opened first as the program opens it from the
// front screen, with its files and its [DATA] values.
#include <cstdio>
#include <cstdlib>

#include "config/ini.h"
#include "qvxq.h"
#include "shell/opendb.h"
#include "support/host.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {

void ListDataSet() {
    using namespace qvx;
    Out("records %ld\n", long(lRecordCount));
    Out("edition %d\n", int(cDataType));
    Out("indexes %d\n", indexcount());
    for (int i = 0; i < indexcount(); ++i) {
        const IndexSpec& x = DbSpec.aIndex[i];
        Out("index %d %s type %s %d file %d key %d", i + 1, x.szName, qvxtools::IndexTypeText(i).c_str(),
            int(x.nIndexType[nCurrentSlave]), int(x.nIndexFile), int(x.nIndexKeySize));
        if (x.nAlternativeIndex >= 0) Out(" alternative %d", int(x.nAlternativeIndex + 1));
        Out(" %s\n", x.bQuickIndex ? "postings" : "direct");
    }
    qvxtools::ForEachMask([](const qvxtools::MaskFile& m, const FieldTable& t) {
        Out("mask %s %d %s rows %d%s%s\n", qvxtools::MaskKindName(m.kind), m.number, m.ini ? "ini" : "text",
            int(t.nRows), m.title.empty() ? "" : " ", m.title.c_str());
    });
}

}  // namespace

int Info(char** args) {
    using namespace qvx;
    if (!args[0]) {
        ListDataSet();
        return 0;
    }
    char* end = nullptr;
    long n = std::strtol(args[0], &end, 10);
    if (!*args[0] || *end || n < 1 || n > kMaxDatabases) {
        std::fprintf(stderr, "qvxq: no database %s (1 to %d)\n", args[0], kMaxDatabases);
        return 1;
    }
    if (!opendatabase(int(n))) {
        std::fprintf(stderr, "qvxq: database %ld cannot be opened\n", n);
        return 1;
    }
    const DbFileSet& db = CurrentDb();
    Out("database %ld\n", n);
    Out("specfile %s\n", db.szSpecFile);
    Out("text %s\n", db.szText);
    ListDataSet();
    Out("type %s\n", host().ProfileString("DATA", "Type", "", datapath(db.szSpecFile)).c_str());
    Out("flatdata %u\nlongdata %u\nsgml %u\nsgmlstrip %u\nsss %ld\n", unsigned(bFlatData),
        unsigned(bLongData), unsigned(bSgmlDisplay), unsigned(bSgmlStrip), long(nDataSSS));
    return 0;
}

}  // namespace qvxq
