// Two small services of the search and display masks: a search row's bubble
// help and taking a mask the chooser returned.
#pragma once

#include <optional>
#include <string>

namespace qvx {

// Search row iRow's (1-based) bubble help: [BUBBLE MESSAGES] of the current
// INI search mask, keyed by the row's first index number as "%02d", at most
// 511 characters ("" when it has none); none when the search mask is a text
// mask (or there is no such row).
std::optional<std::string> getbubblemessage(int iRow);

// Mask nChosen of kind nKind (1 search .. 4 index) from the chooser (0:
// cancelled): 1 when it differs from the current one and became current
// (a display mask's title read again), or is the current search mask (its
// rows, changed by the search mask dialog, come back), 0 when nothing
// changed. The caller loads the mask.
int applymaskchoice(int nKind, int nChosen);

}  // namespace qvx
