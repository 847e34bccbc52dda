// Stubs of the search subsystem's hooks (search/win32/hooks.h).
#include "search/win32/hooks.h"

namespace qvx {

int start_registerscrollwindow(HINSTANCE, HBRUSH) { return 1; }
void start_clearsavedquery(HWND) {}
void start_createhistoryfile(HWND) {}
int start_createsearchscreen(HWND) { return 1; }
int start_createhistorywindow(HWND) { return 1; }
void start_browseseconddatabase(HWND) {}

int searchrunning() { return 0; }
void searchcommandrows(CommandTable&) {}
int searchcommand(HWND, WPARAM, LPARAM) { return 0; }
int selectedhistoryentry() { return -1; }
int loadhistoryhits(HWND, int) { return 0; }
void freesavedquery(HWND) {}
void refreshhistorylist(HWND) {}
int historyready() { return 0; }
int offersavehistory(HWND) { return 1; }
void newhistory(HWND) {}
int rebuildsearchscreen(HWND) { return 1; }

void stop_savehistory(HWND) {}
void stop_destroyhistorywindow(HWND) {}
void stop_deletehistoryfile(HWND) {}
void stop_freehistoryproc() {}

}  // namespace qvx
