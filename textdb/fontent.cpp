/*
 * Looks entities up in one table that gives two byte values for each, a plain and a search form.
 * One function rewrites a whole text, the other tests a single position. Both read the data set
 * globals first, so elsewhere a text stays as it is and the test answers 0.
 */
#include "textdb/fontent.h"

#include <cstring>

#include "textdb/specfile.h"

namespace qvx {

const FontEntity FontEntityTable[21] = {
    {"&f1c44;", 0x2C, 0x2C},  {"&f1c68;", 0xC4, 0xC4},  {"&f1c97;", 0xE1, 0xC1},
    {"&f1c98;", 0xE2, 0xC2},  {"&f1c100;", 0xE4, 0xC4}, {"&f1c103;", 0xE7, 0xC7},
    {"&f1c112;", 0xF0, 0xD0}, {"&f1c119;", 0xF7, 0xD7}, {"&f8c131;", 0x45, 0x45},
    {"&f8c133;", 0x96, 0x96}, {"&f8c135;", 0x62, 0x8E}, {"&f8c138;", 0x62, 0x8D},
    {"&f8c142;", 0x65, 0x92}, {"&f8c143;", 0x65, 0x93}, {"&f8c146;", 0x69, 0x49},
    {"&f8c151;", 0x6F, 0x4F}, {"&f8c154;", 0x6F, 0x96}, {"&f8c156;", 0x75, 0x55},
    {"&f8c159;", 0x75, 0x98}, {"&f8c174;", 0x9F, 0x9F}, {"&f8c176;", 0xBF, 0xBF},
};

namespace {

bool FontEntityDataSet() {
    return cDataType == 1 && nCurrentDatabase == 2;
}

// The closing ';' is part of each table text, so no entry is a prefix of another and the order of
// the table does not matter.
const FontEntity* EntityAt(const char* p) {
    if (p[0] != '&' || p[1] != 'f') return nullptr;
    for (const FontEntity& e : FontEntityTable)
        if (std::strncmp(p, e.text, std::strlen(e.text)) == 0) return &e;
    return nullptr;
}

}  // namespace

void fontentitiestochars(char* text, int bSecondForm) {
    if (!text || !FontEntityDataSet()) return;
    // Rewriting in place works because an entity of seven or eight characters shrinks to one byte,
    // so out never passes in.
    char* out = text;
    for (const char* in = text; *in;) {
        const FontEntity* e = *in == '&' ? EntityAt(in) : nullptr;
        if (e) {
            *out++ = char(bSecondForm ? e->search : e->plain);
            in += std::strlen(e->text);
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

int fontentityat(unsigned char c, const char* p, int bSecondForm) {
    if (!p || !FontEntityDataSet()) return 0;
    const FontEntity* e = EntityAt(p);
    // For "&f8c135;" the byte 0x62 gives 8 in the plain form but 0 in the search form, which
    // expects 0x8E.
    if (!e || (bSecondForm ? e->search : e->plain) != c) return 0;
    return int(std::strlen(e->text));
}

}  // namespace qvx
