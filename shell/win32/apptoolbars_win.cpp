// The "Main" and "Display" bars: built from their tables, and their buttons'
// states; the shell's hooks for them.
#include "shell/win32/apptoolbars_win.h"

#include "config/ini.h"
#include "search/historystore.h"
#include "search/searchstate.h"
#include "search/win32/historywin.h"
#include "search/win32/searchscreen.h"
#include "search/win32/keypad_win.h"
#include "shell/apptoolbars.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/toolbar_win.h"
#include "shell/win32/viewwnd.h"
#include "structures/win32/vuglink_win.h"
#include "support/vubit.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace qvx {

HWND hMainToolBar = nullptr;

namespace {

// A command the dispatcher lists but nobody serves yet: its button stays
// disabled, as the menus grey its item.
bool Unserved(unsigned id) {
    const CommandRow* r = maincommands().Find(id);
    return r && !r->handler;
}

HWND BuildBar(HWND owner, const char* name, HWND statusBar, const std::vector<ToolButtonEntry>& table) {
    ToolBarInfo info = toolbarstart(name, szIniFile, hLangInst, statusBar);
    ReadToolBarSettings(owner, info);
    info.items = toolbaritems(table);
    HWND bar = CreateToolBar(hInst, owner, std::move(info));
    for (const ToolButtonEntry& e : table)
        if (bar && !e.text && Unserved(e.command))
            if (HWND w = GetToolBarButton(bar, e.command)) EnableWindow(w, FALSE);
    return bar;
}

void Apply(HWND bar, const ViewButtons& b) {
    if (!bar) return;
    for (const auto& e : b.enabled)
        if (HWND w = GetToolBarButton(bar, e.first)) EnableWindow(w, e.second && !Unserved(e.first));
    for (const auto& e : b.images) SetToolBarButtonState(bar, e.first, e.second);
}

// The search screen's query text enables 30 and 38.
void SearchScreenButton(unsigned id, bool enabled) {
    if (HWND w = GetToolBarButton(hMainToolBar, id)) EnableWindow(w, enabled && !Unserved(id));
}

}  // namespace

HWND createmaintoolbar(HWND hWndMain) {
    DebugLogf("bCombineHistoryScreen %i iWideBrowseList %i BOTH_BROWSE_LIST %i", InitSettings.bCombineHistoryScreen,
              InitSettings.iWideBrowseList, 3);
    return BuildBar(hWndMain, "Main", mainFrame.hMainStatusBar, mainbartable(InitSettings.bCombineHistoryScreen != 0));
}

HWND createdisplaytoolbar(HWND hWndRecord) {
    return BuildBar(hWndRecord, "Display", hViewStatusBar,
                    displaybartable(nCurrentDatabase, InitSettings.szZefGenericsFile[0] != 0));
}

int start_registerbarclasses(HINSTANCE h) { return RegisterToolBarClass(h) != 0; }

void start_createmaintoolbar(HWND hWnd) {
    hMainToolBar = createmaintoolbar(hWnd);
    mainFrame.hMainToolBar = hMainToolBar;
    mainFrame.toolbutton = SearchScreenButton;
    mainFrame.toolbuttonimage = [](unsigned id, int code) { SetToolBarButtonState(hMainToolBar, id, code); };
    // The keypad's and toolbox's buttons show their alternate while open.
    pfnKeypadButton = [](unsigned id, bool shown) { SetToolBarButtonState(hMainToolBar, id, shown ? -4 : -3); };
    if (!hMainToolBar) return;
    RECT rc;
    GetWindowRect(hMainToolBar, &rc);
    DebugLogf("tool bar Main: %ld,%ld %ld x %ld", long(rc.left), long(rc.top), long(rc.right - rc.left),
              long(rc.bottom - rc.top));
}

int start_maintoolbarheight() {
    RECT rc{};
    return hMainToolBar && GetClientRect(hMainToolBar, &rc) ? int(rc.bottom) : 0;
}

HWND start_createdisplaytoolbar(HWND hViewWnd) { return createdisplaytoolbar(hViewWnd); }

void setdisplaytoolbar(const ViewButtons& b) { Apply(hViewToolBar, b); }

void enablebuttons(HWND) {
    if (hStructureDrawingBtn) EnableWindow(hStructureDrawingBtn, lStrucCount > 0);
    if (InitSettings.iHistoryRibbonBar != 2 || !hMainToolBar) return;
    MainMenuState s;
    s.bSearchScreenOn = int(bSearchScreenOn);
    s.nHistoryCount = nHistoryCount;
    const long first = NextSetBit(nWhichList, 0);
    s.bHasHits = first >= 0 && first < lRecordCount;
    s.bHistoryVisible = historywindowshown() != 0;
    s.bHistorySelection = hHistoryList && SendMessageA(hHistoryList, LB_GETCURSEL, 0, 0) != LB_ERR;
    s.nDataSSS = nDataSSS;
    s.lStrucCount = lStrucCount;
    s.bVugEnabled = bVugEnabled != 0;
    Apply(hMainToolBar, mainbarbuttons(s));
}

}  // namespace qvx
