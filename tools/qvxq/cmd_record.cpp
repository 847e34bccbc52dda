// qvxq record INIT N [--mask D]: record N composed for the record window,
//
//   chunk<TAB>TEXT           each chunk of record SGML, in order
//   entry<TAB>TEXT           the entry-name strip (combined edition)
//   link<TAB>CODE<TAB>TARGET each hypertext link, TARGET 1-based
//
// or, for a data set without SGML, the plain-text view's lines:
//
//   line<TAB>TEXT            each line fed ("label: text" of a field)
//   diagram<TAB>SLOT<TAB>S   a structure diagram line: query slot SLOT,
//                            structure record S (0-based)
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
    for (const ComposedRecord::Fed& f : rec.fed) {
        if (f.diagram) {
            Out("diagram\t%d\t%ld\n", f.slot, f.struc);
            continue;
        }
        for (size_t p = 0; p < f.text.size();) {
            size_t e = f.text.find("\r\n", p);
            if (e == std::string::npos) e = f.text.size();
            Out("line\t%s\n", EscapedText(f.text.substr(p, e - p)).c_str());
            p = e + 2;
        }
    }
    for (const std::string& c : rec.chunks) Out("chunk\t%s\n", EscapedText(c).c_str());
    if (rec.hasStrip) Out("entry\t%s\n", EscapedText(rec.strip).c_str());
    for (const qvx::HtLink& l : qvx::HtLinkTable) Out("link\t%s\t%ld\n", EscapedText(l.code).c_str(), long(l.target));
    return 0;
}

}  // namespace qvxq
