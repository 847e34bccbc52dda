/*
 * Keeps the one search history window, floating or docked as InitSettings.bToggleHistory says, and
 * the dialog that combines entries. createhistorywindow builds and places the window, and
 * loadhistorylist fills it. The window posts its commands on to the main window;
 * historylistcommand acts on a picked line, loading its hits and, with bCombineHistoryScreen set,
 * its query. nHistorySel holds the index of the loaded entry, -1 for none, and list, loading and
 * combining share it. The window handles are null while no window exists, and most functions test
 * them first.
 */
#include "search/win32/historywin.h"

#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/win32/greekfont.h"
#include "platform/win32/wndclass.h"
#include "search/historycmds.h"
#include "search/historystore.h"
#include "search/savedquery.h"
#include "search/screenlayout.h"
#include "search/win32/searchscreen.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/dbopen.h"

namespace qvx {

// Set once the window is built and cleared at WM_DESTROY, so a null value means there is no list
// to fill or read.
HWND hHistoryList = nullptr;

namespace {

constexpr int kFloatingTemplate = 47;
constexpr int kDockedTemplate = 48;
constexpr int kListId = 360;
constexpr int kHeadId = 501;

HWND hHistoryWnd = nullptr;
// The window given to createhistorywindow last; the history window's commands go there, and
// docking measures its client area.
HWND hMainOwner = nullptr;

bool Floating() { return InitSettings.bToggleHistory != 0; }

// Where the floating window stands, in the preferences file (the INIT file
// read when that has none), its right and bottom edges inside it.
const char kPlaceKey[] = "Search History Window";
bool gPlaceRead = false;  // saved only once it has been put there

// With no place kept: in the bottom right corner of the main window's client
// area above its status bar, not above the bottom of the structure query
// window (when the search screen has one), on the screen.
void DefaultPlace(HWND hDlg) {
    // Without a structure query window the dialog stays where its template put it.
    if (!hStructureQueryWnd || !hMainOwner) return;
    RECT w, q, c, screen;
    GetWindowRect(hDlg, &w);
    GetWindowRect(hStructureQueryWnd, &q);
    GetClientRect(hMainOwner, &c);
    // Turns the client rectangle into screen coordinates, which the other rectangles here already
    // use.
    MapWindowPoints(hMainOwner, nullptr, reinterpret_cast<POINT*>(&c), 2);
    if (mainFrame.hMainStatusBar && IsWindowVisible(mainFrame.hMainStatusBar)) {
        RECT s;
        GetWindowRect(mainFrame.hMainStatusBar, &s);
        c.bottom = s.top;
    }
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    const int cx = w.right - w.left, cy = w.bottom - w.top;
    // For a 300 by 200 window and a client corner at 1000, 700 this gives 700, 500. If the query
    // window ends at 550, y becomes 551; if the screen then ends at 740, y goes back to 540. The
    // screen checks come last, so staying on the screen wins over clearing the query window.
    int x = c.right - cx, y = c.bottom - cy;
    if (y <= q.bottom) y = q.bottom + 1;
    if (x + cx > screen.right) x = screen.right - cx;
    if (y + cy > screen.bottom) y = screen.bottom - cy;
    MoveWindow(hDlg, x > screen.left ? x : screen.left, y > screen.top ? y : screen.top, cx, cy, FALSE);
}

// The kept right and bottom edges belong to the window, hence the 1 added to each size: left 100
// and right 399 make a width of 300.
void RestorePlace(HWND hDlg) {
    Rect r;
    if (readrectkey(kTsPrefsSection, kPlaceKey, &r, 0, 0, nullptr) ||
        readrectkey(kTsPrefsSection, kPlaceKey, &r, 0, 0, szIniFile))
        MoveWindow(hDlg, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, FALSE);
    else
        DefaultPlace(hDlg);
    // Set only after the move, so the WM_MOVE and WM_SIZE it causes, and those sent during
    // creation, don't save a place.
    gPlaceRead = true;
}

// Runs at every move and resize. Nothing is written for a docked window, before the place has been
// restored, or while the window is minimised and its rectangle isn't the real one.
void SavePlace(HWND hDlg) {
    if (!gPlaceRead || !Floating() || IsIconic(hDlg)) return;
    RECT w;
    GetWindowRect(hDlg, &w);
    Rect r;
    r.left = w.left;
    r.top = w.top;
    // One less than the RECT's edge, which lies just outside the window; RestorePlace adds it
    // back.
    r.right = w.right - 1;
    r.bottom = w.bottom - 1;
    writerectkey(kTsPrefsSection, kPlaceKey, r, nullptr);
}

// Static 501 over the list's columns: moved left by as much as the list is
// scrolled, as wide as the list's lines.
void ScrollHead(HWND hDlg) {
    HWND s = GetDlgItem(hDlg, kHeadId), list = GetDlgItem(hDlg, kListId);
    if (!s || !list) return;
    RECT c, head;
    GetClientRect(hDlg, &c);
    GetWindowRect(s, &head);
    // GetWindowRect gives screen coordinates, but MoveWindow takes a child's place in its
    // parent's.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&head), 2);
    // Scrolled by 40 in a client area 300 wide, the header goes to -40 with a width of 340, so its
    // right edge stays at 300.
    const int pos = GetScrollPos(list, SB_HORZ);
    // ListProc comes here after nearly every list message, so a header already in place is left
    // alone rather than moved and repainted each time.
    if (head.left == -pos && head.right - head.left == c.right + pos) return;
    MoveWindow(s, -pos, head.top, c.right + pos, head.bottom - head.top, TRUE);
}

// The list box, whose own scrolling (bar, keys, wheel) takes the header along.
WNDPROC gListProc = nullptr;

// The box handles the message first, so ScrollHead reads the scroll position that results from it.
// The two destroy messages are left out because the list is going away.
LRESULT CALLBACK ListProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = CallWindowProcA(gListProc, w, msg, wParam, lParam);
    if (msg != WM_DESTROY && msg != WM_NCDESTROY) ScrollHead(GetParent(w));
    return r;
}

// List 360 below static 501, over the rest of the client area.
void Fit(HWND hDlg) {
    RECT c, head;
    GetClientRect(hDlg, &c);
    HWND s = GetDlgItem(hDlg, kHeadId);
    int top = 0;
    if (s) {
        GetWindowRect(s, &head);
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&head), 2);
        // head.bottom is the first pixel below the header, so the list starts after a gap of one:
        // a bottom of 18 puts it at 19.
        top = head.bottom + 1;
    }
    MoveWindow(GetDlgItem(hDlg, kListId), 0, top, c.right, c.bottom - top, TRUE);
    // Comes last, when the new client width is known and the list has been resized.
    ScrollHead(hDlg);
}

// Docked: the main window's history pane, right of the search screen.
void Dock(HWND hDlg) {
    RECT c;
    GetClientRect(hMainOwner, &c);
    // A pane width that isn't set falls back to 150.
    const int width = mainFrame.nHistoryPaneWidth > 0 ? mainFrame.nHistoryPaneWidth : 150;
    const int mx = scalex(10, GetSystemMetrics(SM_CXSCREEN)), my = scaley(5, GetSystemMetrics(SM_CYSCREEN));
    int top = mainFrame.nSearchTop + my, bottom = c.bottom - my;
    if (mainFrame.hMainStatusBar && IsWindowVisible(mainFrame.hMainStatusBar)) {
        RECT s;
        GetWindowRect(mainFrame.hMainStatusBar, &s);
        bottom -= s.bottom - s.top;
    }
    // The margin is taken off both sides: a client width of 1000, a pane of 150 and a margin of 10
    // give x 860 and a width of 130. In a very low main window the height stays at 1.
    MoveWindow(hDlg, c.right - width + mx, top, width - 2 * mx, bottom > top ? bottom - top : 1, TRUE);
}

// The saved rows go back into the search screen's rows: their texts (a row
// the entry had no text for is emptied), connectors and counts, and the total.
class ScreenRows : public SavedQueryView {
public:
    void showtotal(const std::string& text) override {
        if (hHitCountWnd) SetWindowTextA(hHitCountWnd, text.c_str());
    }
    void setrow(int nRow, const std::string&, const std::string* text, const std::string& hits) override {
        // A saved row beyond the screen's rows is skipped, as it has no controls here.
        if (nRow < 0 || nRow >= kMaxMaskRows) return;
        if (hMaskEdit[nRow]) SetWindowTextA(hMaskEdit[nRow], text ? text->c_str() : "");
        if (hMaskHits[nRow]) SetWindowTextA(hMaskHits[nRow], hits.c_str());
    }
};

// The single instance gWindow serves each history window in turn and holds no state of its own;
// what must be reset between windows is reset at WM_DESTROY.
class HistoryWindow : public QvxDialog {
public:
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_INITDIALOG: {
                HFONT fixed = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
                // A list box doesn't work out the width of its lines, so this fixed extent is what
                // lets it scroll sideways.
                SendDlgItemMessageA(hDlg, kListId, LB_SETHORIZONTALEXTENT, 2000, 0);
                SendDlgItemMessageA(hDlg, kListId, WM_SETFONT, WPARAM(fixed), FALSE);
                SendDlgItemMessageA(hDlg, kHeadId, WM_SETFONT, WPARAM(fixed), FALSE);
                // The titles hold the rows' texts: the special-symbol font,
                // as the rows have.
                setgreekfont(GetDlgItem(hDlg, kListId));
                // The columns of the lines: number, hits, title.
                SetDlgItemTextA(hDlg, kHeadId, LangString(1532));
                HWND list = GetDlgItem(hDlg, kListId);
                const WNDPROC old = WNDPROC(SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(ListProc)));
                // If the box already had ListProc, keeping that as the old procedure would make
                // ListProc call itself without end.
                if (old != ListProc) gListProc = old;
                DebugLog("select into list1 for history");
                return FALSE;
            }
            case WM_COMMAND:
                // Posted rather than sent, so the list box has finished with the click before the
                // main window acts on it. The parameters go on unchanged, and the main window sees
                // the same control id and notification code.
                PostMessageA(hMainOwner, WM_COMMAND, wParam, lParam);
                return TRUE;
            case WM_SIZE:
                Fit(hDlg);
                SavePlace(hDlg);
                return TRUE;
            case WM_MOVE:
                SavePlace(hDlg);
                return TRUE;
            case WM_SYSCOMMAND:
                // The low four bits of a system command are used by Windows itself and must be
                // masked off before comparing. Close and minimise only hide the window, so its
                // lines and selection are still there when it is shown again.
                if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_MINIMIZE) {
                    ShowWindow(hDlg, SW_HIDE);
                    DebugLog("history window hidden");
                    // Returning TRUE only tells the dialog manager that the message was handled;
                    // its result is passed here.
                    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
                    return TRUE;
                }
                return FALSE;
            case WM_CLOSE:
                DestroyWindow(hDlg);
                return TRUE;
            case WM_DESTROY:
                // With the handles cleared, the next createhistorywindow builds a new window, and
                // that window's first moves aren't saved until its place has been restored.
                hHistoryList = nullptr;
                hHistoryWnd = nullptr;
                gPlaceRead = false;
                return FALSE;
        }
        return FALSE;
    }
};

HistoryWindow gWindow;

}  // namespace

// Returns the list box, or nullptr when the dialog can't be created. A window that exists is only
// brought to the top, with bShow ignored. bShow counts for a new floating window; a docked one is
// always shown.
HWND createhistorywindow(HWND hWndMain, int, BOOL bShow) {
    hMainOwner = hWndMain;
    if (hHistoryWnd) {
        BringWindowToTop(hHistoryWnd);
        return hHistoryList;
    }
    hHistoryWnd = LangCreateDialogParam(hWndMain, QvxDialogProc, Floating() ? kFloatingTemplate : kDockedTemplate,
                                        QvxDialogParam(&gWindow));
    if (!hHistoryWnd) {
        DebugLog("no history window");
        return nullptr;
    }
    hHistoryList = GetDlgItem(hHistoryWnd, kListId);
    if (Floating()) {
        // Placed before it is shown, so it doesn't appear in one spot and jump to another.
        RestorePlace(hHistoryWnd);
        ShowWindow(hHistoryWnd, bShow ? SW_SHOW : SW_HIDE);
    } else {
        Dock(hHistoryWnd);
        Fit(hHistoryWnd);
        ShowWindow(hHistoryWnd, SW_SHOW);
    }
    DebugLogf("history window %s", Floating() ? "floating" : "docked");
    return hHistoryList;
}

void destroyhistorywindow(HWND) {
    if (hHistoryWnd) DestroyWindow(hHistoryWnd);
}

// Does nothing for a docked window. With no window yet, one is created, shown and filled;
// otherwise the existing one is hidden or shown with its contents kept.
void togglehistorywindow(HWND hWnd) {
    if (!Floating()) return;
    // The tool bar's history button shows its other image each time.
    constexpr int kOtherImage = -1;
    if (!hHistoryWnd) {
        createhistorywindow(hWnd, 0, TRUE);
        loadhistorylist(hWnd);
        if (hHistoryWnd && mainFrame.toolbuttonimage) mainFrame.toolbuttonimage(IDM_TOGGLEHISTORY, kOtherImage);
        return;
    }
    const bool shown = IsWindowVisible(hHistoryWnd) != 0;
    ShowWindow(hHistoryWnd, shown ? SW_HIDE : SW_SHOW);
    if (mainFrame.toolbuttonimage) mainFrame.toolbuttonimage(IDM_TOGGLEHISTORY, kOtherImage);
    DebugLogf("history window %s", shown ? "hidden" : "shown");
}

// Null when the history is docked as well as when there is no window.
HWND floatinghistory() { return Floating() ? hHistoryWnd : nullptr; }

void keephistoryabove(HWND hWnd) { QvxKeepAboveOwner(hWnd, {floatinghistory()}); }

// Rebuilds the whole list from the stored history. Redraw is off meanwhile, so the box doesn't
// repaint for each line.
void loadhistorylist(HWND hWnd) {
    if (!hHistoryList) return;
    std::vector<std::string> lines;
    historylistlines(hWnd, &lines);
    SendMessageA(hHistoryList, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hHistoryList, LB_RESETCONTENT, 0, 0);
    // Each line with its entry number, as the combination asks for them.
    for (size_t n = 0; n < lines.size(); ++n)
        SendMessageA(hHistoryList, LB_ADDSTRING, 0, LPARAM(combinelistline(int(n) + 1, lines[n]).c_str()));
    // Emptying the box lost its selection. LB_SETCURSEL sends no LBN_SELCHANGE, so marking the
    // loaded entry again doesn't load it a second time.
    if (nHistorySel >= 0 && nHistorySel < int(lines.size())) SendMessageA(hHistoryList, LB_SETCURSEL, nHistorySel, 0);
    SendMessageA(hHistoryList, WM_SETREDRAW, TRUE, 0);
    // Lines added while redraw was off aren't on the screen yet, so the box is marked for
    // painting.
    InvalidateRect(hHistoryList, nullptr, TRUE);
    DebugLogf("history list %d lines", int(lines.size()));
}

namespace {

// Counts over bits 0 to lRecordCount - 1, such as 0 to 499 for 500 records; with no records that
// last index would be -1, hence the test.
long Count(int list) { return lRecordCount > 0 ? CountBits(list, 0, lRecordCount - 1) : 0; }

// The callback may be unset; then there is no button to change.
void MainButton(unsigned id, bool on) {
    if (mainFrame.toolbutton) mainFrame.toolbutton(id, on);
}

// The search screen's rows emptied (and the structure query), as command 38 does.
void ClearRows(HWND hWnd) {
    // Sent, not posted: the rows must be empty before a saved query is put back into them.
    if (InitSettings.bCombineHistoryScreen) SendMessageA(hMainOwner ? hMainOwner : hWnd, WM_COMMAND, IDM_CLEARSEARCH, 0);
}

}  // namespace

// Picking a new line loads that entry; picking the loaded one again drops it. Code that wants an
// entry loaded whether or not it is current must set nHistorySel to -1 first.
void historylistcommand(HWND hWnd, unsigned code) {
    if (code != LBN_SELCHANGE || !hHistoryList) return;
    const int sel = int(SendMessageA(hHistoryList, LB_GETCURSEL, 0, 0));
    // This count of the subset stands when no entry is loaded; loadhistoryentry replaces it with
    // the entry's own.
    long hits = Count(kBitsSubset);
    if (sel >= 0 && sel == nHistorySel) {
        // The loaded entry picked again: deselected, every record current.
        nWhichList = kBitsSubset;
        nHistorySel = -1;
        SendMessageA(hHistoryList, LB_SETCURSEL, WPARAM(-1), 0);
        ClearRows(hWnd);
        DebugLogf("history entry %d deselected: %ld records", sel + 1, hits);
    } else if (sel >= 0) {
        // A failed load returns before nWhichList, nHistorySel or a button has changed, so the
        // entry loaded earlier stays the current one.
        if (!loadhistoryentry(hWnd, sel, kBitsText, 1, 1, &hits, nullptr)) return;
        nWhichList = kBitsText;
        // The entry's hits are the previous hits a restricted search starts from.
        DebugLog("cd.c LIST1: save bits 11");
        DuplicateBits(kBitsPrevious, kBitsText, lRecordCount);
        nHistorySel = sel;
        if (InitSettings.bCombineHistoryScreen) {
            // The rows of the search before go; a combination brings none back.
            const bool saved = bSavedQuery != 0;
            // The bSavedQuery flag was copied just above, so what the clearing command does to it
            // can't affect the restore below.
            ClearRows(hWnd);
            if (saved) {
                ScreenRows rows;
                restoresavedquery(hWnd, rows);
                relabelconnectors();
            }
            bool anyText = false;
            for (int r = 0; r < kMaxMaskRows; ++r)
                if (hMaskEdit[r] && GetWindowTextLengthA(hMaskEdit[r]) > 0) anyText = true;
            // The text of hlastwindow decides when that window exists, otherwise the rows do. The
            // clear button below goes by the rows alone.
            bQueryText = hlastwindow ? GetWindowTextLengthA(hlastwindow) : anyText;
            MainButton(IDM_SEARCH, bQueryText != 0);
            MainButton(IDM_CLEARSEARCH, anyText);
        }
        DebugLogf("history entry %d loaded: %ld hits", sel + 1, hits);
    }
    MainButton(IDM_VIEWHITS, hits > 0);
    if (mainFrame.enablebuttons) mainFrame.enablebuttons(hWnd);
}

// A window that exists but is hidden counts as not shown.
int historywindowshown() { return hHistoryWnd && IsWindowVisible(hHistoryWnd) ? 1 : 0; }

// Works only on a visible window, so an entry selected in a hidden list can't be removed unseen.
void deletehistoryentry(HWND hWnd) {
    if (!historywindowshown() || !hHistoryList) return;
    const int sel = int(SendMessageA(hHistoryList, LB_GETCURSEL, 0, 0));
    if (sel < 0) return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int removed = removehistoryentry(hWnd, sel);
    SetCursor(old);
    DebugLogf("history entry %d %s", sel + 1, removed ? "removed" : "not removed");
    // The lines are numbered by position, so the list is rebuilt: with entry 3 of 5 gone, the old
    // 4 now reads 3.
    loadhistorylist(hWnd);
}

namespace {

constexpr int kCombineTemplate = 32;
constexpr int kExprId = 400;

// The extra character is room for the terminating null, and the second resize cuts the string to
// what was copied. An empty control gives "".
std::string EditText(HWND e) {
    std::string s(size_t(GetWindowTextLengthA(e)) + 1, '\0');
    s.resize(size_t(GetWindowTextA(e, &s[0], int(s.size()))));
    return s;
}

// Dialog 32: the history's lines, the expression, the connector buttons.
class CombineDialog : public QvxDialog {
public:
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) override {
        switch (msg) {
            case WM_INITDIALOG: {
                HWND list = GetDlgItem(hDlg, kListId);
                SendMessageA(list, WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
                SendMessageA(list, LB_SETHORIZONTALEXTENT, 2000, 0);
                std::vector<std::string> lines;
                historylistlines(hDlg, &lines);
                // Kept for Ok, which passes the number of entries on with the expression.
                lines_ = int(lines.size());
                for (int n = 0; n < lines_; ++n)
                    SendMessageA(list, LB_ADDSTRING, 0, LPARAM(combinelistline(n + 1, lines[size_t(n)]).c_str()));
                if (nHistorySel >= 0) SendMessageA(list, LB_SETCURSEL, nHistorySel, 0);
                Enable(hDlg);
                SetFocus(GetDlgItem(hDlg, kExprId));
                // FALSE keeps the focus on the expression.
                return FALSE;
            }
            case WM_COMMAND: {
                const int id = LOWORD(wParam), code = HIWORD(wParam);
                HWND edit = GetDlgItem(hDlg, kExprId);
                if (id == kListId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
                    // The first click of the pair has already sent LBN_SELCHANGE and been dealt
                    // with below, so the second only acts as OK.
                    if (code == LBN_DBLCLK) return Ok(hDlg);
                    // LB_ERR is -1, so no selection gives 0 and the next line leaves.
                    const int n = int(SendDlgItemMessageA(hDlg, kListId, LB_GETCURSEL, 0, 0)) + 1;
                    if (n <= 0) return TRUE;
                    // An entry the expression already names is refused with message 56 and the
                    // text stays as it is.
                    if (combinationnames(EditText(edit), n)) {
                        ErrorBox(hDlg, 56);
                        return TRUE;
                    }
                    Insert(edit, std::to_string(n) + " ");
                } else if (id >= 320 && id <= 322) {
                    // Buttons 320, 321 and 322 take strings 1011, 1012 and 1013. Blanks at the end
                    // are cut so that exactly one follows the word.
                    std::string w = LangString(1011 + id - 320);
                    while (!w.empty() && w.back() == ' ') w.pop_back();
                    Insert(edit, w + " ");
                } else if (id == 323) {
                    SetWindowTextA(edit, "");
                    SetFocus(edit);
                } else if (id == kExprId && code == EN_CHANGE) {
                    // Comes from typing and from Insert alike, so the buttons follow the text
                    // however it changes.
                    Enable(hDlg);
                } else if (id == IDOK) {
                    return Ok(hDlg);
                } else if (id == IDCANCEL) {
                    EndDialog(hDlg, 0);
                }
                return TRUE;
            }
        }
        return FALSE;
    }

private:
    static void Enable(HWND hDlg) {
        const BOOL any = GetWindowTextLengthA(GetDlgItem(hDlg, kExprId)) > 0;
        EnableWindow(GetDlgItem(hDlg, IDOK), any);
        EnableWindow(GetDlgItem(hDlg, 323), any);
    }
    static void Insert(HWND edit, const std::string& text) {
        const int end = GetWindowTextLengthA(edit);
        SendMessageA(edit, EM_SETSEL, end, end);
        SendMessageA(edit, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
        SetFocus(edit);
    }
    // When the combination fails the dialog stays open with the expression in place, to be
    // corrected or cancelled.
    INT_PTR Ok(HWND hDlg) {
        HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        const int ok = combineentries(hDlg, EditText(GetDlgItem(hDlg, kExprId)), lines_);
        SetCursor(old);
        if (ok) EndDialog(hDlg, 1);
        return TRUE;
    }
    int lines_ = 0;
};

}  // namespace

// The dialog returns 1 only after combineentries has succeeded, and only then is the combination
// added as an entry.
void combinehistory(HWND hWnd) {
    CombineDialog dialog;
    const INT_PTR r = LangDialogBoxParam(hWnd, QvxDialogProc, kCombineTemplate, QvxDialogParam(&dialog));
    if (r == 1 && addcombination(hWnd)) {
        // The hits of the combination are counted from kBitsText.
        const long n = lRecordCount > 0 ? CountBits(kBitsText, 0, lRecordCount - 1) : 0;
        if (InitSettings.bCombineHistoryScreen && hHitCountWnd)
            SetWindowTextA(hHitCountWnd, std::to_string(n).c_str());
        DebugLogf("combination added: %ld hits", n);
    }
    // Cleared after Cancel too, and only once addcombination has run, so no expression is left
    // over for a later call.
    szCombineExpression.clear();
    loadhistorylist(hWnd);
}

}  // namespace qvx
