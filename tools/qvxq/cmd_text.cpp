// qvxq text INIT N [--mask D]: the text of record N as Select All and Copy
// in the record window give it: the chunks joined, turned into plain text
// with the formatter's conversion (paragraphs as CR LF, controls removed,
// entities kept), the [SGML Symbols] of the INIT file expanded and the
// escapes ("&amp;", "&lt;" ...) made their characters. Printed
// as it is, with one LF after it. For a data set without SGML: the lines of
// the plain-text view without their highlight codes, a diagram line as
// "[structure S]" (S its structure record, 0-based).
#include <algorithm>
#include <cstring>
#include <string>

#include "config/ini.h"
#include "platform/qvxsgml.h"
#include "platform/sgmltext.h"
#include "qvxq.h"

namespace qvxq {

int Text(char** args) {
    ComposedRecord rec;
    if (int rc = ComposeRecord(args, &rec)) return rc;
    if (rec.plain) {
        std::string text;
        for (const ComposedRecord::Fed& f : rec.fed) {
            if (f.diagram) {
                text += "[structure " + std::to_string(f.struc) + "]\r\n";
                continue;
            }
            for (char c : f.text)
                if (c != 20 && c != 15 && c != 14) text += c;
        }
        Out("%s\n", text.c_str());
        return 0;
    }
    std::string text;
    for (const std::string& c : rec.chunks) text += c;
    qvx::QvxSgmlToText(&text[0], 1, 1, 0);
    text.resize(std::strlen(text.c_str()));
    qvx::loadsymbols(qvx::szIniFile);
    qvx::expandsymbols(text);
    qvx::freesymbols();
    text.resize(size_t(std::max(0L, qvx::QvxSgmlToText(&text[0], 0, 0, 1))));  // the escapes, as Copy
    Out("%s\n", text.c_str());
    return 0;
}

}  // namespace qvxq
