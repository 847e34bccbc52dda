// qvxq structure INIT N [--struc] [--metrics H,CW,DX,DY]: the structures of
// text record N (0-based) in the line form of tools/lib/strucprint.h, one
// after another; "none" when the record has no structure. --struc takes N
// as a structure record. --metrics sets the label measures that charge
// labels are placed with (default 16,8,4,8).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/ini.h"
#include "qvxq.h"
#include "structures/labelgeom.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "support/expand.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "tools/lib/strucprint.h"

namespace qvxq {

namespace {

bool ParseNumber(const char* s, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end && end != s && !*end;
}

}  // namespace

int Structure(char** args) {
    long n = 0;
    bool struc = false;
    int m[4] = {16, 8, 4, 8};
    if (!ParseNumber(args[0], &n) || n < 0) {
        std::fprintf(stderr, "qvxq: a record number is expected: %s\n", args[0]);
        return 1;
    }
    for (char** a = args + 1; *a; ++a) {
        if (std::strcmp(*a, "--struc") == 0) {
            struc = true;
        } else if (std::strcmp(*a, "--metrics") == 0 && a[1] &&
                   std::sscanf(a[1], "%d,%d,%d,%d", &m[0], &m[1], &m[2], &m[3]) == 4) {
            ++a;
        } else {
            std::fprintf(stderr, "qvxq: unknown option %s\n", *a);
            return 1;
        }
    }
    long count = struc ? long(qvx::lStrucCount) : long(qvx::lRecordCount);
    if (n >= count) {
        std::fprintf(stderr, "qvxq: no %s %ld (the data set has %ld)\n", struc ? "structure" : "record", n, count);
        return 1;
    }
    // Model files come from the data set's folder.
    std::string ini = qvx::szIniFile;
    size_t sep = ini.find_last_of("\\/");
    qvx::SetExpandModelDir(sep == std::string::npos ? std::string() : ini.substr(0, sep));
    qvx::FixedStrucMetrics metrics(m[0], m[1], m[2], m[3]);
    long first = struc ? n : qvx::getrecordsstruc(n);
    if (first < 0) {
        Out("none\n");
        return 0;
    }
    for (long s = first; s >= 0; s = struc ? -1 : qvx::NextSetBit(qvx::kBitsStruc, s + 1)) {
        ClearMessages();
        bool loaded = false;
        std::string text = qvxtools::LoadAndPrintStructure(s, metrics, &loaded);
        if (!loaded) return PrintError("the structure cannot be loaded");
        Out("%s", text.c_str());
    }
    return 0;
}

}  // namespace qvxq
