// Stubs of the structure subsystem's hooks (structures/win32/hooks.h).
#include "structures/win32/hooks.h"

namespace qvx {

int start_registerstructureclasses(HINSTANCE) { return 1; }
int start_launchvug() { return 1; }
void start_structuremodel() {}

void initiatevug(HWND) {}
void ddemessage(HWND, UINT, WPARAM, LPARAM) {}
void pollstructuresearch() {}
int structurescommand(HWND, WPARAM, LPARAM) { return 0; }

void stop_exitvug() {}

}  // namespace qvx
