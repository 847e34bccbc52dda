// The search subsystem's hooks (search/win32/hooks.h); those of the history
// are stubs until the history is built.
#include "search/win32/hooks.h"

#include "config/ini.h"
#include "search/searchstate.h"
#include "search/win32/scrollwin.h"
#include "search/win32/searchscreen.h"
#include "textdb/searchform.h"

namespace qvx {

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

void start_refreshhistorylist(HWND) {
    if (InitSettings.bCombineHistoryScreen && hQueryEdit) SetFocus(hQueryEdit);
}

void start_browseseconddatabase(HWND) {}

int searchrunning() { return bSearchRunning ? 1 : 0; }
int searchcommand(HWND hWnd, WPARAM wParam, LPARAM lParam) { return searchscreencommand(hWnd, wParam, lParam); }

void stop_savehistory(HWND) {}
void stop_destroyhistorywindow(HWND) {}
void stop_deletehistoryfile(HWND) {}
void stop_freehistoryproc() {}

}  // namespace qvx
