// qvxq text INIT N [--mask D]: the text of record N as Select All and Copy
// in the record window give it: the chunks joined, turned into plain text
// with the formatter's conversion (paragraphs as CR LF, controls removed,
// entities kept), the [SGML Symbols] of the INIT file expanded and the
// escapes ("&amp;", "&lt;" ...) and the formatter's text entities and glyphs
// of the text face made the characters the screen shows, from its
// first line with text. Printed as it is, with one LF after it. For a data set without SGML: the lines of
// the plain-text view without their highlight codes, a diagram line as
// "[structure S]" (S its structure record, 0-based).
#include <cstdio>
#include <cstring>
#include <string>

#include "config/ini.h"
#include "platform/qvxsgml.h"
#include "platform/sgmltext.h"
#include "qvxq.h"
#include "tools/lib/sgmlini.h"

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
    // The entities as Copy gives them, from the formatter's tables.
    qvxtools::FormatterTables tables;
    if (!tables.Load(qvx::szIniFile)) {
        std::fprintf(stderr, "qvxq: the formatter's tables of %s cannot be read\n", qvx::szIniFile);
        return 1;
    }
    qvx::QvxSgmlEntitiesToText(text, &tables.entities);
    qvx::droplinebreaksatstart(text);
    Out("%s\n", text.c_str());
    return 0;
}

}  // namespace qvxq
