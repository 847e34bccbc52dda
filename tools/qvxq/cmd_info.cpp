// qvxq info INIT: the record count, the edition and the index list.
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
        Out("index %d %s type %d file %d key %d", i + 1, x.szName, int(x.nIndexType[nCurrentSlave]),
            int(x.nIndexFile), int(x.nIndexKeySize));
        if (x.nAlternativeIndex >= 0) Out(" alternative %d", int(x.nAlternativeIndex + 1));
        Out(" %s\n", x.bQuickIndex ? "postings" : "direct");
    }
    return 0;
}

}  // namespace qvxq
