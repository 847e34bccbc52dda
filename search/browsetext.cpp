/*
 * Works out the texts and positions of the browse dialog from plain values, without touching a
 * window. Typed text becomes a position term, and a list line becomes a term, quoted if needed and
 * joined with an operator.
 */
#include "search/browsetext.h"

#include "support/resource.h"
#include "textdb/keyform.h"

namespace qvx {

// The order must match BrowseOperator, whose values index this vector.
std::vector<std::string> browseoperators() {
    return {LangString1100(25), LangString1100(27), LangString1100(26), "<", ">", "<=", ">=", "-"};
}

// By the header's words, "auth=Smith" becomes "ASmith" and "au" becomes "A". Typed text must not
// be empty, since an empty head matches the first row.
std::string shortenreferenceprefix(const std::string& typed) {
    const size_t n = typed.size() < 5 ? typed.size() : 5;
    const std::string head = capitals(typed.substr(0, n));
    for (int row = 1; row <= 6; ++row)
        if (head == std::string(referenceprefixword(row)).substr(0, n))
            return std::string(1, referencecode(row)) + typed.substr(n);
    return typed;
}

std::string browsepositionterm(const std::string& typed, bool refIndex) {
    std::string t = typed.substr(0, kBrowsePositionMax);
    if (refIndex && !t.empty()) t = shortenreferenceprefix(t);
    // Blanks go last, so one before a prefix keeps it from being shortened.
    size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b);
}

bool browsetermquoted(const std::string& term, bool secondList) {
    return secondList || term.find_first_of("- *") != std::string::npos;
}

// On false *term is left untouched.
bool browselineterm(const std::string& line, std::string* term) {
    if (line.size() <= kBrowseLinePrefix) return false;
    std::string t = line.substr(kBrowseLinePrefix);
    size_t e = t.find_last_not_of(' ');
    if (e == std::string::npos) return false;
    *term = t.substr(0, e + 1);
    return true;
}

std::string browseaddtext(const std::string& line, const std::string& target, bool hasSelection, int op,
                          bool secondList) {
    std::string t;
    if (!browselineterm(line, &t)) return std::string();
    if (browsetermquoted(t, secondList)) t = "\"" + t + "\"";
    if (hasSelection) return t;
    if (op < 0 || op >= kBrowseOperators) op = kBrowseDefaultOperator;
    // A relational operator is put in even when the target is empty; a word operator needs text
    // before it.
    if (!target.empty() || op >= kOpLess) t = " " + browseoperators()[size_t(op)] + " " + t;
    return t;
}

std::string browseoktext(const std::string& row, const std::string& query, int op) {
    if (query.empty()) return std::string();
    if (!row.empty() && op >= 0 && op < kOpLess) return " " + browseoperators()[size_t(op)] + " " + query;
    return query;
}

BrowseLayout browsedialoglayout(int containerTop, int w, int h, int b, int e) {
    BrowseLayout l;
    l.dialog = {0, containerTop, w, h};
    // The list ends at h - 3e, ten pixels above the query edit: h 400, b 24, e 21 give 77 to 337,
    // then 347.
    l.list = {0, 3 * b + 5, w - 2, h - 3 * b - 5 - 3 * e};
    l.query = {5, h - 3 * e + 10, w - 12, 4 * e / 3};
    return l;
}

}  // namespace qvx
