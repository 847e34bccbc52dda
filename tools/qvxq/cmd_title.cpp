// qvxq title INIT N: the hit-list title of record N (0-based).
#include <cstdio>
#include <cstdlib>

#include "qvxq.h"
#include "textdb/hittitle.h"
#include "textdb/zbtree.h"

namespace qvxq {

int Title(char** args) {
    const char* arg = args[0];
    char* end = nullptr;
    long r = std::strtol(arg, &end, 10);
    if (!end || *end || r < 0 || r >= qvx::lRecordCount) {
        std::fprintf(stderr, "qvxq: no record %s (the data set has %ld)\n", arg, long(qvx::lRecordCount));
        return 1;
    }
    if (!qvx::opentitlesource()) {
        std::fprintf(stderr, "qvxq: the titles cannot be read\n");
        return 1;
    }
    char buf[256] = {};
    int got = qvx::readrecordtitle(buf, qvx::nTitleIndex, r, 200, int(qvx::nCurrentSlave));
    qvx::closetitlesource();
    if (!got && !buf[0]) {
        std::fprintf(stderr, "qvxq: record %ld has no title\n", r);
        return 1;
    }
    Out("%s\n", buf);
    return 0;
}

}  // namespace qvxq
