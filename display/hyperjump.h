// Hypertext jumps: a click on a link span follows its link text to the
// record the link table of the record on screen names for its code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

// One link of the record on screen: its code (NUL-ended, at most 5
// significant characters) and the record it leads to, counted from 1.
struct HtLink {
    char code[8] = {};
    int32_t target = 0;
};
// The links of the record on screen, filled while it is composed.
extern std::vector<HtLink> HtLinkTable;

// The code a link text stands for: its first five characters once the
// "<high>" and "</high>" of highlighted search terms are taken out (a
// highlighted link is followed like any other).
std::string hyperlinkkey(const char* linkText);
// The row a link text follows: the first whose code equals the key exactly
// (case counts). -1 when none does, and when that row's target is outside
// 1..recordCount (an unknown link).
long FindHyperLink(const std::vector<HtLink>& table, const char* linkText, long recordCount);

}  // namespace qvx
