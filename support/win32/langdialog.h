// Dialogs from the language DLL's templates and menu items added by popup caption.
#pragma once

#include <windows.h>

namespace qvx {

// Runs template `nTemplate` of the language DLL as a modal dialog; the value
// passed to EndDialog. No procedure: message 40 and -1.
INT_PTR LangDialogBox(HWND owner, DLGPROC proc, int nTemplate);
INT_PTR LangDialogBoxParam(HWND owner, DLGPROC proc, int nTemplate, LPARAM param);
// The same template as a modeless dialog; nullptr when it cannot be made.
HWND LangCreateDialogParam(HWND owner, DLGPROC proc, int nTemplate, LPARAM param);

// Appends item `id` (a separator for an empty text) to the popup of `bar`
// whose caption equals `popup` exactly; 1 when appended, 0 when no popup matched.
int AddSubMenuItem(HMENU bar, const char* item, const char* popup, UINT id);

}  // namespace qvx
