/*
 * Runs the record export from the choice of records to the closing message. exportrecords switches
 * nWhichList to the list to export, asks for a range and a path, collects the record numbers and
 * passes them to exportrecordfile with StructurePicture as the source of pictures. The list and
 * the help context are shared globals, so each way out goes through restore.
 */
#include "print/win32/exportcmd.h"

#include <string>
#include <vector>

#include "print/exportsource.h"
#include "print/exporttext.h"
#include "print/printrange.h"
#include "print/recexport.h"
#include "print/reportrender.h"
#include "print/win32/gdireport.h"
#include "print/win32/layoutdlg.h"
#include "print/win32/printer.h"
#include "print/win32/reportout.h"
#include "structures/recstrucs.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "display/composer.h"
#include "textdb/dbopen.h"

namespace qvx {

int (*pfnPrintRangeDialog)(HWND hWnd, int bByHits) = nullptr;

namespace {

constexpr int kExportSaveType = 3;  // document or text file

// A record whose structure number is negative or not below lStrucCount has no picture; the range
// is tested before the number is used.
bool StructurePicture(long r, QvxPicture* pic) {
    long width = 0;
    const long s = recordtostruc(r);
    return s >= 0 && s < lStrucCount && reportstructurepicture(s, pic, &width);
}

}  // namespace

void exportrecords(HWND hWnd) {
    lHelpContext = 20022;
    const int kept = nWhichList;
    auto restore = [&] {
        nWhichList = kept;
        lHelpContext = 20000;
    };
    nWhichList = exportlistof(kept);
    PrintRange range;
    if (pfnPrintRangeDialog) {
        if (!pfnPrintRangeDialog(hWnd, 1)) return restore();
        range = gPrintRange;
    } else {
        range.first = NextSetBit(nWhichList, 0);
        range.last = PrevSetBit(nWhichList, lRecordCount);
    }
    // Must come before the records are collected, which then see the user's own list.
    if (range.currentOnly) nWhichList = kept;
    cReportMode = 0;
    const std::vector<long> records =
        exportrecordsof(nWhichList, kept, range.currentOnly, lCurrentRec, range.first, range.last);
    if (records.empty()) return restore();
    // A nonzero answer ends the command before a path is asked for.
    if (confirmmaxrecords(hWnd, long(records.size()))) return restore();
    char path[MAX_PATH] = "";
    if (!savefiledialog(hWnd, path, kExportSaveType)) return restore();
    loadwordfont();
    const bool document = nExportKind != kExportText;
    if (document) checkwordfontpitch(hWnd);
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ReportDevice device;
    // Needed for its measurements only. reportdevice copies them, so the context can go at once;
    // afterwards `ic` merely tells whether `device` was filled.
    HDC ic = getPrinterIC(hWnd);
    if (ic) {
        device = reportdevice(ic);
        DeleteDC(ic);
    }
    std::string box;
    {
        // The block ends the source's life before the message box opens.
        DataSetExportSource source;
        source.picture = StructurePicture;
        box = source.ok() ? exportrecordfile(path, document, source, records, ic ? &device : nullptr) : "";
        if (!source.ok()) DebugLog("export records: the record store does not open");
    }
    bWordFontProportional = 0;
    SetCursor(cursor);
    DebugLogf("export records %s %ld %s (%ld structure records)", path, long(records.size()),
              box.empty() ? "written" : box.c_str(), long(lStrucCount));
    // `box` holds the message to show; an empty one ends the command silently.
    if (!box.empty())
        BeepMessageBox(boxowner(hWnd), box.c_str(), path,
                       MB_OK | (box == "Error writing file" ? MB_ICONEXCLAMATION : 0));
    restore();
}

}  // namespace qvx
