// The search subsystem's hooks (search/win32/hooks.h); those of the history
// are stubs until the history is built.
#include "search/win32/hooks.h"

#include "config/ini.h"
#include "search/searchstate.h"
#include "search/win32/browsedlg.h"
#include "search/win32/scrollwin.h"
#include "search/win32/searchscreen.h"
#include "support/cmdids.h"
#include "textdb/searchform.h"

namespace qvx {

namespace {

// The commands the search screen serves.
const unsigned kScreenCommands[] = {
    IDM_UNDO,         IDM_CUT,           IDM_COPY,       IDM_PASTE,          IDM_SEARCH,
    IDM_CLEARSEARCH,  IDM_RESTRICTTOHITS, IDM_CONNECTORS, IDM_APPEARANCE,    IDM_CHOOSEMASK,
    IDM_NEXTROW,      IDM_CYCLECONNECTOR, IDM_MASKDIALOG, IDM_SUBSTRUCTURE,  IDM_EXACTSTRUCTURE,
    IDM_SEARCHORDER,  IDM_CLEARSCREEN,   IDM_STRUCTUREFIRST, IDM_VIEWHITSCHECK,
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

}  // namespace

int start_registerscrollwindow(HINSTANCE hInst, HBRUSH hBack) {
    return registerscrollingclass(hInst, hBack, TRUE) != 0;
}

void start_clearsavedquery(HWND) { freesavetext(0); }
void start_createhistoryfile(HWND) {}

int start_createsearchscreen(HWND hWnd) {
    clearsearchrows(hWnd);
    RECT r;
    GetClientRect(hWnd, &r);
    return createsearchscreen(hWnd, &r);
}

int start_createhistorywindow(HWND) { return 1; }
void start_browseseconddatabase(HWND) {}

int searchrunning() { return bSearchRunning ? 1 : 0; }

void searchcommandrows(CommandTable& t) {
    for (unsigned id : kScreenCommands)
        t.Serve(id, ScreenCommand, refusedwhilesearching(id) ? ScreenIdle : ScreenOn);
    for (unsigned id : {IDM_BROWSE, IDM_BROWSESECOND, IDM_BROWSEROW}) t.Serve(id, BrowseCommand, ScreenIdle);
}

int selectedhistoryentry() { return -1; }
int loadhistoryhits(HWND, int) { return 0; }
void freesavedquery(HWND) {}

int searchcommand(HWND hWnd, WPARAM wParam, LPARAM lParam) { return searchscreencommand(hWnd, wParam, lParam); }

// The history list is filled once the history exists; the focus goes to the
// current row.
void refreshhistorylist(HWND) {
    if (InitSettings.bCombineHistoryScreen && hQueryEdit) SetFocus(hQueryEdit);
}

int historyready() { return 0; }
int offersavehistory(HWND) { return 1; }
void newhistory(HWND) {}

void stop_savehistory(HWND) {}
void stop_destroyhistorywindow(HWND) {}
void stop_deletehistoryfile(HWND) {}
void stop_freehistoryproc() {}

}  // namespace qvx
