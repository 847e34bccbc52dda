// What printing, reports and export do in the main window and in shutdown.
// Until they are built each is a stub in print/win32/hooks.cpp; replace a
// stub by its routine there (or delete the stub when the routine lives in a
// file of its own).
#pragma once

#include <windows.h>

namespace qvx {

// Run time.
// 1 while a print job runs (the exit command then asks first).
int printrunning();
// A command of printing, reports or export: 1 when it was one.
int printcommand(HWND hWnd, WPARAM wParam, LPARAM lParam);

// Shutdown: frees the hit-list report columns.
void stop_freehitlistcolumns();

}  // namespace qvx
