// The main window "ZUZOD": classes, the window procedure, the help hook.
#include <windows.h>
#include <dde.h>

#include <cstring>
#include <string>

#include "shell/cmdids.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/startsteps.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"
#include "support/resource.h"

namespace qvx {

HWND hViewWnd = nullptr;
HWND hNavigatorDlg = nullptr;
HWND hFrontScreenDlg = nullptr;
HBRUSH hMainBackBrush = nullptr;
RECT rcMainClient = {0, 0, 0, 0};
int bExcludeTaskBar = 0;
int bFrontScreenClassRegistered = 0;
HINSTANCE hFrontScreenClassInst = nullptr;

ATOM registerviewclass(HINSTANCE h) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = start_viewwndproc();
    wc.cbWndExtra = 4;
    wc.hInstance = h;
    wc.hIcon = LoadIconA(h, "page_icon");
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "VIEW";
    return RegisterClassA(&wc);
}

ATOM registerfrontscreenclass(HINSTANCE h) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    // The class lives in the language DLL that holds dialog 49; without one
    // it stays with the program until a DLL loads.
    wc.hInstance = hLangInst ? hLangInst : h;
    wc.hIcon = LoadIconA(h, "cd_icon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "FrontScreenDlgClass";
    ATOM a = RegisterClassA(&wc);
    if (a) {
        bFrontScreenClassRegistered = 1;
        hFrontScreenClassInst = wc.hInstance;
    }
    return a;
}

ATOM registerclasses(HINSTANCE h) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = mainwndproc;
    wc.hInstance = h;
    wc.hIcon = LoadIconA(h, "cd_icon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    if (hMainBackBrush) {
        wc.hbrBackground = hMainBackBrush;
        DebugLog("cd.c  - RegisterClass hMainBackBrush defined");
    } else {
        wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
        DebugLog("cd.c  - RegisterClass no hMainBackBrush defined");
    }
    wc.lpszClassName = "ZUZOD";
    ATOM main = RegisterClassA(&wc);
    if (!main) return 0;
    if (!registerviewclass(h)) return 0;
    if (!start_registerpartclasses(h)) return 0;
    DebugLog(hMainBackBrush ? "cd.c  - Call RegisterScrollWindow hMainBackBrush defined"
                            : "cd.c  - Call RegisterScrollWindow no hMainBackBrush defined");
    HBRUSH back = hMainBackBrush ? hMainBackBrush : HBRUSH(GetStockObject(LTGRAY_BRUSH));
    if (!start_registerscrollwindow(h, back)) return 0;
    if (!registerfrontscreenclass(h)) return 0;
    return main;
}

LRESULT CALLBACK msgfilterhook(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && lParam && (code == MSGF_DIALOGBOX || code == MSGF_MENU)) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m->message == WM_KEYDOWN && m->wParam == VK_F1) {
            DebugLogf("msgfilterhook F1 (%s)", code == MSGF_MENU ? "menu" : "dialog");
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

void enablebuttons(HWND hWnd) { start_enablebuttons(hWnd); }

namespace {

void FillMenuState(MainMenuState& s) {
    s.nIniLanguage = nIniLanguage;
    s.bCombineHistoryScreen = InitSettings.bCombineHistoryScreen;
    s.szHelpMenuText = InitSettings.szHelpMenuText;
    s.szExeName = szExeName;
    s.bToggleHistory = InitSettings.bToggleHistory;
    s.bSearchRunning = start_searchrunning() != 0;
    s.nHelpMenuPos = nHelpMenuPos;
    s.nOptionsMenuPos = nOptionsMenuPos;
    s.nSearchMenuPos = nSearchMenuPos;
    // What the open data set and its bit lists say.
    long first = NextSetBit(nWhichList, 0);
    s.bHasHits = first >= 0 && first < lRecordCount;
    s.bBrowseListMain = bBrowseListMain != 0;
    s.bBrowseListSecond = bBrowseListSecond != 0;
    s.iWideBrowseList = InitSettings.iWideBrowseList;
    s.nDataSSS = nDataSSS;
    s.lStrucCount = lStrucCount;
    s.cDataType = cDataType;
    start_menustate(s);
}

void Layout(HWND hWnd, int cx, int cy) {
    if (bExcludeTaskBar) {
        if (cx < rcMainClient.right)
            SetScrollRange(hWnd, SB_HORZ, 0, 10, FALSE);
        else
            SendMessageA(hWnd, WM_HSCROLL, SB_TOP, 0);
        ShowScrollBar(hWnd, SB_HORZ, cx < rcMainClient.right);
    }
    start_layout(hWnd, cx, cy);
    if (bExcludeTaskBar) SetScrollPos(hWnd, SB_HORZ, 0, TRUE);
}

void PaintBackground(HWND hWnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    if (ps.fErase) {
        if (hMainBackBrush) {
            FillRect(dc, &ps.rcPaint, hMainBackBrush);
        } else {
            HBRUSH b = CreateSolidBrush(InitSettings.rgbMainBack);
            FillRect(dc, &ps.rcPaint, b);
            DeleteObject(b);
        }
    }
    SetBkMode(dc, OPAQUE);
    start_paintbitmap(hWnd, dc);
    EndPaint(hWnd, &ps);
}

void LanguageFollowUp(LPARAM lParam) {
    const char* section = reinterpret_cast<const char*>(lParam);
    if (section && lstrcmpiA(section, "intl") != 0) return;
    int n = winilanguage();
    if (n != nLanguage && languagedllexists(n) && loadlanguage(n, TRUE)) nLanguage = n;
}

// Shutdown, first half: WM_CLOSE.
void CloseMain(HWND hWnd) {
    DebugLog("cd.c  - WM_CLOSE");
    stop_close_begin(hWnd);
    if (hMainBackBrush) {
        DeleteObject(hMainBackBrush);
        hMainBackBrush = nullptr;
    }
    ghMaskOps.reset();
    stop_exitvug();
    stop_savehistory(hWnd);
    DestroyWindow(hWnd);
    if (bSgmlDisplay) stop_freesgml(hWnd);
}

// Shutdown, second half: WM_DESTROY.
void DestroyMain(HWND hWnd) {
    DebugLog("cd.c  - WM_DESTROY");
    stop_destroy_fonts();
    freelanguage();
    stop_destroy_data(hWnd);
    stop_exitvug();
    hMainWnd = nullptr;
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK mainwndproc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            DestroyMain(hWnd);
            return 0;
        case WM_MOVE:
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) Layout(hWnd, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_KILLFOCUS:
        case WM_NCLBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
            start_initiatevug(hWnd);
            break;
        case WM_NCMOUSEMOVE:
            start_initiatevug(hWnd);
            start_clearstatushelp();
            break;
        case WM_PAINT:
            PaintBackground(hWnd);
            return 0;
        case WM_CLOSE:
            CloseMain(hWnd);
            return 0;
        case WM_QUERYENDSESSION:
            return start_searchrunning() ? FALSE : TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                DebugLog("cd.c  - WM_ENDSESSION");
                stop_savehistory(hWnd);
                stop_close_begin(hWnd);
                if (hMainBackBrush) {
                    DeleteObject(hMainBackBrush);
                    hMainBackBrush = nullptr;
                }
                freelanguage();
                stop_destroy_data(hWnd);
                ghMaskOps.reset();
                stop_exitvug();
            }
            return 0;
        case WM_WININICHANGE:
            LanguageFollowUp(lParam);
            return 0;
        case WM_SETCURSOR:
            start_setcursorhelp(hWnd, wParam);
            break;
        case WM_COMMAND:
            maincommand(hWnd, wParam, lParam);
            return 0;
        case WM_TIMER:
            DebugLog("cd.c timer");
            start_pollsearch();
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            start_scroll(hWnd, uMsg, wParam);
            return 0;
        case WM_INITMENUPOPUP:
            if (!HIWORD(lParam)) {
                MainMenuState s;
                FillMenuState(s);
                Win32Menu popup(reinterpret_cast<HMENU>(wParam));
                mainmenupopupstate(popup, LOWORD(lParam), s);
                logmenupopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam));
            }
            return 0;
        case WM_MENUSELECT:
            start_menuselect(hWnd, wParam, lParam);
            return 0;
        default:
            if (uMsg >= WM_DDE_FIRST && uMsg <= WM_DDE_FIRST + 8) {
                start_ddemessage(hWnd, uMsg, wParam, lParam);
                return 0;
            }
            break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace qvx
