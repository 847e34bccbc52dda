#include "platform/win32/vudialog.h"

namespace qvx {

void SetDefaultButton(HWND dlg, int id) {
    HWND ctrl = GetDlgItem(dlg, id);
    if (!ctrl)
        return;
    if (!IsWindowEnabled(ctrl))
        EnableWindow(ctrl, TRUE);
    LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    int oldId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
    if (oldId == id)
        return;
    if (oldId)
        if (HWND old = GetDlgItem(dlg, oldId))
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageA(dlg, DM_SETDEFID, WPARAM(id), 0);
    SendMessageA(ctrl, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    UpdateWindow(ctrl);
}

int GetCheckedRadio(HWND dlg, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            return id - first;
    return 0;
}

void repaintall() { InvalidateRect(nullptr, nullptr, TRUE); }

}  // namespace qvx
