// The steps of start-up and shutdown that the shell does itself, the
// message loop and closevug.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "config/win32/logfont_win.h"
#include "platform/win32/wndclass.h"
#include "search/searchstate.h"
#include "search/win32/hooks.h"
#include "search/win32/searchscreen.h"
#include "shell/language.h"
#include "shell/opendb.h"
#include "shell/startup.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/welcome_win.h"
#include "shell/win32/hooks.h"
#include "shell/win32/startsteps.h"
#include "structures/picsettings.h"
#include "structures/win32/gdicanvas.h"
#include "structures/win32/hooks.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "support/win32/host_win32.h"
#include "textdb/dbopen.h"
#include "textdb/zbtree.h"

namespace qvx {

// Carries out the shell's steps on globals that later steps read: the handles, the layout numbers
// and the main background brush. Early steps install the host and fill tables of callbacks,
// through which the settings reader and the database opener act on windows without knowing them.
// Several of these callbacks can run before the main window exists, so they test hMainWnd and
// leave the work to a later step. The message loop hands each message to loopmessage, which
// decides which window may take it as a shortcut. The freeing steps clear what they free, because
// more than one way out of the program uses them.
HINSTANCE hInst = nullptr;
// Null while no filter is installed; removehelphook relies on this, so it may be called at any
// stage and more than once.
HHOOK hMsgFilterHook = nullptr;
// Major version times 100 plus the minor version, set by loadlanguagedll; 0 before that.
unsigned nWinVersion = 0;
// Top of the search area in the main window's client area: 0 without a tool bar, otherwise just
// below the separator. laysearcharea sets it and copies it to mainFrame.
int nSearchTop = 0;
int nHistoryPaneWidth = 0;
HWND hToolBarSeparator = nullptr;
char szInitialTitle[144] = "";
// The structure library named on the command line (the INIT file's
// "Structures" replaces it).
char szCmdStructures[256] = "";

namespace {

// Static because SetHost is given its address and host() is used until the program ends.
Win32Host g_win32Host;

// Gives the file name in lower case without its folder, so a path ending in \VUG.EXE becomes
// vug.exe. The result is empty for this program's own windows and for a process that cannot be
// opened or queried, and CloseVugProc passes over those.
std::string ImageNameOfWindow(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (!pid || pid == GetCurrentProcessId()) return "";
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return "";
    char buf[MAX_PATH];
    // On input this is the buffer size, on success the length without the terminator, which is why
    // assign takes it as the count.
    DWORD n = sizeof buf;
    std::string name;
    if (QueryFullProcessImageNameA(p, 0, buf, &n)) name.assign(buf, n);
    CloseHandle(p);
    size_t s = name.find_last_of("\\/");
    if (s != std::string::npos) name = name.substr(s + 1);
    // tolower is undefined for negative values, so a character above 127 has to pass through
    // unsigned char.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

BOOL CALLBACK CloseVugProc(HWND w, LPARAM) {
    std::string name = ImageNameOfWindow(w);
    if (name.empty()) return TRUE;
    DebugLog("IS IT VUG?");
    DebugLog(name.c_str());
    if (name == "vug.exe") {
        DebugLog("TRY TO CLOSE VUG");
        // Posted, not sent: the other program may still be running when closevug returns.
        // Returning FALSE ends the enumeration, so only the first matching window is asked.
        PostMessageA(w, WM_CLOSE, 0, 0);
        return FALSE;
    }
    return TRUE;
}

void FillDrawMetrics(HWND hWnd) {
    HDC dc = GetDC(hWnd);
    if (!dc) return;
    filldrawmetrics(MeasureDevice(dc), DrawMetrics);
    ReleaseDC(hWnd, dc);
}

void SetIniDefaultsFromSystem() {
    LOGFONTA f{};
    if (GetObjectA(GetStockObject(SYSTEM_FIXED_FONT), sizeof f, &f)) lfStockSystemFixed = ToLogFont(f);
    if (GetObjectA(GetStockObject(OEM_FIXED_FONT), sizeof f, &f)) lfStockOemFixed = ToLogFont(f);
    rgbWindowText = Colour(GetSysColor(COLOR_WINDOWTEXT));
}

// Replaces the brush and, if the main window exists, its class background. While the settings are
// first read there is no window yet; the brush is then only stored, and setmainbackground hands it
// to the class later.
void MakeMainBackBrush(Colour c) {
    if (hMainBackBrush) {
        DebugLog("ini.c delete hMainBackBrush");
        DeleteObject(hMainBackBrush);
    }
    hMainBackBrush = CreateSolidBrush(COLORREF(c));
    DebugLog(hMainBackBrush ? "ini.c created hMainBackBrush" : "ini.c cannot create hMainBackBrush");
    if (hMainBackBrush && hMainWnd)
        SetClassLongPtrA(MainWnd(), GCLP_HBRBACKGROUND, LONG_PTR(hMainBackBrush));
    mainFrame.hMainBackBrush = hMainBackBrush;
}

// A language DLL is found by name alone, through the system's search.
bool LanguageDllOnPath(const char* name) {
    char found[MAX_PATH];
    // A buffer that is too short also gives a nonzero result, the size needed, so the DLL still
    // counts as found; the path itself is not used.
    return SearchPathA(nullptr, name, nullptr, sizeof found, found, nullptr) != 0;
}

// [INIT] "HistoryWindowTitle", or language string 1115 when it is empty.
void SetMainTitle(const char* title) {
    // Also reached from the settings reader before there is a window; createmainwindow picks the
    // first title by the same rule.
    if (!hMainWnd) return;
    std::string t = title && title[0] ? title : LangString1100(15);
    SetWindowTextA(MainWnd(), t.c_str());
}

int OfferToSaveHistory() { return offersavehistory(MainWnd()); }

// Both handles are cleared because loopmessage tests them for each message and must not pass on a
// destroyed window.
void CloseRecordWindows() {
    if (hNavigatorDlg) DestroyWindow(hNavigatorDlg);
    hNavigatorDlg = nullptr;
    if (hViewWnd) DestroyWindow(hViewWnd);
    hViewWnd = nullptr;
}

void NewHistoryCommand() { sendcommand(IDM_NEWHISTORY); }

int RebuildSearchScreen() { return rebuildsearchscreen(MainWnd()); }

// The class background and the title of the database just opened.
void RefreshMainWindow() {
    if (!hMainWnd) return;
    if (hMainBackBrush) {
        SetClassLongPtrA(MainWnd(), GCLP_HBRBACKGROUND, LONG_PTR(hMainBackBrush));
        DebugLog("list.c  - hMainBackBrush defined");
    } else {
        DebugLog("list.c  - no hMainBackBrush defined");
    }
    SetMainTitle(InitSettings.szHistoryWindowTitle);
    InvalidateRect(MainWnd(), nullptr, TRUE);
}

}  // namespace

// Turning the wait cursor on remembers the cursor it replaces, and turning it off puts that one
// back, so the calls belong in pairs. With nothing remembered, off sets the arrow.
void waitcursor(bool on) {
    static HCURSOR before = nullptr;
    if (on) before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    else SetCursor(before ? before : LoadCursor(nullptr, IDC_ARROW));
}

// Offers the message to the navigator dialog first, then to one accelerator table, and dispatches
// it only if neither took it. The focus picks the table: while it is in the record window, the
// main window's shortcuts are not tried, even when the record window has no match.
void loopmessage(MSG& msg) {
    if (hNavigatorDlg && IsDialogMessageA(hNavigatorDlg, &msg)) return;
    HWND focus = GetFocus();
    if (hViewWnd && focus && (focus == hViewWnd || IsChild(hViewWnd, focus))) {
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

void installwin32host() {
    SetHost(&g_win32Host);
    SetLanguageDllProbe(LanguageDllOnPath);
}

void takeprogrampaths(HINSTANCE hInstance) {
    char path[512];
    DWORD n = GetModuleFileNameA(hInstance, path, sizeof path);
    // When the path is cut off, n equals the buffer size and the terminator goes into the last
    // place, index 511; otherwise it goes right after the path.
    path[n < sizeof path ? n : sizeof path - 1] = 0;
    setprogrampaths(path);
}

void chooselanguage() {
    nLanguage = picklanguage();
    hMainWnd = nullptr;
}

void measurescreen() {
    HDC sdc = GetDC(nullptr);
    setscreensize(GetDeviceCaps(sdc, HORZRES), GetDeviceCaps(sdc, VERTRES));
    ReleaseDC(nullptr, sdc);
}

int readsettings() {
    // The reader's defaults from the system, and what it does to windows.
    SetIniDefaultsFromSystem();
    // The hooks have to be in place before readinifile, which can call them while it reads.
    iniHooks.mainBackColour = MakeMainBackBrush;
    iniHooks.historyWindowTitle = SetMainTitle;
    openDatabaseHooks.offersavehistory = OfferToSaveHistory;
    openDatabaseHooks.closerecordwindows = CloseRecordWindows;
    openDatabaseHooks.waitcursor = waitcursor;
    openDatabaseHooks.newhistory = NewHistoryCommand;
    openDatabaseHooks.rebuildsearchscreen = RebuildSearchScreen;
    openDatabaseHooks.refreshmainwindow = RefreshMainWindow;
    // A new INIT file written from old WIN.INI settings names this language.
    std::snprintf(szLanguageDll, sizeof szLanguageDll, "%s", LanguageDlls[nIniLanguage]);
    if (readinifile(hMainWnd)) return 1;
    MessageBoxA(nullptr, "Insufficient information in INIT file", szExeName, MB_OK);
    return 0;
}

void loadlanguagedll(HINSTANCE hInstance) {
    // A missing DLL has shown its message; the program goes on without it.
    hInst = hInstance;
    loadlanguage(nLanguage, FALSE);
    DWORD v = GetVersion();
    // The low byte of the low word is the major version and the high byte the minor one: 6.2
    // becomes 602.
    nWinVersion = unsigned(LOBYTE(LOWORD(v))) * 100 + HIBYTE(LOWORD(v));
}

void startdebuglog() {
    // From here on the log is written when [INIT] "Debug" asks for it.
    InitDebugLog(szDebugLogFile, szIniFile);
    DebugLogf("cd.c  - start %s, INIT file %s, preferences %s", szModulePath, szIniFile,
              szPrefsIniFile[0] ? szPrefsIniFile : "win.ini");
    DebugLogf("cd.c  - language %d (%s)", nLanguage, LanguageDlls[nLanguage]);
}

int createmainwindow() {
    std::string title = InitSettings.szHistoryWindowTitle;
    if (title.empty()) title = LangString1100(15);
    // Created without WS_VISIBLE, so the window stays hidden while bars and child windows are
    // added, until showmainwindow.
    hMainWnd = QvxCreateWindow(&MainWindowObject(), 0, "ZUZOD", title.c_str(), WS_OVERLAPPEDWINDOW,
                               0, 0, wMainWndCx, wMainWndCy, nullptr, nullptr, hInst);
    if (!hMainWnd) return 0;
    DebugLog("cd.c  - main window created");
    return 1;
}

// Finds the menus by their text in the current language, so the language must be loaded. It also
// has to follow prunemainmenu, because taking menus away would shift the positions stored here.
void findmenupositions() {
    std::string s1160 = LangString(1160), s1222 = LangString(1222), s1263 = LangString(1263);
    nHelpMenuPos = findmenuposition(MainWnd(), s1160.c_str());
    nOptionsMenuPos = findmenuposition(MainWnd(), s1222.c_str());
    nSearchMenuPos = findmenuposition(MainWnd(), s1263.c_str());
    DebugLogf("cd.c  - menu attached: help %d, options %d, search %d", nHelpMenuPos,
              nOptionsMenuPos, nSearchMenuPos);
}

void installhelphook() {
    // A hook for this thread alone needs no module handle. WH_MSGFILTER sees the messages of
    // menus, dialogs and message boxes, which run their own loops and do not pass through
    // loopmessage.
    hMsgFilterHook = SetWindowsHookExA(WH_MSGFILTER, msgfilterhook, nullptr, GetCurrentThreadId());
    DebugLog("cd.c  - message filter installed");
}

void removehelphook() {
    if (hMsgFilterHook) {
        UnhookWindowsHookEx(hMsgFilterHook);
        hMsgFilterHook = nullptr;
    }
}

void readinitialtitle() {
    hFrontScreenDlg = nullptr;
    // Titles longer than 143 characters are cut to fit the buffer.
    std::snprintf(szInitialTitle, sizeof szInitialTitle, "%s",
                  host().ProfileString("INIT", "InitialTitle", "", szIniFile).c_str());
}

int opendatasetwithoutfrontscreen(HWND) {
    // Without the front screen the search screen shows its rows, as the
    // front screen's text search does.
    bSearchScreenOn = 1;
    if (!opentextdataset()) return 0;
    LoadPictureLookup();
    return 1;
}

int startformatter(HWND hWnd) {
    if (bSgmlDisplay) readsgmlsymbols();
    if (bSgmlDisplay && !start_initsgml(hWnd)) {
        ErrorBox(hWnd, 70);
        // The caller leaves directly after this failure and not through stopstartup, so the
        // language is freed here.
        freelanguage();
        return 0;
    }
    return 1;
}

void launchstructureprogram() {
    DebugLog("launchvug from cd.c: 1");
    // A failed launch is only reported; start-up goes on, as the rest of the program does not wait
    // for the structure program.
    if (InitSettings.bLoadVugOnStartup && !start_launchvug())
        MessageBoxA(nullptr, "Can't launch Vug", szExeName, MB_ICONEXCLAMATION);
}

void setmainbackground() {
    if (hMainBackBrush) {
        SetClassLongPtrA(MainWnd(), GCLP_HBRBACKGROUND, LONG_PTR(hMainBackBrush));
        DebugLog("cd.c  - hMainBackBrush defined");
    } else {
        DebugLog("cd.c  - no hMainBackBrush defined");
    }
}

void measuredrawing(HWND hWnd) {
    FillDrawMetrics(hWnd);
    DebugLogf("cd.c  - DrawMetrics label %dx%d, aspect %u:%u", DrawMetrics.nAtomLabelWidth,
              DrawMetrics.nAtomLabelHeight, DrawMetrics.wAspectX, DrawMetrics.wAspectY);
}

void measuremainclient(HWND hWnd) {
    GetClientRect(hWnd, &rcMainClient);
    // Takes off room for both scroll bars whether or not they are showing: a client of 800 by 600
    // with bars of 17 is stored as 783 by 583.
    rcMainClient.right -= GetSystemMetrics(SM_CXVSCROLL);
    rcMainClient.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    DebugLogf("cd.c  - main client %ld x %ld", long(rcMainClient.right), long(rcMainClient.bottom));
}

void laysearcharea(HWND hWnd) {
    nSearchTop = 0;
    // The combined screen scales the pane from a width of 150 on a 640 pixel screen, so 1024
    // pixels give 240. Multiplying before dividing keeps the integer result exact to the pixel.
    nHistoryPaneWidth = InitSettings.bCombineHistoryScreen ? 150 * nScreenWidth / 640 : 150;
    // Comes after the width is computed because it overrides it: here the pane starts out with no
    // width.
    if (InitSettings.iHistoryRibbonBar == 2 && InitSettings.bToggleHistory) nHistoryPaneWidth = 0;
    int bar = start_maintoolbarheight();
    if (bar > 0) {
        RECT rc;
        GetClientRect(hWnd, &rc);
        nSearchTop = bar;
        hToolBarSeparator = CreateWindowA("static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0,
                                          bar, rc.right, 5, hWnd, nullptr, hInst, nullptr);
        // Adds the height of the separator drawn above: a tool bar 30 high puts the separator at
        // 30 and the search area at 35.
        nSearchTop += 5;
    }
    // mainFrame receives copies, so code that changes one of these values later has to write both
    // places, as MakeMainBackBrush does.
    mainFrame.nSearchTop = nSearchTop;
    mainFrame.nHistoryPaneWidth = nHistoryPaneWidth;
    mainFrame.hToolBarSeparator = hToolBarSeparator;
    mainFrame.hMainBackBrush = hMainBackBrush;
    // Read at the moment of the call, unlike the copied values above, so a later change of
    // language is seen.
    mainFrame.languagenumber = [] { return nLanguage; };
    mainFrame.searchcomplete = searchcompletemsg;
    mainFrame.paintbitmapfile = paintbitmapfile;
    mainFrame.paintbuttonbitmap = paintbuttonbitmap;
    mainFrame.enablebuttons = enablebuttons;
}

void showmainwindow(HWND hWnd, int nCmdShow) {
    showchildwindows();
    ShowWindow(hWnd, nCmdShow);
    std::string x = host().ProfileString("INIT", "ExcludeTaskBar", "", szIniFile).substr(0, 80);
    if (lstrcmpiA(x.c_str(), "Yes") == 0) {
        bExcludeTaskBar = 1;
        // Maximises the window whatever nCmdShow asked for; the comparison with "Yes" ignores
        // case.
        ShowWindow(hWnd, SW_MAXIMIZE);
    }
    // Paints at once instead of waiting for the message loop, which starts only after a few more
    // steps.
    UpdateWindow(hWnd);
    DebugLog("cd.c  - main window shown");
}

int runmessageloop() {
    DebugLog("cd.c  - message loop");
    MSG msg;
    int r;
    while ((r = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
        // An error gives -1, which is not 0; without this test the loop would go on with a message
        // that was never filled in.
        if (r == -1) break;
        loopmessage(msg);
    }
    return r == -1 ? 0 : int(msg.wParam);
}

// Can be called at any stage: the hook and the window are undone only if they exist, as early
// failures come before both. The 0 it returns becomes the program's exit code.
int stopstartup(const char* why) {
    DebugLogf("cd.c  - start-up stopped: %s", why);
    freelanguage();
    removehelphook();
    if (hMainWnd) {
        DestroyWindow(MainWnd());
        hMainWnd = nullptr;
    }
    return 0;
}

void freemainbackbrush() {
    if (hMainBackBrush) {
        // The handle is cleared after the delete, so a second call does nothing and
        // MakeMainBackBrush does not delete the same brush again.
        DeleteObject(hMainBackBrush);
        hMainBackBrush = nullptr;
    }
}

void freemaskops() { ghMaskOps.reset(); }

// Serves both ways out, shutdownondestroy after a normal close and shutdownforsession at the end
// of a session. Each half writes its own log line, so the log tells how far the closing got.
void closetextdatabase() {
    closezbtree();
    closetestindex();
    DebugLog("cd.c  - text database closed");
    freebitlists();
    DebugLog("cd.c  - bit lists freed");
}

}  // namespace qvx
