// qvxq info INIT: the record count, the edition and the index list.
// qvxq info INIT N: database N opened as the program opens it from the
// front screen, with its files and its [DATA] values.
#include <cstdio>
#include <cstdlib>

#include "config/ini.h"
#include "qvxq.h"
#include "shell/opendb.h"
#include "support/host.h"
#include "textdb/zbtree.h"

namespace qvxq {

int Info(char**) {
    using namespace qvx;
    Out("records %ld\n", long(lRecordCount));
    Out("edition %d\n", int(cDataType));
    Out("indexes %d\n", indexcount());
    for (int i = 0; i < indexcount(); ++i) {
        const IndexSpec& x = DbSpec.aIndex[i];
        Out("index %d %s type %d file %d key %d", i + 1, x.szName, int(x.nIndexType[nCurrentSlave]),
            int(x.nIndexFile), int(x.nIndexKeySize));
        if (x.nAlternativeIndex >= 0) Out(" alternative %d", int(x.nAlternativeIndex + 1));
        Out(" %s\n", x.bQuickIndex ? "postings" : "direct");
    }
    return 0;
}

int InfoDatabase(char** args) {
    using namespace qvx;
    char* end = nullptr;
    long n = std::strtol(args[0], &end, 10);
    if (!*args[0] || *end || n < 1 || n > kMaxDatabases) {
        std::fprintf(stderr, "qvxq: no database %s (1 to %d)\n", args[0], kMaxDatabases);
        return 1;
    }
    ClearMessages();
    if (!opendatabase(int(n))) {
        std::fprintf(stderr, "qvxq: database %ld cannot be opened", n);
        if (!Host().messages.empty()) std::fprintf(stderr, ": %s", Host().messages.front().text.c_str());
        std::fprintf(stderr, "\n");
        return 1;
    }
    const DbFileSet& db = CurrentDb();
    Out("database %ld\n", n);
    Out("specfile %s\n", db.szSpecFile);
    Out("text %s\n", db.szText);
    int rc = Info(args);
    Out("type %s\n", host().ProfileString("DATA", "Type", "", datapath(db.szSpecFile)).c_str());
    Out("flatdata %u\nlongdata %u\nsgml %u\nsgmlstrip %u\nsss %ld\n", unsigned(bFlatData),
        unsigned(bLongData), unsigned(bSgmlDisplay), unsigned(bSgmlStrip), long(nDataSSS));
    return rc;
}

}  // namespace qvxq
