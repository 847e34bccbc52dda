#include "print/win32/reportout.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/composer.h"
#include "platform/qvxdll.h"
#include "platform/qvxword.h"
#include "platform/win32/qvxdll_win.h"
#include "platform/win32/qvxsgml_win.h"
#include "platform/win32/vudialog.h"
#include "print/exporttext.h"
#include "print/printrange.h"
#include "print/recordprint.h"
#include "print/reportstruc.h"
#include "print/reportcols.h"
#include "print/reportexport.h"
#include "print/reportfields.h"
#include "print/reportrender.h"
#include "print/sgmlprint.h"
#include "print/win32/gdireport.h"
#include "print/win32/hooks.h"
#include "print/win32/printer.h"
#include "print/win32/reportview_win.h"
#include "search/currentrec.h"
#include "structures/painter.h"
#include "structures/recstrucs.h"
#include "structures/win32/gdicanvas.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvx {

namespace {

const char* const kSaveExtensions[7] = {"HIT", "SQ", "EXP", "RTF", "RPT", "LST", "SDF"};
char szSaveExtension[8] = "RTF";

}  // namespace

const char* savefileextension(int nType) { return nType >= 0 && nType < 7 ? kSaveExtensions[nType] : ""; }

HWND boxowner(HWND hWnd) {
    // A window of its own (the record window) owns the box; for the main
    // window the box goes to the window in front (the record window, a dialog).
    if (hWnd && IsWindow(hWnd) && hWnd != static_cast<HWND>(hMainWnd)) return hWnd;
    HWND active = GetActiveWindow();
    return active ? active : hWnd;
}

int confirmmaxrecords(HWND hWnd, long nRecords) {
    const int most = readreportint("MaxPrintRecs", 50, 0, INT_MAX);
    if (nRecords <= most) return 0;
    char text[96];
    std::snprintf(text, sizeof text, "There are %ld records. Do you wish to continue?", nRecords);
    lHelpContext = 20028;
    int answer = BeepMessageBox(boxowner(hWnd), text, "Report", MB_YESNO | MB_ICONQUESTION);
    lHelpContext = 20000;
    return answer == IDNO ? 1 : 0;
}

UINT_PTR CALLBACK savedialoghook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && LOWORD(wParam) == 1136 && HIWORD(wParam) == CBN_SELCHANGE) {
        // The dialog reads its default extension from szSaveExtension.
        HWND combo = reinterpret_cast<HWND>(lParam);
        LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        std::snprintf(szSaveExtension, sizeof szSaveExtension, "%s", sel == 0 ? "RTF" : "TXT");
    }
    return FALSE;
}

int savefiledialog(HWND hWnd, char* szPath, int nType) {
    char filter[260];
    int len = LangString900(nType, filter, sizeof filter - 1);
    if (len <= 0) {
        ErrorBox(hWnd, 179);
        return 0;
    }
    const char sep = filter[len - 1];
    for (int i = 0; i < len; ++i)
        if (filter[i] == sep) filter[i] = '\0';
    filter[len] = '\0';
    char file[MAX_PATH] = "";
    char dir[MAX_PATH];
    std::snprintf(dir, sizeof dir, "%s", InitSettings.szExportPath);
    std::snprintf(szSaveExtension, sizeof szSaveExtension, "%s", savefileextension(nType));
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hWnd;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = dir;
    // An existing file is asked about below, once the extension is known
    // (the hooked old-style dialog never asks under Wine).
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ofn.lpstrDefExt = szSaveExtension;
    if (nType == 3) {
        ofn.Flags |= OFN_ENABLEHOOK;  // the old-style dialog: its hook sees the type box
        ofn.lpfnHook = savedialoghook;
    }
    for (;;) {
        if (!GetSaveFileNameA(&ofn)) return 0;
        // A name typed without an extension gets the one of the chosen type.
        const char* base = std::strrchr(file, '\\');
        if (!std::strchr(base ? base : file, '.') && std::strlen(file) + 4 < sizeof file) {
            std::strcat(file, ".");
            std::strcat(file, szSaveExtension);
        }
        // No: the dialog again, with that name.
        if (MayReplaceFile(hWnd, file)) break;
    }
    char folder[MAX_PATH];
    std::snprintf(folder, sizeof folder, "%s", file);
    QvxPathToDir(folder);
    std::snprintf(InitSettings.szExportPath, sizeof InitSettings.szExportPath, "%s", folder);
    char key[32] = "ExportPath";
    if (nCurrentDatabase > 1) std::snprintf(key, sizeof key, "ExportPath%d", nCurrentDatabase);
    writepreference(szIniFile, "INIT", key, folder);
    std::snprintf(szPath, MAX_PATH, "%s", file);
    nExportKind = ofn.nFilterIndex == 2 ? kExportText : kExportDocument;
    return 1;
}

namespace {

// The structure as a picture of a document cell: drawn at screen size into
// a monochrome bitmap; its width in twips.
bool StructurePicture(long lStruc, QvxPicture* pic, long* widthTwips) {
    StrucRect b;
    if (!loadreportstructure(lStruc) || !reportstructurebounds(CurrentStructure(), 0, &b)) return false;
    const int w = b.right - b.left, h = b.bottom - b.top;
    if (w <= 0 || h <= 0 || w > 4000 || h > 4000) return false;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP bmp = CreateBitmap(w, h, 1, 1, nullptr);
    if (!mem || !bmp) {
        if (bmp) DeleteObject(bmp);
        if (mem) DeleteDC(mem);
        return false;
    }
    HGDIOBJ old = SelectObject(mem, bmp);
    PatBlt(mem, 0, 0, w, h, WHITENESS);
    SetMapMode(mem, MM_TEXT);
    SetBkMode(mem, OPAQUE);
    SetROP2(mem, R2_COPYPEN);
    SetWindowOrgEx(mem, 0, 0, nullptr);
    SetViewportOrgEx(mem, -b.left, -b.top, nullptr);
    {
        GdiCanvas canvas(mem);
        paintstructure(canvas, 0, 1);
    }
    SetViewportOrgEx(mem, 0, 0, nullptr);
    SelectObject(mem, old);
    // The bits, top row first, one bit a pixel (1 white), rows in 32-bit units.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } info = {};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = w;
    info.h.biHeight = -h;
    info.h.biPlanes = 1;
    info.h.biBitCount = 1;
    const size_t stride = (size_t(w) + 31) / 32 * 4;
    std::vector<uint8_t> bits(stride * size_t(h));
    const bool read = GetDIBits(mem, bmp, 0, UINT(h), bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS) == h;
    const bool whiteIsOne = info.colours[1].rgbRed != 0;
    pic->width = w;
    pic->height = h;
    pic->grey.assign(size_t(w) * size_t(h), 255);
    for (int y = 0; read && y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool one = (bits[size_t(y) * stride + size_t(x) / 8] >> (7 - x % 8)) & 1;
            if (one != whiteIsOne) pic->grey[size_t(y) * size_t(w) + size_t(x)] = 0;
        }
    DeleteObject(bmp);
    DeleteDC(mem);
    *widthTwips = long(w) * (1440 / (dpi > 0 ? dpi : 96));
    pic->widthTwips = *widthTwips;
    return true;
}

// The Print dialog: the chosen printer's context and the range as hit
// positions; false when cancelled.
bool PrintDialog(HWND hWnd, long hits, HDC* dc, ReportRows* rows) {
    PRINTDLGA pd;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hWnd;
    pd.hDevMode = hSavedDevMode;
    pd.hDevNames = hSavedDevNames;
    pd.Flags = PD_COLLATE | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE | PD_ENABLEPRINTHOOK;
    pd.lpfnPrintHook = printdlghook;
    pd.nFromPage = 1;
    pd.nToPage = WORD(hits < kMaxPrintPage ? hits : kMaxPrintPage);
    pd.nMinPage = 0;
    pd.nMaxPage = 0xFFFE;
    DebugLogf("report.c devnames=%d,devmode=%d", int(reinterpret_cast<intptr_t>(hSavedDevNames)),
              int(reinterpret_cast<intptr_t>(hSavedDevMode)));
    lHelpContext = 20013;
    bReportPrintDialog = 1;
    BOOL ok = PrintDlgA(&pd);
    bReportPrintDialog = 0;
    lHelpContext = 20000;
    if (!ok) return false;
    keepprinterhandles(pd.hDevMode, pd.hDevNames);
    *dc = pd.hDC;
    if (pd.Flags & PD_PAGENUMS) {
        long from = pd.nFromPage, to = pd.nToPage;
        clamphitrange(hits, &from, &to);
        rows->first = size_t(from - 1);
        rows->count = size_t(to - from + 1);
        bRangeByHits = 1;
    } else if (pd.Flags & PD_SELECTION) {
        for (size_t i = 0; i < rows->hits.size(); ++i)
            if (rows->hits[i] == lCurrentRec) {
                rows->first = i;
                rows->count = 1;
            }
    }
    return true;
}

}  // namespace

bool reportstructurepicture(long lStruc, QvxPicture* pic, long* widthTwips) {
    return StructurePicture(lStruc, pic, widthTwips);
}

void outputreport(HWND hWnd, int bPrint, int nCmd) {
    cReportMode = bPrint ? kReportPrinter : kReportExport;
    bPrintHitList = nCmd == IDM_PRINTREPORT;
    bRangeByHits = 0;
    ReportRows rows;
    rows.hits = reporthits(nWhichList);
    if (rows.hits.empty()) return;
    rows.first = 0;
    rows.count = rows.hits.size();
    HDC printer = nullptr;
    if (bPrint && !PrintDialog(hWnd, long(rows.hits.size()), &printer, &rows)) return;
    if (!bPrint) {
        bReportPrintDialog = 1;  // the range buttons read for reports
        const int chosen = printrangedialog(hWnd, FALSE);
        bReportPrintDialog = 0;
        if (!chosen) return;
        applyreportrange(gPrintRange, lCurrentRec, &rows);
    }
    if (rows.count == 0 || confirmmaxrecords(hWnd, long(rows.count))) {
        if (printer) DeleteDC(printer);
        return;
    }
    char path[MAX_PATH] = "";
    if (!bPrint) {
        lHelpContext = 20021;
        int ok = savefiledialog(hWnd, path, 3);
        lHelpContext = 20000;
        if (!ok) return;
    }
    // The run's own columns: a list the preview holds stays as it is.
    const KeptReportColumns kept = keepreportcolumns();
    if (bPrintHitList) {
        DebugLog("printing hit list");
        getreportcolumns(0);
    } else {
        loadreportcolumns(0);
        if (ReportColumns.columns.empty()) {
            ErrorBox(hWnd, kMsgNoReportColumns);
            restorereportcolumns(kept);
            if (printer) DeleteDC(printer);
            return;
        }
    }
    loadreportfooter();
    loadwordfont();
    pfnReportStructure = recordtostruc;
    pfnStructurePicture = StructurePicture;
    GdiReportCanvas* canvas = nullptr;
    std::string box;
    // The refusal of a print comes once the progress box has gone.
    int refused = 0;
    if (!bPrint) {
        const bool document = nExportKind != kExportText;
        HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        HDC ic = getPrinterIC(hWnd);
        ReportDevice d;
        if (ic) d = reportdevice(ic);
        d.landscape = cOrientation == '}';
        box = exportreportfile(path, document, rows, ic ? &d : nullptr);
        if (ic) DeleteDC(ic);
        SetCursor(cursor);
        DebugLogf("export report %s %s", path, box.empty() ? "written" : box.c_str());
    } else {
        bPrintCancel = 0;
        canvas = new GdiReportCanvas(printer);
        pReportCanvas = canvas;
        // The record window does not paint meanwhile: a preview's paint
        // would draw with the run's state and columns.
        bReportPrinting = 1;
        HWND progress = openprintprogress(hWnd);
        DOCINFOA di;
        std::memset(&di, 0, sizeof di);
        di.cbSize = sizeof di;
        const std::string job = printjobname("Report");
        di.lpszDocName = job.c_str();
        if (!checkreportpage(reportdevice(printer))) {
            // A page that cannot hold the header and a row: nothing starts.
            refused = 96;
        } else if (StartDocA(printer, &di) <= 0 || !QvxStartPrinterPage(printer)) {
            // Nothing to draw on: the document is given up.
            refused = 76;
            AbortDoc(printer);
        } else {
            canvas->ShowProgress(progress);
            ReportDevice d = reportdevice(printer);
            runreport(rows, &d);
            // A cancelled run keeps nothing of what it printed.
            if (bPageFailed || bPrintCancel) {
                DebugLogf("report print %s", bPrintCancel ? "cancelled" : "failed");
                AbortDoc(printer);
            } else {
                EndDoc(printer);
            }
        }
        closeprintprogress(progress);
        pReportCanvas = nullptr;
        delete canvas;
        DeleteDC(printer);
        bReportPrinting = 0;
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    freereportfooter();
    restorereportcolumns(kept);
    bPrintHitList = 0;
    // The boxes come with a preview's own columns back: it paints beneath them.
    if (refused) ErrorBox(hWnd, refused);
    // A failed save kept the earlier file: nothing is deleted.
    if (!box.empty())
        BeepMessageBox(boxowner(hWnd), box.c_str(), path,
                       MB_OK | (box == "Error writing file" ? MB_ICONEXCLAMATION : 0));
}

namespace {

void PrintReportCmd(const CommandCall& c) {
    HWND w = static_cast<HWND>(c.hWnd);
    if (!checkprinter(w)) return;
    outputreport(w, 1, int(c.id));
}

void ExportReportCmd(const CommandCall& c) { outputreport(static_cast<HWND>(c.hWnd), 0, int(c.id)); }

}  // namespace

void reportcommandrows(CommandTable& t) {
    t.Serve(IDM_PRINTREPORT, PrintReportCmd);
    t.Serve(IDM_REPORTPRINT, PrintReportCmd);
    t.Serve(IDM_REPORTEXPORT, ExportReportCmd);
}

}  // namespace qvx
