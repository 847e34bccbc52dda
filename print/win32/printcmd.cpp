// The Print, Page Setup and Print History commands: the common dialogs, the
// printer's formatting context and the SGML print run.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
// PlainPrinter::StartDoc is no Windows name.
#undef StartDoc

#include <algorithm>
#include <ctime>
#include <string>

#include "display/composer.h"
#include "display/linelist.h"
#include "display/sgmluser.h"
#include "display/symtrans.h"
#include "display/win32/sgmlview_win.h"
#include "platform/win32/qvxdll_win.h"
#include "platform/win32/qvxsgml_win.h"
#include "print/plainprint.h"
#include "print/printrange.h"
#include "print/recordprint.h"
#include "print/sgmlprint.h"
#include "print/win32/reportout.h"
#include "print/win32/rptcmds.h"
#include "print/win32/hooks.h"
#include "print/win32/printer.h"
#include "search/currentrec.h"
#include "search/historycmds.h"
#include "search/hitlist.h"
#include "display/sgmlglobals.h"
#include "structures/vugbitlist.h"
#include "search/historystore.h"
#include "structures/cttable.h"
#include "structures/picsource.h"
#include "structures/recstrucs.h"
#include "structures/win32/hooks.h"
#include "structures/win32/picture_win.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "config/ini.h"

namespace qvx {

namespace {

constexpr int kMsgNoHits = 68;
constexpr int kMsgNothingChosen = 97;
constexpr int kCtPrintTag = 15;
constexpr long kHelpPrint = 20013, kHelpPageSetup = 20005, kHelpPrintHistory = 20025, kHelpNone = 20000;

// The list in use before print may switch to the marked records. finish puts it back, and the
// Selection choice does so earlier.
int nSavedWhichList = 2;

// The progress box of a run.
class AbortBoxProgress : public PrintProgress {
public:
    explicit AbortBoxProgress(HWND owner) : box_(openprintprogress(owner)), open_(true) {}
    ~AbortBoxProgress() override { Close(); }
    int Update(const char* text) override { return box_ ? QvxUpdateAbortBox(box_, 0, text) : 0; }
    // May be called repeatedly: printhistory closes the box before a message, and the destructor
    // calls this again. open_ is kept apart from box_ so that closeprintprogress runs exactly
    // once, even when no box could be opened.
    void Close() override {
        if (open_) closeprintprogress(box_);
        box_ = nullptr;
        open_ = false;
    }

private:
    HWND box_;
    bool open_;
};

class WinPrintHost : public RecordPrintHost {
public:
    explicit WinPrintHost(HWND owner) : owner_(owner) {}
    // The member hides the free function of the same name, so without the qualification this would
    // call itself.
    void setrecordstrucs(long lRecord) override { ::qvx::setrecordstrucs(lRecord); }
    void* owner() override { return owner_; }

private:
    HWND owner_;
};

// Counts the set bits of records 0 to lRecordCount - 1. The test keeps an empty data set from
// asking for a range that ends at -1.
long Hits(int list) { return lRecordCount > 0 ? CountBits(list, 0, lRecordCount - 1) : 0; }

// The printer's formatting context: the page less three times each
// physical offset.
bool MakePrintContext(HWND hWnd, HDC hDC, SgmlFormatContext* X) {
    // A page 5100 dots wide with an offset of 150 gives 5100 - 450 = 4650.
    RECT r{0, 0, GetDeviceCaps(hDC, PHYSICALWIDTH) - 3 * GetDeviceCaps(hDC, PHYSICALOFFSETX),
           GetDeviceCaps(hDC, PHYSICALHEIGHT) - 3 * GetDeviceCaps(hDC, PHYSICALOFFSETY)};
    // A device that reports no physical page, or offsets too large for it, gets its plain
    // printable area instead.
    if (r.right <= 0 || r.bottom <= 0) {
        r.right = GetDeviceCaps(hDC, HORZRES);
        r.bottom = GetDeviceCaps(hDC, VERTRES);
    }
    if (!InitSgmlContext(X, hWnd, hDC, &r, FALSE, &SgmlFormatOptions, SgmlUserCallback)) return false;
    X->flags &= ~kSgmlFlagScreen;
    return true;
}

// The plain path's printer: the DC's own font, lines with its pen.
class DcPrinter : public PlainPrinter {
public:
    // Borrows the context; whoever created it deletes it. The calls below carry :: because the
    // members of the same names hide the Windows functions.
    explicit DcPrinter(HDC dc) : dc_(dc) {}
    void Text(int32_t x, int32_t y, const std::string& s) override {
        TextOutA(dc_, x, y, s.c_str(), int(s.size()));
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
        MoveToEx(dc_, x0, y0, nullptr);
        LineTo(dc_, x1, y1);
    }
    bool StartDoc(const std::string& name) override {
        DOCINFOA di{};
        di.cbSize = sizeof di;
        di.lpszDocName = name.c_str();
        // StartDocA returns a job number above zero, and zero or less on failure.
        return ::StartDocA(dc_, &di) > 0;
    }
    bool StartPage() override { return QvxStartPrinterPage(dc_); }
    int EndPage() override { return ::EndPage(dc_); }
    void EndDoc() override { ::EndDoc(dc_); }
    void AbortDoc() override { ::AbortDoc(dc_); }

private:
    HDC dc_;
};

void PrintPlain(HWND hWnd, HDC hDC, long first, long last) {
    TEXTMETRICA tm{};
    GetTextMetricsA(hDC, &tm);
    DcPrinter printer(hDC);
    // The line step is the font height plus its external leading: 50 and 2 give 52 dots from one
    // line to the next.
    printplainrecords(nWhichList, first, last, GetDeviceCaps(hDC, HORZRES), GetDeviceCaps(hDC, VERTRES),
                      tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth, printer, hWnd);
}

// Prints records first..last of nWhichList on hDC: through the SGML engine,
// or as plain lines while SGML display is off.
void PrintRecords(HWND hWnd, HDC hDC, long first, long last, bool jump) {
    // Also catches the -1 that first and last start with in print, and a dialog that gave no
    // context. Nothing is printed or reported then.
    if (first < 0 || last >= lRecordCount || first > last || !hDC) return;
    // Reset for each run, so that a Cancel from an earlier one does not carry over.
    bPrintCancel = 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CtSnapshot(0, kCtPrintTag);
    SgmlFormatContext X;
    if (!bSgmlDisplay) {
        PrintPlain(hWnd, hDC, first, last);
    } else if (MakePrintContext(hWnd, hDC, &X)) {
        // Local to this branch, so the box is closed when the run ends, whether complete or
        // stopped early.
        AbortBoxProgress progress(hWnd);
        WinPrintHost host(hWnd);
        int whole = printsgmlrecords(&X, nWhichList, first, last, jump, host, &progress);
        DebugLogf("print run %s", whole ? "ended" : "stopped early");
    } else {
        ErrorBox(hWnd, 76);
    }
    CtSnapshot(1, kCtPrintTag);
    SetCursor(old);
}

// A control's rectangle in the client coordinates of its dialog.
RECT RectInDialog(HWND dlg, HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // A null source window stands for the screen, and the rectangle is converted as two points,
    // its top left and bottom right corners.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Shifts the control by dx and widens it by grow; its top and height stay the same.
void MoveBy(HWND dlg, HWND w, int dx, int grow) {
    const RECT r = RectInDialog(dlg, w);
    SetWindowPos(w, nullptr, r.left + dx, r.top, r.right - r.left + grow, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsFrame(HWND w) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Group boxes share the Button class with push and radio buttons. The type is a number in the
    // low style bits, not a flag, so it is masked and compared.
    return lstrcmpiA(cls, "Button") == 0 && (GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Widens the Print dialog's Pages button to hold its text in the dialog's
// font; the from/to labels and fields of its row move right by as much.
// Where the row then leaves the range group, the dialog is stretched at the
// group's right edge: the controls right of it move, the frames across it
// widen.
void FitPagesButton(HWND dlg) {
    HWND button = GetDlgItem(dlg, rad3), group = GetDlgItem(dlg, grp1);
    if (!button || !group) return;
    char text[256];
    GetWindowTextA(button, text, sizeof text);
    HDC dc = GetDC(button);
    // A fresh context holds the system font, so the button's own font is selected to measure the
    // text as it will be drawn.
    HGDIOBJ oldFont = SelectObject(dc, HFONT(SendMessageA(button, WM_GETFONT, 0, 0)));
    RECT t{};
    DrawTextA(dc, text, -1, &t, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, oldFont);
    ReleaseDC(button, dc);
    const RECT b = RectInDialog(dlg, button), g = RectInDialog(dlg, group);
    // The width needed is the button mark, one average character as a gap, and the text. With 15,
    // 6 and 90 against a button 80 wide, it grows by 31; at zero or below the text already fits.
    const int grow = GetSystemMetrics(SM_CXMENUCHECK) + tm.tmAveCharWidth + (t.right - t.left) - (b.right - b.left);
    if (grow <= 0) return;
    const int row[] = {stc2, edt1, stc3, edt2};
    int rowRight = b.right + grow;
    for (int id : row)
        if (HWND w = GetDlgItem(dlg, id)) rowRight = std::max(rowRight, int(RectInDialog(dlg, w).right) + grow);
    // The row keeps the group's inset on its right as on its left.
    const int over = rowRight + (b.left - g.left) - g.right;
    // With the group from 10 to 200, the button at 16 and the row ending at 210, over is 210 + 6 -
    // 200 = 16.
    if (over > 0) {
        for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            const RECT r = RectInDialog(dlg, w);
            // g was taken before anything moved, so each control is compared with the group's old
            // right edge. The group ends exactly there and is widened as a frame itself.
            if (r.left >= g.right)
                MoveBy(dlg, w, over, 0);
            else if (r.right >= g.right && IsFrame(w))
                MoveBy(dlg, w, 0, over);
        }
        RECT d{};
        GetWindowRect(dlg, &d);
        // Half of the growth goes to the left to keep the dialog centred, but not beyond the left
        // edge of the virtual screen.
        const int left = std::max(int(d.left) - over / 2, GetSystemMetrics(SM_XVIRTUALSCREEN));
        SetWindowPos(dlg, nullptr, left, d.top, d.right - d.left + over, d.bottom - d.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Done last because MoveBy starts from a control's present place, and rowRight was worked out
    // from the places before the shift.
    MoveBy(dlg, button, 0, grow);
    for (int id : row)
        if (HWND w = GetDlgItem(dlg, id)) MoveBy(dlg, w, grow, 0);
}

}  // namespace

int bReportPrintDialog = 0;

UINT_PTR CALLBACK printdlghook(HWND hDlg, UINT msg, WPARAM, LPARAM) {
    // FALSE leaves every other message to the dialog's own handling.
    if (msg != WM_INITDIALOG) return FALSE;
    if (nWhichList == kBitsMarked) {
        SetDlgItemTextA(hDlg, 1056, LangString(1258));
        SetDlgItemTextA(hDlg, 1058, LangString(1259));
    } else {
        SetDlgItemTextA(hDlg, 1056, "All");
    }
    // Comes after the labels above because it overwrites all three range buttons.
    if (bReportPrintDialog) {
        // Reports range over hits, not pages.
        for (int i = 0; i < 3; ++i) SetDlgItemTextA(hDlg, 1056 + i, LangString(1504 + i));
        for (int id : {1059, 1060, 1073})
            if (HWND w = GetDlgItem(hDlg, id)) ShowWindow(w, SW_HIDE);
    } else if (hyperjumped != -1) {
        // After a jump, print takes only the current record, so the choice of all hits is
        // disabled.
        EnableWindow(GetDlgItem(hDlg, 1056), FALSE);
    }
    // Has to follow the relabelling, as it measures the final text of the Pages button.
    FitPagesButton(hDlg);
    return TRUE;
}

void print(HWND hWnd) {
    // With text and pictures off nothing would print.
    if (!bPrintText && !bPrintPictures && nCurrentDatabase != 2) {
        DebugLog("print: text and pictures are off");
        ErrorBox(hWnd, kMsgNothingChosen);
        return;
    }
    lLastPrintedBlock = -1;
    pdPrint = PRINTDLGA{};
    nSavedWhichList = nWhichList;
    bPrintCommandActive = 1;
    // Marked records, if there are any, take the place of the current list. This precedes the
    // dialog because the hook picks its labels by nWhichList.
    if (Hits(kBitsMarked) > 0) nWhichList = kBitsMarked;
    const bool jump = hyperjumped != -1;
    const long hits = Hits(nWhichList);
    PrintDialogPages pages = printdialogpages(hits, jump);
    pdPrint.lStructSize = sizeof pdPrint;
    pdPrint.hwndOwner = hWnd;
    pdPrint.hDevMode = hSavedDevMode;
    pdPrint.hDevNames = hSavedDevNames;
    // PD_USEDEVMODECOPIES leaves copies and collation to the printer driver, so the run below goes
    // through the records once.
    pdPrint.Flags = PD_SELECTION | PD_COLLATE | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_USEDEVMODECOPIES;
    if (pages.noPageNums) pdPrint.Flags |= PD_NOPAGENUMS;
    pdPrint.lpfnPrintHook = printdlghook;
    pdPrint.nMinPage = 0;
    pdPrint.nMaxPage = WORD(kMaxPrintPage);
    pdPrint.nFromPage = WORD(pages.from);
    pdPrint.nToPage = WORD(pages.to);
    lHelpContext = kHelpPrint;
    BOOL ok = PrintDlgA(&pdPrint);
    lHelpContext = kHelpNone;
    DebugLogf("print.c print: devnames=%d,devmode=%d", pdPrint.hDevNames ? 1 : 0,
              pdPrint.hDevMode ? 1 : 0);
    // Each way out after the dialog has to go through this: it deletes the printer context, puts
    // the hit list back and clears bPrintCommandActive.
    auto finish = [&] {
        if (pdPrint.hDC) DeleteDC(pdPrint.hDC);
        DebugLog("print command done");
        pdPrint.hDC = nullptr;
        nWhichList = nSavedWhichList;
        bPrintCommandActive = 0;
    };
    if (!ok) {
        finish();
        return;
    }
    keepprinterhandles(pdPrint.hDevMode, pdPrint.hDevNames);
    long first = -1, last = -1;
    if (pdPrint.Flags & PD_PAGENUMS) {
        // The page numbers of the dialog count hits, starting at 1. With hits at records 3, 8, 9
        // and 20, pages 2 to 3 give first = 8 and last = 9.
        long from = pdPrint.nFromPage, to = pdPrint.nToPage;
        clamphitrange(hits, &from, &to);
        first = nthhit(nWhichList, from, lRecordCount);
        last = nthhit(nWhichList, to, lRecordCount);
    } else if (pdPrint.Flags & PD_SELECTION) {
        // The current record need not be a marked one, so the list from before the dialog is used
        // again.
        nWhichList = nSavedWhichList;
        first = last = lCurrentRec;
    } else if (jump) {
        first = last = lCurrentRec;
    } else if (hits == 0) {
        // Tested only here, since the selection and a jumped-to record need no hits.
        ErrorBox(hWnd, kMsgNoHits);
        finish();
        return;
    } else {
        first = nthhit(nWhichList, 1, lRecordCount);
        last = nthhit(nWhichList, hits, lRecordCount);
    }
    PrintPage.nLogPixelsX = GetDeviceCaps(pdPrint.hDC, LOGPIXELSX);
    PrintPage.nLogPixelsY = GetDeviceCaps(pdPrint.hDC, LOGPIXELSY);
    readprintmargins();
    // [INIT] "PrintMethod" for this run: 1 and 4 the structure program
    // paints structures, 2 and 3 the program; 3 and 4 plain text.
    const int savedVug = InitSettings.bVugPaintStructures;
    const uint32_t savedSgml = bSgmlDisplay;
    // Methods 1 and 2 leave the SGML display setting alone, and any other number leaves both
    // settings alone. Both are restored after the run.
    switch (InitSettings.nPrintMethod) {
        case 1: InitSettings.bVugPaintStructures = 1; break;
        case 2: InitSettings.bVugPaintStructures = 0; break;
        case 3: InitSettings.bVugPaintStructures = 0; bSgmlDisplay = 0; break;
        case 4: InitSettings.bVugPaintStructures = 1; bSgmlDisplay = 0; break;
        default: break;
    }
    // Printing looks up each printed record's picture: the shown record's
    // comes back for Copy Picture and the viewer.
    const PictureState shownPicture = CurrentPicture();
    {
        KeepShownBlock shownBlock;
        PrintRecords(hWnd, pdPrint.hDC, first, last, jump);
    }
    InitSettings.bVugPaintStructures = savedVug;
    bSgmlDisplay = savedSgml;
    CurrentPicture() = shownPicture;
    // A viewer that is open is closed, and its picture looked up and shown anew for the current
    // record.
    if (hWMFViewer && CurrentPictureLookup().edition == 1 && lCurrentRec >= 0) {
        closepictureviewer();
        isimageavailable(lCurrentRec);
        displayimage(sgmlviewframe().hViewWnd, 0, lCurrentRec);
    }
    finish();
}

void setup(HWND hWnd) {
    PAGESETUPDLGA psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = hWnd;
    psd.hDevMode = hSavedDevMode;
    psd.hDevNames = hSavedDevNames;
    // The margin fields of the common dialog are disabled, so margins cannot be changed here.
    psd.Flags = PSD_DISABLEMARGINS;
    lHelpContext = kHelpPageSetup;
    PageSetupDlgA(&psd);
    lHelpContext = kHelpNone;
    keepprinterhandles(psd.hDevMode, psd.hDevNames);
    DebugLogf("print.c setup: devnames=%d,devmode=%d", psd.hDevNames ? 1 : 0, psd.hDevMode ? 1 : 0);
}

void printhistory(HWND hWnd) {
    HistoryImage image;
    // A history that cannot be read has said why.
    if (!readworkinghistory(hWnd, &image)) return;
    if (image.entries.empty()) {
        ErrorBox(hWnd, kMsgNoHits);
        return;
    }
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hWnd;
    pd.hDevMode = hSavedDevMode;
    pd.hDevNames = hSavedDevNames;
    // The history prints as a whole, so the page range and selection choices are turned off.
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIES;
    lHelpContext = kHelpPrintHistory;
    const BOOL ok = PrintDlgA(&pd);
    lHelpContext = kHelpNone;
    if (!ok) {
        DebugLog("print history: no print");
        return;
    }
    keepprinterhandles(pd.hDevMode, pd.hDevNames);
    HDC hDC = pd.hDC;
    if (!hDC) return;
    SgmlFormatContext X;
    if (!MakePrintContext(hWnd, hDC, &X)) {
        ErrorBox(hWnd, 76);
        DeleteDC(hDC);
        return;
    }
    std::time_t t = std::time(nullptr);
    std::tm now{};
    // localtime may return null; the zeroed time is used then.
    if (std::tm* l = std::localtime(&t)) now = *l;
    PrintInfo pi = MakePrintInfo(now, 1, true);
    AbortBoxProgress progress(hWnd);
    if (!StartSgmlPrint(&X, &pi, &progress, printjobname("History").c_str())) {
        // Closed before the message, so that the progress box does not stay up beside it.
        progress.Close();
        ErrorBox(hWnd, 76);
    } else {
        // The line list is shared by the SGML print runs, so lines left by an earlier one are
        // removed before the history is added.
        SgmlPrintLines.clear();
        for (const std::string& line : historyprintlines(hWnd, image)) AddSgmlText(0, line, -1);
        if (!PrintSgmlRecord(1, 1, 1)) {
            // Lack of room has a message of its own; other stops, such as a Cancel, abort the job
            // without one here.
            if (SgmlPrintNoRoom()) {
                progress.Close();
                ErrorBox(hWnd, 96);
            }
            AbortSgmlPrint();
        }
        // Reached after an abort as well, so a run that was started is also ended.
        EndSgmlPrint();
    }
    DeleteDC(hDC);
}

namespace {
void PrintCommand(const CommandCall& c) { print(static_cast<HWND>(c.hWnd)); }
void PageSetupCommand(const CommandCall& c) {
    setup(static_cast<HWND>(c.hWnd));
    // Gives the keyboard focus back to the calling window once the dialog has closed.
    SetFocus(static_cast<HWND>(c.hWnd));
}
void PrintHistoryCommand(const CommandCall& c) { printhistory(static_cast<HWND>(c.hWnd)); }
}  // namespace

void printcommandrows(CommandTable& t) {
    t.Serve(IDM_PRINT, PrintCommand);
    t.Serve(IDM_PAGESETUP, PageSetupCommand);
    t.Serve(IDM_PRINTHISTORY, PrintHistoryCommand);
    printsetupcommandrows(t);
    reportcommandrows(t);
    rptcommandrows(t);
}

}  // namespace qvx
