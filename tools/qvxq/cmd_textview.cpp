// qvxq textview [LINEHEIGHT]: a feed script from standard input, one call a
// line, through the plain-text view's store (line height 8 by default):
//
//   begin                   begintextfeed (the feed has begun before the first line)
//   text FROM TO TEXT       feedtext with the highlight range FROM..TO (-1 -1
//                           none); in TEXT \r is CR, \n LF, \t TAB, \\ a backslash
//   diagram SPAN ATTR       feeddiagram(ATTR) of a structure whose atoms span
//                           SPAN pixels of y; a negative SPAN: one without atoms
//   end                     endtextfeed
//
// At the end it prints each kept line from the oldest, one a line:
// KIND Y OFFSET COUNT TEXT (kind 0 the first line before any CR, 1 text,
// 3 diagram; codes 15 and 14 shown as { and }, other bytes below 32 as \xNN).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "display/textfeed.h"
#include "display/textview.h"
#include "qvxq.h"

namespace qvxq {

namespace {

struct SpanStructure : qvx::DiagramStructure {
    int span = -1;
    int objectcount() const override { return span < 0 ? 0 : 3; }
    int objectclass(int) const override { return 0; }
    int objecty(int i) const override { return i == 1 ? 0 : span; }
    void setobjecty(int, int) override {}
};

std::string Unescape(const std::string& s) {
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            o += s[i];
            continue;
        }
        const char c = s[++i];
        o += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return o;
}

std::string Shown(const char* t) {
    std::string o;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(t); *p; ++p) {
        if (*p == 15) {
            o += '{';
        } else if (*p == 14) {
            o += '}';
        } else if (*p < 32) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", *p);
            o += b;
        } else {
            o += char(*p);
        }
    }
    return o;
}

bool Number(std::istringstream& in, long* v) { return bool(in >> *v); }

}  // namespace

int TextView(char** args) {
    using namespace qvx;
    long lineHeight = 8;
    if (args[0]) {
        char* end = nullptr;
        lineHeight = std::strtol(args[0], &end, 10);
        if (!end || *end || lineHeight < 1 || lineHeight > 10000) {
            std::fprintf(stderr, "qvxq: LINEHEIGHT is a number from 1 to 10000: %s\n", args[0]);
            return 1;
        }
    }
    SpanStructure structure;
    setdiagramstructure(&structure);
    textview = TextViewState{};
    textview.lineheight = int(lineHeight);
    begintextfeed();
    std::string line;
    for (int n = 1; std::getline(std::cin, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        long a = 0, b = 0;
        if (verb == "begin") {
            begintextfeed();
        } else if (verb == "end") {
            endtextfeed();
        } else if (verb == "text" && Number(in, &a) && Number(in, &b)) {
            std::string rest;
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            feedtext(Unescape(rest).c_str(), int(a), int(b));
        } else if (verb == "diagram" && Number(in, &a) && Number(in, &b)) {
            structure.span = int(a);
            feeddiagram(uint32_t(b));
        } else if (!verb.empty()) {
            std::fprintf(stderr, "qvxq: line %d is not begin, end, text FROM TO TEXT or diagram SPAN ATTR: %s\n",
                         n, line.c_str());
            setdiagramstructure(nullptr);
            return 1;
        }
    }
    setdiagramstructure(nullptr);
    if (!textringready()) return 1;
    for (TextLine* l = oldestline();; l = nextline(l)) {
        Out("%d %ld %lu %lu %s\n", linekind(l), long(l->y), static_cast<unsigned long>(l->offset),
            static_cast<unsigned long>(l->count), Shown(linetext(l)).c_str());
        if (l == textring.open) break;
    }
    freetextring();
    return 0;
}

}  // namespace qvxq
