// Dialog helpers of the utility module.
#pragma once

#include <windows.h>

#include <string>

namespace qvx {

// The common Open or Save As dialog over `filter` (NUL-separated pairs ending
// in two NULs), starting in `initialDir`, with `defExt` (may be null) and
// help context `helpContext` while it shows; the chosen path (up to
// MAX_PATH), or "" when cancelled. The owner gets the focus back.
std::string AskFileName(HWND owner, bool save, const std::string& filter, const char* initialDir,
                        const char* defExt, long helpContext);
// The same with the dialog's OFN_ flags as given (a save dialog whose caller
// asks about an existing file itself goes without OFN_OVERWRITEPROMPT).
// `initialFile` (a name or a whole path, whose folder the dialog then
// opens in) is proposed in the file name box.
std::string AskFileName(HWND owner, bool save, const std::string& filter, const char* initialDir,
                        const char* defExt, long helpContext, DWORD flags, const std::string& initialFile = "");
// The flags of the plain form: a save asks before overwriting, an open
// wants an existing file.
DWORD DefaultFileFlags(bool save);
// Whether a save may go to `path`: true when no file is there or the user
// answers Yes to replacing it (the box is owned by `owner`).
bool MayReplaceFile(HWND owner, const std::string& path);

// Enables the control when disabled; unless it already is the default
// button, makes it the default and repaints it at once.
void SetDefaultButton(HWND dlg, int id);
// The offset from `first` of the first checked button in first..last; 0
// also when none is checked.
int GetCheckedRadio(HWND dlg, int first, int last);
// Every window on the screen repaints, with erasing.
void repaintall();

}  // namespace qvx
