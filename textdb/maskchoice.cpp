/*
 * Fetches help text for a search row and switches the current mask number of one kind. The switch
 * stores the number and leaves the mask's rows alone, so they still belong to the old mask until
 * the caller loads the new one.
 */
#include "textdb/maskchoice.h"

#include <cstdio>

#include "config/ini.h"
#include "support/profile.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

std::optional<std::string> getbubblemessage(int iRow) {
    const FieldTable& t = SearchFields[nCurrentSlave];
    if (!t.bIniMask || iRow < 1 || iRow > t.nRows || iRow > kMaskRows) return std::nullopt;
    char key[16];
    // The key is the row's index number, not its position: row 3 holding index 7 reads entry "07".
    std::snprintf(key, sizeof key, "%02d", int(t.aRows[iRow - 1].aIndex[0]));
    std::string text = DataProfileString("BUBBLE MESSAGES", key, "", maskfilename(kMaskSearch, nSearchMask, true));
    if (text.size() > 511) text.resize(511);
    return text;
}

int applymaskchoice(int nKind, int nChosen) {
    int32_t* current = nKind == kMaskSearch    ? &nSearchMask
                       : nKind == kMaskDisplay ? &nDisplayMask
                       : nKind == kMaskPrint   ? &nPrintMask
                       : nKind == kMaskIndex   ? &nIndexMask
                                               : nullptr;
    if (!current || nChosen < 1 || nChosen > 9) return 0;
    if (nChosen == *current) return nKind == kMaskSearch ? 1 : 0;
    *current = nChosen;
    if (nKind == kMaskDisplay) readdisplaymasktitle();
    return 1;
}

}  // namespace qvx
