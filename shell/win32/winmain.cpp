// Start-up, the message loop and the exit code.
#include <cctype>
#include <cstring>
#include <string>

#include "support/win32/host_win32.h"
#include "shell/cmdids.h"
#include "shell/language.h"
#include "config/prefs.h"
#include "shell/startup.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/startsteps.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

// Set in step 7 of qvxwinmain; the classes, windows and button resources made later rely on it.
HINSTANCE hInst = nullptr;
// Not nullptr exactly while the hook is installed; whoever removes it clears it, so it is not
// removed twice.
HHOOK hMsgFilterHook = nullptr;
unsigned nWinVersion = 0;
// Top of the area below the tool bar and its 5-pixel strip; 0 without a tool bar.
int nSearchTop = 0;
int nHistoryPaneWidth = 0;
HWND hToolBarSeparator = nullptr;
char szInitialTitle[144] = "";
// The structure library named on the command line (the INIT file's
// "Structures" replaces it).
char szCmdStructures[256] = "";

namespace {

Win32Host g_win32Host;

// File name of the program that owns the window, in lower case: C:\Tools\VUG.EXE gives "vug.exe".
// Empty for this program's own windows and for a process that cannot be opened or queried.
std::string ImageNameOfWindow(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (!pid || pid == GetCurrentProcessId()) return "";
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return "";
    char buf[MAX_PATH];
    // On the way in n is the buffer size, on the way out the length without the terminator, which
    // assign then uses.
    DWORD n = sizeof buf;
    std::string name;
    if (QueryFullProcessImageNameA(p, 0, buf, &n)) name.assign(buf, n);
    CloseHandle(p);
    size_t s = name.find_last_of("\\/");
    if (s != std::string::npos) name = name.substr(s + 1);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Returning FALSE ends the enumeration, so at most one window is asked to close. The message is
// posted, not sent, so start-up does not wait for that program to end.
BOOL CALLBACK CloseVugProc(HWND w, LPARAM) {
    std::string name = ImageNameOfWindow(w);
    if (name.empty()) return TRUE;
    DebugLog("IS IT VUG?");
    DebugLog(name.c_str());
    if (name == "vug.exe") {
        DebugLog("TRY TO CLOSE VUG");
        PostMessageA(w, WM_CLOSE, 0, 0);
        return FALSE;
    }
    return TRUE;
}

// Every "stop" of start-up: the language DLL goes, the hook goes.
int StopStartup(const char* why) {
    // Usable from any step, as the hook and the main window are released only if they exist. The
    // result is 0 so that qvxwinmain can return it directly as the exit code.
    DebugLogf("cd.c  - start-up stopped: %s", why);
    freelanguage();
    if (hMsgFilterHook) {
        UnhookWindowsHookEx(hMsgFilterHook);
        hMsgFilterHook = nullptr;
    }
    if (hMainWnd) {
        DestroyWindow(MainWnd());
        hMainWnd = nullptr;
    }
    return 0;
}

void FillDrawMetrics(HWND hWnd) {
    HDC dc = GetDC(hWnd);
    if (!dc) return;
    // The measurements depend on the selected font, so the stock fixed font is chosen first and
    // the old one put back before the release. Without a device context DrawMetrics stays as it
    // was.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    DeviceMetrics m;
    m.tmHeight = tm.tmHeight;
    m.tmAveCharWidth = tm.tmAveCharWidth;
    m.tmAscent = tm.tmAscent;
    m.tmInternalLeading = tm.tmInternalLeading;
    m.horzRes = GetDeviceCaps(dc, HORZRES);
    m.vertRes = GetDeviceCaps(dc, VERTRES);
    m.horzSize = GetDeviceCaps(dc, HORZSIZE);
    m.vertSize = GetDeviceCaps(dc, VERTSIZE);
    m.aspectX = GetDeviceCaps(dc, ASPECTX);
    m.aspectY = GetDeviceCaps(dc, ASPECTY);
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    filldrawmetrics(m, DrawMetrics);
}

LogFont ToLogFont(const LOGFONTA& f) {
    LogFont l;
    l.lfHeight = f.lfHeight;
    l.lfWidth = f.lfWidth;
    l.lfEscapement = f.lfEscapement;
    l.lfOrientation = f.lfOrientation;
    l.lfWeight = f.lfWeight;
    l.lfItalic = f.lfItalic;
    l.lfUnderline = f.lfUnderline;
    l.lfStrikeOut = f.lfStrikeOut;
    l.lfCharSet = f.lfCharSet;
    l.lfOutPrecision = f.lfOutPrecision;
    l.lfClipPrecision = f.lfClipPrecision;
    l.lfQuality = f.lfQuality;
    l.lfPitchAndFamily = f.lfPitchAndFamily;
    std::memcpy(l.lfFaceName, f.lfFaceName, sizeof l.lfFaceName);
    // Cuts a face name that fills the whole array, so the copy always ends in a zero.
    l.lfFaceName[sizeof l.lfFaceName - 1] = 0;
    return l;
}

// Must run before the INIT file is read, which takes these values as its defaults. A font that
// cannot be queried leaves its variable unchanged.
void SetIniDefaultsFromSystem() {
    LOGFONTA f{};
    if (GetObjectA(GetStockObject(SYSTEM_FIXED_FONT), sizeof f, &f)) lfStockSystemFixed = ToLogFont(f);
    if (GetObjectA(GetStockObject(OEM_FIXED_FONT), sizeof f, &f)) lfStockOemFixed = ToLogFont(f);
    rgbWindowText = Colour(GetSysColor(COLOR_WINDOWTEXT));
}

// Called through iniHooks with the background colour. While the main window does not exist yet,
// only the brush is made, and step 21 of qvxwinmain gives it to the window class; later calls set
// it on the class here.
void MakeMainBackBrush(Colour c) {
    if (hMainBackBrush) {
        DebugLog("ini.c delete hMainBackBrush");
        DeleteObject(hMainBackBrush);
    }
    hMainBackBrush = CreateSolidBrush(COLORREF(c));
    DebugLog(hMainBackBrush ? "ini.c created hMainBackBrush" : "ini.c cannot create hMainBackBrush");
    if (hMainBackBrush && hMainWnd)
        SetClassLongPtrA(MainWnd(), GCLP_HBRBACKGROUND, LONG_PTR(hMainBackBrush));
}

// A language DLL is found by name alone, through the system's search.
bool LanguageDllOnPath(const char* name) {
    char found[MAX_PATH];
    // The path itself is not used. A result longer than the buffer still returns a length above 0
    // and so counts as found.
    return SearchPathA(nullptr, name, nullptr, sizeof found, found, nullptr) != 0;
}

void SetMainTitle(const char* title) {
    // Before step 12 there is no window and nothing happens; the window is then created with the
    // title from InitSettings.
    if (hMainWnd) SetWindowTextA(MainWnd(), title);
}

}  // namespace

void loopmessage(MSG& msg) {
    // The navigator dialog comes first so that Tab, arrows and Enter work in it; a message it
    // takes goes no further.
    if (hNavigatorDlg && IsDialogMessageA(hNavigatorDlg, &msg)) return;
    HWND focus = GetFocus();
    // The record window's accelerators apply only when the focus is on that window itself, and the
    // main window's table is not tried then. With the focus on one of its child windows the main
    // window's table is used.
    if (hViewWnd && focus == hViewWnd) {
        if (hViewAccel && TranslateAcceleratorA(hViewWnd, hViewAccel, &msg)) return;
    } else if (hMainWnd && hMainAccel && TranslateAcceleratorA(MainWnd(), hMainAccel, &msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Finds a structure program left running, by the image of the process that
// owns each top-level window, and asks it to close.
void closevug() {
    DebugLog("CALL CLOSE VUG");
    EnumWindows(CloseVugProc, 0);
}

// Runs the numbered steps in order, then the message loop, and returns the exit code. Most steps
// use what earlier ones set, such as the INIT path, the language DLL or the main window, so they
// cannot be moved freely. A failed step returns 0.
int qvxwinmain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    SetHost(&g_win32Host);
    SetLanguageDllProbe(LanguageDllOnPath);

    // 1. The program's own files.
    char path[512];
    DWORD n = GetModuleFileNameA(hInstance, path, sizeof path);
    // A path that fills the buffer gives n = 512 and may lack its terminator, so the zero then
    // goes into the last byte, path[511].
    path[n < sizeof path ? n : sizeof path - 1] = 0;
    setprogrampaths(path);
    // 2.
    parsecommandline(lpCmdLine, szCmdStructures);
    // 3.
    findinifile();
    // 4.
    nLanguage = picklanguage();
    // Cleared before the INIT file is read, because the hooks set in step 6 test it.
    hMainWnd = nullptr;
    // 5.
    HDC sdc = GetDC(nullptr);
    setscreensize(GetDeviceCaps(sdc, HORZRES), GetDeviceCaps(sdc, VERTRES));
    ReleaseDC(nullptr, sdc);
    // 6. The reader's defaults from the system, and what it does to windows.
    SetIniDefaultsFromSystem();
    // Both hooks have to be in place before start_readinifile, or a colour or title read there
    // would not reach them.
    iniHooks.mainBackColour = MakeMainBackBrush;
    iniHooks.historyWindowTitle = SetMainTitle;
    if (!start_readinifile()) {
        MessageBoxA(nullptr, "Insufficient information in INIT file", szExeName, MB_OK);
        return StopStartup("INIT file");
    }
    // 7. A missing DLL has shown its message; the program goes on without it.
    hInst = hInstance;
    loadlanguage(nLanguage, FALSE);
    DWORD v = GetVersion();
    // Major version times 100 plus minor: 6.1 gives 601.
    nWinVersion = unsigned(LOBYTE(LOWORD(v))) * 100 + HIBYTE(LOWORD(v));
    // 8.
    if (!registerclasses(hInst) || !start_registerstatusbarclass(hInst))
        return StopStartup("classes");
    // 9.
    setmainwindowsize(InitSettings.bStartMaximized);
    // 10. From here on the log is written when [INIT] "Debug" asks for it.
    InitDebugLog(szDebugLogFile, szIniFile);
    DebugLogf("cd.c  - start %s, INIT file %s, preferences %s", szModulePath, szIniFile,
              szPrefsIniFile[0] ? szPrefsIniFile : "win.ini");
    DebugLogf("cd.c  - language %d (%s)", nLanguage, LanguageDlls[nLanguage]);
    // 11.
    closevug();
    // 12.
    std::string title = InitSettings.szHistoryWindowTitle;
    // The fallback title comes from the language strings, so loadlanguage has to come before this.
    if (title.empty()) title = LangString1100(15);
    hMainWnd = CreateWindowA("ZUZOD", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, wMainWndCx,
                             wMainWndCy, nullptr, nullptr, hInst, nullptr);
    if (!hMainWnd) return StopStartup("main window");
    DebugLog("cd.c  - main window created");
    // 13.
    prunemainmenu();
    start_createstatusbar(MainWnd());
    {
        std::string s1160 = LangString(1160), s1222 = LangString(1222), s1263 = LangString(1263);
        // Taken after prunemainmenu has run, so that the positions are those of the menu as it
        // then stands.
        nHelpMenuPos = findmenuposition(MainWnd(), s1160.c_str());
        nOptionsMenuPos = findmenuposition(MainWnd(), s1222.c_str());
        nSearchMenuPos = findmenuposition(MainWnd(), s1263.c_str());
    }
    DebugLogf("cd.c  - menu attached: help %d, options %d, search %d", nHelpMenuPos,
              nOptionsMenuPos, nSearchMenuPos);
    // 14.
    start_welcomescreen(MainWnd());
    // 15.
    hMsgFilterHook = SetWindowsHookExA(WH_MSGFILTER, msgfilterhook, nullptr, GetCurrentThreadId());
    DebugLog("cd.c  - message filter installed");
    // 16.
    hFrontScreenDlg = nullptr;
    // snprintf cuts a longer title to the 143 characters that fit.
    std::snprintf(szInitialTitle, sizeof szInitialTitle, "%s",
                  host().ProfileString("INIT", "InitialTitle", "", szIniFile).c_str());
    // 17. The front screen chooses and opens the data set; without it the
    // INIT file's data set is opened here.
    if (InitSettings.iSelectSearchMode) {
        if (!start_frontscreen(MainWnd())) {
            DebugLog("false from select");
            stop_exitvug();
            return StopStartup("front screen");
        }
    } else if (!start_opendataset(MainWnd())) {
        return StopStartup("data set");
    }
    DebugLog("cd.c  - data set open");
    // 18.
    start_datasetsettings(MainWnd());
    // 19.
    if (bSgmlDisplay) readsgmlsymbols();
    if (bSgmlDisplay && !start_initsgml(MainWnd())) {
        ErrorBox(MainWnd(), 70);
        freelanguage();
        return 0;
    }
    // 20.
    DebugLog("launchvug from cd.c: 1");
    // A failed launch only shows a message; start-up goes on.
    if (InitSettings.bLoadVugOnStartup && !start_launchvug())
        MessageBoxA(nullptr, "Can't launch Vug", szExeName, MB_ICONEXCLAMATION);
    // 21.
    if (hMainBackBrush) {
        SetClassLongPtrA(MainWnd(), GCLP_HBRBACKGROUND, LONG_PTR(hMainBackBrush));
        DebugLog("cd.c  - hMainBackBrush defined");
    } else {
        DebugLog("cd.c  - no hMainBackBrush defined");
    }
    // 22.
    start_clearsavedquery(MainWnd());
    // 23.
    if (!start_allocbitlists(MainWnd())) return StopStartup("bit lists");
    DebugLog("cd.c  - bit lists allocated");
    // 24, 25.
    start_createhistoryfile(MainWnd());
    start_structuremodel();
    // 26.
    FillDrawMetrics(MainWnd());
    DebugLogf("cd.c  - DrawMetrics label %dx%d, aspect %u:%u", DrawMetrics.nAtomLabelWidth,
              DrawMetrics.nAtomLabelHeight, DrawMetrics.wAspectX, DrawMetrics.wAspectY);
    // 27.
    GetClientRect(MainWnd(), &rcMainClient);
    // The area that would remain with both scroll bars showing: a client area of 1000 by 700 with
    // 17-pixel bars gives 983 by 683.
    rcMainClient.right -= GetSystemMetrics(SM_CXVSCROLL);
    rcMainClient.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // 28.
    if (!start_registerbarclasses(hInst)) return StopStartup("bar classes");
    // 29.
    if (InitSettings.iHistoryRibbonBar == 2) start_createmaintoolbar(MainWnd());
    // 30.
    start_initiatevug(MainWnd());
    // 31.
    nSearchTop = 0;
    {
        // In the combined screen the pane grows with the screen, 150 pixels for each 640: a width
        // of 1280 gives 300, and 800 gives 187. Multiplying first keeps the integer division from
        // losing the fraction early. The next line hides the pane by giving it no width.
        nHistoryPaneWidth = InitSettings.bCombineHistoryScreen ? 150 * nScreenWidth / 640 : 150;
        if (InitSettings.iHistoryRibbonBar == 2 && InitSettings.bToggleHistory) nHistoryPaneWidth = 0;
        int bar = start_maintoolbarheight();
        if (bar > 0) {
            RECT rc;
            GetClientRect(MainWnd(), &rc);
            // A bar 30 pixels high puts the strip at 30 and nSearchTop at 35. It is settled here
            // because the search screen and history window are created next.
            nSearchTop = bar;
            hToolBarSeparator = CreateWindowA("static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME,
                                              0, bar, rc.right, 5, MainWnd(), nullptr, hInst,
                                              nullptr);
            nSearchTop += 5;
        }
    }
    // 32.
    if (InitSettings.bCombineHistoryScreen && !start_createsearchscreen(MainWnd())) {
        ErrorBox(MainWnd(), 67);
        return StopStartup("search screen");
    }
    // 33.
    if (!start_createhistorywindow(MainWnd())) return StopStartup("history window");
    // 34.
    enablebuttons(MainWnd());
    // 35.
    showchildwindows();
    ShowWindow(MainWnd(), nCmdShow);
    {
        std::string x = host().ProfileString("INIT", "ExcludeTaskBar", "", szIniFile).substr(0, 80);
        if (lstrcmpiA(x.c_str(), "Yes") == 0) {
            bExcludeTaskBar = 1;
            // Comes after the normal ShowWindow, so it overrides the state asked for in nCmdShow.
            ShowWindow(MainWnd(), SW_MAXIMIZE);
        }
    }
    // Paints the window at once, without waiting for the message loop to start.
    UpdateWindow(MainWnd());
    DebugLog("cd.c  - main window shown");
    // 36.
    start_refreshhistorylist(MainWnd());
    // 37.
    loadaccelerators();
    // 38.
    start_afterloop_prepare(MainWnd());

    // 39. The message loop.
    DebugLog("cd.c  - message loop");
    MSG msg;
    int r;
    // GetMessage gives 0 for WM_QUIT and -1 for an error, so a plain truth test would go on
    // looping after an error.
    while ((r = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
        if (r == -1) break;
        loopmessage(msg);
    }
    start_freehistoryproc();
    if (hMsgFilterHook) {
        UnhookWindowsHookEx(hMsgFilterHook);
        hMsgFilterHook = nullptr;
    }
    // After an error msg holds no quit message, so its wParam is not used and the code is 0.
    int code = r == -1 ? 0 : int(msg.wParam);
    DebugLogf("cd.c  - message loop ended, exit code %d", code);
    return code;
}

}  // namespace qvx
