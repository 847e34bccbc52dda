// qvxq toc INIT [CODE ...]: the TOC type list and long names of an edition-2
// data set (textdb/toc.h).
//   Without codes: one line per type, then one per entry of each offered type:
//     type L OFFERED LABEL    L the type letter, OFFERED 1 or 0, LABEL the
//                             caption of [TOCN Types] (may be empty)
//     entry L C NAME          C the entry's code character, NAME its name
//   With codes: one line per code, its display line as the browse list
//   shows it ("prefix code text"), or "none" when TOCN.LON does not have it.
// A file that cannot be read prints "message N: TEXT" on standard error and
// exits with 2.
#include <string>

#include "qvxq.h"
#include "textdb/masks.h"
#include "textdb/toc.h"

namespace qvxq {

int Toc(char** args) {
    if (!qvx::readtoctypelist(nullptr)) return 2;
    if (!args[0]) {
        for (int t = 0; t < qvx::kTocTypes; ++t)
            Out("type %c %d %s\n", qvx::kTocTypeLetters[t], qvx::toctypeoffered(t) ? 1 : 0, qvx::aszTocnTypeLabels[t]);
        for (int t = 0; t < qvx::kTocTypes; ++t) {
            if (!qvx::toctypeoffered(t)) continue;
            const std::vector<std::string> names = qvx::toctypeentries(t);
            for (size_t i = 0; i < names.size(); ++i)
                Out("entry %c %c %s\n", qvx::kTocTypeLetters[t], char(qvx::tocntypecode(t, int(i))), names[i].c_str());
        }
        return 0;
    }
    if (!qvx::loadtocnlongnames(nullptr)) return 2;
    int rc = 0;
    for (char** code = args; *code; ++code) {
        char out[qvx::kTocLongNameMax + 1] = {};
        if (!qvx::gettocnlongname(nullptr, *code, out, 0)) {
            rc = 2;
            break;
        }
        Out("%s\n", out[0] ? out : "none");
    }
    qvx::freetocnlongnames();
    return rc;
}

}  // namespace qvxq
