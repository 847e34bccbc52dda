// Hypertext jumps: a click on a link span follows its link text to the
// record the link table of the record on screen names for its code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/specialfmt.h"

namespace qvx {

// The code a link text stands for: its first five characters once the
// "<high>" and "</high>" of highlighted search terms are taken out (a
// highlighted link is followed like any other).
std::string hyperlinkkey(const char* linkText);
// The row a link text follows: the first whose code equals the key exactly
// (case counts). -1 when none does, and when that row's target is outside
// 1..recordCount (an unknown link).
long FindHyperLink(const std::vector<HtLink>& table, const char* linkText, long recordCount);

}  // namespace qvx
