// qvxq info INIT: the record count, the edition, the index list (each type
// as written and as its code) and every mask with its number and title.
#include "qvxq.h"
#include "textdb/zbtree.h"

namespace qvxq {

int Info(char**) {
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
    return 0;
}

}  // namespace qvxq
