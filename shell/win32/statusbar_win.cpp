// The "StatusBar" windows.
#include "shell/win32/statusbar_win.h"

#include <string>

#include "config/ini.h"
#include "config/win32/rect_win.h"
#include "search/win32/searchscreen.h"
#include "shell/statusbar.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/host.h"

namespace qvx {

// Keeps two status bars in fixed slots, 0 for the main window and 1 for the record window, and
// finds them again by window handle. CreateStatusBar fills a slot, and later calls go through
// BarOf, so a handle that belongs to no live bar is ignored. A new help text is stored in the bar
// and part of the window invalidated; Paint then works out the panes afresh from the client size
// and the measured texts. A one-second timer repaints the clock in the same way. The option bits
// in help.options choose the panes and also record whether the bar is shown.
HWND hMainStatusBar = nullptr;

namespace {

constexpr UINT kClockTimer = 2;

// Gives an empty string for a null module, an id of 0 or less, or a string that is not there. The
// size counts the terminator, so 12 yields at most 11 characters, and 256 is the upper limit.
std::string LangText(HINSTANCE h, int id, int size) {
    char buf[256] = {};
    if (h && id > 0) LoadStringA(h, UINT(id), buf, size < int(sizeof buf) ? size : int(sizeof buf));
    return buf;
}

class StatusBar : public QvxWindow {
public:
    // self is null while the slot has no window; BarOf matches on it. parent is kept so that
    // SetStatusHelp can tell whether the owner is minimised.
    HWND parent = nullptr, self = nullptr;
    int window = 0;
    HFONT font = nullptr;
    int barHeight = 0;
    StatusHelpState help;
    ClockFormat clock;
    // Written by Paint and read by SetStatusHelp to limit its repaint; 0 until the first paint.
    int paneEdge = 0;
    // No real hour equals -1, so the first tick repaints the whole bar.
    int lastHour = -1;

    LRESULT Message(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_PAINT:
                Paint(w);
                return 0;
            case WM_TIMER:
                if (wParam == kClockTimer) Tick(w);
                return 0;
            case WM_DESTROY:
                if (help.options & kStatusBarClock) KillTimer(w, kClockTimer);
                if (font) DeleteObject(font);
                font = nullptr;
                // Both bars share this code, so the handle is compared first: the end of the
                // record window's bar must leave the main bar's two handles alone.
                if (w == hMainStatusBar) {
                    hMainStatusBar = nullptr;
                    mainFrame.hMainStatusBar = nullptr;
                }
                self = nullptr;
                return 0;
            default:
                break;
        }
        return DefWindowProcA(w, msg, wParam, lParam);
    }

    void ReadClockFormat() {
        clock.dateOrder = int(GetProfileIntA("intl", "iDate", 0));
        clock.timeFormat = int(GetProfileIntA("intl", "iTime", 0));
        char buf[8];
        // A size of 2 takes one character and the terminator; a setting that is present but empty
        // falls back to the default on the next line.
        GetProfileStringA("intl", "sDate", "/", buf, 2);
        clock.dateSep = buf[0] ? buf[0] : '/';
        GetProfileStringA("intl", "sTime", ":", buf, 2);
        clock.timeSep = buf[0] ? buf[0] : ':';
        char ampm[9];
        GetProfileStringA("intl", "s1159", "AM", ampm, sizeof ampm);
        clock.am = ampm;
        GetProfileStringA("intl", "s2359", "PM", ampm, sizeof ampm);
        clock.pm = ampm;
        // Loads strings 1238 to 1244, one for each index 0 to 6. They are read when the bar is
        // created, so a bar keeps the day names of the language loaded then.
        for (int i = 0; i < 7; i++) clock.days[i] = LangText(hLangInst, 1238 + i, 12);
    }

private:
    // Draws the left and top edges with the pen already selected, then the right and bottom in
    // white. Paint therefore puts the old pen back before calling this.
    static void Sunken(HDC dc, const RECT& r) {
        MoveToEx(dc, r.left, r.bottom, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right, r.top);
        HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        SelectObject(dc, old);
    }
    static int Width(HDC dc, const std::string& s) {
        SIZE sz{};
        GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &sz);
        return sz.cx;
    }

    void Paint(HWND w) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        // The font is selected before anything is measured, because the pane widths come from the
        // text extents in this font.
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        RECT c;
        GetClientRect(w, &c);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, c.right, 0);
        SelectObject(dc, oldPen);
        std::string clockText, windowText;
        if (help.options & kStatusBarClock) {
            clockText = StatusClockText(clock, host().Now());
        }
        if (help.options & kStatusBarWindow) windowText = StatusWindowText(LangText(hLangInst, 1245, 80), window);
        StatusPanes p = LayStatusPanes(c.right, c.bottom, help.options, Width(dc, clockText), Width(dc, windowText));
        // The panes are painted whole each time: the clock's tick repaints
        // without erasing, and transparent text must not land on the last.
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        if (help.options & kStatusBarClock) {
            RECT r = ToRECT(p.clock);
            FillRect(dc, &r, face);
            Sunken(dc, r);
            RECT t{r.left + 1, r.top + 1, r.right, r.bottom};
            DrawTextA(dc, clockText.c_str(), -1, &t, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        }
        RECT h = ToRECT(p.help);
        FillRect(dc, &h, face);
        Sunken(dc, h);
        RECT ht{h.left + 7, h.top + 1, h.right, h.bottom};
        DrawTextA(dc, help.text.c_str(), -1, &ht, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (help.options & kStatusBarWindow) {
            RECT r = ToRECT(p.window);
            FillRect(dc, &r, face);
            Sunken(dc, r);
            DrawTextA(dc, windowText.c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        }
        paneEdge = p.paneEdge;
        if (oldFont) SelectObject(dc, oldFont);
        EndPaint(w, &ps);
    }

    // Within the same hour only the inside is invalidated, without erasing, to avoid flicker: a
    // client of 640 by 17 gives the rectangle 8, 2, 628, 16. When the hour changes the whole bar
    // is erased and redrawn, since the clock text may take another width and move the panes.
    void Tick(HWND w) {
        const int hour = host().Now().hour;
        RECT c;
        GetClientRect(w, &c);
        if (hour == lastHour) {
            RECT r{c.left + 8, c.top + 2, c.right - 12, c.bottom - 1};
            InvalidateRect(w, &r, FALSE);
        } else {
            InvalidateRect(w, nullptr, TRUE);
        }
        lastHour = hour;
    }
};

StatusBar gBars[2];

StatusBar* BarOf(HWND w) {
    if (!w) return nullptr;
    for (StatusBar& b : gBars)
        if (b.self == w && IsWindow(w)) return &b;
    return nullptr;
}

}  // namespace

int RegisterStatusBarClass(HINSTANCE hInst) {
    WNDCLASSA existing;
    if (GetClassInfoA(hInst, "StatusBar", &existing)) return 1;
    QvxClass c;
    c.name = "StatusBar";
    c.windowExtra = 4;
    c.instance = hInst;
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    c.background = HBRUSH(COLOR_BTNFACE + 1);
    return QvxRegisterClass(c) != 0;
}

HWND CreateStatusBar(HWND hParent, int nWindow, unsigned options) {
    if (nWindow < 0 || nWindow > 1) return nullptr;
    StatusBar& b = gBars[nWindow];
    // The old window has to go before the slot is reset below: its WM_DESTROY needs the font
    // handle and options still held there to free the font and stop the timer.
    if (b.self && IsWindow(b.self)) DestroyWindow(b.self);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    b = StatusBar();
    b.help.options = options;
    // Font and bar follow the caption height: a caption of 23 gives a bar 21 high and a font
    // height of 10.
    b.font = CreateFontA((caption - 2) / 2, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "HELV");
    if (!b.font) return nullptr;
    b.barHeight = caption - 2;
    RECT c;
    GetClientRect(hParent, &c);
    // The window keeps working with the slot object passed here, which is why the slots are static
    // and never move.
    HWND w = QvxCreateWindow(&b, 0, "StatusBar", "", WS_CHILD | WS_VISIBLE, 0, c.bottom - b.barHeight, c.right,
                             b.barHeight, hParent, nullptr, hInst);
    if (!w) {
        DeleteObject(b.font);
        b.font = nullptr;
        return nullptr;
    }
    b.parent = hParent;
    b.self = w;
    b.window = nWindow;
    b.ReadClockFormat();
    if (options & kStatusBarClock) SetTimer(w, kClockTimer, 1000, nullptr);
    return w;
}

void createmainstatusbar() {
    const unsigned o = ReadStatusBarSettings(szIniFile, kMainHelpSection);
    hMainStatusBar = (o & kStatusBarShown) ? CreateStatusBar(MainWnd(), 0, o) : nullptr;
    mainFrame.hMainStatusBar = hMainStatusBar;
    DebugLogf("status bar main %s", hMainStatusBar ? "on" : "off");
}

HWND createviewstatusbar(HWND hWndRecord) {
    const unsigned o = ReadStatusBarSettings(szIniFile, kViewHelpSection);
    return (o & kStatusBarShown) ? CreateStatusBar(hWndRecord, 1, o) : nullptr;
}

void ShowStatusBar(HWND hStatusBar, BOOL bShow) {
    StatusBar* b = BarOf(hStatusBar);
    if (!b) return;
    const bool shown = (b->help.options & kStatusBarShown) != 0;
    // The window is touched only when the state really changes, while the bit below is written on
    // each call.
    if (shown != (bShow != 0)) {
        EnableWindow(hStatusBar, bShow);
        ShowWindow(hStatusBar, bShow ? SW_SHOWNORMAL : SW_HIDE);
    }
    if (bShow)
        b->help.options |= kStatusBarShown;
    else
        b->help.options &= ~unsigned(kStatusBarShown);
}

// Returns 1 for a bar that is shown, even when the parent is too low to hold it and the bar stays
// where it was. With a client height of 400 and a bar of 21, the top edge goes to 379.
int SizeStatusBar(HWND hStatusBar, LPARAM size) {
    StatusBar* b = BarOf(hStatusBar);
    if (!b || !(b->help.options & kStatusBarShown)) return 0;
    const int cw = LOWORD(size), ch = HIWORD(size);
    if (b->barHeight < ch) {
        MoveWindow(hStatusBar, 0, ch - b->barHeight, cw, b->barHeight, TRUE);
        InvalidateRect(hStatusBar, nullptr, TRUE);
    }
    return 1;
}

void showandsizestatusbar(HWND hStatusBar, LPARAM size, BOOL bShow) {
    // Showing comes first because SizeStatusBar does nothing while the shown bit is clear.
    ShowStatusBar(hStatusBar, bShow);
    if (bShow) SizeStatusBar(hStatusBar, size);
}

void SetStatusHelp(HWND hStatusBar, HINSTANCE hStrings, int nStringId, const char* szText) {
    StatusBar* b = BarOf(hStatusBar);
    if (!b) return;
    const bool minimised = b->parent && IsIconic(b->parent);
    auto lookup = [hStrings](int id) { return LangText(hStrings, id, 100); };
    if (!TakeStatusHelp(b->help, minimised, nStringId, szText, lookup)) return;
    RECT c;
    GetClientRect(hStatusBar, &c);
    // Before the first paint no edge is known, so the repaint reaches to 13 pixels from the right.
    const int edge = b->paneEdge ? b->paneEdge : c.right - 13;
    RECT wr = ToRECT(StatusHelpRepaint(c.bottom, edge));
    InvalidateRect(hStatusBar, &wr, TRUE);
}

// The pointer leads into the bar's own string; use it before the next help text is set or the bar
// is created again.
const char* statushelptext(HWND hStatusBar) {
    StatusBar* b = BarOf(hStatusBar);
    return b ? b->help.text.c_str() : "";
}

int controlhelpid(HWND hWnd, DWORD point, RECT* pRect) {
    HWND control = hWnd;
    if (point) {
        // The casts to short keep the sign, as screen coordinates are negative on a monitor left
        // of or above the primary one.
        POINT pt{short(LOWORD(point)), short(HIWORD(point))};
        HWND at = WindowFromPoint(pt);
        if (at != hWnd) control = at;
    }
    if (pRect) {
        SetRectEmpty(pRect);
        // WindowFromPoint may find nothing; the rectangle then stays empty and kNoHelpString is
        // returned.
        if (control) {
            GetWindowRect(control, pRect);
            if (InitSettings.iHistoryRibbonBar == 1) OffsetRect(pRect, 0, 25 + GetSystemMetrics(SM_CYCAPTION));
        }
    }
    if (!control) return kNoHelpString;
    return controlhelpstring(unsigned(GetDlgCtrlID(control)));
}

}  // namespace qvx
