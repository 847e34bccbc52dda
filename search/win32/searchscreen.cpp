/*
 * Builds the search screen inside the main window, answers its commands and shows the search run's
 * progress on it. createsearchscreen tears the old screen down, makes the count, header and
 * thermometer, places the scrolling container below them, fills it with the structure panel and
 * the rows, and then lets the container measure its children. Commands arrive in
 * searchscreencommand; Search copies the rows into a SearchInput and hands runsearch a ScreenView,
 * through which the run writes back. Windows are found through file-wide handles in which null
 * means not made, so code here tests a handle before using it and clears it when the window goes.
 */
#include "search/win32/searchscreen.h"

#include <map>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "config/win32/logfont_win.h"
#include "display/win32/greekfont.h"
#include "platform/win32/qvxdll_win.h"
#include "platform/win32/wndclass.h"
#include "search/connectors.h"
#include "search/screenlayout.h"
#include "search/searchrun.h"
#include "search/strategy.h"
#include "search/win32/connectdlg.h"
#include "search/win32/hooks.h"
#include "search/win32/scrollwin.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/searchform.h"
#include "textdb/specfile.h"
#include "textdb/win32/maskchoice.h"
#include "textdb/win32/maskdialog.h"
#include "textdb/win32/thermometer_win.h"
#include "textdb/zbtree.h"

namespace qvx {

// Entry r of these five arrays belongs to the same row, and unused entries are null.
// hMaskBoolBtn[0] stays null even with rows on the screen, since MakeRows gives the first row no
// connector.
HWND hMaskBoolBtn[kMaxMaskRows];
HWND hMaskIndexBtn[kMaxMaskRows];
HWND hMaskBrowseBtn[kMaxMaskRows];
HWND hMaskEdit[kMaxMaskRows];
HWND hMaskHits[kMaxMaskRows];
HWND hMainScrollWnd = nullptr;
HWND hHitCountWnd = nullptr;
// Edit of the current row: the target of undo, cut, copy and paste, and the window that gets the
// keyboard back after a search. It changes together with nFocusRowId and the index given to
// setcurrentindex.
HWND hQueryEdit = nullptr;
// While this is set, its text decides bQueryText in place of the rows' text, and the clear-search
// command empties this window and leaves the rows alone.
HWND hlastwindow = nullptr;
int nFocusRowId = 400;
// Holds either a text length or 0/1, so test it for nonzero and don't compare it with 1.
int bQueryText = 0;
HWND hStructureQueryWnd = nullptr, hStructureDrawingBtn = nullptr, hStrucHitsWnd = nullptr;
// Without this hook MakePanel puts a plain white static where the query window would be.
HWND (*pfnCreateStructureQueryWnd)(int, int, int, int, HWND) = nullptr;
void (*pfnClearStructureQuery)() = nullptr;
HWND hStopButton = nullptr, hSubstructureRadio = nullptr, hExactRadio = nullptr;
HWND hViewHitsCheck = nullptr, hStrucConnectorBtn = nullptr, hStructureFirstBtn = nullptr;
HFONT hTSEditFont = nullptr;
MainWindowFrame mainFrame;

namespace {

// Labels and lines of the structure panel (not kept by name).
HWND gPanelStatics[8];
// The main window's size when the screen was first built (start-up).
int gScaleW = 0, gScaleH = 0;
// Null means that the font's setting is off and the control keeps the font it has.
// applysearchfonts makes and deletes these together with hTSEditFont.
HFONT gBoolFont = nullptr, gNameFont = nullptr, gHitsFont = nullptr;
HBRUSH gBackBrush = nullptr;  // the database colour for painted statics
// The procedures that were in place before subclassing, one for each kind of control. A window's
// own replacement procedure must not be stored here, or CallWindowProcA would call it again
// without end.
WNDPROC gStaticProc = nullptr, gButtonProc = nullptr, gEditProc = nullptr;
// ButtonPaintProc empties the window's own text, so this map is where the label lives from then
// on. destroysearchscreen drops the entries of windows that are gone.
std::map<HWND, std::string> gButtonTexts;  // the fixed texts of painted option buttons

HWND TheMainWindow() { return static_cast<HWND>(hMainWnd); }

HINSTANCE Instance(HWND w) { return HINSTANCE(GetWindowLongPtrA(w, GWLP_HINSTANCE)); }

// The buffer has one character more than the reported length, for the terminator, and is then cut
// to what was really copied: "abc" reports 3, takes a buffer of 4 and ends as 3. A null window
// gives an empty string.
std::string Text(HWND w) {
    if (!w) return "";
    int n = GetWindowTextLengthA(w);
    std::string s(size_t(n) + 1, '\0');
    n = GetWindowTextA(w, &s[0], n + 1);
    s.resize(size_t(n > 0 ? n : 0));
    return s;
}

// The last record number is inclusive, hence lRecordCount - 1. With no records the count is 0
// without asking CountBits for a range that ends at -1.
long ListCount(int list) { return lRecordCount > 0 ? CountBits(list, 0, lRecordCount - 1) : 0; }

// The total as the screen shows it when nothing is searched: the previous
// hits with the restriction, else a blank.
std::string IdleTotal() { return bRestrictToHits ? std::to_string(ListCount(kBitsPrevious)) : " "; }

HFONT MakeFont(const LogFont& f, int inUse) {
    return inUse ? CreateLogFont(f) : nullptr;
}

// Takes the handle by reference and sets it to null, so deleting twice does nothing the second
// time.
void Delete(HFONT& f) {
    if (f) DeleteObject(f);
    f = nullptr;
}

int RowOfWindow(HWND w, const HWND* set) {
    // Unused entries of the set are null too, so without this test a null window would match the
    // first of them.
    if (!w) return -1;
    for (int r = 0; r < kMaxMaskRows; ++r)
        if (set[r] == w) return r;
    return -1;
}

// The id picks the array to search, so a window is found only under the id of its own kind of
// button. Other ids give -1.
int RowOfButton(HWND w, int id) {
    switch (id) {
        case kIdBoolBtn: return RowOfWindow(w, hMaskBoolBtn);
        case kIdIndexBtn: return RowOfWindow(w, hMaskIndexBtn);
        case kIdBrowseBtn: return RowOfWindow(w, hMaskBrowseBtn);
    }
    return -1;
}

// The same row is counted from three bases: row 2 is hMaskEdit[2], nFocusRowId 402 and index 3 for
// setcurrentindex. RowNotification sets the same values when an edit reports in.
void MakeCurrent(int r) {
    if (r < 0 || r >= kMaxMaskRows || !hMaskEdit[r]) return;
    hQueryEdit = hMaskEdit[r];
    nFocusRowId = 400 + r;
    setcurrentindex(r + 1);
    getbrowseflags();
}

void FocusRow(int r) {
    // Tested before SetFocus and not left to MakeCurrent, because SetFocus with a null window
    // would take the keyboard away from all windows.
    if (r < 0 || r >= kMaxMaskRows || !hMaskEdit[r]) return;
    SetFocus(hMaskEdit[r]);
    MakeCurrent(r);
}

// The browse and structure-first buttons: their bitmap resources, or
// without them a small framed button with a mark.
void DrawButton(const DRAWITEMSTRUCT* d, bool pressed) {
    RECT r = d->rcItem;
    const bool arrow = d->hwndItem == hStructureFirstBtn;
    // A true result means the bitmap has been drawn, and nothing more is painted.
    if (mainFrame.paintbuttonbitmap && mainFrame.paintbuttonbitmap(d->hDC, &r, pressed, arrow)) return;
    DrawFrameControl(d->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    HBRUSH b = CreateSolidBrush(arrow && bStructureFirst ? RGB(0, 128, 0) : RGB(0, 0, 0));
    // A pressed button shows its mark one pixel further right and down.
    const int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    // The mark's unit is a fifth of the button's height, at least 1. A height of 20 gives 4, so
    // the up or down arrow is 16 wide and 8 high.
    const int s = (r.bottom - r.top) / 5 > 1 ? (r.bottom - r.top) / 5 : 1;
    POINT tri[3];
    if (arrow) {  // pointing up (structure first) or down (text first)
        // With dir -1 the base lies at cy + s and the tip at cy - s, so the arrow points up; with
        // 1 the two change places.
        const int dir = bStructureFirst ? -1 : 1;
        tri[0] = {cx - 2 * s, cy - dir * s};
        tri[1] = {cx + 2 * s, cy - dir * s};
        tri[2] = {cx, cy + dir * s};
    } else {  // pointing right: a list to choose from
        tri[0] = {cx - s, cy - 2 * s};
        tri[1] = {cx - s, cy + 2 * s};
        tri[2] = {cx + s, cy};
    }
    HGDIOBJ oldBrush = SelectObject(d->hDC, b);
    // The null pen leaves out the outline, so the triangle is just the filled area.
    HGDIOBJ oldPen = SelectObject(d->hDC, GetStockObject(NULL_PEN));
    Polygon(d->hDC, tri, 3);
    // The old objects go back into the device context first, since a brush that is still selected
    // can't be deleted.
    SelectObject(d->hDC, oldPen);
    SelectObject(d->hDC, oldBrush);
    DeleteObject(b);
}

// Answers the container's colour messages for the rows' edits, connectors and name buttons; null
// leaves the default colours. The brushes returned belong to the system and must not be deleted.
HBRUSH CtlColor(UINT msg, HDC dc, HWND child) {
    const int boolRow = RowOfWindow(child, hMaskBoolBtn), nameRow = RowOfWindow(child, hMaskIndexBtn);
    if (msg == WM_CTLCOLOREDIT && RowOfWindow(child, hMaskEdit) >= 0) {
        SetTextColor(dc, COLORREF(rgbTSHits));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    if (msg == WM_CTLCOLORBTN && (boolRow >= 0 || nameRow >= 0)) {
        SetTextColor(dc, COLORREF(boolRow >= 0 ? rgbTSBool : rgbTSFieldName));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return nullptr;
}

HBRUSH BackBrush() {
    // Made on first use and kept. createsearchscreen deletes it, so the next call picks up the
    // colour then set in InitSettings.
    if (!gBackBrush) gBackBrush = CreateSolidBrush(COLORREF(InitSettings.rgbMainBack));
    return gBackBrush;
}

// Paints a whole static straight to its window, outside BeginPaint. The caller passes the text,
// because StaticPaintProc has it at hand in both of its cases.
void PaintStatic(HWND w, const char* text) {
    HDC dc = GetDC(w);
    if (!dc) return;
    RECT r;
    GetClientRect(w, &r);
    const bool separator = w == mainFrame.hToolBarSeparator;
    // The separator's brush is made for this one fill and deleted right after it, while BackBrush
    // is shared and must survive.
    HBRUSH sep = separator ? CreateSolidBrush(COLORREF(InitSettings.rgbWylLine)) : nullptr;
    FillRect(dc, &r, separator ? sep : BackBrush());
    if (sep) DeleteObject(sep);
    const bool hits = RowOfWindow(w, hMaskHits) >= 0;
    HGDIOBJ oldFont = nullptr;
    if (hits && gHitsFont) oldFont = SelectObject(dc, gHitsFont);
    setdccolours(dc, hits ? COLORREF(rgbTSHits) : GetSysColor(COLOR_WINDOWTEXT),
                 COLORREF(InitSettings.rgbMainBack));
    SetBkMode(dc, OPAQUE);
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    // The alignment follows the style the static was created with, so hit counts made with
    // SS_RIGHT stay right-aligned. DT_VCENTER works only together with DT_SINGLELINE, and
    // DT_NOPREFIX draws an ampersand as it is.
    UINT align = (style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextA(dc, text, -1, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(w, dc);
}

LRESULT CALLBACK StaticPaintProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) {
        // The original procedure has to run first, because it stores the text that a later
        // WM_PAINT reads back. The coloured painting then goes over whatever it drew.
        LRESULT r = CallWindowProcA(gStaticProc, w, msg, wParam, lParam);
        if (IsWindowVisible(w)) PaintStatic(w, reinterpret_cast<const char*>(lParam));
        return r;
    }
    if (msg == WM_PAINT) {
        std::string t = Text(w);
        // Takes the place of BeginPaint and EndPaint. Without it the window would stay marked as
        // invalid and WM_PAINT would keep coming.
        ValidateRect(w, nullptr);
        PaintStatic(w, t.c_str());
        return 0;
    }
    return CallWindowProcA(gStaticProc, w, msg, wParam, lParam);
}

LRESULT CALLBACK ButtonPaintProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The button paints itself first, which gives the box or circle in its present state; the
    // label is then drawn over the rest.
    LRESULT r = CallWindowProcA(gButtonProc, w, msg, wParam, lParam);
    if (msg != WM_PAINT) return r;
    // Once the window text is empty the button draws no label of its own under the coloured one.
    // The length is 0 from then on, so this happens once.
    if (GetWindowTextLengthA(w) > 0) SetWindowTextA(w, "");
    HDC dc = GetDC(w);
    if (!dc) return r;
    RECT rc;
    GetClientRect(w, &rc);
    // The first 12 pixels are left as the button painted them, since the check box or radio circle
    // is there. For those types the label then starts at 18, which leaves a gap of 6.
    rc.left += 12;
    FillRect(dc, &rc, BackBrush());
    setdccolours(dc, IsWindowEnabled(w) ? RGB(0, 0, 0) : RGB(145, 145, 145), COLORREF(InitSettings.rgbMainBack));
    const LONG type = GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK;
    const bool box = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON ||
                     type == BS_RADIOBUTTON;
    rc.left = box ? 18 : rc.left;
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageA(w, WM_GETFONT, 0, 0)));
    DrawTextA(dc, gButtonTexts[w].c_str(), -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return r;
}

// For a child window the menu argument of CreateWindowA carries the control id, hence the cast. A
// null result means failure, which the callers check where the window matters.
HWND Make(const char* cls, const char* text, DWORD style, const LayoutRect& r, HWND parent, int id) {
    return CreateWindowA(cls, text, WS_CHILD | WS_VISIBLE | style, r.x, r.y, r.cx, r.cy, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(parent), nullptr);
}

HWND MakeStatic(const char* text, DWORD style, const LayoutRect& r, HWND parent) {
    HWND w = Make("static", text, style, r, parent, 0);
    // Subclassed only when the coloured screen is on. The panel's lines are made with Make
    // directly and so keep their normal drawing.
    if (w && InitSettings.bTextSearchColour) subclassstatic(Instance(parent), w);
    return w;
}

void SetFont(HWND w, HFONT f) {
    // A null font is skipped, so a control whose font setting is off isn't touched. FALSE asks for
    // no repaint.
    if (w && f) SendMessageA(w, WM_SETFONT, WPARAM(f), FALSE);
}

int MaskHeight() {
    int h = 0;
    getiniint(szIniFile, "INIT", "SearchMaskHeight", 0, &h);
    return h;
}

// Collects the measurements for layoutsearchscreen. The scale comes from the window's size at the
// first build, while the client edges are read afresh, so createsearchscreen must have set
// gScaleW, gScaleH and nMaskRows before.
SearchLayout Layout(HWND hWnd) {
    RECT client;
    GetClientRect(hWnd, &client);
    SearchLayoutInput in;
    in.W = gScaleW;
    in.H = gScaleH;
    in.clientRight = client.right;
    in.clientTop = client.top;
    in.maskHeight = MaskHeight();
    in.mainToolBar = InitSettings.iHistoryRibbonBar == 2;
    in.historyPaneWidth = mainFrame.nHistoryPaneWidth;
    in.searchTop = mainFrame.nSearchTop;
    in.cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    in.structurePanel = nCurrentDatabase == 1;
    // With the search screen off the layout has no rows, and createsearchscreen then doesn't call
    // MakeRows either.
    in.rows = bSearchScreenOn == 1 ? nMaskRows : 0;
    // The panel's controls draw in the system font.
    if (HDC dc = GetDC(hWnd)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SIZE z{};
        // 17 is the length of the text "Structure Drawing" and has to change with it.
        GetTextExtentPoint32A(dc, "Structure Drawing", 17, &z);
        SelectObject(dc, old);
        ReleaseDC(hWnd, dc);
        in.labelHeight = tm.tmHeight + 2;
        // Text width plus four edges plus 8: with edges of 2 pixels, a text 100 wide gives a
        // button 116 wide.
        in.drawingTextWidth = z.cx + 4 * GetSystemMetrics(SM_CXEDGE) + 8;
    }
    return layoutsearchscreen(in);
}

// The structure panel; false when a window other than a label or a line failed.
bool MakePanel(HWND c, const SearchLayout& L) {
    // The eight entries are three labels, two vertical lines and, from index 5, three horizontal
    // ones. Their handles are kept but not checked.
    HWND* s = gPanelStatics;
    s[0] = MakeStatic("Search Mode", SS_CENTER, L.labelMode, c);
    s[1] = MakeStatic("Structure Query", SS_CENTER, L.labelQuery, c);
    s[2] = MakeStatic("Hits", SS_CENTER, L.labelHits, c);
    s[3] = Make("static", "", SS_BLACKFRAME, L.vline[0], c, 0);
    s[4] = Make("static", "", SS_BLACKFRAME, L.vline[1], c, 0);
    for (int i = 0; i < 3; ++i) s[5 + i] = Make("static", "", SS_BLACKFRAME, L.hline[i], c, 0);
    const LayoutRect& q = L.queryWindow;
    hStructureQueryWnd = pfnCreateStructureQueryWnd ? pfnCreateStructureQueryWnd(q.x, q.y, q.cx, q.cy, c)
                                                    : Make("static", "", SS_WHITERECT, q, c, 0);
    hStructureDrawingBtn = Make("button", "Structure Drawing", BS_PUSHBUTTON, L.drawingButton, c, IDM_VIEWQUERYINVUG);
    hStrucHitsWnd = MakeStatic("", SS_RIGHT, L.strucHits, c);
    // Created without WS_VISIBLE, which Make would add. ScreenView::stopbutton shows and hides it.
    hStopButton = CreateWindowA("button", "Stop", WS_CHILD | BS_PUSHBUTTON, L.stopButton.x, L.stopButton.y,
                                L.stopButton.cx, L.stopButton.cy, c, HMENU(INT_PTR(IDM_STOPSEARCH)),
                                Instance(c), nullptr);
    // WS_GROUP starts a group here and the next one starts at View Hits, so the two radio buttons
    // between them switch each other off.
    hSubstructureRadio = Make("button", "Substructure", BS_AUTORADIOBUTTON | WS_GROUP, L.substructure, c, IDM_SUBSTRUCTURE);
    hExactRadio = Make("button", "Exact Search", BS_AUTORADIOBUTTON, L.exact, c, IDM_EXACTSTRUCTURE);
    hViewHitsCheck = Make("button", "View Hits", BS_AUTOCHECKBOX | WS_GROUP, L.viewHits, c, IDM_VIEWHITSCHECK);
    hStrucConnectorBtn = Make("button", rowconnectorword(cSearchOrder).c_str(), BS_PUSHBUTTON,
                              L.strucConnector, c, IDM_SEARCHORDER);
    hStructureFirstBtn = Make("button", "", BS_OWNERDRAW, L.structureFirst, c, kIdStructureFirstBtn);
    if (!hStructureQueryWnd || !hStructureDrawingBtn || !hStrucHitsWnd || !hStopButton ||
        !hSubstructureRadio || !hExactRadio || !hViewHitsCheck || !hStrucConnectorBtn || !hStructureFirstBtn)
        return false;
    // "Structure Drawing" stands over the query window's top: above it, so
    // that the window (which clips its siblings) paints around it.
    SetWindowPos(hStructureDrawingBtn, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // BM_SETCHECK sends no command to the parent, so setting the marks here changes no setting.
    SendMessageA(bExactSearch ? hExactRadio : hSubstructureRadio, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(hViewHitsCheck, BM_SETCHECK, InitSettings.bStructureSearchViewHits ? BST_CHECKED : BST_UNCHECKED, 0);
    // Subclassing comes after the buttons have been created with their texts, because
    // subclassbutton copies each text into gButtonTexts.
    if (InitSettings.bTextSearchColour) {
        subclassbutton(Instance(c), hSubstructureRadio);
        subclassbutton(Instance(c), hExactRadio);
        subclassbutton(Instance(c), hViewHitsCheck);
    }
    return true;
}

// A row's edit: Tab goes to the next row's edit (the next-row command),
// Shift+Tab to the previous row's, as in a dialog; no TAB is typed.
LRESULT CALLBACK RowEditProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // GetKeyState is negative while a key is down, so this takes Tab without Ctrl; Ctrl+Tab goes
    // on to the edit.
    if (msg == WM_KEYDOWN && wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        if (GetKeyState(VK_SHIFT) >= 0) {
            SendMessageA(TheMainWindow(), WM_COMMAND, MAKEWPARAM(IDM_NEXTROW, 0), 0);
        } else {
            const int r = RowOfWindow(w, hMaskEdit);
            // Going back from the first row wraps to the last: with 5 rows, row 3 goes to 2 and
            // row 0 to 4.
            FocusRow(r > 0 ? r - 1 : nMaskRows - 1);
        }
        return 0;
    }
    // The key press also yields a separate WM_CHAR, and a multiline edit would insert that as a
    // tab.
    if (msg == WM_CHAR && wParam == '\t') return 0;
    return CallWindowProcA(gEditProc, w, msg, wParam, lParam);
}

// Makes the controls of each row and stops at the first failure. It leaves what exists so far to
// the caller, whose fail() destroys it. The layout's row count must not exceed kMaxMaskRows;
// createsearchscreen caps nMaskRows for that.
bool MakeRows(HWND hWnd, HWND c, const SearchLayout& L) {
    for (int r = 0; r < int(L.rows.size()); ++r) {
        const SearchRowLayout& row = L.rows[size_t(r)];
        std::string word;
        // Asked for row 0 too, although its word isn't shown, so missing connector words stop the
        // build at the first row.
        if (!rowconnectorlabel(hWnd, &word, r)) return false;
        // A connector joins a row to the one before it, so the first row has none.
        if (r > 0) {
            hMaskBoolBtn[r] = Make("button", word.c_str(), BS_PUSHBUTTON, row.connector, c, kIdBoolBtn);
            if (!hMaskBoolBtn[r]) return false;
            SetFont(hMaskBoolBtn[r], gBoolFont);
        }
        hMaskIndexBtn[r] = Make("button", searchfieldlabel(r), BS_PUSHBUTTON, row.name, c, kIdIndexBtn);
        hMaskBrowseBtn[r] = Make("button", "", BS_OWNERDRAW, row.browse, c, kIdBrowseBtn);
        // The id carries the row number: searchscreencommand subtracts IDM_ROW0 to get r back.
        hMaskEdit[r] = Make("edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, row.edit, c,
                            int(IDM_ROW0) + r);
        if (!hMaskIndexBtn[r] || !hMaskBrowseBtn[r] || !hMaskEdit[r]) return false;
        WNDPROC old = WNDPROC(SetWindowLongPtrA(hMaskEdit[r], GWLP_WNDPROC, LONG_PTR(RowEditProc)));
        // Remembered only when it isn't RowEditProc itself, which would otherwise call itself
        // without end.
        if (old && old != RowEditProc) gEditProc = old;
        SetFont(hMaskIndexBtn[r], gNameFont);
        // Without a chosen edit font the edit gets the Greek font, not the system default.
        if (hTSEditFont)
            SetFont(hMaskEdit[r], hTSEditFont);
        else
            setgreekfont(hMaskEdit[r]);
        hMaskHits[r] = MakeStatic("", SS_RIGHT, row.hits, c);
        if (!hMaskHits[r]) return false;
        SetFont(hMaskHits[r], gHitsFont);
    }
    return true;
}

// The main tool bar's search (30) and clear (38) buttons.
void ToolButtons(bool search, bool clear) {
    // Without the main window's hook there is no tool bar to update.
    if (!mainFrame.toolbutton) return;
    mainFrame.toolbutton(IDM_SEARCH, search);
    mainFrame.toolbutton(IDM_CLEARSEARCH, clear);
}

// Resets the counts and tool buttons itself: a multiline edit sends no EN_CHANGE for text set
// through WM_SETTEXT, so RowNotification can't be relied on to do it.
void ClearScreen() {
    if (hHitCountWnd) SetWindowTextA(hHitCountWnd, IdleTotal().c_str());
    for (int r = 0; r < kMaxMaskRows; ++r) {
        if (hMaskEdit[r]) SetWindowTextA(hMaskEdit[r], "");
        if (hMaskHits[r]) SetWindowTextA(hMaskHits[r], "");
    }
    if (hStrucHitsWnd) SetWindowTextA(hStrucHitsWnd, "");
    bQueryText = 0;
    ToolButtons(false, false);
    // A drawn structure query would otherwise join the next search unseen.
    if (pfnClearStructureQuery) pfnClearStructureQuery();
}

// Reads the edits themselves and not bQueryText, so it also works before a first notification has
// come in.
bool AnyRowText() {
    for (int r = 0; r < kMaxMaskRows; ++r)
        if (hMaskEdit[r] && rowholdstext(Text(hMaskEdit[r]))) return true;
    return false;
}

// A row edit notified (id 900 + r).
void RowNotification(HWND hWnd, int r, int code) {
    // Compared below so that the index and browse flags are set again only when the row really
    // changes, not at each key typed into the same row.
    const HWND before = hQueryEdit;
    if (r >= 0 && r < kMaxMaskRows && hMaskEdit[r]) {
        hQueryEdit = hMaskEdit[r];
        nFocusRowId = 400 + r;
        if (before != hQueryEdit) {
            setcurrentindex(r + 1);
            getbrowseflags();
        }
    }
    // With a structure query drawn every row counts as filled and keeps its count.
    const bool drawn = pScreenStructureSearcher && pScreenStructureSearcher->querydrawn();
    // Goes through all rows, not just the one that reported, since the tool buttons and the total
    // depend on whether anything is filled. An emptied row loses its count, which no longer
    // belongs to any text.
    bool filled = false;
    for (int i = 0; i < kMaxMaskRows; ++i) {
        if (!hMaskEdit[i]) continue;
        if (drawn || rowholdstext(Text(hMaskEdit[i]))) {
            filled = true;
        } else if (hMaskHits[i] && GetWindowTextLengthA(hMaskHits[i]) > 0) {
            SetWindowTextA(hMaskHits[i], "");
        }
    }
    // With hlastwindow set and empty but a row filled, bQueryText is 0: the search button goes off
    // while the clear button stays on, because the row can still be cleared.
    bQueryText = hlastwindow ? GetWindowTextLengthA(hlastwindow) : filled;
    ToolButtons(bQueryText != 0, filled || bQueryText != 0);
    // With nothing left to search, the last total gives way to the idle one.
    if (!filled && hHitCountWnd) SetWindowTextA(hHitCountWnd, IdleTotal().c_str());
    if (code == EN_CHANGE || code == EN_UPDATE) UpdateWindow(hWnd);
}

// The search screen as the search run sees it.
class ScreenView : public SearchView {
public:
    // Nearly everything is shown through the file-wide handles; w_ is kept for repainting,
    // enabling the inputs and the completion hook. Calls for a control that doesn't exist do
    // nothing.
    explicit ScreenView(HWND w) : w_(w) {}
    // An empty browse text counts as none: the result is false even though the window exists.
    bool browsetext(std::string* text) override {
        if (!hlastwindow) return false;
        *text = Text(hlastwindow);
        return !text->empty();
    }
    void clearscreen() override { ClearScreen(); }
    // entry is the row's index from 0, as Search put it into SearchInput. Entries outside the
    // arrays or without an edit are ignored.
    void setrowtext(int entry, const std::string& text) override {
        if (entry >= 0 && entry < kMaxMaskRows && hMaskEdit[entry]) SetWindowTextA(hMaskEdit[entry], text.c_str());
    }
    // The call with true stores the cursor that the call with false puts back, so the two must
    // come as a pair.
    void waitcursor(bool on) override {
        if (on)
            old_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        else
            SetCursor(old_);
    }
    void enableinputs(bool on) override { enablequeryinputs(w_, on); }
    std::string total() override { return Text(hHitCountWnd); }
    void settotal(const std::string& text) override {
        if (hHitCountWnd) SetWindowTextA(hHitCountWnd, text.c_str());
    }
    void rowhits(int entry, const std::string& text) override {
        if (entry >= 0 && entry < kMaxMaskRows && hMaskHits[entry]) SetWindowTextA(hMaskHits[entry], text.c_str());
    }
    void structurehits(const std::string& text) override {
        if (hStrucHitsWnd) SetWindowTextA(hStrucHitsWnd, text.c_str());
    }
    // The qvx:: prefix is needed here and in the next two: the member of the same name hides the
    // free function.
    void showthermometer() override { qvx::showthermometer(hThermometerWnd); }
    void paintthermometer() override { qvx::paintthermometer(hThermometerWnd, &rcThermometer); }
    void hidethermometer() override { qvx::hidethermometer(hThermometerWnd); }
    void stopbutton(bool shown) override {
        if (hStopButton) ShowWindow(hStopButton, shown ? SW_SHOWNORMAL : SW_HIDE);
    }
    void beep() override { MessageBeep(0); }
    void searchended() override {
        // Repaints the whole window at once, then hands the keyboard back to the current row.
        // bQueryText is read again only for hlastwindow.
        InvalidateRect(w_, nullptr, TRUE);
        UpdateWindow(w_);
        if (hQueryEdit) SetFocus(hQueryEdit);
        if (hlastwindow) bQueryText = GetWindowTextLengthA(hlastwindow);
    }
    void searchcomplete() override {
        if (!mainFrame.searchcomplete) return;
        mainFrame.searchcomplete(w_);
        // The box gave the activation back to the main window, not the
        // keyboard to the row.
        if (hQueryEdit) SetFocus(hQueryEdit);
    }

private:
    HWND w_;
    HCURSOR old_ = nullptr;
};

// Takes a snapshot of the rows and options and runs the search on it. The view, the history link
// and the input are locals that links points to, so nothing may hold on to them after runsearch
// returns.
void Search(HWND hWnd) {
    SearchInput in;
    // Empty rows are passed on as well, each with its row number and connector, so the positions
    // in the input match those on the screen.
    for (int r = 0; r < nMaskRows && r < kMaxMaskRows; ++r)
        in.rows.push_back({r, maskconnector(r), Text(hMaskEdit[r])});
    in.restrictToHits = bRestrictToHits != 0;
    in.entryLevel = bEntryLevelSearch != 0;
    in.structureFirst = bStructureFirst != 0;
    in.searchOrder = cSearchOrder;
    in.showCompleteMsg = InitSettings.bShowSearchCompleteMsg != 0;
    // Is -1 when there is no current edit.
    in.currentRow = RowOfWindow(hQueryEdit, hMaskEdit);
    ScreenView view(hWnd);
    SearchLinks links;
    links.owner = hWnd;
    links.view = &view;
    // A search with a result becomes a history entry; a structure query
    // drawn in the structure program joins the run.
    links.structures = pScreenStructureSearcher;
    HistoryStoreLink history(&in, pScreenStructureSearcher);
    history.refresh = [](void* owner) { refreshhistorylist(static_cast<HWND>(owner)); };
    links.history = &history;
    runsearch(in, links);
}

void EditCommand(HWND hWnd, unsigned id) {
    // All four commands act on the current row's edit, so without one there is nothing to do.
    if (!hQueryEdit) return;
    HMENU menu = GetMenu(hWnd);
    switch (id) {
        case IDM_UNDO:
            if (SendMessageA(hQueryEdit, EM_CANUNDO, 0, 0)) SendMessageA(hQueryEdit, EM_UNDO, 0, 0);
            break;
        case IDM_CUT:
        case IDM_COPY:
            if (SendMessageA(hQueryEdit, id == IDM_CUT ? WM_CUT : WM_COPY, 0, 0) && menu)
                EnableMenuItem(menu, IDM_PASTE, MF_BYCOMMAND | MF_ENABLED);
            break;
        case IDM_PASTE:
            if (SendMessageA(hQueryEdit, WM_PASTE, 0, 0) && menu) {
                EnableMenuItem(menu, IDM_CUT, MF_BYCOMMAND | MF_ENABLED);
                EnableMenuItem(menu, IDM_COPY, MF_BYCOMMAND | MF_ENABLED);
            }
            break;
    }
}

// After the rows changed: each connector back on its field's row, and a box
// for what could not follow (a connector whose field is gone, a row that no
// longer searches its second index).
void ConnectorsToNewRows(HWND hWnd, const RowConnectors& before) {
    // The connectors are restored before the buttons are relabelled, because the labels are read
    // from them. Both come before the boxes, so the screen already shows the result while a box is
    // open. Box 93 comes once for each label, box 92 once however many were lost.
    const int lost = restorerowconnectors(before);
    relabelconnectors();
    for (const std::string& label : rowslosingasecondindex(before)) ErrorBoxText(hWnd, 93, label.c_str());
    if (lost) ErrorBox(hWnd, 92);
}

// Command 48: another search mask from the mask chooser.
void ChooseMask(HWND hWnd) {
    // The help context is 20008 while the chooser is open. It goes back to 20000 before the mask
    // is loaded, and again at the end for the case where the chooser returned zero.
    lHelpContext = 20008;
    if (choosemaskdialog(hWnd, kMaskSearch)) {
        lHelpContext = 20000;
        // Saved before reloadmask, while the connectors still belong to the old rows. They go back
        // only after the new rows have been built.
        const RowConnectors connectors = saverowconnectors();
        // If the mask can't be loaded, the screen isn't rebuilt and the present rows stay.
        if (reloadmask(hWnd, kMaskSearch)) {
            setfirstsearchindex();
            setcurrentindex(nCurrentIndex);
            resetsearchmask(1);
            recreatesearchscreen(hWnd);
            ConnectorsToNewRows(hWnd, connectors);
        }
    }
    lHelpContext = 20000;
}

void NextRow() {
    HWND focus = GetFocus();
    const int r = RowOfWindow(focus, hMaskEdit);
    // Does nothing when the keyboard is outside the rows.
    if (r < 0) return;
    // Wraps after the last row: with 4 rows, row 1 goes to 2 and row 3 to 0. A missing next edit
    // also leads to row 0.
    int next = r + 1 < nMaskRows && hMaskEdit[r + 1] ? r + 1 : 0;
    FocusRow(next);
}

void MaskDialog(HWND hWnd) {
    MaskDialogLink link;
    link.rowtexts = rowtexts;
    link.setrowtexts = setrowtexts;
    // Lets the dialog rebuild the screen while it is open. The connectors are therefore saved
    // before the dialog starts, and ConnectorsToNewRows runs only when it returns nonzero.
    link.rebuild = [] { return recreatesearchscreen(TheMainWindow()); };
    const RowConnectors connectors = saverowconnectors();
    if (searchmaskdialog(hWnd, link)) ConnectorsToNewRows(hWnd, connectors);
}

}  // namespace

void setdccolours(HDC hdc, COLORREF crText, COLORREF crBack) {
    SetTextColor(hdc, crText);
    SetBkColor(hdc, crBack);
}

// May be called again for the same window: the procedure found is then StaticPaintProc itself and
// isn't stored. That happens to the tool bar separator, which outlives the screen and comes here
// at each build. FALSE means no window or no previous procedure.
BOOL subclassstatic(HINSTANCE, HWND w) {
    if (!w) return FALSE;
    WNDPROC old = WNDPROC(SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(StaticPaintProc)));
    if (!old) return FALSE;
    if (old != StaticPaintProc) gStaticProc = old;
    return TRUE;
}

BOOL subclassbutton(HINSTANCE, HWND w) {
    if (!w) return FALSE;
    // Has to be read before ButtonPaintProc empties the window text. For the same reason call this
    // once for a button: after its first paint the text read here would be empty.
    gButtonTexts[w] = Text(w);
    WNDPROC old = WNDPROC(SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(ButtonPaintProc)));
    if (!old) return FALSE;
    if (old != ButtonPaintProc) gButtonProc = old;
    return TRUE;
}

int rowconnectorlabel(HWND hWnd, std::string* out, int nRow) {
    // Without the connector words the user gets box 123, *out is left as it was and the result is
    // 0, on which callers stop.
    if (!ghMaskOps) {
        ErrorBox(hWnd, 123);
        return 0;
    }
    *out = rowconnectorword(maskconnector(nRow));
    return 1;
}

void relabelconnectors() {
    for (int r = 0; r < kMaxMaskRows; ++r) {
        if (!hMaskBoolBtn[r]) continue;
        std::string word;
        // Leaves at the first failure, so the error box appears once and not for each row.
        if (!rowconnectorlabel(TheMainWindow(), &word, r)) return;
        SetWindowTextA(hMaskBoolBtn[r], word.c_str());
        InvalidateRect(hMaskBoolBtn[r], nullptr, TRUE);
    }
}

// Switches the rows' edits only; the buttons beside them, such as Stop, keep working. The window
// argument isn't used.
void enablequeryinputs(HWND, BOOL bEnable) {
    for (int r = 0; r < kMaxMaskRows; ++r)
        if (hMaskEdit[r]) EnableWindow(hMaskEdit[r], bEnable);
}

void setmainwindowtexts() {
    if (!hMainWnd) return;
    // The title from the settings wins if it isn't empty; otherwise string 15 is used.
    const std::string title = InitSettings.szHistoryWindowTitle[0] ? InitSettings.szHistoryWindowTitle
                                                                    : LangString1100(15);
    SetWindowTextA(TheMainWindow(), title.c_str());
    // The header and connectors below are part of the combined screen, so otherwise the title is
    // all there is to set.
    if (!InitSettings.bCombineHistoryScreen) return;
    if (hSearchHeaderWnd) SetWindowTextA(hSearchHeaderWnd, LangString(1001));
    for (int r = 0; r < kMaxMaskRows; ++r) {
        if (!hMaskBoolBtn[r]) continue;
        // Falls back on string 1011 when the connector words are missing, where rowconnectorlabel
        // would show an error box.
        const std::string word = ghMaskOps ? rowconnectorword(maskconnector(r)) : LangString(1011);
        SetWindowTextA(hMaskBoolBtn[r], word.c_str());
    }
    if (hStrucConnectorBtn) SetWindowTextA(hStrucConnectorBtn, rowconnectorword(cSearchOrder).c_str());
    // The history window's title (string 1284 with ToggleHistory) comes with the history window.
}

// Makes the four fonts again from the present settings and gives them to the rows that exist.
// During createsearchscreen the row handles are still null, so the loop does nothing and MakeRows
// hands out the fonts instead.
void applysearchfonts() {
    Delete(gBoolFont);
    Delete(gNameFont);
    Delete(gHitsFont);
    Delete(hTSEditFont);
    gBoolFont = MakeFont(lfTSBool, bTSBoolFont);
    gNameFont = MakeFont(lfTSName, bTSNameFont);
    gHitsFont = MakeFont(lfTSHits, bTSHitsFont);
    hTSEditFont = MakeFont(lfTSEdit, bTSEditFont);
    for (int r = 0; r < kMaxMaskRows; ++r) {
        SetFont(hMaskBoolBtn[r], gBoolFont);
        SetFont(hMaskIndexBtn[r], gNameFont);
        SetFont(hMaskHits[r], gHitsFont);
        SetFont(hMaskEdit[r], hTSEditFont);
    }
}

// Forgets the handles without destroying a window, so the rows' windows must already be gone or be
// destroyed by the caller.
void clearsearchrows(HWND) {
    for (int r = 0; r < kMaxMaskRows; ++r)
        hMaskBoolBtn[r] = hMaskIndexBtn[r] = hMaskBrowseBtn[r] = hMaskEdit[r] = hMaskHits[r] = nullptr;
    hQueryEdit = nullptr;
}

void destroysearchscreen(HWND hWnd) {
    // Works on the addresses of the handles, so each one is also set to null. Destroying the
    // container destroys its children with it. Null handles are skipped, so a half-built screen
    // can be torn down too.
    for (HWND* w : {&hHitCountWnd, &hSearchHeaderWnd, &hThermometerWnd, &hMainScrollWnd}) {
        if (*w) DestroyWindow(*w);
        *w = nullptr;
    }
    // The rows and the panel went with the container.
    clearsearchrows(hWnd);
    // Children of the container, already destroyed with it, so their handles are only cleared.
    for (HWND* w : {&hStructureQueryWnd, &hStructureDrawingBtn, &hStrucHitsWnd, &hStopButton,
                    &hSubstructureRadio, &hExactRadio, &hViewHitsCheck, &hStrucConnectorBtn,
                    &hStructureFirstBtn})
        *w = nullptr;
    for (HWND& w : gPanelStatics) w = nullptr;
    // Windows can reuse a handle value, so a stale entry could later give a new window the wrong
    // label.
    for (auto i = gButtonTexts.begin(); i != gButtonTexts.end();)
        i = IsWindow(i->first) ? std::next(i) : gButtonTexts.erase(i);
}

// Works out where the container goes: under the lowest of the windows at the top and above the
// status bar. With bottoms at 30 and 52 the top becomes 52, then 54 with the margin. Needs
// gScaleH, and on a new screen the windows at the top must be made first.
void getsearchscreenrect(HWND hWnd, RECT* pRect) {
    GetClientRect(hWnd, pRect);
    for (HWND w : {mainFrame.hMainToolBar, hHitCountWnd, hSearchHeaderWnd, hThermometerWnd}) {
        if (!w) continue;
        RECT r;
        GetWindowRect(w, &r);
        // GetWindowRect gives screen coordinates; a RECT is mapped as its two corner points.
        MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&r), 2);
        if (r.bottom > pRect->top) pRect->top = r.bottom;
    }
    if (mainFrame.hMainStatusBar) {
        RECT r;
        GetWindowRect(mainFrame.hMainStatusBar, &r);
        MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&r), 2);
        pRect->bottom = r.top;
    }
    if (!InitSettings.bToggleHistory) pRect->bottom -= scaley(80, gScaleH);
    pRect->top += 2;
    pRect->bottom -= 2;
}

// Builds the whole screen anew and returns 1, or tears down what it made and returns 0 without a
// message of its own for that. The rectangle passed in is overwritten with the container's.
int createsearchscreen(HWND hWnd, RECT* pRect) {
    // Taken at the first build only, so later rebuilds keep the same scale whatever size the
    // window has by then.
    if (!gScaleW) {
        RECT w;
        GetWindowRect(hWnd, &w);
        gScaleW = w.right - w.left;
        gScaleH = w.bottom - w.top;
    }
    destroysearchscreen(hWnd);
    if (mainFrame.hToolBarSeparator && InitSettings.bTextSearchColour)
        subclassstatic(Instance(hWnd), mainFrame.hToolBarSeparator);
    nMaskRows = searchfieldcount();
    // The row arrays have kMaxMaskRows entries; further fields get no row.
    if (nMaskRows > kMaxMaskRows) nMaskRows = kMaxMaskRows;
    if (gBackBrush) DeleteObject(gBackBrush);
    gBackBrush = nullptr;
    applysearchfonts();
    // Set before the container exists, because its children can ask for colours and drawing as
    // soon as they are made.
    scrollHost.rowofbutton = RowOfButton;
    scrollHost.focusrow = FocusRow;
    scrollHost.drawbutton = DrawButton;
    scrollHost.ctlcolor = CtlColor;

    // Must come after nMaskRows is set, since the layout has one entry for each row.
    const SearchLayout L = Layout(hWnd);
    auto fail = [&]() {
        destroysearchscreen(hWnd);
        return 0;
    };
    hHitCountWnd = Make("static", "", SS_RIGHT, L.hitCount, hWnd, 0);
    if (!hHitCountWnd) return fail();
    hSearchHeaderWnd = Make("static", LangString(1001), SS_RIGHT, L.header, hWnd, 0);
    if (!hSearchHeaderWnd) return fail();
    // Lies in the header's place and starts hidden; ScreenView shows and hides it around a run.
    hThermometerWnd = CreateWindowA("static", "", WS_CHILD | SS_BLACKFRAME, L.header.x, L.header.y, L.header.cx,
                                    L.header.cy, hWnd, nullptr, Instance(hWnd), nullptr);
    if (!hThermometerWnd) return fail();
    if (InitSettings.bTextSearchColour) {
        subclassstatic(Instance(hWnd), hHitCountWnd);
        subclassstatic(Instance(hWnd), hSearchHeaderWnd);
    }

    // The three windows above must exist by now, as the container starts below the lowest of them.
    getsearchscreenrect(hWnd, pRect);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;
    if (InitSettings.iHistoryRibbonBar == 2) style |= WS_HSCROLL;
    hMainScrollWnd = QvxCreateWindow(&scrollingwindowobject(), 0, kScrollClass, "", style, pRect->left, pRect->top,
                                     pRect->right - pRect->left + 1, pRect->bottom - pRect->top + 1, hWnd,
                                     nullptr, Instance(hWnd));
    DebugLog("create hMainScrollWnd");
    if (!hMainScrollWnd) return fail();
    if (mainFrame.hMainBackBrush) {
        // This changes the window class, not just this window, so it holds for each container of
        // the class.
        SetClassLongPtrA(hMainScrollWnd, GCLP_HBRBACKGROUND, LONG_PTR(mainFrame.hMainBackBrush));
        DebugLog("search2.c  - hMainBackBrush defined");
    } else {
        DebugLog("search2.c  - no hMainBackBrush defined");
    }

    if (nCurrentDatabase == 1 && !MakePanel(hMainScrollWnd, L)) return fail();
    if (bSearchScreenOn == 1 && !MakeRows(hWnd, hMainScrollWnd, L)) return fail();

    // Has to follow the panel and the rows, because it measures the children present at this
    // moment. The steps are 10 across and the layout's line step down.
    initscrollingwindow(hMainScrollWnd, 10, L.lineStep, FALSE);
    refreshscrollingwindow(hMainScrollWnd);

    // Kept for paintthermometer, which gets this rectangle during a run.
    GetClientRect(hThermometerWnd, &rcThermometer);
    SetWindowTextA(hHitCountWnd, IdleTotal().c_str());
    // Null when the screen has no rows; the code that uses hQueryEdit tests for that.
    hQueryEdit = hMaskEdit[0];
    nFocusRowId = 400;
    setcurrentindex(1);
    getbrowseflags();
    bQueryText = AnyRowText();
    if (hMaskEdit[0]) {
        SetFocus(hMaskEdit[0]);
        SendMessageA(hMaskEdit[0], EM_SETSEL, 0, 0xFFFF);
    }
    return 1;
}

// Builds the screen with the mask already loaded and reports a failure with box 67, which
// createsearchscreen itself doesn't do.
int recreatesearchscreen(HWND hWnd) {
    RECT r;
    GetClientRect(hWnd, &r);
    if (createsearchscreen(hWnd, &r)) return 1;
    ErrorBox(hWnd, 67);
    return 0;
}

// Moves the container alone. The layout isn't computed again, so rows and panel keep their sizes,
// and the container scrolls back to its origin.
void sizesearchscreen(HWND hWnd) {
    if (!hMainScrollWnd) return;
    RECT r;
    getsearchscreenrect(hWnd, &r);
    movescrollingwindow(hMainScrollWnd, &r, TRUE);
}

// Loads the mask and the default form before building, where recreatesearchscreen uses what is
// already loaded. A result of 0 means that either the mask or the screen failed, and the mask
// failure leaves the old screen standing.
int rebuildsearchscreen(HWND hWnd) {
    if (!reloadmask(hWnd, kMaskSearch)) return 0;
    setfirstsearchindex();
    setcurrentindex(nCurrentIndex);
    resetsearchmask(1);
    loaddefaultsearchform();
    RECT r;
    GetClientRect(hWnd, &r);
    return createsearchscreen(hWnd, &r);
}

RowEditState roweditstate() {
    RowEditState e;
    HWND f = GetFocus();
    // Goes by the window that has the keyboard, not by hQueryEdit, so the state keeps its defaults
    // while the focus is elsewhere.
    if (RowOfWindow(f, hMaskEdit) < 0) return e;
    e.focus = true;
    e.canUndo = SendMessageA(f, EM_CANUNDO, 0, 0) != 0;
    DWORD from = 0, to = 0;
    SendMessageA(f, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    // Equal ends mean just a caret and nothing selected.
    e.selection = from != to;
    return e;
}

// One text for each row, in row order; a row without an edit gives an empty string, so positions
// still match for setrowtexts.
std::vector<std::string> rowtexts() {
    std::vector<std::string> t;
    for (int r = 0; r < nMaskRows && r < kMaxMaskRows; ++r) t.push_back(Text(hMaskEdit[r]));
    return t;
}

// Rows beyond the end of the list keep their text, and texts without a row are dropped.
void setrowtexts(const std::vector<std::string>& texts) {
    for (int r = 0; r < kMaxMaskRows && size_t(r) < texts.size(); ++r)
        if (hMaskEdit[r]) SetWindowTextA(hMaskEdit[r], texts[size_t(r)].c_str());
}

// Returns 1 when the command was dealt with and 0 when the caller should go on with it. Without
// the combined screen nothing is handled here.
int searchscreencommand(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    if (!InitSettings.bCombineHistoryScreen) return 0;
    const unsigned id = LOWORD(wParam);
    // Row edits have a range of ids, not one each, so they are sorted out before the switch. The
    // low word gives the row and the high word the notification code.
    if (isrowcommand(id, nMaskRows)) {
        RowNotification(hWnd, int(id - IDM_ROW0), HIWORD(wParam));
        return 1;
    }
    switch (id) {
        case IDM_UNDO:
        case IDM_CUT:
        case IDM_COPY:
        case IDM_PASTE:
            EditCommand(hWnd, id);
            return 1;
        case IDM_SEARCH:
            Search(hWnd);
            return 1;
        case IDM_CLEARSEARCH:
            // Only the browse text is emptied in this case; rows, counts and a drawn structure
            // query stay.
            if (hlastwindow) {
                SetWindowTextA(hlastwindow, "");
                return 1;
            }
            ClearScreen();
            return 1;
        case IDM_CLEARSCREEN:
            ClearScreen();
            return 1;
        case IDM_RESTRICTTOHITS:
            bRestrictToHits = !bRestrictToHits;
            if (hHitCountWnd) SetWindowTextA(hHitCountWnd, IdleTotal().c_str());
            return 1;
        case IDM_CONNECTORS:
            connectordialog(hWnd);
            relabelconnectors();
            return 1;
        case IDM_APPEARANCE:
            appearancedialog(hWnd);
            return 1;
        case IDM_CHOOSEMASK:
            ChooseMask(hWnd);
            return 1;
        case IDM_NEXTROW:
            NextRow();
            return 1;
        case IDM_CYCLECONNECTOR:
            // The high word is the row whose connector was clicked. The buttons are relabelled
            // only when cycleconnector reports a nonzero result.
            if (cycleconnector(hWnd, HIWORD(wParam))) relabelconnectors();
            return 1;
        case IDM_MASKDIALOG:
            MaskDialog(hWnd);
            return 1;
        case IDM_STOPSEARCH:
            if (pScreenStructureSearcher) pScreenStructureSearcher->stop();
            return 1;
        case IDM_VIEWQUERYINVUG:
            if (pScreenStructureSearcher) pScreenStructureSearcher->drawquery();
            return 1;
        case IDM_SUBSTRUCTURE:
        case IDM_EXACTSTRUCTURE:
            // The automatic radio buttons move their own mark, so only the setting is recorded.
            bExactSearch = id == IDM_EXACTSTRUCTURE;
            return 1;
        case IDM_SEARCHORDER:
            // Passes -1 in place of a row; the panel's button then takes its word from
            // cSearchOrder.
            cycleconnector(hWnd, -1);
            if (hStrucConnectorBtn) {
                SetWindowTextA(hStrucConnectorBtn, rowconnectorword(cSearchOrder).c_str());
                InvalidateRect(hStrucConnectorBtn, nullptr, TRUE);
            }
            return 1;
        case IDM_STRUCTUREFIRST:
            bStructureFirst = !bStructureFirst;
            // The repaint brings DrawButton into play, which turns the arrow to the new setting.
            if (hStructureFirstBtn) InvalidateRect(hStructureFirstBtn, nullptr, TRUE);
            return 1;
        case IDM_VIEWHITSCHECK:
            // The setting is flipped first and the check mark is then set from it, so the two
            // agree whether or not the check box has already changed itself. The choice goes to
            // the ini file at once, and the structure searcher is told last, when all of it is in
            // place.
            InitSettings.bStructureSearchViewHits = !InitSettings.bStructureSearchViewHits;
            if (hViewHitsCheck)
                SendMessageA(hViewHitsCheck, BM_SETCHECK,
                             InitSettings.bStructureSearchViewHits ? BST_CHECKED : BST_UNCHECKED, 0);
            writepreference(szIniFile, "INIT", "StructureSearchViewHits",
                           InitSettings.bStructureSearchViewHits ? "Yes" : "No");
            if (pScreenStructureSearcher) pScreenStructureSearcher->viewhitschanged();
            return 1;
    }
    return 0;
}

}  // namespace qvx
