// qvxq generics INIT N: the generics list of the main record of record N's
// block (0-based), one entry a line: NUMBER <TAB> TITLE <TAB> PATH, PATH
// the document the entry opens ("" when it is refused). Nothing when the
// record has no list; exit 1 when N is no record or its block cannot be read.
#include <cstdio>
#include <cstdlib>

#include "display/generics.h"
#include "config/ini.h"
#include "display/recblock.h"
#include "qvxq.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"
#include "textdb/zbtree.h"

namespace qvxq {

int Generics(char** args) {
    char* end = nullptr;
    const long r = std::strtol(args[0], &end, 10);
    if (!end || *end || r < 0 || r >= qvx::lRecordCount) {
        std::fprintf(stderr, "qvxq: no record %s (the data set has %ld)\n", args[0], long(qvx::lRecordCount));
        return 1;
    }
    const bool opened = qvx::bFlatData && qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile);
    const int read = qvx::readblock(r);
    if (opened) qvx::closeflatfiles(1);
    if (!read) {
        std::fprintf(stderr, "qvxq: the block of record %ld cannot be read\n", r);
        return 1;
    }
    if (!qvx::findgenerics(qvx::blockstart, &qvx::lGenericsOffset, &qvx::lGenericsSize)) return 0;
    for (const qvx::GenericEntry& e : qvx::loadgenericslist())
        Out("%s\t%s\t%s\n", e.number.c_str(), e.title.c_str(), qvx::genericdocument(e).c_str());
    return 0;
}

}  // namespace qvxq
