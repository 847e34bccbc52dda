/*
 * Runs two floating tool windows that put characters, words or a backspace into the edit window
 * picked by Target at the moment of the click. Each toggle function destroys its window when it is
 * open; otherwise it works out the size, reads the saved place and lets Open register the class
 * and create the window. The global handle is set only after creation and cleared in WM_DESTROY,
 * so it doubles as the open flag and as the permission to save coordinates. Each change of state
 * is reported through Button.
 */
#include "search/win32/keypad_win.h"

#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "config/win32/rect_win.h"
#include "display/win32/greekfont.h"
#include "platform/win32/wndclass.h"
#include "search/keypad.h"
#include "search/win32/searchscreen.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

HWND hSymbolKeypad = nullptr;
HWND hOperatorToolbox = nullptr;
void (*pfnKeypadButton)(unsigned id, bool shown) = nullptr;

namespace {

constexpr unsigned kKeypadId = 425, kToolboxId = 447;
const char kKeypadKey[] = "SymbolKeypadCoords";
const char kToolboxKey[] = "ToolboxCoords";

void Button(unsigned id, bool shown) {
    if (pfnKeypadButton) pfnKeypadButton(id, shown);
}

// hlastwindow goes before hQueryEdit. The result is null when neither is set, so both callers test
// it before sending.
HWND Target() { return hlastwindow ? hlastwindow : hQueryEdit; }

// Stores the whole rectangle in screen coordinates, though SavedPlace takes only its left and top.
void SaveCoords(HWND w, const char* key) {
    RECT r;
    GetWindowRect(w, &r);
    writerectkey(kTsPrefsSection, key, ToRect(r), nullptr);
}

// The size is worked out anew at each opening, so only the corner is restored. The defaults serve
// when readrectkey finds no usable rectangle for the current screen size.
POINT SavedPlace(const char* key, int defX, int defY) {
    Rect r;
    if (readrectkey(kTsPrefsSection, key, &r, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                    nullptr))
        return POINT{r.left, r.top};
    return POINT{defX, defY};
}

// Leaves Close alone in the system menu.
void TrimSystemMenu(HWND w) {
    // With FALSE this gives the window its own copy of the system menu, so the deletions touch no
    // other window.
    HMENU m = GetSystemMenu(w, FALSE);
    if (!m) return;
    for (UINT id : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_SIZE, SC_TASKLIST}) DeleteMenu(m, id, MF_BYCOMMAND);
    // In the standard menu Move and the separator now stand before Close. Position 0 is deleted
    // twice because the second item moves up once the first is gone.
    DeleteMenu(m, 0, MF_BYPOSITION);
    DeleteMenu(m, 0, MF_BYPOSITION);
}

// Shared by painting and hit testing, which must agree on the grid. togglesymbolkeypad sets it
// before the window exists, so the first WM_PAINT already has it.
KeypadCell gCell;

class KeypadWindow : public QvxWindow {
public:
    LRESULT Message(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_PAINT:
                Paint(w);
                return 0;
            case WM_LBUTTONDOWN: {
                // The casts to short keep the sign of the coordinates. A code of 0 means that no
                // key lies under the point, and the click only beeps.
                const int code = KeypadCodeAt(gCell, short(LOWORD(lParam)), short(HIWORD(lParam)));
                if (!code) {
                    MessageBeep(0);
                    return 0;
                }
                if (HWND t = Target()) {
                    // The character goes straight to the target's window procedure, so the target
                    // needs no keyboard focus to receive it.
                    SendMessageA(t, WM_CHAR, WPARAM(code), 1);
                    DebugLogf("keypad 0x%02X", code);
                }
                return 0;
            }
            case WM_MOVE:
            case WM_SIZE:
                // The handle is still null while Open creates and places the window, so the
                // messages of that phase do not write the coordinates.
                if (w == hSymbolKeypad) SaveCoords(w, kKeypadKey);
                return 0;
            case WM_CHAR:
                return 0;
            // Reached by every way of closing, including Close in the system menu. After a toggle,
            // Button has already been told false, so the hook gets that report twice.
            case WM_DESTROY:
                if (w == hSymbolKeypad) hSymbolKeypad = nullptr;
                Button(kKeypadId, false);
                DebugLog("keypad closed");
                return 0;
            default:
                break;
        }
        return DefWindowProcA(w, msg, wParam, lParam);
    }

private:
    static void Paint(HWND w) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        // Must be the font that togglesymbolkeypad measured, or the characters would not suit the
        // cells. It is shared, so the old font is selected back before EndPaint.
        HGDIOBJ old = Greekfont ? SelectObject(dc, Greekfont) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        // Each cell takes one extra pixel for its line: with a cell width of 20 the vertical lines
        // stand at x = 0, 21, 42 and so on.
        for (int i = 0; i <= kKeypadColumns; i++) {
            MoveToEx(dc, i * (gCell.w + 1), 0, nullptr);
            LineTo(dc, i * (gCell.w + 1), kKeypadRows * (gCell.h + 1));
        }
        for (int j = 0; j <= kKeypadRows; j++) {
            MoveToEx(dc, 0, j * (gCell.h + 1), nullptr);
            LineTo(dc, kKeypadColumns * gCell.w + 8, j * (gCell.h + 1));
        }
        for (int i = 0; i < kKeypadCells; i++) {
            if (kKeypadCodes[i] == 0x20) continue;
            int x, y;
            KeypadCharAt(gCell, i, &x, &y);
            const char c = char(kKeypadCodes[i]);
            TextOutA(dc, x, y, &c, 1);
        }
        if (old) SelectObject(dc, old);
        EndPaint(w, &ps);
    }
};

class ToolboxWindow : public QvxWindow {
public:
    LRESULT Message(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_COMMAND:
                Insert(LOWORD(wParam));
                return 0;
            case WM_MOVE:
            case WM_SIZE:
                if (w == hOperatorToolbox) SaveCoords(w, kToolboxKey);
                return 0;
            case WM_DESTROY:
                if (w == hOperatorToolbox) hOperatorToolbox = nullptr;
                Button(kToolboxId, false);
                DebugLog("toolbox closed");
                return 0;
            default:
                break;
        }
        return DefWindowProcA(w, msg, wParam, lParam);
    }

private:
    // Looks the command up in kToolbox; an id not found there does nothing. An entry without
    // `inserts` is the backspace (character 8), and this is tested before wordString.
    static void Insert(unsigned id) {
        HWND t = Target();
        if (!t) return;
        for (const ToolboxButton& b : kToolbox) {
            if (unsigned(b.id) != id) continue;
            if (!b.inserts) {
                SendMessageA(t, WM_CHAR, 8, 1);
            } else {
                // A word from the language strings gets a space on both sides so that it cannot
                // run into its neighbours: "AND" goes in as " AND ". Other entries go in exactly
                // as the table has them.
                std::string text = b.wordString ? " " + std::string(LangString(b.wordString)) + " " : b.inserts;
                // Replaces the target's selection, or inserts at the caret when nothing is
                // selected; TRUE lets the user undo it.
                SendMessageA(t, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
            }
            DebugLogf("toolbox %u", id);
            return;
        }
    }
};

KeypadWindow gKeypad;
ToolboxWindow gToolbox;

bool Register(HINSTANCE h, const char* name) {
    WNDCLASSA existing;
    // The class stays registered after its window closes, and registering the same name again
    // would fail, so a later opening stops here.
    if (GetClassInfoA(h, name, &existing)) return true;
    QvxClass c;
    c.name = name;
    c.style = CS_DBLCLKS;
    c.windowExtra = 4;
    c.instance = h;
    c.icon = LoadIconA(h, "cd_icon");
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    c.background = HBRUSH(GetStockObject(WHITE_BRUSH));
    return QvxRegisterClass(c) != 0;
}

// The window is created hidden and owned by `main`, so Windows destroys it together with that
// window. The caller shows it, which lets the toolbox add its buttons first.
HWND Open(QvxWindow* object, HINSTANCE h, HWND main, const char* cls, const char* caption, POINT at, int w,
          int ht) {
    if (!Register(h, cls)) return nullptr;
    HWND win = QvxCreateWindow(object, 0, cls, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, w, ht, main,
                               nullptr, h);
    if (!win) return nullptr;
    TrimSystemMenu(win);
    SetWindowPos(win, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE);
    return win;
}

// The rows' height: [INIT] "SearchMaskHeight", else 30 scaled to the screen.
int RowHeight() {
    // A stored value of 0 or less also falls back to the scaled height. On a screen 1080 high that
    // is 30 * 1080 / 480 = 67, the fraction dropped.
    int h = 0;
    getiniint(szIniFile, "INIT", "SearchMaskHeight", 0, &h);
    return h > 0 ? h : 30 * GetSystemMetrics(SM_CYSCREEN) / 480;
}

}  // namespace

int togglesymbolkeypad(HINSTANCE hInst, HWND hWndMain) {
    if (hSymbolKeypad) {
        Button(kKeypadId, false);
        // WM_DESTROY runs inside this call, so the handle is already null on return and the next
        // toggle opens a new window.
        DestroyWindow(hSymbolKeypad);
        return 1;
    }
    // The keypad does not exist yet, so the font is measured in the main window's device context.
    HDC dc = GetDC(hWndMain);
    HGDIOBJ old = Greekfont ? SelectObject(dc, Greekfont) : nullptr;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(hWndMain, dc);
    gCell = KeypadCellSize(tm.tmMaxCharWidth, tm.tmHeight);
    int w = 0, h = 0;
    KeypadWindowSize(gCell, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYCAPTION),
                     GetSystemMetrics(SM_CYBORDER), &w, &h);
    // The client area holds the grid whatever the frame's borders.
    RECT want{0, 0, kKeypadColumns * (gCell.w + 1) + 1, kKeypadRows * (gCell.h + 1) + 1};
    AdjustWindowRect(&want, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE);
    if (want.right - want.left > w) w = want.right - want.left;
    if (want.bottom - want.top > h) h = want.bottom - want.top;
    HWND k = Open(&gKeypad, hInst, hWndMain, "character windows", "Symbol Keypad", SavedPlace(kKeypadKey, 50, 70), w,
                  h);
    if (!k) return 0;
    hSymbolKeypad = k;
    ShowWindow(k, SW_SHOWNORMAL);
    UpdateWindow(k);
    Button(kKeypadId, true);
    DebugLog("keypad open");
    return 1;
}

int toggleoperatortoolbox(HINSTANCE hInst, HWND hWndMain) {
    if (hOperatorToolbox) {
        Button(kToolboxId, false);
        DestroyWindow(hOperatorToolbox);
        return 1;
    }
    const int H = RowHeight();
    int w = 0, h = 0;
    ToolboxWindowSize(H, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYBORDER),
                      &w, &h);
    HWND t = Open(&gToolbox, hInst, hWndMain, "toolbox windows", "Operator Toolbox", SavedPlace(kToolboxKey, 80, 90),
                  w, h);
    if (!t) return 0;
    for (const ToolboxButton& b : kToolbox) {
        // Captions are read from the language strings at each opening, so an open toolbox keeps
        // the words it was created with.
        std::string caption = b.wordString ? LangString(b.wordString) : b.caption;
        CreateWindowA("button", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, b.x, ToolboxButtonY(b.slot, H),
                      b.w, H, t, HMENU(INT_PTR(b.id)), hInst, nullptr);
    }
    hOperatorToolbox = t;
    ShowWindow(t, SW_SHOWNORMAL);
    UpdateWindow(t);
    Button(kToolboxId, true);
    DebugLog("toolbox open");
    return 1;
}

// The parameter is not used. WM_DESTROY clears the handle and reports the button, and a closed
// window is left alone, so a repeated call does no harm.
void destroysymbolkeypad(HWND) {
    if (hSymbolKeypad) DestroyWindow(hSymbolKeypad);
}
void destroyoperatortoolbox(HWND) {
    if (hOperatorToolbox) DestroyWindow(hOperatorToolbox);
}

int keypadcommand(HWND hWnd, unsigned id) {
    HINSTANCE h = HINSTANCE(GetWindowLongPtrA(hWnd, GWLP_HINSTANCE));
    if (id == kKeypadId)
        togglesymbolkeypad(h, hWnd);
    else
        toggleoperatortoolbox(h, hWnd);
    return 1;
}

}  // namespace qvx
