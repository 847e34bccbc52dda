#include "tools/lib/sgmlini.h"

#include <cstdio>

#include "support/greek.h"

namespace qvxtools {

namespace {

// Font entities of the data: the byte each stands for in plain text; bytes
// of the special-symbol table are glyphs of the symbol face.
struct FontEntity {
    const char* name;
    int byte;
};
const FontEntity kFontEntities[] = {
    {"f1c44", 0x2C},  {"f1c68", 0xC4},  {"f1c97", 0xE1},  {"f1c98", 0xE2},  {"f1c100", 0xE4},
    {"f1c103", 0xE7}, {"f1c112", 0xF0}, {"f1c119", 0xF7}, {"f8c131", 0x45}, {"f8c133", 0x96},
    {"f8c135", 0x62}, {"f8c138", 0x62}, {"f8c142", 0x65}, {"f8c143", 0x65}, {"f8c146", 0x69},
    {"f8c151", 0x6F}, {"f8c154", 0x6F}, {"f8c156", 0x75}, {"f8c159", 0x75}, {"f8c174", 0x9F},
    {"f8c176", 0xBF},
};

const char kStyles[][8] = {"b", "i", "bi", "u", "d", "sm", "red", "high", "curr"};

}  // namespace

std::string FormatterIniSections() {
    std::string s =
        "[SGML Controls]\r\n"
        "p=para\r\nb=bold\r\ni=italic\r\nbi=bolditalic\r\nu=raise\r\nd=lower\r\n"
        "sm=smallcaps\r\nred=red\r\nhigh=high\r\ncurr=curr\r\n"
        "data=data\r\nfield=field\r\npfield=field\r\ntab=tab\r\n"
        "settab=settab\r\nbacktab=backtab\r\nbkn=bkn\r\nbkt=none\r\n"
        "line=line\r\nleft=left\r\nright=right\r\ncentre=centre\r\n"
        "HEADER=header\r\nFOOTER=footer\r\nindent=indent,4\r\n"
        "bibl=none\r\ntitle=none\r\na=none\r\n"
        "ht=user,64\r\n/ht=user,65\r\nimage=user,6\r\npimage=user,9\r\n"
        "metafile=user,19\r\nchev=user,47\r\nscl=user,103\r\nac=user,32000\r\n"
        "\r\n"
        "[SGML Entities]\r\n"
        "amp=T,&\r\nscolon=T,;\r\nlt=T,<\r\ngt=T,>\r\n"
        "alpha=2,225\r\ndeg=1,176\r\ndag=1,134\r\nhaz=2,254\r\nchev=1,187\r\ncopy=1,169\r\n";
    for (const FontEntity& e : kFontEntities) {
        char line[64];
        unsigned char b = static_cast<unsigned char>(e.byte);
        std::snprintf(line, sizeof line, "%s=%d,%d\r\n", e.name, qvx::IsSpecialSymbolByte(b) ? 2 : 1,
                      e.byte);
        s += line;
    }
    s +=
        "\r\n"
        "[SGML Fonts]\r\n"
        "Entries=2\r\n"
        "1=Times New Roman,11,8,0\r\n"
        "2=qvxspec,11,8,2\r\n"
        "\r\n"
        "[SGML Pages]\r\n"
        "Entries=1\r\n"
        "1=<print page>,0,2,2,2,2,2,2,2,2,2,2,2,2,0.5,0.5,0,0\r\n"
        "\r\n"
        "[SGML Format]\r\n"
        "Flags=0\r\n"
        "\r\n";
    return s;
}

std::string PairedControlsIniSection() {
    std::string s = "[SGML Paired Controls]\r\n";
    s += "Entries=" + std::to_string(sizeof kStyles / sizeof kStyles[0]) + "\r\n";
    int n = 0;
    for (const char* st : kStyles)
        s += std::to_string(++n) + "=<" + st + ">,</" + st + ">\r\n";
    return s + "\r\n";
}

}  // namespace qvxtools
