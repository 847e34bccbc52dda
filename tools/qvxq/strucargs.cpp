// What `qvxq structure` and `qvxq paint` share: the record number, the
// data set's model files and the structures of a record.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/ini.h"
#include "qvxq.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "support/expand.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvxq {

bool ParseNumber(const char* s, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end && end != s && !*end;
}

bool StructuresOfRecord(const char* arg, bool struc, std::vector<long>* out) {
    long n = 0;
    out->clear();
    if (!ParseNumber(arg, &n) || n < 0) {
        std::fprintf(stderr, "qvxq: a record number is expected: %s\n", arg);
        return false;
    }
    long count = struc ? long(qvx::lStrucCount) : long(qvx::lRecordCount);
    if (n >= count) {
        std::fprintf(stderr, "qvxq: no %s %ld (the data set has %ld)\n", struc ? "structure" : "record", n, count);
        return false;
    }
    // Model files come from the data set's folder.
    std::string ini = qvx::szIniFile;
    size_t sep = ini.find_last_of("\\/");
    qvx::SetExpandModelDir(sep == std::string::npos ? std::string() : ini.substr(0, sep));
    long first = struc ? n : qvx::getrecordsstruc(n);
    for (long s = first; s >= 0; s = struc ? -1 : qvx::NextSetBit(qvx::kBitsStruc, s + 1)) out->push_back(s);
    return true;
}

}  // namespace qvxq
