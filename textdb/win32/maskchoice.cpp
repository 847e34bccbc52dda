/*
 * Runs two small modal dialogs and turns what was picked into a number. For the mask chooser,
 * choosemaskdialog calls runmaskchooser, whose dialog procedure fills the list from
 * maskchooserlines and ends with the line's position counted from 1; maskofchooserline and
 * applymaskchoice then map that line to a mask and take it. The kind travels as the dialog
 * parameter and is kept in gChooserKind while the dialog is up.
 */
#include "textdb/win32/maskchoice.h"

#include <string>
#include <vector>

#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/maskchoice.h"
#include "textdb/masks.h"

namespace qvx {

namespace {
constexpr int kMaskList = 317;
constexpr int kChoiceLabel = 501;
constexpr int kMainList = 320;
constexpr int kSecondList = 322;
constexpr int kChooserTemplate = 14;
constexpr int kChoiceTemplate = 10;

// Set at WM_INITDIALOG because later messages do not carry the kind. One value serves the whole
// process, so choosers must not be open side by side.
int gChooserKind = kMaskSearch;

// No selection counts as the first line. The result is the index plus 1, since 0 means cancelled:
// the third line, index 2, ends with 3.
void EndChooser(HWND hDlg) {
    LRESULT sel = SendDlgItemMessageA(hDlg, kMaskList, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) sel = 0;
    if (gChooserKind == kMaskDisplay) {
        LRESULT len = SendDlgItemMessageA(hDlg, kMaskList, LB_GETTEXTLEN, WPARAM(sel), 0);
        if (len != LB_ERR) {
            // LB_GETTEXT writes a terminator that LB_GETTEXTLEN does not count. The copy below is
            // cut to the size of the title buffer.
            std::string text(size_t(len) + 1, '\0');
            SendDlgItemMessageA(hDlg, kMaskList, LB_GETTEXT, WPARAM(sel), LPARAM(&text[0]));
            lstrcpynA(szDisplayMaskTitle, text.c_str(), sizeof szDisplayMaskTitle);
        }
    }
    EndDialog(hDlg, sel + 1);
}
}  // namespace

INT_PTR CALLBACK maskchooserproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            gChooserKind = int(lParam);
            // Kind 1 takes string 180, the next one 181; a kind outside this range keeps the
            // template's caption.
            if (gChooserKind >= kMaskSearch && gChooserKind <= kMaskPrint)
                SetWindowTextA(hDlg, LangString1100(180 + gChooserKind - 1));
            std::vector<std::string> lines;
            int selected = 0;
            maskchooserlines(gChooserKind, &lines, &selected);
            for (const std::string& l : lines)
                SendDlgItemMessageA(hDlg, kMaskList, LB_ADDSTRING, 0, LPARAM(l.c_str()));
            SendDlgItemMessageA(hDlg, kMaskList, LB_SETCURSEL, WPARAM(selected), 0);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    EndChooser(hDlg);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(hDlg, 0);
                    return TRUE;
                case kMaskList:
                    if (HIWORD(wParam) == LBN_DBLCLK) EndChooser(hDlg);
                    return TRUE;
            }
            break;
    }
    return FALSE;
}

INT_PTR CALLBACK browselistchoiceproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemTextA(hDlg, kChoiceLabel, browselistchoicelabel().c_str());
            EnableWindow(GetDlgItem(hDlg, kMainList), TRUE);
            EnableWindow(GetDlgItem(hDlg, kSecondList), TRUE);
            CheckDlgButton(hDlg, kMainList, BST_CHECKED);
            CheckDlgButton(hDlg, kSecondList, BST_UNCHECKED);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    // The second button gives 3 when it alone is checked; both or neither mean the
                    // main list.
                    EndDialog(hDlg, IsDlgButtonChecked(hDlg, kSecondList) == BST_CHECKED &&
                                            IsDlgButtonChecked(hDlg, kMainList) != BST_CHECKED
                                        ? 3
                                        : 1);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(hDlg, -1);
                    return TRUE;
            }
            break;
    }
    return FALSE;
}

int runmaskchooser(HWND owner, int nKind) {
    INT_PTR r = LangDialogBoxParam(owner, maskchooserproc, kChooserTemplate, LPARAM(nKind));
    // A negative result from the dialog call is treated as a cancel.
    return r < 0 ? 0 : int(r);
}

int choosemaskdialog(HWND hWnd, int nKind) {
    if (nKind < kMaskSearch || nKind > kMaskIndex) return 0;
    // The chooser answers with a line; masks that do not exist have none.
    return applymaskchoice(nKind, maskofchooserline(nKind, runmaskchooser(hWnd, nKind)));
}

int runbrowselistchoice(HWND owner) {
    return int(LangDialogBox(owner, browselistchoiceproc, kChoiceTemplate));
}

}  // namespace qvx
