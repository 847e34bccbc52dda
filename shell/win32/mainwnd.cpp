// The main window "ZUZOD": classes, the window procedure, the help hook.
#include <windows.h>
#include <dde.h>

#include <cstring>
#include <string>

#include "config/ini.h"
#include "config/win32/mainback_win.h"
#include "platform/win32/wndclass.h"
#include "search/searchstate.h"
#include "search/win32/historywin.h"
#include "search/win32/hooks.h"
#include "search/win32/keypad_win.h"
#include "search/win32/searchscreen.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/win32/apptoolbars_win.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/startsteps.h"
#include "shell/win32/toolbar_win.h"
#include "structures/win32/hooks.h"
#include "structures/win32/vuglink_win.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

HWND hFrontScreenDlg = nullptr;
// Null makes registerclasses use the light grey stock brush, so a brush has to be set before that
// call to reach the window class.
HBRUSH hMainBackBrush = nullptr;
// Reference size of the client area: Layout and the scroll code compare the current size with it
// to see whether part of the content is hidden.
RECT rcMainClient = {0, 0, 0, 0};
int bExcludeTaskBar = 0;
int bFrontScreenClassRegistered = 0;
HINSTANCE hFrontScreenClassInst = nullptr;

namespace {

// The main window's messages go to mainwndproc.
class MainWindow : public QvxWindow {
public:
    LRESULT Message(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return mainwndproc(hWnd, msg, wParam, lParam);
    }
};

}  // namespace

QvxWindow& MainWindowObject() {
    static MainWindow main;
    return main;
}

// Registers a private dialog class: DefDlgProcA and the DLGWINDOWEXTRA bytes are what the dialog
// manager needs to run a dialog of this class. The icon comes from `h` even when the class belongs
// to the language DLL.
ATOM registerfrontscreenclass(HINSTANCE h) {
    QvxClass c;
    c.name = "FrontScreenDlgClass";
    c.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
    c.proc = DefDlgProcA;
    c.windowExtra = DLGWINDOWEXTRA;
    // The class lives in the language DLL that holds dialog 49; without one
    // it stays with the program until a DLL loads.
    c.instance = hLangInst ? hLangInst : h;
    c.icon = LoadIconA(h, "cd_icon");
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    c.background = HBRUSH(COLOR_WINDOW + 1);
    ATOM a = QvxRegisterClass(c);
    if (a) {
        bFrontScreenClassRegistered = 1;
        hFrontScreenClassInst = c.instance;
    }
    return a;
}

// Returns the atom of "ZUZOD", or 0 as soon as one registration fails; classes registered before
// the failure are not taken back here.
ATOM registerclasses(HINSTANCE h) {
    QvxClass c;
    c.name = "ZUZOD";
    c.style = CS_DBLCLKS;
    c.instance = h;  // no procedure: the messages go to MainWindowObject()
    c.icon = LoadIconA(h, "cd_icon");
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    if (hMainBackBrush) {
        c.background = hMainBackBrush;
        DebugLog("cd.c  - RegisterClass hMainBackBrush defined");
    } else {
        c.background = HBRUSH(GetStockObject(LTGRAY_BRUSH));
        DebugLog("cd.c  - RegisterClass no hMainBackBrush defined");
    }
    ATOM main = QvxRegisterClass(c);
    if (!main) return 0;
    if (!registerviewclass(h)) return 0;
    if (!start_registerstructureclasses(h)) return 0;
    DebugLog(hMainBackBrush ? "cd.c  - Call RegisterScrollWindow hMainBackBrush defined"
                            : "cd.c  - Call RegisterScrollWindow no hMainBackBrush defined");
    HBRUSH back = hMainBackBrush ? hMainBackBrush : HBRUSH(GetStockObject(LTGRAY_BRUSH));
    if (!start_registerscrollwindow(h, back)) return 0;
    if (!registerfrontscreenclass(h)) return 0;
    return main;
}

// Catches F1 inside dialog and menu loops, which fetch their messages themselves and bypass the
// program's own loop. Returning 1 tells that loop the key is used up; a negative code goes
// straight to the next hook, as Windows demands.
LRESULT CALLBACK msgfilterhook(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && lParam && (code == MSGF_DIALOGBOX || code == MSGF_MENU)) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m->message == WM_KEYDOWN && m->wParam == VK_F1) {
            DebugLogf("msgfilterhook F1 (%s)", code == MSGF_MENU ? "menu" : "dialog");
            // A menu loop may ask before it takes the key from the queue; the
            // help box's own loop must not see the same key again.
            MSG queued;
            // Window, key and time stamp together identify the press: only that message is
            // removed, and a later F1 stays in the queue.
            if (PeekMessageA(&queued, m->hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
                queued.wParam == VK_F1 && queued.time == m->time)
                PeekMessageA(&queued, m->hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
            contexthelp();
            return 1;
        }
    }
    // The whole wParam goes on: its high half matters to other hooks.
    return CallNextHookEx(hMsgFilterHook, code, wParam, lParam);
}

void showchildwindows() {
    if (hMainWnd) UpdateWindow(MainWnd());
}

namespace {

void FillMenuState(MainMenuState& s) {
    s.nIniLanguage = nIniLanguage;
    s.bCombineHistoryScreen = InitSettings.bCombineHistoryScreen;
    s.szHelpMenuText = InitSettings.szHelpMenuText;
    s.szExeName = szExeName;
    s.bToggleHistory = InitSettings.bToggleHistory;
    s.bSearchRunning = searchrunning() != 0;
    s.nHelpMenuPos = nHelpMenuPos;
    s.nOptionsMenuPos = nOptionsMenuPos;
    s.nSearchMenuPos = nSearchMenuPos;
    // What the open data set and its bit lists say.
    long first = NextSetBit(nWhichList, 0);
    // A set bit counts only within the data set: with 100 records, a first bit of 99 is a hit and
    // one of 100 is not.
    s.bHasHits = first >= 0 && first < lRecordCount;
    s.bBrowseListMain = bBrowseListMain != 0;
    s.bBrowseListSecond = bBrowseListSecond != 0;
    s.iWideBrowseList = InitSettings.iWideBrowseList;
    s.nDataSSS = nDataSSS;
    s.lStrucCount = lStrucCount;
    s.bVugEnabled = bVugEnabled != 0;
    s.cDataType = cDataType;
    s.bSearchScreenOn = int(bSearchScreenOn);
    s.bEntryLevelSearch = bEntryLevelSearch != 0;
    // What the search screen says.
    const RowEditState edit = roweditstate();
    s.bQueryEditFocus = edit.focus;
    s.bCanUndo = edit.canUndo;
    s.bHasSelection = edit.selection;
    s.bClipboardText = IsClipboardFormatAvailable(CF_TEXT) != 0;
    s.bQueryText = bQueryText != 0;
    s.bRestrictToHits = bRestrictToHits != 0;
    const HistoryMenuState h = historymenustate();
    s.nHistoryCount = h.nCount;
    s.bHistoryVisible = h.bVisible;
    s.bHistorySelection = h.bSelection;
    fillmenustate(s);
}

// The horizontal bar is handled only with bExcludeTaskBar, and shows when the window is narrower
// than rcMainClient: with a right edge of 1000, a width of 800 shows it and 1000 hides it. Before
// it is hidden, SB_TOP asks the scroll code to go back to the start, as the user could no longer
// do so with the bar.
void Layout(HWND hWnd, int cx, int cy) {
    if (bExcludeTaskBar) {
        if (cx < rcMainClient.right)
            SetScrollRange(hWnd, SB_HORZ, 0, 10, FALSE);
        else
            SendMessageA(hWnd, WM_HSCROLL, SB_TOP, 0);
        ShowScrollBar(hWnd, SB_HORZ, cx < rcMainClient.right);
    }
    sizemainchildren(hWnd, cx, cy);
    if (bExcludeTaskBar) SetScrollPos(hWnd, SB_HORZ, 0, TRUE);
}

void PaintBackground(HWND hWnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    // fErase is set only when the background has not been erased yet, and ps.rcPaint limits the
    // fill to the part to be redrawn. EndPaint has to follow in either case, or Windows keeps
    // sending WM_PAINT.
    if (ps.fErase) FillMainBack(dc, ps.rcPaint, hMainBackBrush);
    SetBkMode(dc, OPAQUE);
    paintbackgroundbitmap(hWnd, dc);
    EndPaint(hWnd, &ps);
}

// A null section name does not say what changed, so only a named section other than "intl" is
// skipped. nLanguage changes only after the DLL was found and loaded; unlike the Language command,
// this does not call setinilanguage.
void LanguageFollowUp(LPARAM lParam) {
    const char* section = reinterpret_cast<const char*>(lParam);
    if (section && lstrcmpiA(section, "intl") != 0) return;
    int n = winilanguage();
    if (n != nLanguage && languagedllexists(n) && loadlanguage(n, TRUE)) nLanguage = n;
}

// Private message, posted rather than sent, so that KeepFloatersAbove runs after the activation or
// z-order change that caused it.
constexpr UINT kKeepHistoryAbove = WM_APP + 1;

// The search screen's floating windows (the floating history, the symbol
// keypad, the operator toolbox) above the main window again, those shown.
void KeepFloatersAbove(HWND hWnd) { QvxKeepAboveOwner(hWnd, {floatinghistory(), hSymbolKeypad, hOperatorToolbox}); }
constexpr UINT_PTR kKeepHistoryAboveTimer = 0x4B48;

}  // namespace

// A case that returns has dealt with the message; one that breaks also lets DefWindowProcA act on
// it.
LRESULT CALLBACK mainwndproc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            shutdownondestroy(hWnd);
            return 0;
        case WM_MOVE:
            // The casts keep the sign: a window at x = -8 arrives as 0xFFF8 and would otherwise be
            // read as 65528.
            MoveToolBar(hMainToolBar, short(LOWORD(lParam)), short(HIWORD(lParam)), 0, 0);
            return 0;
        case WM_SIZE:
            // Minimizing reports a size of 0 by 0, which must not reach the layout.
            if (wParam != SIZE_MINIMIZED) Layout(hWnd, LOWORD(lParam), HIWORD(lParam));
            return 0;
        // Raised, activated or clicked: the floating history window goes
        // above it again once the change is done (Wine raises an owner over
        // the windows it owns).
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(hWnd, kKeepHistoryAbove, 0, 0);
            break;
        case WM_WINDOWPOSCHANGED:
            // Without SWP_NOZORDER the z-order may have changed. The break matters: DefWindowProcA
            // turns this message into WM_SIZE and WM_MOVE, so returning 0 would stop Layout and
            // the tool bar from following the window.
            if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
                PostMessageA(hWnd, kKeepHistoryAbove, 0, 0);
            break;
        case WM_MOUSEACTIVATE:
        case WM_EXITMENULOOP:  // Wine raises the owner when its menu closes
            PostMessageA(hWnd, kKeepHistoryAbove, 0, 0);
            break;
        case kKeepHistoryAbove:
            // Now, and once more when Wine's own raise has come through.
            KeepFloatersAbove(hWnd);
            // Setting a timer whose id is already running restarts it, so a burst of these
            // messages ends in one more pass, 300 ms after the last.
            SetTimer(hWnd, kKeepHistoryAboveTimer, 300, nullptr);
            return 0;
        case WM_KILLFOCUS:
        case WM_NCLBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
            initiatevug(hWnd);
            break;
        case WM_NCMOUSEMOVE:
            initiatevug(hWnd);
            clearstatushelp();
            break;
        case WM_PAINT:
            PaintBackground(hWnd);
            return 0;
        case WM_CLOSE:
            // Returning 0 keeps DefWindowProcA from destroying the window; whether it goes is left
            // to shutdownonclose.
            shutdownonclose(hWnd);
            return 0;
        case WM_QUERYENDSESSION:
            // FALSE asks Windows not to end the session while a search runs.
            return searchrunning() ? FALSE : TRUE;
        case WM_ENDSESSION:
            // wParam is zero when the end of the session was called off; then nothing is shut
            // down.
            if (wParam) shutdownforsession(hWnd);
            return 0;
        case WM_WININICHANGE:
            LanguageFollowUp(lParam);
            return 0;
        case WM_SETCURSOR:
            setcursorhelp(hWnd, wParam);
            break;
        case WM_COMMAND:
            maincommand(hWnd, wParam, lParam);
            // A command may have raised the main window (Wine does so for a
            // key or a menu of a window already active).
            PostMessageA(hWnd, kKeepHistoryAbove, 0, 0);
            return 0;
        case WM_TIMER:
            if (wParam == kKeepHistoryAboveTimer) {
                // A Windows timer repeats until it is killed, so this makes the extra pass happen
                // once. Other timer ids go on to poll the structure search.
                KillTimer(hWnd, kKeepHistoryAboveTimer);
                KeepFloatersAbove(hWnd);
                return 0;
            }
            DebugLog("cd.c timer");
            pollstructuresearch();
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            scrollmainwindow(hWnd, uMsg, wParam);
            return 0;
        case WM_INITMENUPOPUP:
            // A nonzero high word marks the window's system menu, which is left alone. For the
            // rest the state is gathered anew each time a popup opens, and greyunavailable gets
            // the same table and data set test that Dispatch uses.
            if (!HIWORD(lParam)) {
                MainMenuState s;
                FillMenuState(s);
                Win32Menu popup(reinterpret_cast<HMENU>(wParam));
                mainmenupopupstate(popup, LOWORD(lParam), s);
                greyunavailable(popup, maincommands(), bDataSetOpen != 0);
                logmenupopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam));
            }
            return 0;
        case WM_MENUSELECT:
            menuselecthelp(hWnd, wParam, lParam);
            return 0;
        default:
            if (uMsg >= WM_DDE_FIRST && uMsg <= WM_DDE_FIRST + 8) {
                ddemessage(hWnd, uMsg, wParam, lParam);
                return 0;
            }
            break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace qvx
