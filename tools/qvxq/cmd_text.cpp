// qvxq text INIT N [--mask D]: the text of record N as Select All and Copy
// in the record window give it: the chunks joined, turned into plain text
// with the formatter's conversion (paragraphs as CR LF, controls removed,
// entities kept) and the [SGML Symbols] of the INIT file expanded. Printed
// as it is, with one LF after it.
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
    std::string text;
    for (const std::string& c : rec.chunks) text += c;
    qvx::QvxSgmlToText(&text[0], 1, 1, 0);
    text.resize(std::strlen(text.c_str()));
    qvx::loadsymbols(qvx::szIniFile);
    qvx::expandsymbols(text);
    qvx::freesymbols();
    Out("%s\n", text.c_str());
    return 0;
}

}  // namespace qvxq
