// The "HelpMsgWnd" bubble and the help the main and record windows give on
// WM_SETCURSOR.
#include "shell/win32/helpmsg_win.h"

#include <optional>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "config/win32/logfont_win.h"
#include "config/win32/rect_win.h"
#include "search/searchstate.h"
#include "search/win32/keypad_win.h"
#include "search/win32/searchscreen.h"
#include "shell/helpmsg.h"
#include "shell/statusbar.h"
#include "shell/win32/dcmeasure.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/statusbar_win.h"
#include "shell/win32/viewwnd.h"
#include "support/cmdids.h"
#include "textdb/maskchoice.h"
#include "support/debuglog.h"

namespace qvx {

// Keeps one help bubble on the screen and decides, from the window under the mouse, what it says.
// The WM_SETCURSOR handlers turn the mouse position into a row or a control, a text and a screen
// rectangle, and hand these to ShowBubbleHelp, which creates, refills or destroys the window.
// Text, line layout and font live in the static gBubble, which outlasts each window, while
// hHelpMsgWnd tells whether a window exists. Place measures and stores the layout that Paint later
// draws from, so the font must be set before Place runs.
HWND hHelpMsgWnd = nullptr;
HFONT hHelpMessFont = nullptr;

namespace {

RECT ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

class Bubble : public QvxWindow {
public:
    std::string text;
    BubbleText layout;
    HFONT font = nullptr;

    LRESULT Message(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_ERASEBKGND: {
                RECT c;
                GetClientRect(w, &c);
                HBRUSH b = CreateSolidBrush(rgbHelpMessBk);
                FillRect(HDC(wParam), &c, b);
                DeleteObject(b);
                // Returning 1 tells Windows that the background is done, so it does not erase
                // again with a class brush.
                return 1;
            }
            case WM_PAINT:
                Paint(w);
                return 0;
            // A click on the bubble must not activate it, or the window below would lose the
            // keyboard.
            case WM_MOUSEACTIVATE:
                return MA_NOACTIVATE;
            case WM_DESTROY:
                // Also runs when Windows destroys the bubble along with its owner, where
                // ShowBubbleHelp has no part. Without this the handle would go stale and the next
                // text would be placed in a dead window.
                if (w == hHelpMsgWnd) hHelpMsgWnd = nullptr;
                text.clear();
                layout = BubbleText();
                return 0;
            default:
                break;
        }
        return DefWindowProcA(w, msg, wParam, lParam);
    }

private:
    void Paint(HWND w) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        SetBkColor(dc, rgbHelpMessBk);
        SetTextColor(dc, rgbHelpMessText);
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        RECT c;
        GetClientRect(w, &c);
        // No breaks means a single line, centred in the whole client area. Otherwise each line
        // gets its own strip: with a lineHeight of 16 the second line is drawn from 16 to 32.
        // DT_NOPREFIX keeps an "&" in a text as it is.
        if (layout.breaks.empty()) {
            DrawTextA(dc, text.c_str(), -1, &c, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else {
            std::vector<std::string> lines = BubbleLines(text, layout);
            for (size_t i = 0; i < lines.size(); i++) {
                RECT r{c.left, int(i) * layout.lineHeight, c.right, int(i + 1) * layout.lineHeight};
                DrawTextA(dc, lines[i].c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
        }
        if (old) SelectObject(dc, old);
        EndPaint(w, &ps);
    }
};

Bubble gBubble;

// Wraps the text with the font that Paint will use, then moves the bubble to fit. It needs an
// existing window, because the measuring is done on that window's own DC.
void Place(HWND bubble, const RECT& item, const std::string& text, bool textGiven) {
    gBubble.text = text;
    // The first row's edit width is offered to the wrapping rule, or 0 when the search mask has no
    // rows yet.
    const int editWidth = hMaskEdit[0] ? ScreenRect(hMaskEdit[0]).right - ScreenRect(hMaskEdit[0]).left : 0;
    HDC dc = GetDC(bubble);
    HGDIOBJ old = gBubble.font ? SelectObject(dc, gBubble.font) : nullptr;
    DcMeasurer m(dc);
    gBubble.layout = WrapBubbleText(text, BubbleWrapWidth(textGiven, editWidth), m);
    if (old) SelectObject(dc, old);
    ReleaseDC(bubble, dc);
    HWND bound = hMainScrollWnd ? hMainScrollWnd : MainWnd();
    Rect r = PlaceBubble(ToRect(item), gBubble.layout, ToRect(ScreenRect(bound)), textGiven);
    MoveWindow(bubble, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // A new text may need a rectangle of the same size and place, for which MoveWindow alone would
    // not repaint.
    InvalidateRect(bubble, nullptr, TRUE);
}

std::string StringOf(HINSTANCE h, int id) {
    // The zeroed buffer makes a null module, an id of 0 or less and a missing string all come back
    // empty, which ShowBubbleHelp treats as a removal.
    char buf[256] = {};
    if (h && id > 0) LoadStringA(h, UINT(id), buf, sizeof buf);
    return buf;
}

// A row's button under the mouse: its 1-based row, the zone tested by `zone`.
template <class Zone>
int RowUnderCursor(RECT* pRect, Zone zone) {
    if (!hMainScrollWnd) return 0;
    POINT pt;
    GetCursorPos(&pt);
    const Rect container = ToRect(ScreenRect(hMainScrollWnd));
    for (int r = 0; r < nMaskRows && r < kMaxMaskRows; r++) {
        Rect z;
        HWND button = zone(r, &z);
        if (!button || !IsWindowVisible(button)) continue;
        // IsWindowVisible looks at the window style only, so a row scrolled out of the container
        // still passes it and its position has to be tested as well.
        if (!RowInContainer(ToRect(ScreenRect(button)), container)) continue;
        if (!InZone(z, pt.x, pt.y)) continue;
        // pRect stays as the caller set it when the row has no edit.
        if (pRect && hMaskEdit[r]) *pRect = ToRECT(MovedUp(ToRect(ScreenRect(hMaskEdit[r]))));
        return r + 1;
    }
    return 0;
}

// The row's bubble text: its message in the search mask; a row without one
// shows its field name.
std::string FieldText(int row) {
    if (std::optional<std::string> m = getbubblemessage(row); m && !m->empty()) return *m;
    // Rows count from 1 and the arrays from 0, so row 3 reads hMaskIndexBtn[2].
    if (row < 1 || row > kMaxMaskRows || !hMaskIndexBtn[row - 1]) return "";
    char buf[256] = {};
    GetWindowTextA(hMaskIndexBtn[row - 1], buf, sizeof buf);
    return buf;
}

}  // namespace

int RegisterBubbleHelpClass(HINSTANCE hInst) {
    WNDCLASSA existing;
    // ShowBubbleHelp calls this before each creation, and Windows refuses to register the same
    // class twice.
    if (GetClassInfoA(hInst, "HelpMsgWnd", &existing)) return 1;
    QvxClass c;
    c.name = "HelpMsgWnd";
    c.windowExtra = 4;
    c.instance = hInst;
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    return QvxRegisterClass(c) != 0;
}

void ShowBubbleHelp(HWND hOwner, HINSTANCE hStrings, int nStringId, const RECT* pRect, const char* szText,
                    BOOL bField) {
    // Id 0 gets past the switches, so a bubble can still be removed after its kind of help is
    // turned off.
    if (nStringId != 0 && !(bField ? bFieldBubbleHelp : bBubbleHelp)) return;
    std::string text;
    // The cut at 255 characters matches what StringOf can return.
    if (nStringId != 0) text = szText ? std::string(szText).substr(0, 255) : StringOf(hStrings, nStringId);
    // Noted before any window is created or destroyed, so that the last two lines can put
    // activation and focus back if they moved.
    HWND active = GetActiveWindow(), focus = GetFocus();
    const bool textGiven = szText && nStringId != 0;
    RECT item = pRect ? *pRect : RECT{};
    if (text.empty()) {
        if (hHelpMsgWnd) {
            DestroyWindow(hHelpMsgWnd);
            hHelpMsgWnd = nullptr;
            logbubble(0, "");
        }
    } else if (!hHelpMsgWnd) {
        RegisterBubbleHelpClass(hInst);
        HWND w = QvxCreateWindow(&gBubble, 0, "HelpMsgWnd", "", WS_POPUP | WS_BORDER, item.left, item.top,
                                 item.right - item.left, item.bottom - item.top, hOwner, nullptr, hInst);
        if (!w) return;
        if (!hHelpMessFont && InitSettings.bHelpMessFont) {
            LOGFONTA lf = ToLOGFONT(InitSettings.lfHelpMess);
            hHelpMessFont = CreateFontIndirectA(&lf);
        }
        gBubble.font = hHelpMessFont;
        hHelpMsgWnd = w;
        // Placed while still hidden: the window was created with the item's own rectangle and
        // would otherwise flash there first.
        Place(w, item, text, textGiven);
        ShowWindow(w, SW_SHOWNOACTIVATE);
        logbubble(nStringId, text);
    } else if (gBubble.text != text) {
        // WM_SETCURSOR repeats as the mouse moves. An unchanged text does not get here, so the
        // bubble is not redrawn each time.
        Place(hHelpMsgWnd, item, text, textGiven);
        logbubble(nStringId, text);
    }
    if (active && GetActiveWindow() != active) SetActiveWindow(active);
    if (focus && GetFocus() != focus) SetFocus(focus);
}

int maskfieldundercursor(HWND, int, RECT* pRect) {
    return RowUnderCursor(pRect, [](int r, Rect* z) {
        HWND name = hMaskIndexBtn[r];
        if (!name) return HWND(nullptr);
        Rect conn;
        // A row with a connective button passes both rectangles to FieldZone; a row without one
        // passes only the name button's.
        const bool hasConn = hMaskBoolBtn[r] != nullptr;
        if (hasConn) conn = ToRect(ScreenRect(hMaskBoolBtn[r]));
        *z = FieldZone(ToRect(ScreenRect(name)), hasConn ? &conn : nullptr);
        return name;
    });
}

int maskbrowseundercursor(HWND, int, RECT* pRect) {
    return RowUnderCursor(pRect, [](int r, Rect* z) {
        HWND b = hMaskBrowseBtn[r];
        // Without a button z stays unset, which is fine because RowUnderCursor tests the returned
        // handle before it reads z.
        if (b) *z = ToRect(ScreenRect(b));
        return b;
    });
}

int orderbuttonundercursor(HWND, int, RECT* pRect) {
    if (!hStructureFirstBtn || !IsWindowVisible(hStructureFirstBtn) || !hMainScrollWnd) return 0;
    POINT pt;
    GetCursorPos(&pt);
    const Rect b = ToRect(ScreenRect(hStructureFirstBtn));
    if (!RowInContainer(b, ToRect(ScreenRect(hMainScrollWnd))) || !InZone(b, pt.x, pt.y)) return 0;
    if (pRect) {
        int h = 0;
        getiniint(szIniFile, "INIT", "SearchMaskHeight", 0, &h);
        // With no height in the INIT file, 30/480 of the screen height is used: 1080 lines give
        // 67. The bubble's left edge moves right by that amount.
        if (h == 0) h = 30 * GetSystemMetrics(SM_CYSCREEN) / 480;
        Rect up = MovedUp(b);
        up.left += h;
        *pRect = ToRECT(up);
    }
    return 1;
}

// Tries the search rows first, in the order field, browse button, order button, and falls back to
// the help of the control itself. Status text and bubble are decided apart, so a row can fill the
// status bar while its bubble is switched off.
void mainsetcursorhelp(HWND hWnd, HWND under) {
    bool statusSet = false, fieldHit = false;
    if (InitSettings.bCombineHistoryScreen) {
        RECT r{};
        std::string text;
        int id = maskfieldundercursor(hWnd, 0, &r);
        if (id) {
            text = FieldText(id);
        } else if ((id = maskbrowseundercursor(hWnd, 0, &r)) != 0) {
            text = StringOf(hLangInst, 1522);
        } else if ((id = orderbuttonundercursor(hWnd, 0, &r)) != 0) {
            text = StringOf(hLangInst, 1528);
        }
        if (id) {
            // The row number only has to be non-zero here; ShowBubbleHelp takes the text from
            // szText.
            if (bFieldBubbleHelp) ShowBubbleHelp(hWnd, hLangInst, id, &r, text.c_str(), TRUE);
            SetStatusHelp(hMainStatusBar, hLangInst, id, text.c_str());
            statusSet = true;
            fieldHit = bFieldBubbleHelp != 0;
        } else if (!bBubbleHelp) {
            // With bBubbleHelp off, the call at the end returns early for a non-zero id, so a
            // field bubble left behind by the mouse has to be removed here.
            ShowBubbleHelp(hWnd, hLangInst, 0, &r, nullptr, TRUE);
        }
    }
    // Going on would let the control's own help replace or remove the row's bubble.
    if (fieldHit) return;
    if (!statusSet) SetStatusHelp(hMainStatusBar, hLangInst, controlhelpid(under, 0, nullptr), nullptr);
    RECT r{};
    const int id = controlhelpid(under, 0, &r);
    // The tables answer 1300 for what has no help of its own: no bubble then.
    ShowBubbleHelp(hWnd, hLangInst, under == hWnd || id == kNoHelpString ? 0 : id, &r, nullptr, FALSE);
}

void viewsetcursorhelp(HWND hWnd, HWND under) {
    RECT r{};
    const int id = controlhelpid(under, 0, &r);
    // Over the bare window itself the id becomes 0, which takes the bubble away.
    ShowBubbleHelp(hWnd, hLangInst, under == hWnd || id == kNoHelpString ? 0 : id, &r, nullptr, FALSE);
}

void togglebubblehelp(unsigned id) {
    if (id == IDM_BUBBLEHELP)
        bBubbleHelp = !bBubbleHelp;
    else
        bFieldBubbleHelp = !bFieldBubbleHelp;
    savebubblehelp(szIniFile, "INIT");
    DebugLogf("bubble help %u, field bubble help %u", bBubbleHelp, bFieldBubbleHelp);
}

namespace {

void BubbleCommand(const CommandCall& c) { togglebubblehelp(c.id); }
void KeypadCommand(const CommandCall& c) { keypadcommand(static_cast<HWND>(c.hWnd), c.id); }
bool Idle() { return !bSearchRunning; }

}  // namespace

void helpcommandrows(CommandTable& t) {
    t.Serve(IDM_BUBBLEHELP, BubbleCommand, Idle);
    t.Serve(IDM_FIELDBUBBLEHELP, BubbleCommand, Idle);
    t.Serve(IDM_KEYPAD, KeypadCommand);
    t.Serve(IDM_OPERATORS, KeypadCommand);
}

void closefloatingwindows(HWND hWnd) {
    destroysymbolkeypad(hWnd);
    destroyoperatortoolbox(hWnd);
}

void freebubblefont() {
    if (hHelpMessFont) DeleteObject(hHelpMessFont);
    // With the handle cleared, a second call does nothing and the next new bubble makes the font
    // again.
    hHelpMessFont = nullptr;
}

}  // namespace qvx
