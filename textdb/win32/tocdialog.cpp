/*
 * Lets the user pick a TOC type and one of its entries, and leaves the choice in globals.
 * loadtocntypes reads the type list first, since the dialog fills its buttons and list from it.
 * tocntypesproc then starts on the first offered type, and ChooseType refills the list at each
 * change. OK stores the selected line and its code; the EndDialog value becomes loadtocntypes'
 * result.
 */
#include "textdb/win32/tocdialog.h"

#include <string>
#include <vector>

#include "support/win32/langdialog.h"
#include "textdb/masks.h"
#include "textdb/toc.h"

namespace qvx {

namespace {

constexpr int kTemplate = 78;
constexpr int kFirstType = 320;
constexpr int kEntries = 360;

int gType = 0;

void EnableOk(HWND d) {
    EnableWindow(GetDlgItem(d, IDOK), SendDlgItemMessageA(d, kEntries, LB_GETCURSEL, 0, 0) != LB_ERR);
}

// The type's entries into list 360, in file order.
void FillEntries(HWND d) {
    HWND list = GetDlgItem(d, kEntries);
    // Emptying the list also drops its selection without a notification, so EnableOk has to be
    // called afterwards to disable OK.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : toctypeentries(gType)) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
    EnableOk(d);
}

// `pressed`: by its button (the first line is kept then).
void ChooseType(HWND d, int type, bool pressed) {
    gType = type;
    for (int t = 0; t < kTocTypes; ++t) CheckDlgButton(d, kFirstType + t, t == type ? BST_CHECKED : BST_UNCHECKED);
    // Set as soon as a type is chosen, so a later Cancel does not restore the former value.
    nTocType = uint8_t(type);
    if (pressed) nTocFirstLine = toctypefirstline(type);
    FillEntries(d);
}

}  // namespace

INT_PTR CALLBACK tocntypesproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            int first = -1;
            for (int t = 0; t < kTocTypes; ++t) {
                SetDlgItemTextA(hDlg, kFirstType + t, aszTocnTypeLabels[t]);
                const bool offered = toctypeoffered(t);
                EnableWindow(GetDlgItem(hDlg, kFirstType + t), offered);
                if (offered && first < 0) first = t;
            }
            ChooseType(hDlg, first < 0 ? 0 : first, false);
            EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id >= kFirstType && id < kFirstType + kTocTypes) {
                if (code == BN_CLICKED && IsWindowEnabled(GetDlgItem(hDlg, id))) ChooseType(hDlg, id - kFirstType, true);
                return TRUE;
            }
            switch (id) {
                case kEntries:
                    if (code == LBN_SELCHANGE) EnableOk(hDlg);
                    else if (code == LBN_DBLCLK) SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
                    return TRUE;
                case IDOK: {
                    LRESULT sel = SendDlgItemMessageA(hDlg, kEntries, LB_GETCURSEL, 0, 0);
                    // A double click sends IDOK directly, whatever the button's state, so the
                    // selection is tested again here.
                    if (sel == LB_ERR) return TRUE;
                    nTocType = uint8_t(gType);
                    nTocSelection = uint8_t(sel);
                    // The line's position serves as the entry number, so the list must keep the
                    // order of toctypeentries.
                    cTocEntryCode = tocntypecode(gType, int(sel));
                    EndDialog(hDlg, 1);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(hDlg, 0);
                    return TRUE;
            }
            break;
        }
    }
    return FALSE;
}

int loadtocntypes(HWND hWnd) {
    if (!readtoctypelist(hWnd)) return 0;
    // Stays -1 unless a type button is clicked, because the initial ChooseType call passes pressed
    // as false.
    nTocFirstLine = -1;
    return LangDialogBox(hWnd, tocntypesproc, kTemplate) == 1 ? 1 : 0;
}

}  // namespace qvx
