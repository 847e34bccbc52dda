/*
 * Wraps the common file dialogs and a few dialog-control chores. The short AskFileName adds the
 * default flags and hands over to the long one, which runs the modal dialog and returns a path or
 * an empty string. A caller that leaves out the overwrite prompt can ask through MayReplaceFile
 * instead.
 */
#include "platform/win32/vudialog.h"

#include <commdlg.h>

#include "support/resource.h"

namespace qvx {

DWORD DefaultFileFlags(bool save) {
    return save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
                : OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
}

bool MayReplaceFile(HWND owner, const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // A path whose attributes can't be read counts as not there, and a directory is let through
    // too, both without a question.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::string text = path + " already exists.\nDo you want to replace it?";
    // No is the default: Enter keeps the file.
    return BeepMessageBox(owner, text.c_str(), "Save As", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

std::string AskFileName(HWND owner, bool save, const std::string& filter, const char* initialDir,
                        const char* defExt, long helpContext) {
    return AskFileName(owner, save, filter, initialDir, defExt, helpContext, DefaultFileFlags(save));
}

std::string AskFileName(HWND owner, bool save, const std::string& filter, const char* initialDir,
                        const char* defExt, long helpContext, DWORD flags, const std::string& initialFile) {
    char file[MAX_PATH] = "";
    // copy adds no terminator; the zeroed array supplies it, which is why the name must be shorter
    // than the buffer. A longer one is dropped, and the box starts empty.
    if (initialFile.size() < sizeof file) initialFile.copy(file, initialFile.size());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrDefExt = defExt;
    ofn.Flags = flags;
    // The help context is shared state, set just for the modal call and put back to 20000
    // afterwards, whether or not a file was chosen.
    lHelpContext = helpContext;
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    lHelpContext = 20000;
    if (owner) SetFocus(owner);
    return ok ? std::string(file) : std::string();
}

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
    // The old default button loses its heavy border first; otherwise two buttons would be drawn as
    // the default.
    if (oldId)
        if (HWND old = GetDlgItem(dlg, oldId))
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageA(dlg, DM_SETDEFID, WPARAM(id), 0);
    SendMessageA(ctrl, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    UpdateWindow(ctrl);
}

int GetCheckedRadio(HWND dlg, int first, int last) {
    // With first 100 and button 102 checked the result is 2.
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            return id - first;
    return 0;
}

void repaintall() { InvalidateRect(nullptr, nullptr, TRUE); }

}  // namespace qvx
