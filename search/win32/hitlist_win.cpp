/*
 * Runs a modal dialog over the current hit list, in which the list box holds one page of lines at
 * a time. showhitlist opens the title source and starts HitListDialog, whose state s_ is the
 * model: Fill copies its page into the box, while scroll bar, wheel and paging keys go through
 * Scroll, which changes the model first and refills the box when the page moved. The choice leaves
 * through globals, lCurrentRec for a line or typed number and lNavigatorRec for the go-to dialog,
 * and the dialog result tells which one to read.
 */
#include "search/win32/hitlist_win.h"

#include <string>
#include <vector>

#include "config/ini.h"
#include "platform/win32/wndclass.h"
#include "search/currentrec.h"
#include "search/hitlist.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/win32/langdialog.h"
#include "textdb/dbopen.h"
#include "textdb/hittitle.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

constexpr int kHitListTemplate = 3;
constexpr int kTitleTabStop = 44;  // dialog units: past "  #100000"

// A hit-list line as the list shows it: the number, then a tab to the
// title's stop in place of the blanks that pad it to column 11 (blanks
// align in a fixed font only).
std::string TabbedLine(const std::string& line) {
    constexpr size_t kTitleColumn = 11;
    if (line.size() <= kTitleColumn) return line;
    std::string number = line.substr(0, kTitleColumn);
    // "  #12" padded to column 11 is cut back to five characters. If all eleven are blank, npos +
    // 1 wraps to 0 and the number part becomes empty.
    number.erase(number.find_last_not_of(' ') + 1);
    return number + "\t" + line.substr(kTitleColumn);
}
constexpr int kGoToTemplate = 22;
constexpr int kHitList = 317;
constexpr int kGoToButton = 320;
constexpr int kHitNumber = 400;
constexpr int kHitCount = 501;
// Nine digits, at most 999999999, still fit a 32-bit long.
constexpr int kHitNumberChars = 9;

// The buffer starts empty, so a failed read gives the same result as an empty field.
std::string EditText(HWND hDlg, int id) {
    char buf[32] = "";
    GetDlgItemTextA(hDlg, id, buf, sizeof buf);
    return buf;
}

// The go-to dialog: a hit number for the navigator.
class GoToDialog : public QvxDialog {
public:
    explicit GoToDialog(long lHits) : lHits_(lHits) {}
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) override {
        switch (msg) {
            case WM_INITDIALOG: {
                // Matches the "1" put into the field below: the navigator record starts at the
                // first hit.
                lNavigatorRec = int32_t(nthhit(nWhichList, 1, lRecordCount));
                SendDlgItemMessageA(hDlg, kHitNumber, EM_LIMITTEXT, kHitNumberChars, 0);
                SetDlgItemTextA(hDlg, kHitNumber, "1");
                SelectNumber(hDlg);
                return FALSE;  // the focus is set
            }
            case WM_COMMAND:
                switch (LOWORD(wParam)) {
                    case IDOK:
                        // Zero stands for a number that cannot be used, so hits count from 1. The
                        // dialog then stays open with the text selected for retyping.
                        if (long n = parsehitnumber(EditText(hDlg, kHitNumber), lHits_)) {
                            lNavigatorRec = int32_t(nthhit(nWhichList, n, lRecordCount));
                            EndDialog(hDlg, 1);
                        } else {
                            MessageBeep(0);
                            SelectNumber(hDlg);
                        }
                        return TRUE;
                    case IDCANCEL:
                        EndDialog(hDlg, 0);
                        return TRUE;
                }
                break;
        }
        return FALSE;
    }

private:
    static void SelectNumber(HWND hDlg) {
        HWND edit = GetDlgItem(hDlg, kHitNumber);
        SetFocus(edit);
        // 0 to -1 selects the whole text, so the next digit typed replaces it.
        SendMessageA(edit, EM_SETSEL, 0, -1);
    }
    long lHits_;
};

class HitListDialog : public QvxDialog {
public:
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ListMessage(HWND hList, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void Init(HWND hDlg);
    void Fill();
    void SetRange();
    void UpdateOk();
    void Scroll(int code, int pos);
    void Choose();
    HWND dlg_ = nullptr, list_ = nullptr;
    // The list box's own procedure, held from Init until WM_DESTROY; ListMessage passes on what it
    // does not handle itself.
    WNDPROC listProc_ = nullptr;
    HitListState s_;
    DataSetHitTitles titles_;
    // Wheel movement not yet used up, with its sign. With a WHEEL_DELTA of 120, a turn of 300
    // makes two steps and leaves 60 for the next message.
    int wheel_ = 0;
};

HitListDialog* ListOwner(HWND hList) {
    return static_cast<HitListDialog*>(QvxDialogObject(GetParent(hList)));
}

LRESULT CALLBACK HitListBoxProc(HWND hList, UINT msg, WPARAM wParam, LPARAM lParam) {
    HitListDialog* d = ListOwner(hList);
    // Without the dialog object the saved procedure cannot be reached, hence the default one.
    return d ? d->ListMessage(hList, msg, wParam, lParam) : DefWindowProcA(hList, msg, wParam, lParam);
}

// The lines a page holds: those the list box shows whole, so that paging
// never passes over a hit that was not seen.
int PageLines(HWND hList) {
    RECT rc;
    GetClientRect(hList, &rc);
    LRESULT h = SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0);
    if (h == LB_ERR || h <= 0) {
        // No item height from the box: the font's height serves instead. No font handle means the
        // system font, and a negative lfHeight is a character height, so -13 counts as 13.
        HFONT f = HFONT(SendMessageA(hList, WM_GETFONT, 0, 0));
        LOGFONTA lf{};
        GetObjectA(f ? HGDIOBJ(f) : GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
        h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        if (h <= 0) h = 16;
    }
    const int lines = int(rc.bottom / h);
    // A client height of 200 with lines of 16 gives 12 whole lines. A box lower than one line
    // still gets a page of 1.
    return lines > 0 ? lines : 1;
}

void HitListDialog::Init(HWND hDlg) {
    dlg_ = hDlg;
    list_ = GetDlgItem(hDlg, kHitList);
    if (InitSettings.iViewRibbonBar) ShowWindow(GetDlgItem(hDlg, kGoToButton), SW_HIDE);
    // The page size is measured once, here, and must be known before the first Fill.
    inithitlist(s_, nWhichList, lCurrentRec, lRecordCount, PageLines(list_));
    SetDlgItemTextA(hDlg, kHitCount, hitcounttext(s_.lHits, bCatalogue != 0).c_str());
    SendDlgItemMessageA(hDlg, kHitNumber, EM_LIMITTEXT, kHitNumberChars, 0);
    const int stop = kTitleTabStop;
    // Comes after the five stops set in Message, so this single stop is in force when Fill adds
    // the lines.
    SendMessageA(list_, LB_SETTABSTOPS, 1, LPARAM(&stop));
    listProc_ = WNDPROC(SetWindowLongPtrA(list_, GWLP_WNDPROC, LONG_PTR(HitListBoxProc)));
    // Posted, so that SetRange runs once more after WM_INITDIALOG has returned.
    PostMessageA(hDlg, WM_USER, 0, 0);
    Fill();
}

void HitListDialog::SetRange() {
    SetScrollRange(list_, SB_VERT, 0, s_.nScrollMax, FALSE);
    // Only this second call redraws, so the bar is painted once with both range and thumb in
    // place.
    SetScrollPos(list_, SB_VERT, s_.thumb, TRUE);
}

void HitListDialog::Fill() {
    // Keeps the emptied and half-filled box off the screen; the InvalidateRect below paints the
    // finished page.
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    fillhitlistpage(s_, titles_);
    for (const std::string& line : hitlistlines(s_, kBitsMarked)) {
        LRESULT r = SendMessageA(list_, LB_ADDSTRING, 0, LPARAM(TabbedLine(line).c_str()));
        if (r == LB_ERR || r == LB_ERRSPACE) break;
    }
    if (!s_.page.empty()) SendMessageA(list_, LB_SETCURSEL, 0, 0);
    SetCursor(old);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    SetRange();
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the OK button has to be updated by hand.
    UpdateOk();
    DebugLogf("hit list page: top %ld (hit %ld), thumb %d, %d lines of %d", s_.lTopRec, s_.lTopHit, s_.thumb,
              int(s_.page.size()), s_.nPage);
}

// OK: a valid typed number, else a selected line that is no placeholder.
void HitListDialog::UpdateOk() {
    std::string typed = EditText(dlg_, kHitNumber);
    bool ok;
    // Typed text takes precedence: a bad number disables OK even when a good line is selected.
    // Blanks alone count as nothing typed.
    if (typed.find_first_not_of(' ') != std::string::npos) {
        ok = parsehitnumber(typed, s_.lHits) != 0;
    } else {
        int sel = int(SendMessageA(list_, LB_GETCURSEL, 0, 0));
        ok = hitlinerecord(s_, sel) >= 0;
    }
    EnableWindow(GetDlgItem(dlg_, IDOK), ok);
}

void HitListDialog::Scroll(int code, int pos) {
    if (code == kHitLineUp || code == kHitLineDown) {
        int sel = int(SendMessageA(list_, LB_GETCURSEL, 0, 0));
        int count = int(SendMessageA(list_, LB_GETCOUNT, 0, 0));
        int to = code == kHitLineUp ? sel - 1 : sel + 1;
        if (to >= 0 && to < count) SendMessageA(list_, LB_SETCURSEL, WPARAM(to), 0);
        SendMessageA(dlg_, WM_COMMAND, MAKEWPARAM(kHitList, LBN_SELCHANGE), LPARAM(list_));
    }
    if (scrollhitlist(s_, code, pos)) Fill();
    else SetRange();
}

void HitListDialog::Choose() {
    long r = gethitchoice(s_, EditText(dlg_, kHitNumber), int(SendMessageA(list_, LB_GETCURSEL, 0, 0)));
    // No usable choice: the dialog stays open and lCurrentRec is unchanged.
    if (r < 0) return;
    lCurrentRec = int32_t(r);
    EndDialog(dlg_, 1);
}

LRESULT HitListDialog::ListMessage(HWND hList, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_VSCROLL:
            Scroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            UINT lines = 3;
            SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            wheel_ += GET_WHEEL_DELTA_WPARAM(wParam);
            for (; wheel_ >= WHEEL_DELTA; wheel_ -= WHEEL_DELTA)
                for (UINT i = 0; i < lines; ++i) Scroll(kHitLineUp, 0);
            for (; wheel_ <= -WHEEL_DELTA; wheel_ += WHEEL_DELTA)
                for (UINT i = 0; i < lines; ++i) Scroll(kHitLineDown, 0);
            return 0;
        }
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_SPACE: {
                    int caret = int(SendMessageA(hList, LB_GETCARETINDEX, 0, 0));
                    // The caret is on a placeholder, so the neighbouring line is taken: 5 becomes
                    // 4, and 0 becomes 1.
                    if (hitlinerecord(s_, caret) < 0) caret = caret > 0 ? caret - 1 : 1;
                    SendMessageA(hList, LB_SETCURSEL, WPARAM(caret), 0);
                    SendMessageA(dlg_, WM_COMMAND, MAKEWPARAM(kHitList, LBN_SELCHANGE), LPARAM(hList));
                    break;
                }
                case VK_PRIOR: Scroll(kHitPageUp, 0); break;
                case VK_NEXT: Scroll(kHitPageDown, 0); break;
                case VK_END: Scroll(kHitBottom, 0); break;
                case VK_HOME: Scroll(kHitTop, 0); break;
                case VK_UP: Scroll(kHitLineUp, 0); break;
                case VK_DOWN: Scroll(kHitLineDown, 0); break;
                default: break;
            }
            // Keys end here, handled or not; the box's own procedure would move its selection or
            // top line apart from the model.
            return 0;
        case WM_CHAR:
            return 0;  // no search by letter: it would move the page under the model
        default:
            break;
    }
    // The box's procedure goes first because it may scroll the box during a mouse action, which
    // the check below then undoes.
    LRESULT r = CallWindowProcA(listProc_, hList, msg, wParam, lParam);
    // The page is always shown from its first line.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && SendMessageA(hList, LB_GETTOPINDEX, 0, 0) != 0) {
        SendMessageA(hList, LB_SETTOPINDEX, 0, 0);
        SetRange();
    }
    return r;
}

INT_PTR HitListDialog::Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            const int base = LOWORD(GetDialogBaseUnits());
            INT stops[5];
            // A base width of 8 gives stops at 35, 45, 55, 65 and 75.
            for (int i = 0; i < 5; ++i) stops[i] = (280 + 80 * i) / (base ? base : 1);
            if (!SendDlgItemMessageA(hDlg, kHitList, LB_SETTABSTOPS, 5, LPARAM(stops)))
                DebugLog("Tabs not set");
            Init(hDlg);
            // Overrides the state UpdateOk left during Init. Choose still turns down an unusable
            // choice.
            EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
            return TRUE;
        }
        case WM_USER:
            SetRange();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kHitList:
                    if (HIWORD(wParam) == LBN_SELCHANGE) UpdateOk();
                    if (HIWORD(wParam) == LBN_DBLCLK) Choose();
                    return TRUE;
                case kHitNumber:
                    UpdateOk();
                    return TRUE;
                case IDOK:
                    Choose();
                    return TRUE;
                case kGoToButton: {
                    lNavigatorRec = 0;
                    GoToDialog go(CountBits(nWhichList, 0, lRecordCount - 1));
                    // Only result 1 closes the list too, passing 2 to showhitlist; after a
                    // cancelled or failed go-to dialog the list stays open.
                    if (LangDialogBoxParam(hDlg, QvxDialogProc, kGoToTemplate, QvxDialogParam(&go)) == 1)
                        EndDialog(hDlg, 2);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(hDlg, 0);
                    return TRUE;
            }
            break;
        case WM_DESTROY:
            // The parent gets WM_DESTROY before its children are destroyed, so list_ is still a
            // window and can take back its own procedure.
            if (listProc_) SetWindowLongPtrA(list_, GWLP_WNDPROC, LONG_PTR(listProc_));
            listProc_ = nullptr;
            break;
    }
    return FALSE;
}

}  // namespace

int showhitlist(HWND hWnd) {
    restorehyperjump();
    cViewOrigin = kFromHitList;
    // The dialog whatever the style: callers show the report page instead.
    hitliststyle();
    lHelpContext = 20018;
    INT_PTR r = 0;
    // Must succeed before the dialog starts, since the first page is filled during WM_INITDIALOG,
    // and the source stays open until the dialog has ended.
    if (opentitlesource()) {
        HitListDialog dlg;
        r = LangDialogBoxParam(hWnd, QvxDialogProc, kHitListTemplate, QvxDialogParam(&dlg));
        closetitlesource();
    }
    lHelpContext = 20000;
    // A dialog that could not be created gives -1, which callers see as 0, the same as cancelled.
    return r < 0 ? 0 : int(r);
}

}  // namespace qvx
