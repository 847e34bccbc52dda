/*
 * Updates what surrounds an already composed block: picture and structure windows, title and
 * scroll position. The windows are reached only through BlockWindow, while the position comes from
 * the shared lCurrentRec, blockstart and blockend. selectblockrecord goes through showblockrecord
 * first unless bFlag is set, then opens the windows of the clicked record.
 */
#include "display/blocknav.h"

#include "display/composer.h"
#include "display/recblock.h"
#include "config/ini.h"
#include "config/prefs.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace qvx {

std::string blockrecordtitle(long n, long m, bool bReportShown) {
    const char* init = bReportShown ? InitSettings.szHitListWindowTitle : InitSettings.szEntryWindowTitle;
    std::string pattern;
    if (cDataType == 1)
        pattern = LangString1500(bReportShown ? 21 : 19);
    else if (cDataType == 3)
        pattern = LangString1500(bReportShown ? 30 : 29);
    else if (init[0])
        pattern = init;
    else
        pattern = LangString1500(bReportShown ? 24 : 23);
    return FormatRecordTitle(pattern.c_str(), n, m);
}

int showblockrecord(BlockWindow& w, int bFlag) {
    // derivsdisplay writes the click mark into the composed text, so moving or removing it needs
    // the full display.
    if (clickedrec != -1 || lCurrMarkRec != -1 || lCurrentRec < blockstart || lCurrentRec > blockend) {
        w.displaycurrentrecord(bFlag);
        return 0;
    }
    w.closepictureviewer();
    w.closestructurewindows();
    w.setrecordstructure(lCurrentRec);
    if (w.structurewindows()) {
        if (lCurrentRec == blockstart)
            w.displayimage(lCurrentRec);
        else
            w.openhotspotwindows(lCurrentRec);
    }
    // The range includes lCurrentRec itself: with hits 2, 5 and 9, record 5 is 2 of 3.
    long n = CountBits(nWhichList, 0, lCurrentRec);
    long m = lRecordCount > 0 ? CountBits(nWhichList, 0, lRecordCount - 1) : 0;
    // A record reached by a jump need not be a hit, so it counts as 1 of 1.
    if (w.hyperjumped() != -1) n = m = 1;
    w.settitle(blockrecordtitle(n, m, w.reportshown()));
    w.scrollcompoundintoview(lCurrentRec, blockstart, blockend);
    return 1;
}

void selectblockrecord(BlockWindow& w, long lRecord, int bFlag) {
    if (lRecord == -1) return;
    if (!bFlag) showblockrecord(w, 1);
    if (!w.structurewindows()) return;
    if (lRecord == blockstart) {
        w.closestructurewindows();
        w.displayimage(lRecord);
        return;
    }
    w.closepictureviewer();
    w.closestructurewindows();
    w.setrecordstructure(lRecord);
    w.openhotspotwindows(lRecord);
}

}  // namespace qvx
