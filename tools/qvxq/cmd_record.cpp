// qvxq record INIT N [--mask D]: record N composed for the record window,
//
//   chunk<TAB>TEXT           each chunk of record SGML, in order
//   entry<TAB>TEXT           the entry-name strip (combined edition)
//   link<TAB>CODE<TAB>TARGET each hypertext link, TARGET 1-based
//
// TEXT escapes "\\", tab, CR and LF as \\ \t \r \n and every other byte
// outside 0x20-0x7E as \xHH.
#include <string>

#include "display/specialfmt.h"
#include "qvxq.h"

namespace qvxq {


int Record(char** args) {
    ComposedRecord rec;
    if (int rc = ComposeRecord(args, &rec)) return rc;
    for (const std::string& c : rec.chunks) Out("chunk\t%s\n", EscapedText(c).c_str());
    if (rec.hasStrip) Out("entry\t%s\n", EscapedText(rec.strip).c_str());
    for (const qvx::HtLink& l : qvx::HtLinkTable) Out("link\t%s\t%ld\n", EscapedText(l.code).c_str(), long(l.target));
    return 0;
}

}  // namespace qvxq
