// The record navigator's modeless dialog (template 21) over the rules of
// search/navigator.h. The message loop hands it every message first.
#pragma once

#include <windows.h>

namespace qvx {

// The navigator, nullptr when closed.
extern HWND hNavigatorDlg;

// What the navigator asks of the record window (the shell sets them):
// show lCurrentRec there, and refresh its buttons and title.
extern void (*pfnShowCurrentRecord)(int arg);
extern void (*pfnRefreshViewButtons)();

// Opens the navigator over the record window hViewWnd (its owner) at the
// first hit at or after lRecord, closing one that is open first.
void createnavigator(HWND hViewWnd, long lRecord);

}  // namespace qvx
