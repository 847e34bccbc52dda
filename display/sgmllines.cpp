/*
 * Builds the screen and print lists of SGML chunks. AddSgmlText copies a text into a global block,
 * passes it through the installed SgmlChunkSteps, where a step may drop it by answering null, and
 * appends what is left. AddSgmlImage looks the picture up and appends its tag directly, without
 * the cleaning steps. The lists, the running text total and the highlight flag are shared globals
 * that nothing here resets.
 */
#include "display/sgmllines.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/ini.h"
#include "display/picturestore.h"
#include "display/sgmluser.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace qvx {

ListGlobal SgmlViewLines;
ListGlobal SgmlPrintLines;
int32_t lSgmlTextTotal = 0;
uint32_t bHighlightDone = 0;
int bPrintPictures = 1;

namespace {

SgmlChunkSteps gDefaultSteps;
SgmlChunkSteps* gSteps = &gDefaultSteps;

ListGlobal& LinesFor(bool bView) { return bView ? SgmlViewLines : SgmlPrintLines; }

int Append(bool bView, BlockHandle block) {
    if (!block) return 0;
    return QvxListGlobalAppend(nullptr, &LinesFor(bView), block) ? 1 : 0;
}

}  // namespace

SgmlChunkSteps& sgmlchunksteps() { return *gSteps; }

SgmlChunkSteps* SetSgmlChunkSteps(SgmlChunkSteps* s) {
    // The default steps are reported as nullptr, so passing the answer back later restores exactly
    // the earlier state.
    SgmlChunkSteps* old = gSteps == &gDefaultSteps ? nullptr : gSteps;
    gSteps = s ? s : &gDefaultSteps;
    return old;
}

// Edition 1's picture files: database 1 names them by the digits of the
// record's "002MONO" field ("%05ld.WMF" in the picture directory). Stores,
// bitmap files and the other editions are the picture store's.
bool SgmlChunkSteps::isimageavailable(long lRecord, std::string* name) {
    if (cDataType == 3) return false;
    const int field = DbSpec.anSpecial[kSp002MONO];
    if (cDataType != 1 || nCurrentDatabase != 1 || field < 0 || InitSettings.bWMFImagesConcatenated ||
        InitSettings.bUseBitmaps)
        return picturestore().findpicture(lRecord, name);
    char text[32] = {};
    // The flat store answers from the record it holds.
    if (bFlatData && !readflat(lRecord)) return false;
    GetFieldData(lRecord, field, text, sizeof text, 0);
    std::string digits;
    for (const char* s = text; *s; ++s)
        if (std::isdigit(static_cast<unsigned char>(*s))) digits += *s;
    // Nine digits at most keep atol within a 32-bit long. A field text of "No. 12" gives the
    // digits "12", the number 12 and the name "00012".
    if (digits.empty() || digits.size() > 9) return false;
    const long number = std::atol(digits.c_str());
    std::string path;
    if (!SgmlPicturePath(kUserPicture, number, 1, InitSettings.szImagePath, &path)) return false;
    if (!host().FileExists(path)) return false;
    char n[16];
    std::snprintf(n, sizeof n, "%05ld", number);
    *name = n;
    return true;
}

int AddSgmlText(bool bView, const char* pText, int iField) {
    if (!pText) return 0;
    const size_t len = std::strlen(pText);
    if (len > kSgmlChunkLimit) DebugLogf("sgml data ptr exceeds 8000 len=%d", int(len));
    // Counted before the block is built, so the total also includes text that a later step drops.
    lSgmlTextTotal += int32_t(len);
    BlockHandle block = QvxGlobalConcat(nullptr, pText, nullptr, nullptr, nullptr, 0);
    if (!block) return 0;
    SgmlChunkSteps& steps = sgmlchunksteps();
    block = steps.CheckControlsOrder(std::move(block));
    if (block) block = steps.CheckControlsOrder(std::move(block));
    if (block) block = steps.translatesymbols(std::move(block), !bView);
    // Marking is for the screen only and needs a real mask row; a row of -1 skips it.
    if (block && bView && iField >= 0 && !bHighlightDone) block = steps.highlightterms(std::move(block), iField);
    return Append(bView, std::move(block));
}

int AddSgmlImage(bool bView, long lRecord) {
    if (!bView && !bPrintPictures) return 0;
    DebugLog("call imageexists 1");
    std::string name;
    // Edition 3 skips the lookup, so its name stays empty and a printed record gets
    // "<pimage></pimage>".
    if (cDataType != 3) {
        if (cDataType == 2) DebugLog("readblock from sgml");
        if (!sgmlchunksteps().isimageavailable(lRecord, &name)) {
            if (cDataType == 2) DebugLog("no image exists");
            return 0;
        }
    }
    // The icon form carries no picture name and is used on screen only; paper gets the named form.
    const std::string chunk = bView && InitSettings.bStructureFromIcon ? "<image> </image>"
                                                                       : "<pimage>" + name + "</pimage>";
    DebugLog(bView ? "sgml view struct" : "sgml print struct");
    return Append(bView, QvxGlobalConcat(nullptr, chunk.c_str(), nullptr, nullptr, nullptr, 0));
}

}  // namespace qvx
