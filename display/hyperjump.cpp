/*
 * Reduces the text of a clicked link to a short code and finds the row of the record's link table
 * to jump to.
 */
#include "display/hyperjump.h"

#include <cstring>

namespace qvx {

std::string hyperlinkkey(const char* linkText) {
    std::string key;
    if (!linkText) return key;
    for (const char* s = linkText; *s && key.size() < 5;) {
        if (std::strncmp(s, "<high>", 6) == 0) {
            s += 6;
        } else if (std::strncmp(s, "</high>", 7) == 0) {
            s += 7;
        } else {
            key += *s++;
        }
    }
    return key;
}

long FindHyperLink(const std::vector<HtLink>& table, const char* linkText, long recordCount) {
    const std::string key = hyperlinkkey(linkText);
    for (size_t i = 0; i < table.size(); ++i) {
        const HtLink& row = table[i];
        // Compares at most five characters; a shorter key matches only a code that ends at the
        // same place.
        if (std::strncmp(key.c_str(), row.code, 5) != 0) continue;
        if (row.target < 1 || row.target > recordCount) return -1;
        return long(i);
    }
    return -1;
}

}  // namespace qvx
