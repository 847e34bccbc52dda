// qvxq hitlist INIT FIRST COUNT: the hit list of the search rows of standard
// input (read as "search" reads them; no rows: all records). Prints "hits N"
// and the lines of hits FIRST to FIRST + COUNT - 1 (hits count from 1) as
// the hit-list dialog shows them, trailing blanks cut.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qvxq.h"
#include "search/hitlist.h"
#include "support/vubit.h"
#include "textdb/hittitle.h"
#include "textdb/lookup.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {

bool Number(const char* arg, long least, long* out) {
    char* end = nullptr;
    long v = std::strtol(arg, &end, 10);
    if (!end || end == arg || *end || v < least) return false;
    *out = v;
    return true;
}

}  // namespace

int HitList(char** args) {
    long first = 0, count = 0;
    if (!Number(args[0], 1, &first) || !Number(args[1], 0, &count)) {
        std::fprintf(stderr, "qvxq: FIRST is a hit number from 1, COUNT a count: %s %s\n", args[0], args[1]);
        return 1;
    }
    qvx::initsearchresult(qvx::kBitsSubset);
    if (int rc = RunSearchesQuietly()) return rc;
    const long n = qvx::lRecordCount;
    const int list = qvx::kBitsText;
    Out("hits %ld\n", n > 0 ? qvx::CountBits(list, 0, n - 1) : 0);
    if (!qvx::opentitlesource()) {
        std::fprintf(stderr, "qvxq: the titles cannot be read\n");
        return 1;
    }
    qvx::DataSetHitTitles titles;
    long r = qvx::nthhit(list, first, n);
    for (long i = 0; i < count && r >= 0 && r < n; ++i, r = qvx::NextSetBit(list, r + 1)) {
        qvx::HitLine line;
        line.record = r;
        line.hit = first + i;
        line.title = titles.title(r);
        std::string text = qvx::hitlinetext(line, qvx::CountBits(qvx::kBitsMarked, r, r) == 1);
        text.erase(text.find_last_not_of(' ') + 1);
        Out("%s\n", text.c_str());
    }
    qvx::closetitlesource();
    return 0;
}

}  // namespace qvxq
