// The print range dialog (template 13) of report output and record export:
// all hits, the current record, or the hits numbered from .. to. Its choice
// is left in gPrintRange (print/printrange.h).
#include <windows.h>

#include <string>

#include "display/composer.h"
#include "print/printrange.h"
#include "print/win32/hooks.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/win32/langdialog.h"
#include "textdb/dbopen.h"

namespace qvx {

namespace {

// Nothing in Choice reads the state of the kPair1 and kPair2 radio buttons, so they have no effect
// on the range that comes out.
constexpr int kFrom = 400, kTo = 401, kPair1 = 323, kPair2 = 324;

// State of one showing of the dialog. LangDialogBox is handed no data of its own, so
// printrangedialog fills this first and printrangeproc reads it; two range dialogs at once would
// share it.
struct RangeDialog {
    int initial = kRangeAll;
    long hits = 0;
    // True while WM_INITDIALOG fills the edits. Setting their text sends EN_CHANGE, which would
    // otherwise count as typing and move the choice to kRangeHits.
    bool initialising = false;
};
RangeDialog gDlg;

std::string ItemText(HWND dlg, int id) {
    char buf[32];
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

// Reads the controls as they stand, with kRangeAll as the fallback when neither other button is
// checked. The two texts are taken whatever the choice; judging them is left to rangeokenabled and
// rangeresult.
RangeChoice Choice(HWND dlg) {
    RangeChoice c;
    c.choice = IsDlgButtonChecked(dlg, kRangeHits) == BST_CHECKED      ? kRangeHits
               : IsDlgButtonChecked(dlg, kRangeCurrent) == BST_CHECKED ? kRangeCurrent
                                                                        : kRangeAll;
    c.fromText = ItemText(dlg, kFrom);
    c.toText = ItemText(dlg, kTo);
    return c;
}

// Has to run after each change of button or number, because the OK button's state is worked out
// afresh from the controls and not kept.
void EnableOk(HWND dlg) { EnableWindow(GetDlgItem(dlg, IDOK), rangeokenabled(Choice(dlg), gDlg.hits)); }

INT_PTR CALLBACK printrangeproc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            gDlg.initialising = true;
            if (nWhichList == kBitsMarked) {
                SetDlgItemTextA(dlg, kRangeAll, LangString(1258));
                SetDlgItemTextA(dlg, kRangeHits, LangString(1259));
            }
            // Comes after the marked-list labels, so the report wording stays when both conditions
            // hold. outputreport sets the flag just around its call of the dialog.
            if (bReportPrintDialog) {
                SetDlgItemTextA(dlg, kRangeAll, LangString(1504));
                SetDlgItemTextA(dlg, kRangeCurrent, LangString(1505));
                SetDlgItemTextA(dlg, kRangeHits, LangString(1506));
                for (int id : {kPair1, kPair2, 1073}) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
            }
            SendDlgItemMessageA(dlg, kFrom, EM_LIMITTEXT, kRangeEditChars, 0);
            SendDlgItemMessageA(dlg, kTo, EM_LIMITTEXT, kRangeEditChars, 0);
            int choice = gDlg.initial;
            // With 12 hits the fields start as 1 and 12. With none, only the current record can be
            // chosen, and that overrides the initial choice the caller asked for.
            if (gDlg.hits > 0) {
                SetDlgItemTextA(dlg, kFrom, "1");
                SetDlgItemTextA(dlg, kTo, std::to_string(gDlg.hits).c_str());
            } else {
                SetDlgItemTextA(dlg, kFrom, "0");
                SetDlgItemTextA(dlg, kTo, "0");
                EnableWindow(GetDlgItem(dlg, kRangeAll), FALSE);
                EnableWindow(GetDlgItem(dlg, kRangeHits), FALSE);
                choice = kRangeCurrent;
            }
            // CheckRadioButton clears the buttons whose ids lie from the first to the last given,
            // so kRangeCurrent must stay between kRangeAll and kRangeHits.
            CheckRadioButton(dlg, kRangeAll, kRangeHits, choice);
            CheckRadioButton(dlg, kPair1, kPair2, kPair1);
            // The pair chooses nothing the range reads: no buttons without labels.
            for (int id : {kPair1, kPair2})
                if (GetWindowTextLengthA(GetDlgItem(dlg, id)) == 0) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
            EnableOk(dlg);
            gDlg.initialising = false;
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wp), code = HIWORD(wp);
            if ((id == kFrom || id == kTo) && code == EN_CHANGE) {
                if (gDlg.initialising) return TRUE;
                CheckRadioButton(dlg, kRangeAll, kRangeHits, kRangeHits);
                EnableOk(dlg);
                return TRUE;
            }
            switch (id) {
                case kRangeHits:
                    CheckRadioButton(dlg, kRangeAll, kRangeHits, kRangeHits);
                    SetFocus(GetDlgItem(dlg, kFrom));
                    // Selects the whole text, so that typing replaces the old number.
                    SendDlgItemMessageA(dlg, kFrom, EM_SETSEL, 0, -1);
                    EnableOk(dlg);
                    return TRUE;
                case kRangeAll:
                case kRangeCurrent:
                    CheckRadioButton(dlg, kRangeAll, kRangeHits, id);
                    EnableOk(dlg);
                    return TRUE;
                case kPair1:
                case kPair2:
                    CheckRadioButton(dlg, kPair1, kPair2, id);
                    return TRUE;
                case IDOK: {
                    PrintRange r;
                    // The result goes into a local first: a refused range keeps the dialog open
                    // and leaves gPrintRange as it was.
                    if (!rangeresult(Choice(dlg), nWhichList, lRecordCount, lCurrentRec, &r)) {
                        EnableOk(dlg);
                        return TRUE;
                    }
                    gPrintRange = r;
                    EndDialog(dlg, 1);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(dlg, 0);
                    return TRUE;
            }
            break;
        }
    }
    return FALSE;
}

}  // namespace

// Returns 1 after OK and 0 for any other end of the dialog. currentOnly is cleared before the
// dialog opens, so it is false after a cancel too.
int printrangedialog(HWND hWnd, BOOL bCurrentRecord) {
    gPrintRange.currentOnly = false;
    gDlg = RangeDialog{};
    gDlg.initial = bCurrentRecord ? kRangeCurrent : kRangeAll;
    // Counts the list's bits over record positions from 0: with 200 records, bits 0 to 199. The
    // test keeps an empty data set from asking for a range that ends at -1.
    gDlg.hits = lRecordCount > 0 ? CountBits(nWhichList, 0, lRecordCount - 1) : 0;
    INT_PTR r = LangDialogBox(hWnd, printrangeproc, 13);
    gDlg = RangeDialog{};
    return r == 1 ? 1 : 0;
}

}  // namespace qvx
