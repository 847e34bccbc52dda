// qvxq title INIT N: the hit-list title of record N (0-based), read at the
// width the hit list asks for (a title file holds 41 + 1 bytes per record;
// one whose size is no multiple of that is reported and not read).
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "qvxq.h"
#include "textdb/hittitle.h"
#include "textdb/specfile.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {
constexpr int kHitListWidth = 41;
}

int Title(char** args) {
    const char* arg = args[0];
    char* end = nullptr;
    long r = std::strtol(arg, &end, 10);
    if (!end || *end || r < 0 || r >= qvx::lRecordCount) {
        std::fprintf(stderr, "qvxq: no record %s (the data set has %ld)\n", arg, long(qvx::lRecordCount));
        return 1;
    }
    const char* file = qvx::InitSettings.szDisplayHitsFile;
    struct stat st;
    if (file[0] && ::stat(qvx::datapath(file).c_str(), &st) == 0 && st.st_size % (kHitListWidth + 1) != 0) {
        std::fprintf(stderr, "qvxq: the title file %s holds %lld bytes, no multiple of %d per record\n", file,
                     static_cast<long long>(st.st_size), kHitListWidth + 1);
        return 1;
    }
    if (!qvx::opentitlesource()) {
        std::fprintf(stderr, "qvxq: the titles cannot be read\n");
        return 1;
    }
    char buf[kHitListWidth + 2] = {};
    int got = qvx::readrecordtitle(buf, qvx::nTitleIndex, r, kHitListWidth, int(qvx::nCurrentSlave));
    qvx::closetitlesource();
    if (!got && !buf[0]) {
        std::fprintf(stderr, "qvxq: record %ld has no title\n", r);
        return 1;
    }
    Out("%s\n", buf);
    return 0;
}

}  // namespace qvxq
