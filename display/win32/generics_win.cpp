/*
 * Runs a modal list dialog and turns the picked line into a document path. genericsproc fills
 * gGenerics and the box in the same order and ends the dialog with the line's index plus one;
 * showzefgenerics uses that number to find the entry again, then empties the list. gGenerics is
 * shared, so it must stay unchanged from WM_INITDIALOG until that lookup.
 */
#include "display/win32/generics_win.h"

#include <vector>

#include "display/generics.h"
#include "support/debuglog.h"
#include "support/win32/langdialog.h"

namespace qvx {

namespace {

constexpr int kGenericsTemplate = 79;
constexpr int kGenericsList = 317;

// The list the dialog shows, while it runs: entry k is line k of the box.
std::vector<GenericEntry> gGenerics;

void EnableOk(HWND hDlg) {
    const LRESULT sel = SendDlgItemMessageA(hDlg, kGenericsList, LB_GETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(hDlg, IDOK), sel != LB_ERR);
}

void Choose(HWND hDlg) {
    const LRESULT sel = SendDlgItemMessageA(hDlg, kGenericsList, LB_GETCURSEL, 0, 0);
    if (sel != LB_ERR) EndDialog(hDlg, sel + 1);
}

}  // namespace

INT_PTR CALLBACK genericsproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            gGenerics = loadgenericslist();
            // Lines must keep this order, since the index is the only link back to the entry.
            for (const GenericEntry& e : gGenerics)
                SendDlgItemMessageA(hDlg, kGenericsList, LB_ADDSTRING, 0, LPARAM(e.title.c_str()));
            if (!gGenerics.empty()) SendDlgItemMessageA(hDlg, kGenericsList, LB_SETCURSEL, 0, 0);
            EnableOk(hDlg);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    Choose(hDlg);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(hDlg, 0);
                    return TRUE;
                case kGenericsList:
                    if (HIWORD(wParam) == LBN_SELCHANGE) EnableOk(hDlg);
                    if (HIWORD(wParam) == LBN_DBLCLK) Choose(hDlg);
                    return TRUE;
            }
            break;
    }
    return FALSE;
}

std::string showzefgenerics(HWND hWnd) {
    const INT_PTR r = LangDialogBox(hWnd, genericsproc, kGenericsTemplate);
    std::string path;
    // Zero and negative results leave the path empty.
    if (r > 0) {
        DebugLogf("dialog returns %d", int(r));
        if (size_t(r) <= gGenerics.size()) path = genericdocument(gGenerics[size_t(r) - 1]);
    }
    gGenerics.clear();
    return path;
}

}  // namespace qvx
