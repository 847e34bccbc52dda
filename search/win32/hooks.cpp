// The search subsystem's hooks (search/win32/hooks.h): the search screen's
// commands, and the history's: its working file, window, file and
// combination commands and bookmark files.
#include "search/win32/hooks.h"

#include "config/ini.h"
#include "search/historycmds.h"
#include "search/savedquery.h"
#include "search/searchstate.h"
#include "search/win32/browsedlg.h"
#include "search/win32/historyfiles_win.h"
#include "search/win32/historywin.h"
#include "search/win32/namesearch_win.h"
#include "search/win32/scrollwin.h"
#include "search/win32/searchscreen.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/searchform.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

// The commands the search screen serves.
const unsigned kScreenCommands[] = {
    IDM_UNDO,         IDM_CUT,           IDM_COPY,       IDM_PASTE,          IDM_SEARCH,
    IDM_CLEARSEARCH,  IDM_RESTRICTTOHITS, IDM_CONNECTORS, IDM_APPEARANCE,    IDM_CHOOSEMASK,
    IDM_NEXTROW,      IDM_CYCLECONNECTOR, IDM_MASKDIALOG, IDM_SUBSTRUCTURE,  IDM_EXACTSTRUCTURE,
    IDM_SEARCHORDER,  IDM_CLEARSCREEN,   IDM_STRUCTUREFIRST, IDM_VIEWHITSCHECK,
    // Forwarded to the screen, which has nothing of its own for them.
    29, 44, 47, 1100, 1101,
};

void ScreenCommand(const CommandCall& c) {
    searchscreencommand(static_cast<HWND>(c.hWnd), WPARAM(c.wParam), LPARAM(c.lParam));
}

// 39, 40 and 50: the browse index dialog of the current row.
void BrowseCommand(const CommandCall& c) { browsecommand(static_cast<HWND>(c.hWnd), c.id); }

// The screen exists only in the main window; the commands that change the
// lists, the rows or the masks wait while a search runs.
bool ScreenOn() { return InitSettings.bCombineHistoryScreen != 0; }
bool ScreenIdle() { return ScreenOn() && !bSearchRunning; }

// The history window's commands reach the main window; 360 is its list.
constexpr unsigned kHistoryListCommand = 360;
// The main window's buttons follow what the history's commands changed.
void EnableButtons(const CommandCall& c) {
    if (mainFrame.enablebuttons) mainFrame.enablebuttons(static_cast<HWND>(c.hWnd));
}
void ToggleHistory(const CommandCall& c) {
    togglehistorywindow(static_cast<HWND>(c.hWnd));
    EnableButtons(c);
}
bool Toggles() { return InitSettings.bToggleHistory != 0; }
bool TwoEntries() { return nHistoryCount > 1; }
bool AnyEntry() { return nHistoryCount > 0; }
void SaveMarks(const CommandCall& c) { savebookmarks(static_cast<HWND>(c.hWnd)); }
void OpenHistory(const CommandCall& c) {
    openhistory(static_cast<HWND>(c.hWnd));
    EnableButtons(c);
}
void SaveHistory(const CommandCall& c) { savehistory(static_cast<HWND>(c.hWnd), int(c.id)); }
void Combine(const CommandCall& c) { combinehistory(static_cast<HWND>(c.hWnd)); }
void DeleteEntry(const CommandCall& c) {
    deletehistoryentry(static_cast<HWND>(c.hWnd));
    EnableButtons(c);
}
bool WindowShown() { return historywindowshown() != 0; }
void HistoryList(const CommandCall& c) { historylistcommand(static_cast<HWND>(c.hWnd), c.code); }

}  // namespace

int start_registerscrollwindow(HINSTANCE hInst, HBRUSH hBack) {
    return registerscrollingclass(hInst, hBack, TRUE) != 0;
}

void start_clearsavedquery(HWND) { freesavetext(0); }
void start_createhistoryfile(HWND hWnd) {
    installhistoryui();
    createhistoryfile(hWnd);
}

int start_createsearchscreen(HWND hWnd) {
    clearsearchrows(hWnd);
    RECT r;
    GetClientRect(hWnd, &r);
    return createsearchscreen(hWnd, &r);
}

// The window is the language library's: without its templates the program
// runs without it.
int start_createhistorywindow(HWND hWnd) {
    createhistorywindow(hWnd, 0, FALSE);
    return 1;
}
// The second database of edition 1 is searched through its browse list: the
// browse dialog opens once the main window is up.
void start_browseseconddatabase(HWND hWnd) {
    if (nCurrentDatabase == 2 && cDataType == 1) SendMessageA(hWnd, WM_COMMAND, IDM_BROWSEROW, 0);
}

int searchrunning() { return bSearchRunning ? 1 : 0; }

void searchcommandrows(CommandTable& t) {
    for (unsigned id : kScreenCommands)
        t.Serve(id, ScreenCommand, refusedwhilesearching(id) ? ScreenIdle : ScreenOn);
    // Stop reaches a running structure search.
    t.Serve(IDM_STOPSEARCH, ScreenCommand, ScreenOn);
    t.Serve(IDM_TOGGLEHISTORY, ToggleHistory, Toggles, "history");
    t.Serve(IDM_DELETEHISTORY, DeleteEntry, WindowShown, "history");
    t.Serve(IDM_COMBINEHISTORY, Combine, TwoEntries, "history");
    t.Serve(IDM_OPENHISTORY, OpenHistory, nullptr, "history");
    t.Serve(IDM_SAVEHISTORY, SaveHistory, AnyEntry, "history");
    t.Serve(IDM_SAVEHISTORYAS, SaveHistory, AnyEntry, "history");
    t.Serve(IDM_SAVEMARKS, SaveMarks, nullptr, "bookmarks");
    t.Serve(kHistoryListCommand, HistoryList, nullptr, "history");
    for (unsigned id : {IDM_BROWSE, IDM_BROWSESECOND, IDM_BROWSEROW}) t.Serve(id, BrowseCommand, ScreenIdle);
}

int selectedhistoryentry() { return nHistorySel; }
int loadhistoryhits(HWND hWnd, int entry) {
    long hits = 0;
    return loadhistoryentry(hWnd, entry, kBitsText, 1, 1, &hits, nullptr);
}
void freesavedquery(HWND) { freesavedquery(); }

int searchcommand(HWND hWnd, WPARAM wParam, LPARAM lParam) { return searchscreencommand(hWnd, wParam, lParam); }

// The history list is filled once the history exists; the focus goes to the
// current row.
void refreshhistorylist(HWND hWnd) {
    loadhistorylist(hWnd);
    if (InitSettings.bCombineHistoryScreen && hQueryEdit) SetFocus(hQueryEdit);
}

int historyready() { return ofHistory.empty() ? 0 : 1; }
HistoryMenuState historymenustate() {
    HistoryMenuState s;
    s.nCount = nHistoryCount;
    s.bVisible = historywindowshown() != 0;
    s.bSelection = hHistoryList && SendMessageA(hHistoryList, LB_GETCURSEL, 0, 0) >= 0;
    return s;
}
void newhistory(HWND hWnd) {
    newhistory(static_cast<void*>(hWnd));
    DebugLogf("new history %s", ofHistory.c_str());
}

int stop_savehistory(HWND hWnd, bool bForced) {
    if (!offersavehistory(hWnd, !bForced) && !bForced) return 0;
    bHistoryDirty = 0;
    return 1;
}
void stop_destroyhistorywindow(HWND hWnd) { destroyhistorywindow(hWnd); }
void stop_deletehistoryfile(HWND hWnd) { deletehistoryfile(hWnd); }
void stop_freehistoryproc() {}

}  // namespace qvx
