// The record window: creation, the display of the current record, title,
// buttons and menu, and the window procedure.
#include "shell/win32/viewwnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/blocknav.h"
#include "display/composer.h"
#include "display/recblock.h"
#include "display/recoptions.h"
#include "display/textfeed.h"
#include "display/win32/sgmlview_win.h"
#include "display/win32/textview_win.h"
#include "platform/win32/wndclass.h"
#include "print/win32/layoutdlg.h"
#include "print/win32/reportview_win.h"
#include "search/currentrec.h"
#include "search/navigator.h"
#include "search/win32/hooks.h"
#include "support/cmdids.h"
#include "shell/statusbar.h"
#include "shell/win32/helpmsg_win.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/toolbar_win.h"
#include "shell/win32/statusbar_win.h"
#include "structures/cttable.h"
#include "structures/win32/hooks.h"
#include "structures/win32/hotspot_win.h"
#include "structures/win32/picture_win.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

// Runs the window that shows one record at a time, as plain text, as an SGML pane or as a report
// page. createviewwindow chooses text or pane, builds the bars and the scroll bar, and installs
// the hooks through which the navigator and the display call back. viewwndproc receives the
// messages and passes commands to maincommand; displaycurrentrecord draws lCurrentRec and ends in
// finishdisplay. The state lives in globals, with hViewWnd null while no window is ready.
// Destroyed clears them, so a window must be gone before the next is made.
HWND hViewWnd = nullptr;
HWND hViewToolBar = nullptr;
HWND hViewStatusBar = nullptr;
HWND hViewScrollBar = nullptr;
HWND hViewSeparator = nullptr;
int bSecondViewBar = 0;
int nViewCharWidth = 8, nViewLineHeight = 16, nViewDescent = 0;
// Width of the widest line relative to the window's width, set by MeasureFixedFont; 1.0 when there
// is nothing to measure.
double dViewWidthScale = 1.0;
int nViewSeparatorBottom = 0;

namespace {

constexpr int kViewScrollBarId = 190;
constexpr int kHScrollMax = 10;  // tenths of the text width

// Setting a title repaints the window's whole frame, the plain view's
// scroll bar with it (under Wine about 16 ms a time, and a record step sets
// the title three times): a title that reads the same is left as it is.
void SetTitle(HWND hWnd, const std::string& title) {
    // Comparing lengths first spares reading the text when the titles must differ. The buffer has
    // one place more than the length for the closing null, and is cut back to the characters
    // really copied.
    const int n = GetWindowTextLengthA(hWnd);
    if (n == int(title.size())) {
        std::string now(size_t(n) + 1, '\0');
        now.resize(size_t(std::max(0, GetWindowTextA(hWnd, &now[0], n + 1))));
        if (now == title) return;
    }
    SetWindowTextA(hWnd, title.c_str());
}

// Found anew each time a menu is attached, since trimming can move the popups; InitMenuPopup
// depends on them.
ViewMenuPositions gMenuPositions;
// Cursor to put back after the wait cursor; finishdisplay clears it, so a second call changes
// nothing.
HCURSOR gSavedCursor = nullptr;
// Pixels the text is now shifted to the left. It must agree with textview.hoffset, and goes back
// to 0 with the window.
int gHOffset = 0;

// Holds no state of its own, so the one static object serves each window made in turn and outlives
// them.
class RecordWindow : public QvxWindow {
public:
    LRESULT Message(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return viewwndproc(hWnd, msg, wParam, lParam);
    }
};
RecordWindow gRecordWindow;

// With no records the range would run from 0 to -1, so the count is given as 0 without asking;
// with 10 records bits 0 to 9 are counted.
long ListHits(int list) { return lRecordCount > 0 ? CountBits(list, 0, lRecordCount - 1) : 0; }

// The record window as block navigation (combined edition) sees it.
class RecordBlockWindow : public BlockWindow {
public:
    void displaycurrentrecord(int bFlag) override {
        if (hViewWnd) qvx::displaycurrentrecord(hViewWnd, bFlag);
    }
    void closepictureviewer() override { qvx::closepictureviewer(); }
    void closestructurewindows() override {
        closehotspotwindows(hViewWnd);
        freeallghstruct(0);
    }
    void setrecordstructure(long lRecord) override { bHasStructure = recordhasstructure(hViewWnd, lRecord); }
    bool structurewindows() override { return bPictureTool != 0; }
    void displayimage(long lRecord) override { qvx::displayimage(hViewWnd, 0, lRecord); }
    void openhotspotwindows(long lRecord) override { qvx::openhotspotwindows(hViewWnd, 0, 3, 0, lRecord); }
    bool reportshown() override { return bReportShown != 0; }
    long hyperjumped() override { return qvx::hyperjumped; }
    void settitle(const std::string& title) override {
        if (hViewWnd) SetTitle(hViewWnd, title);
    }
    void scrollcompoundintoview(long lRecord, long lStart, long lEnd) override {
        ScrollCompoundIntoView(lRecord, lStart, lEnd);
    }
};
RecordBlockWindow gBlockWindow;

// A click on a compound of the record display: the redisplay marks it.
void SelectBlockRecord(long lRecord) {
    clickedrec = int32_t(lRecord);
    selectblockrecord(gBlockWindow, lRecord, 0);
    clickedrec = -1;
}

// The record display's first format of a record: the compound marked, or
// the record shown, comes to the top.
void FirstFormatted() {
    ScrollCompoundIntoView(lCurrMarkRec != -1 ? lCurrMarkRec : lCurrentRec, blockstart, blockend);
}

// Empty titles are kept, so that a title's index still matches its command, IDM_DISPLAYMASK1 plus
// the index.
std::vector<std::string> DisplayMaskTitles() {
    std::vector<std::string> t;
    for (const auto& title : aszDisplayMaskTitles) t.push_back(title);
    return t;
}

int StatusBarHeight() {
    RECT rc;
    return hViewStatusBar && GetWindowRect(hViewStatusBar, &rc) ? rc.bottom - rc.top : 0;
}

// Fits the bar between the top bars and the status bar. With a client area of 800 by 600, a bar 17
// wide, a top of 30 and a status bar 20 high, it goes to x 783, y 30 and is 550 high.
void PlaceScrollBar(int cx, int cy) {
    if (!hViewScrollBar) return;
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    const int top = hViewToolBar ? nViewSeparatorBottom : (bSecondViewBar ? 25 : 0);
    MoveWindow(hViewScrollBar, cx - w, top, w, cy - top - StatusBarHeight(), TRUE);
}

void MeasureFixedFont(HWND hWnd) {
    HDC dc = GetDC(hWnd);
    if (!dc) return;
    // The old font is selected back before the DC is released. If the metrics cannot be read, the
    // former sizes stay in force.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
        nViewCharWidth = tm.tmAveCharWidth;
        nViewLineHeight = tm.tmHeight + tm.tmExternalLeading;
        nViewDescent = tm.tmDescent;
    }
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    RECT rc;
    GetWindowRect(hWnd, &rc);
    // A widest line of 100 characters at 8 pixels in a window 640 wide gives 800 / 640 = 1.25. The
    // test for a positive width keeps the division from zero.
    const int widest = nWidestLine[nCurrentSlave];
    dViewWidthScale = widest > 0 && rc.right > rc.left ? double(widest) * nViewCharWidth / (rc.right - rc.left) : 1.0;
}

// Uses the normal position, so a window that is minimized or maximized still saves the place it
// would be restored to. The length field must be set before the call.
void SaveVugViewCoords(HWND hWnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hWnd, &wp);
    const RECT& r = wp.rcNormalPosition;
    Rect win;
    win.left = r.left;
    win.top = r.top;
    win.right = r.right;
    win.bottom = r.bottom;
    writeviewcoords(win, nScreenWidth, nScreenHeight);
}

// What WM_CLOSE and WM_DESTROY both do first.
void ReleaseChildren(HWND hWnd) {
    closepictureviewer();
    if (InitSettings.nNumSlaves > 0 && GetBitsHandle(kBitsIndexOr)) ClearBits(kBitsIndexOr, 0, 0, 1);
    bVugViewRequest = 0;
    freesavedquery(hWnd);
    endreportview(hWnd);
}

// Undoes createviewwindow while the handle is still valid. It also serves a creation that fails at
// the scroll bar, when hViewWnd is not yet set, and so works from hWnd.
void Destroyed(HWND hWnd) {
    ReleaseChildren(hWnd);
    if (hViewScrollBar) DestroyWindow(hViewScrollBar);
    if (hViewToolBar) DestroyWindow(hViewToolBar);
    if (hViewStatusBar) DestroyWindow(hViewStatusBar);
    // The separator is not destroyed by hand: as a child it goes with the window.
    hViewScrollBar = hViewToolBar = hViewStatusBar = hViewSeparator = nullptr;
    if (bVugView) SaveVugViewCoords(hWnd);
    closehotspotwindows(hWnd);
    if (hViewMenu) {
        // Windows destroys a menu still attached to a dying window, so it is detached first and
        // then destroyed once here. The null handle makes loadviewmenu load a new one for the next
        // window.
        SetMenu(hWnd, nullptr);
        DestroyMenu(hViewMenu);
        hViewMenu = nullptr;
    }
    if (!bSgmlInViewWnd) {
        closetextview();
        recordwindowstructures_destroy();
    }
    gHOffset = 0;
    // Cleared only if the frame belongs to this window; its callbacks would otherwise still point
    // at a window that is gone.
    if (sgmlviewframe().hViewWnd == hWnd) {
        setsgmlviewframe(SgmlViewFrame{});
        pfnBlockStart = nullptr;
        pfnSelectBlockRecord = nullptr;
    }
    bViewFromStructures = 0;
    lFirstStructureHit = -1;
    hViewWnd = nullptr;
    hStrucBoxOwner = nullptr;
    if (!bVugView && hMainWnd && IsIconic(MainWnd())) ShowWindow(MainWnd(), SW_SHOWNOACTIVATE);
    DebugLog("VIEW destroyed");
}

void Closing(HWND hWnd) {
    ReleaseChildren(hWnd);
    // Read beforehand, because DestroyWindow runs the whole of Destroyed before it returns.
    const bool vug = bVugView != 0;
    DestroyWindow(hWnd);
    if (!vug && hMainWnd) SetFocus(MainWnd());
    refreshhistorylist(MainWnd());
}

// The bars are sized before the scroll bar is placed, because PlaceScrollBar measures the status
// bar's window.
void Size(HWND hWnd, int cx, int cy) {
    movehotspotwindows(hWnd);
    sizeviewbars(hWnd, cx, cy);
    if (!bSgmlInViewWnd) sizetextview(hWnd, cx, cy);
    PlaceScrollBar(cx, cy);
    if (hSgmlViewWnd) PositionSgmlView();
    if (bReportShown) InvalidateRect(hWnd, nullptr, TRUE);
}

// Commands that leave a report page on screen.
bool KeepsReport(unsigned id) {
    switch (id) {
        case IDM_NEXTHIT:
        case IDM_PREVHIT:
        case IDM_MARK:
        case IDM_OPENREPORTROW:
        case IDM_LEAVERECORD:
        case IDM_CLOSEVIEW:
        case IDM_VIEWEXIT: return iReportView == 0;
        case IDM_REPORTSCREEN:
        case IDM_PRINTREPORT:
        case IDM_REPORTPRINT:
        case IDM_REPORTEXPORT:
        case IDM_VIEWCONTEXTHELP:
        case IDM_VIEWHELPONHELP:
        case IDM_VIEWABOUT: return true;
        default: return false;
    }
}

// The top of the report area: below the record window's bars and the
// combined edition's entry-name strip.
int ReportTop() {
    int top = hViewToolBar ? nViewSeparatorBottom
                           : (InitSettings.iViewRibbonBar != 0 ? 25 : 0) + (bSecondViewBar ? 25 : 0);
    if (hwylentryname && IsWindowVisible(hwylentryname)) {
        RECT r;
        GetWindowRect(hwylentryname, &r);
        POINT below{r.left, r.bottom};
        ScreenToClient(GetParent(hwylentryname), &below);
        top = std::max(top, int(below.y) + GetSystemMetrics(SM_CYBORDER));
    }
    return top;
}

void Paint(HWND hWnd) {
    if (bReportPrinting) {
        // Without BeginPaint the area would stay invalid and WM_PAINT would come again without
        // end, so it is marked as painted by hand.
        ValidateRect(hWnd, nullptr);
        MessageBeep(0);
        return;
    }
    if (bReportShown) {
        paintreport(hWnd);
        return;
    }
    if (!bSgmlInViewWnd) {
        paintviewtext(hWnd);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    if (hViewToolBar) {
        RECT bar, band;
        GetClientRect(hWnd, &band);
        GetWindowRect(hViewToolBar, &bar);
        // Only the strip between toolbar and pane is drawn here: with a toolbar 30 high and a
        // separator bottom of 35, rows 30 to 34.
        band.top = bar.bottom - bar.top;
        band.bottom = nViewSeparatorBottom;
        HBRUSH b = CreateSolidBrush(COLORREF(InitSettings.rgbWylLine));
        FillRect(dc, &band, b);
        DeleteObject(b);
    }
    EndPaint(hWnd, &ps);
}

// Table 2's page keys become the window's own vertical scroll requests.
bool PageKey(HWND hWnd, WPARAM key) {
    int code;
    switch (key) {
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_END: code = SB_BOTTOM; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_UP: code = SB_LINEUP; break;
        case VK_DOWN: code = SB_LINEDOWN; break;
        default: return false;
    }
    SendMessageA(hWnd, WM_VSCROLL, WPARAM(code), 0);
    return true;
}

// The navigator shows its steps here.
void ShowForNavigator(int arg) {
    if (hViewWnd) displaycurrentrecord(hViewWnd, arg);
}
void RefreshForNavigator() {
    if (hViewWnd) enableviewbuttons(hViewWnd);
}

void InitMenuPopup(HMENU popup, int pos, bool system) {
    if (system) {
        EnableMenuItem(popup, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup, SC_TASKLIST, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    // The state of the view is applied first and greyunavailable runs after it, on the same popup.
    // The positions must come from the menu now attached.
    Win32Menu m(popup);
    viewmenupopupstate(m, pos, gMenuPositions, currentviewstate());
    greyunavailable(m, maincommands(), bDataSetOpen != 0);
    logviewmenupopup(popup, pos);
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, which opens a row of the hit list page.
ATOM registerviewclass(HINSTANCE h) {
    QvxClass c;
    c.name = "VIEW";
    c.style = CS_DBLCLKS;
    c.windowExtra = 4;
    c.instance = h;
    c.icon = LoadIconA(h, "page_icon");
    c.background = HBRUSH(COLOR_WINDOW + 1);
    return QvxRegisterClass(c);  // the messages go to the record window's object
}

// Gathers the globals into one snapshot, from which the menu, the toolbar and the trimming rules
// all work. It changes nothing and can be called before the window exists, as loadviewmenu does.
ViewState currentviewstate() {
    ViewState s;
    const long r = lCurrentRec;
    // A range of one record, so the count is 1 or 0.
    s.bMarked = CountBits(kBitsMarked, r, r) == 1;
    long firstMark = NextSetBit(kBitsMarked, 0);
    s.bAnyMarked = firstMark >= 0 && firstMark < lRecordCount;
    // Steps follow nViewList, the list kept when the window was made, while lCurrentHits below
    // counts nWhichList; the two can differ once another list is chosen. A step that finds no hit
    // gives -1.
    s.bHitBefore = stephit(int(nViewList), r, 0) != -1;
    s.bHitAfter = stephit(int(nViewList), r, 1) != -1;
    s.bViewListHasHit = ListHits(int(nViewList)) > 0;
    s.bWorkBefore = stephit(kBitsWork, r, 0) != -1;
    s.bWorkAfter = stephit(kBitsWork, r, 1) != -1;
    s.lCurrentHits = ListHits(nWhichList);
    s.bJump = hyperjumped != -1;
    s.bReportShown = bReportShown != 0;
    s.bReportView = iReportView != 0;
    s.bHasStructure = bHasStructure != 0;
    s.bVugView = bVugView != 0;
    s.bPictureTool = bPictureTool != 0;
    s.bPictureViewerOpen = pictureviewershown() != 0;
    s.bHasGenerics = bHasGenerics != 0;
    s.bGenericsFile = InitSettings.szZefGenericsFile[0] != 0;
    s.bSgmlDisplay = bSgmlDisplay != 0;
    if (bSgmlInViewWnd) {
        s.bHasSelection = hSgmlViewWnd && hViewWnd && IsSgmlSelection(nullptr, hViewWnd);
    } else {
        s.bHasSelection = istextselection();
    }
    s.cDataType = cDataType;
    s.nCurrentDatabase = nCurrentDatabase;
    s.nDisplayMask = nDisplayMask;
    s.iViewRibbonBar = InitSettings.iViewRibbonBar;
    s.bIncludePictures = bIncludePictures != 0;
    s.bIncludeText = bIncludeText != 0;
    s.bPrintContinuous = bPrintContinuous != 0;
    s.szHelpMenuText = InitSettings.szHelpMenuText;
    s.szExeName = szExeName;
    return s;
}

// Does nothing if a menu is already loaded, so it can be called freely; a changed language or mask
// set shows only after the old menu has been destroyed and hViewMenu set to null.
void loadviewmenu() {
    if (hViewMenu || !hLangInst) return;
    hViewMenu = LoadMenuA(hLangInst, MAKEINTRESOURCEA(kViewMenuId));
    if (!hViewMenu) return;
    Win32Menu bar(hViewMenu);
    const std::vector<std::string> titles = DisplayMaskTitles();
    const ViewState s = currentviewstate();
    trimviewmenu(bar, s, titles);
    // Menus of the program cannot be read from outside: the log names the masks offered.
    for (size_t n = 0; n < titles.size() && !secondtalvodatabase(s); ++n)
        if (!titles[n].empty())
            DebugLogf("view  - display mask item %u %s", unsigned(IDM_DISPLAYMASK1 + n), titles[n].c_str());
}

void reloadviewmenu() {
    if (!hViewWnd) return;
    loadviewmenu();
    // Attaches whatever loadviewmenu left, which can be null; the positions are looked up again
    // because they belong to the new menu.
    SetMenu(hViewWnd, hViewMenu);
    if (hViewMenu) {
        Win32Menu bar(hViewMenu);
        gMenuPositions = findviewmenupositions(bar);
    }
    DrawMenuBar(hViewWnd);
}

void setviewtitle() {
    if (!hViewWnd) return;
    SetTitle(hViewWnd, viewtitle(currentviewtitlestate()));
}

// The window argument is ignored: title and buttons are set for hViewWnd and hViewToolBar. Call it
// after any change to the current record, the marks, the jump or the report.
void enableviewbuttons(HWND) {
    setviewtitle();
    if (hViewToolBar) setdisplaytoolbar(viewbuttons(currentviewstate()));
}

// Returns 1 with the window ready, 0 if the window or its scroll bar cannot be made. hViewWnd is
// set only near the end, so code that tests it leaves the half-built window alone.
int createviewwindow(HWND hParent) {
    hViewWnd = nullptr;
    if (hMainWnd && IsIconic(MainWnd())) {
        ShowWindow(MainWnd(), SW_SHOWNOACTIVATE);
        UpdateWindow(MainWnd());
    }
    // The request is taken over here and cleared below, so it counts for one window only. This and
    // nViewList are set before loadviewmenu, whose snapshot reads both.
    bVugView = bVugViewRequest;
    nViewList = uint32_t(nWhichList);
    loadviewmenu();
    RECT rc = {0, 0, nScreenWidth, nScreenHeight};
    if (!bCatalogue) GetWindowRect(hParent, &rc);
    int x = rc.left, y = rc.top, w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (bVugView) readviewcoords(&x, &y, &w, &h);
    bVugViewRequest = 0;
    const bool sgml = bSgmlDisplay && !bHitListScreen && !iReportView;
    if (sgml) cViewOrigin = kFromDirect;
    // Set before the window is made, because messages such as WM_SIZE reach viewwndproc during
    // creation and branch on it. It holds for the window's whole life; openlistrecord makes a new
    // window to change it.
    bSgmlInViewWnd = sgml;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN | (sgml ? 0 : WS_HSCROLL);
    HWND hWnd = QvxCreateWindow(&gRecordWindow, 0, "VIEW", LangString(1116), style, x, y, w, h, nullptr,
                                hViewMenu, hInst);
    if (!hWnd) {
        DebugLog("VIEW cannot be created");
        return 0;
    }
    if (InitSettings.iViewRibbonBar == -1) {
        hViewStatusBar = start_createviewstatusbar(hWnd);
        hViewToolBar = start_createdisplaytoolbar(hWnd);
        if (hViewToolBar) {
            RECT bar, client;
            GetClientRect(hViewToolBar, &bar);
            GetClientRect(hWnd, &client);
            hViewSeparator = CreateWindowA("static", "", WS_CHILD | WS_VISIBLE, 0, bar.bottom, client.right, 5, hWnd,
                                           nullptr, hInst, nullptr);
            // A toolbar 28 high gives 28 + 5 = 33, the line below which text, pane or report
            // begins.
            nViewSeparatorBottom = bar.bottom + 5;
            // The size messages of the creation came before the bars existed, so one more lays
            // everything out with them.
            SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
            if (bVugView) setdisplaytoolbar(vugviewbuttons(currentviewstate()));
        }
    }
    if (hViewMenu) {
        Win32Menu bar(hViewMenu);
        gMenuPositions = findviewmenupositions(bar);
    }
    cDisplayView = 1;
    // Must come before the text frame is filled, which takes over dViewWidthScale.
    MeasureFixedFont(hWnd);
    RECT client;
    GetClientRect(hWnd, &client);
    if (!sgml) {
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        const int top = hViewToolBar ? nViewSeparatorBottom : (bSecondViewBar ? 25 : 0);
        hViewScrollBar = CreateWindowA("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, client.right - w, top, w,
                                       client.bottom - top, hWnd, HMENU(INT_PTR(kViewScrollBarId)), hInst, nullptr);
        if (!hViewScrollBar) {
            // This runs Destroyed, which also removes the bars and the menu made so far.
            DestroyWindow(hWnd);
            return 0;
        }
        TextViewFrame frame;
        frame.hViewWnd = hWnd;
        frame.hViewScrollBar = hViewScrollBar;
        frame.bSecondViewBar = bSecondViewBar;
        frame.dViewWidthFactor = dViewWidthScale;
        settextviewframe(frame);
        settextmetrics();
        SetScrollRange(hWnd, SB_HORZ, 0, kHScrollMax, FALSE);
        sizetextview(hWnd, client.right, client.bottom);
    } else {
        // Gives the pane its way back into this window: links, the return from a jump, button
        // states and the first scroll all come through these callbacks.
        SgmlViewFrame frame;
        frame.hViewWnd = hWnd;
        frame.hViewToolBar = hViewToolBar;
        frame.hViewStatusBar = hViewStatusBar;
        frame.nViewBarsHeight = nViewSeparatorBottom;
        frame.bSecondViewBar = bSecondViewBar;
        frame.enableviewbuttons = enableviewbuttons;
        frame.toolbarbutton = [](HWND bar, int command) { return GetToolBarButton(bar, unsigned(command)); };
        frame.followlink = followhyperlink;
        frame.returnfromjump = [](HWND w) { backfromhyperjump(w, 1); };
        frame.firstformatted = FirstFormatted;
        frame.bStructureWindows = bPictureTool != 0;
        frame.bViewFromStructures = bVugView != 0;
        setsgmlviewframe(frame);
        pfnBlockStart = [] { return long(blockstart); };
        pfnSelectBlockRecord = SelectBlockRecord;
    }
    // Records handed over by the structure program: no Copy, their
    // structure masks apply.
    bViewFromStructures = bVugView;
    // The first record handed over, or -1 when there are none: with bits 4 and 9 set it is 4.
    lFirstStructureHit = bVugView && lStrucCount > 0 ? int32_t(NextSetBit(kBitsStruc, 0)) : -1;
    closehotspotwindows(hWnd);
    // From here on the window counts as open, and the hooks set below act on it.
    hViewWnd = hWnd;
    hStrucBoxOwner = hWnd;
    pfnShowCurrentRecord = ShowForNavigator;
    pfnRefreshViewButtons = RefreshForNavigator;
    // A loaded report definition shows a preview on screen again.
    pfnRefreshReport = [] {
        if (!hViewWnd || !bReportShown || !iReportView) return;
        refreshreport(hViewWnd);
        DebugLog("report preview refreshed");
    };
    DebugLogf("VIEW created: %s", sgml ? "pane" : "plain text");
    return 1;
}

// Expects lCurrentRec to be set by the caller. An empty list returns before the text feed and the
// wait cursor begin; past that point each path must reach finishdisplay, which ends both.
void displaycurrentrecord(HWND hWnd, int) {
    closepictureviewer();
    closehotspotwindows(hWnd);
    if (ListHits(nWhichList) == 0) return;
    enableviewbuttons(hWnd);
    if (!bSgmlInViewWnd) begintextfeed();
    gSavedCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The buttons were set above with the former record's value; finishdisplay sets them again
    // with this one.
    bHasStructure = recordhasstructure(hWnd, lCurrentRec);
    if (bHitListScreen) {
        // The hit list as a report page: shown, or its highlight moved.
        if (bReportShown)
            syncreportselection(hWnd);
        else
            Displayreport(hWnd, 0, ReportTop());
        finishdisplay();
        return;
    }
    composerecord(hWnd, lCurrentRec);
    // These data types get their title once more, as the one set above dates from before the
    // record was composed.
    if (cDataType == 2 || cDataType == 3) setviewtitle();
    finishdisplay();
    // Comes last, when finishdisplay has made the window visible.
    if (bPictureTool) showrecordpicture(hViewWnd, lCurrentRec);
}

int showblockrecord(HWND hWnd, int bFlag) {
    // A followed link has closed the record display: the block is shown anew.
    if (cDataType != 2 || !hSgmlViewWnd) {
        displaycurrentrecord(hWnd, bFlag);
        return 0;
    }
    return qvx::showblockrecord(gBlockWindow, bFlag);
}

// Only one way back is kept: a jump from 12 to 40 stores 12, and a further jump to 55 stores 40 in
// its place. The buttons are set again because the display set them before hyperjumped changed.
void followhyperlink(HWND hWnd, long lRecord) {
    const int32_t kept = lCurrentRec;
    lCurrentRec = int32_t(lRecord);
    showblockrecord(hWnd, 1);
    hyperjumped = kept;
    DebugLogf("hyperjump from %ld to %ld", long(kept), lRecord);
    enableviewbuttons(hWnd);
}

// Returns 1 whether or not there was a jump. hyperjumped is cleared only after the display, so the
// buttons need setting once more.
int backfromhyperjump(HWND hWnd, int) {
    if (hyperjumped == -1) return 1;
    lCurrentRec = hyperjumped;
    DebugLogf("hyperjumped=%ld", long(hyperjumped));
    showblockrecord(hWnd, 1);
    hyperjumped = -1;
    enableviewbuttons(hWnd);
    return 1;
}

// A preview already on screen is only refreshed; a hit list page is ended first and replaced by
// the preview.
void showreportpreview(HWND hWnd) {
    if (bReportShown && iReportView) {
        refreshreport(hWnd);
        return;
    }
    endreportview(hWnd);
    Displayreport(hWnd, 1, ReportTop());
    enableviewbuttons(hWnd);
    // The preview's own title over the title rules' one.
    if (bReportShown) SetWindowTextA(hWnd, "Print Preview");
}

void openlistrecord(HWND hWnd) {
    HWND w = hWnd;
    // A record shown as SGML needs the window made with its display.
    if (bSgmlDisplay && !bSgmlInViewWnd) {
        DestroyWindow(hWnd);
        if (!createviewwindow(MainWnd())) {
            freesavedquery(MainWnd());
            return;
        }
        // hWnd is dead by now, so the new handle takes over. The origin is set after the creation,
        // which itself writes kFromDirect.
        w = hViewWnd;
        cViewOrigin = kFromHitList;
    }
    displaycurrentrecord(w, 1);
}

void leavereport(HWND hWnd) {
    if (!bReportShown) return;
    endreportview(hWnd);
    // Must be cleared before the display, which would otherwise draw the hit list page again
    // instead of the record.
    bHitListScreen = 0;
    displaycurrentrecord(hWnd, 1);
    enableviewbuttons(hWnd);
}

void finishdisplay() {
    if (gSavedCursor) SetCursor(gSavedCursor);
    gSavedCursor = nullptr;
    if (!bSgmlInViewWnd) endtextfeed();
    if (hViewWnd && !IsWindowVisible(hViewWnd)) {
        ShowWindow(hViewWnd, SW_SHOW);
        UpdateWindow(hViewWnd);
    }
    enableviewbuttons(hViewWnd);
}

void paintviewtext(HWND hWnd) {
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    painttextview(hWnd, &ps);
    EndPaint(hWnd, &ps);
}

// The bar has positions 0 to 10, not pixels; viewhscrolloffset turns one into pixels. An unchanged
// position returns early and spares the repaint.
void scrollviewwindow(HWND hWnd, int code, int pos) {
    const int old = GetScrollPos(hWnd, SB_HORZ);
    int lo = 0, max = 0;
    GetScrollRange(hWnd, SB_HORZ, &lo, &max);
    const int now = viewhscrollpos(code, pos, old, max);
    if (now == old) return;
    RECT rc;
    GetClientRect(hWnd, &rc);
    // The scroll bar's column and the top bars are left out of the area, so that their pixels do
    // not move with the text.
    rc.right -= GetSystemMetrics(SM_CXVSCROLL);
    rc.top += (InitSettings.iViewRibbonBar != 0 ? 25 : 0) + (bSecondViewBar ? 25 : 0);
    const int offset = viewhscrolloffset(now, rc.right - rc.left);
    // Moves by the difference: from offset 0 to 64 it is -64, so the text goes left. Both offsets
    // are then updated before the repaint uses them.
    ScrollWindow(hWnd, gHOffset - offset, 0, &rc, &rc);
    gHOffset = offset;
    textview.hoffset = offset;
    SetScrollPos(hWnd, SB_HORZ, now, TRUE);
    InvalidateRect(hWnd, nullptr, TRUE);
}

namespace {

// The picture viewer above the record window again, now and once more when
// Wine's own raise of the window has come through.
constexpr UINT kKeepPictureAbove = WM_APP + 1;
constexpr UINT_PTR kKeepPictureAboveTimer = 0x4B50;

}  // namespace

LRESULT CALLBACK viewwndproc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // The report goes before the command runs, so that the command finds the record on
            // display.
            if (bReportShown && !KeepsReport(LOWORD(wParam))) leavereport(hWnd);
            maincommand(hWnd, wParam, lParam);
            // The command may have closed the window, hence the test.
            if (IsWindow(hWnd)) PostMessageA(hWnd, kKeepPictureAbove, 0, 0);
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
                PostMessageA(hWnd, kKeepPictureAbove, 0, 0);
            // Must go on to DefWindowProc, which makes WM_SIZE and WM_MOVE out of this message.
            break;
        case WM_MOUSEACTIVATE:
        case WM_EXITMENULOOP:
            PostMessageA(hWnd, kKeepPictureAbove, 0, 0);
            break;
        case kKeepPictureAbove:
            QvxKeepAboveOwner(hWnd, {hWMFViewer});
            // Setting a timer with the same id restarts it, so a burst of requests ends in one
            // late pass 300 ms after the last.
            SetTimer(hWnd, kKeepPictureAboveTimer, 300, nullptr);
            return 0;
        case WM_TIMER:
            if (wParam != kKeepPictureAboveTimer) break;
            KillTimer(hWnd, kKeepPictureAboveTimer);
            QvxKeepAboveOwner(hWnd, {hWMFViewer});
            return 0;
        case WM_KEYDOWN:
            if (hSgmlViewWnd) PostMessageA(hSgmlViewWnd, WM_KEYDOWN, wParam, lParam);
            if (PageKey(hWnd, wParam)) return 0;
            break;
        case WM_CHAR:
            // Enter asks for the row's record in a text window and for the next hit in a pane,
            // where Backspace goes to the previous one. Other characters are swallowed.
            if (!bSgmlInViewWnd) {
                if (wParam == VK_RETURN) PostMessageA(hWnd, WM_COMMAND, IDM_OPENREPORTROW, 0);
            } else if (wParam == VK_RETURN) {
                PostMessageA(hWnd, WM_COMMAND, IDM_NEXTHIT, 0);
            } else if (wParam == VK_BACK) {
                PostMessageA(hWnd, WM_COMMAND, IDM_PREVHIT, 0);
            }
            return 0;
        case WM_MOUSEMOVE:
            // The casts to short keep the sign of coordinates left of or above the window: 0xFFFB
            // is -5, not 65531.
            if (reportmouse(hWnd, msg, short(LOWORD(lParam)), short(HIWORD(lParam)))) return 0;
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            if (!bSgmlInViewWnd) mousetextview(hWnd, msg, wParam, short(LOWORD(lParam)), short(HIWORD(lParam)));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            DebugLog(msg == WM_LBUTTONDOWN ? "VIEW LBUTTONDOWN" : msg == WM_LBUTTONUP ? "VIEW LBUTTONUP" : "VIEW DBL");
            if (msg == WM_LBUTTONDBLCLK && bReportShown && !iReportView) {
                // The row's record becomes current; command 162 opens it.
                selectreportrow(hWnd, short(LOWORD(lParam)), short(HIWORD(lParam)));
                PostMessageA(hWnd, WM_COMMAND, IDM_OPENREPORTROW, 0);
                return 0;
            }
            if (msg == WM_LBUTTONDOWN && bReportShown && !iReportView) {
                selectreportrow(hWnd, short(LOWORD(lParam)), short(HIWORD(lParam)));
                enableviewbuttons(hWnd);
                return 0;
            }
            if (reportmouse(hWnd, msg, short(LOWORD(lParam)), short(HIWORD(lParam)))) return 0;
            if (!bReportShown && !bSgmlInViewWnd)
                mousetextview(hWnd, msg, wParam, short(LOWORD(lParam)), short(HIWORD(lParam)));
            return 0;
        case WM_HSCROLL:
            if (bReportShown) {
                reporthscroll(hWnd, wParam);
                return 0;
            }
            scrollviewwindow(hWnd, LOWORD(wParam), short(HIWORD(wParam)));
            return 0;
        case WM_VSCROLL:
            if (bReportShown) {
                reportvscroll(hWnd, wParam);
                return 0;
            }
            // A pane has no such scroll bar, so the requests PageKey sends end here; the pane has
            // had the key itself.
            if (hViewScrollBar) scrolltextview(LOWORD(wParam), short(HIWORD(wParam)));
            return 0;
        case WM_PAINT:
            Paint(hWnd);
            return 0;
        case WM_SIZE:
            Size(hWnd, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_MOVE:
            movehotspotwindows(hWnd);
            moveviewbars(hWnd);
            return 0;
        case WM_INITMENUPOPUP:
            InitMenuPopup(HMENU(wParam), LOWORD(lParam), HIWORD(lParam) != 0);
            return 0;
        case WM_QUERYENDSESSION:
            // The session may end without a WM_DESTROY, so the place is saved now; returning 1
            // lets the session end.
            if (bVugView) SaveVugViewCoords(hWnd);
            return 1;
        case WM_NCMOUSEMOVE:
            if (bReportShown || bSgmlInViewWnd) return 0;
            break;
        case WM_SETCURSOR:
            viewsetcursorhelp(hWnd, HWND(wParam));
            break;
        case WM_ACTIVATE:
            // The record display follows the window's activation (and takes the keys).
            if (hSgmlViewWnd) PostMessageA(hSgmlViewWnd, WM_ACTIVATE, wParam, lParam);
            if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(hWnd, kKeepPictureAbove, 0, 0);
            break;
        case WM_MENUSELECT:
            SetStatusHelp(hViewStatusBar, hLangInst, menuhelpid(2, uint32_t(wParam), lParam), nullptr);
            return 0;
        case WM_CLOSE:
            Closing(hWnd);
            // Returning here keeps DefWindowProc from destroying the window a second time.
            return 0;
        case WM_DESTROY:
            Destroyed(hWnd);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace qvx
