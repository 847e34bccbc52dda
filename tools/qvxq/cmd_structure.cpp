// qvxq structure INIT N [--struc] [--metrics H,CW,DX,DY]: the structures of
// text record N (0-based) in the line form of tools/lib/strucprint.h, one
// after another; "none" when the record has no structure. --struc takes N
// as a structure record. --metrics sets the label measures that charge
// labels are placed with (default 16,8,4,8).
#include <cstdio>
#include <cstring>
#include <string>

#include "qvxq.h"
#include "structures/labelgeom.h"
#include "tools/lib/strucprint.h"

namespace qvxq {

int Structure(char** args) {
    bool struc = false;
    int m[4] = {16, 8, 4, 8};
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
    std::vector<long> strucs;
    if (!StructuresOfRecord(args[0], struc, &strucs)) return 1;
    qvx::FixedStrucMetrics metrics(m[0], m[1], m[2], m[3]);
    if (strucs.empty()) {
        Out("none\n");
        return 0;
    }
    for (long s : strucs) {
        ClearMessages();
        bool loaded = false;
        std::string text = qvxtools::LoadAndPrintStructure(s, metrics, &loaded);
        if (!loaded) return PrintError("the structure cannot be loaded");
        Out("%s", text.c_str());
    }
    return 0;
}

}  // namespace qvxq
