// Dialog helpers of the utility module.
#pragma once

#include <windows.h>

namespace qvx {

// Enables the control when disabled; unless it already is the default
// button, makes it the default and repaints it at once.
void SetDefaultButton(HWND dlg, int id);
// The offset from `first` of the first checked button in first..last; 0
// also when none is checked.
int GetCheckedRadio(HWND dlg, int first, int last);
// Every window on the screen repaints, with erasing.
void repaintall();

}  // namespace qvx
