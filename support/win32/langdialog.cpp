/*
 * Opens dialogs from the templates of the module that LangModule gives, and adds items to a menu's
 * popups by caption. Both dialog forms refuse a missing procedure with a message box before
 * Windows is called.
 */
#include "support/win32/langdialog.h"

#include <cstring>

#include "support/win32/host_win32.h"
#include "support/resource.h"

namespace qvx {

INT_PTR LangDialogBox(HWND owner, DLGPROC proc, int nTemplate) {
    return LangDialogBoxParam(owner, proc, nTemplate, 0);
}

INT_PTR LangDialogBoxParam(HWND owner, DLGPROC proc, int nTemplate, LPARAM param) {
    if (!proc) {
        ErrorBox(owner, 40);
        return -1;
    }
    // With no language module loaded the handle is null, and Windows then looks for the template
    // in the program itself.
    return DialogBoxParamA(LangModule(), MAKEINTRESOURCEA(nTemplate), owner, proc, param);
}

HWND LangCreateDialogParam(HWND owner, DLGPROC proc, int nTemplate, LPARAM param) {
    if (!proc) {
        ErrorBox(owner, 40);
        return nullptr;
    }
    return CreateDialogParamA(LangModule(), MAKEINTRESOURCEA(nTemplate), owner, proc, param);
}

int AddSubMenuItem(HMENU bar, const char* item, const char* popup, UINT id) {
    if (!bar || !popup) return 0;
    int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; i++) {
        char caption[513];
        // The caption is compared as stored, including any "&", and only its first 511 characters
        // are read.
        int n = GetMenuStringA(bar, UINT(i), caption, sizeof caption - 1, MF_BYPOSITION);
        if (n <= 0) continue;
        caption[sizeof caption - 1] = 0;
        if (std::strcmp(caption, popup) != 0) continue;
        HMENU sub = GetSubMenu(bar, i);
        // An entry with the right caption but no popup is passed over, and the search goes on.
        if (!sub) continue;
        if (item && *item)
            return AppendMenuA(sub, MF_STRING, id, item) ? 1 : 0;
        return AppendMenuA(sub, MF_SEPARATOR, 0, nullptr) ? 1 : 0;
    }
    return 0;
}

}  // namespace qvx
