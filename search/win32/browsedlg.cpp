/*
 * Runs the dialog in which the user looks up index terms and collects them into a query for the
 * current row. A browse command first settles which list to show, loading TOC names if needed,
 * then a modal dialog opens the list, follows the typed position and gathers terms in its query
 * edit. OK writes the query into the row's edit; Cancel leaves the row alone. nCurrentIndex and
 * hQueryEdit name the row throughout, so both must still mean the same row when the dialog opens
 * and ends.
 */
#include "search/win32/browsedlg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/win32/greekfont.h"
#include "platform/win32/wndclass.h"
#include "search/browsetext.h"
#include "search/win32/browselistwin.h"
#include "search/win32/searchscreen.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/browse.h"
#include "textdb/titlexp.h"
#include "textdb/toc.h"
#include "textdb/win32/maskchoice.h"
#include "textdb/win32/tocdialog.h"
#include "textdb/zbtree.h"

namespace qvx {

HWND hBrowseDlg = nullptr;
int bBrowsing = 0;

namespace {

enum : int {
    kIdAdd = 320,
    kIdList = 360,
    kIdPosition = 400,
    kIdQuery = 403,
    kIdCount = 501,
    kIdOperator = 600,
};
constexpr int kTemplate = 9, kWideTemplate = 37;
constexpr int kMsgNoList = 39;
constexpr long kHelpChoose = 20011, kHelpFirst = 20010, kHelpSecond = 20012, kHelpWhichList = 20059,
               kHelpNone = 20000;
const char kCoordsKey[] = "BrowseWindowCoords";

// The buffer has one extra character for the terminating null, which the resize cuts off again; an
// empty control gives an empty string.
std::string Text(HWND w) {
    int n = GetWindowTextLengthA(w);
    std::string s(size_t(n) + 1, '\0');
    GetWindowTextA(w, &s[0], n + 1);
    s.resize(size_t(n));
    return s;
}

// Whether the current row browses the references index of the combined edition.
bool ReferencesRow() {
    // nCurrentIndex counts rows from 1, while the row functions take them from 0: current index 3
    // asks for row 2.
    return cDataType == 2 && browsefileofrow(nCurrentIndex - 1) == DbSpec.anSpecial[kSpSURN];
}

// One object serves one showing of the dialog. It owns the list's window state and files, so it
// must live until the list is closed.
class BrowseDialog : public QvxDialog {
public:
    BrowseDialog(int kind, bool wide) : kind_(kind), wide_(wide) {}
    INT_PTR Message(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Init(HWND d);
    void Place(HWND d);
    void Typed(HWND d);
    void Add(HWND d);
    void QueryChanged(HWND d);
    void End(HWND d, int result);
    void CloseList(HWND d);

    int kind_;
    bool wide_;
    bool refIndex_ = false;
    // Set once initbrowselist has succeeded. It keeps Typed off a list that never opened and makes
    // CloseList act once only.
    bool listOpen_ = false;
    bool tocList_ = false;  // a TOC type list: lines keep their codes
    BrowseListWindow win_;
};

// Fits the dialog, the list and the query edit to the main scroll window, using the heights that
// the OK button and the position edit got from the template. Without that window the template's
// own layout stays.
void BrowseDialog::Place(HWND d) {
    HWND container = hMainScrollWnd;
    if (!container) return;
    RECT screen, client, ok, edit;
    GetWindowRect(container, &screen);
    GetClientRect(container, &client);
    GetWindowRect(GetDlgItem(d, IDOK), &ok);
    GetWindowRect(GetDlgItem(d, kIdPosition), &edit);
    const BrowseLayout l = browsedialoglayout(screen.top, client.right, client.bottom, ok.bottom - ok.top,
                                              edit.bottom - edit.top);
    MoveWindow(d, l.dialog.x, l.dialog.y, l.dialog.w, l.dialog.h, FALSE);
    MoveWindow(GetDlgItem(d, kIdList), l.list.x, l.list.y, l.list.w, l.list.h, FALSE);
    MoveWindow(GetDlgItem(d, kIdQuery), l.query.x, l.query.y, l.query.w, l.query.h, FALSE);
}

void BrowseDialog::Init(HWND d) {
    setgreekfont(GetDlgItem(d, kIdPosition));
    setgreekfont(GetDlgItem(d, kIdQuery));
    Place(d);
    refIndex_ = ReferencesRow();
    nBrowseListSel = kind_;
    // The dialog's own file set is current only for the opening call; the previous set is put back
    // at once, whether the opening worked or not.
    BrowseListFiles* old = usebrowselist(&win_.files);
    const int opened = openbrowsefile();
    usebrowselist(old);
    tocList_ = win_.files.Settings().tocList;
    HWND list = GetDlgItem(d, kIdList);
    // A list that cannot be opened does not end the dialog: after the message the user can still
    // type a query and press OK, but typing a position does nothing.
    if (!opened) {
        ErrorBox(d, kMsgNoList);
    } else {
        int32_t terms = initbrowselist(list, &win_, wide_);
        listOpen_ = terms >= 0;
        char count[128];
        // The language string is the format itself, so it must hold exactly one conversion, for a
        // long. A negative result of initbrowselist is shown as 0.
        std::snprintf(count, sizeof count, LangString1100(1), long(terms < 0 ? 0 : terms));
        SetDlgItemTextA(d, kIdCount, count);
        if (listOpen_) fillbrowselist(list);
    }
    std::string title = LangString1100(34);
    SetWindowTextA(d, browsetitle(title).c_str());
    HWND ops = GetDlgItem(d, kIdOperator);
    for (const std::string& op : browseoperators()) SendMessageA(ops, CB_ADDSTRING, 0, LPARAM(op.c_str()));
    SendMessageA(ops, CB_SETCURSEL, kBrowseDefaultOperator, 0);
    // Both buttons start disabled: QueryChanged enables OK once the query holds text, and a
    // selection in the list enables Add.
    EnableWindow(GetDlgItem(d, IDOK), FALSE);
    EnableWindow(GetDlgItem(d, kIdAdd), FALSE);
    hBrowseDlg = d;
    hlastwindow = GetDlgItem(d, kIdQuery);
    DebugLogf("set hlastwindow to %d", int(reinterpret_cast<INT_PTR>(hlastwindow)));
    if (InitSettings.bUpdate) ShowWindow(GetDlgItem(d, kIdPosition), SW_HIDE);
    // A TOC list opens at the chosen type and entry; another list at the
    // start letter of the row's browse file.
    const int b = browsefileofrow(nCurrentIndex - 1);
    // Example: type 2 with entry code 65 puts the third type letter followed by "A" into the edit;
    // code 0 leaves the letter alone, and a type out of range takes the first letter. In a
    // single-line edit, setting the text sends EN_CHANGE, so Typed moves the list there, which is
    // why the list is opened and filled earlier.
    if (tocList_) {
        DebugLogf("in search.c, type1=%d,type2=%d,first=%d", int(nTocType), int(cTocEntryCode), int(nTocFirstLine));
        std::string at(1, kTocTypeLetters[nTocType < kTocTypes ? nTocType : 0]);
        if (cTocEntryCode) at += char(cTocEntryCode);
        SetDlgItemTextA(d, kIdPosition, at.c_str());
    } else if (b >= 0 && b < kMaxIndexes && acPositionAtLetter[b]) {
        SetDlgItemTextA(d, kIdPosition, std::string(1, acPositionAtLetter[b]).c_str());
    }
    SetFocus(GetDlgItem(d, kIdPosition));
}

// An emptied edit takes the list back through resetbrowselist. Text that yields no term leaves the
// list where it is.
void BrowseDialog::Typed(HWND d) {
    if (!listOpen_) return;
    HWND list = GetDlgItem(d, kIdList);
    const std::string typed = Text(GetDlgItem(d, kIdPosition));
    if (typed.empty()) {
        resetbrowselist(list);
        return;
    }
    DebugLogf("typed in %s", typed.substr(0, kBrowsePositionMax).c_str());
    const std::string term = browsepositionterm(typed, refIndex_);
    if (!term.empty()) positionbrowselist(list, term);
}

void BrowseDialog::Add(HWND d) {
    HWND list = GetDlgItem(d, kIdList), target = GetDlgItem(d, kIdQuery);
    // LB_ERR means no line is selected, and then nothing is added.
    LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) return;
    LRESULT len = SendMessageA(list, LB_GETTEXTLEN, WPARAM(sel), 0);
    if (len == LB_ERR) return;
    // LB_GETTEXT also writes a terminating null, which the length does not count, hence the extra
    // character.
    std::string line(size_t(len) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(sel), LPARAM(&line[0]));
    line.resize(size_t(len));
    // A TOC line adds the code it keeps, not its long name.
    if (tocList_) line = std::string(kBrowseLinePrefix, ' ') + tocnlinecode(int(sel));
    // Differing start and end mean that part of the query is selected. EM_REPLACESEL will
    // overwrite that part, or insert at the caret when nothing is selected, so browseaddtext is
    // told which case holds.
    DWORD start = 0, end = 0;
    SendMessageA(target, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    const int op = int(SendDlgItemMessageA(d, kIdOperator, CB_GETCURSEL, 0, 0));
    const std::string text = browseaddtext(line, Text(target), start != end, op, kind_ == kBrowseListSecond);
    // The TRUE lets the user undo the insertion. The edit then sends EN_CHANGE, through which
    // QueryChanged enables OK.
    if (!text.empty()) SendMessageA(target, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
    bQueryText = GetWindowTextLengthA(target);
}

void BrowseDialog::QueryChanged(HWND d) {
    // Only the length counts, so a query of blanks enables OK too.
    bQueryText = GetWindowTextLengthA(GetDlgItem(d, kIdQuery));
    EnableWindow(GetDlgItem(d, IDOK), bQueryText > 0);
}

// Called from End and again from WM_DESTROY; the flag makes the second call do nothing.
void BrowseDialog::CloseList(HWND d) {
    if (!listOpen_) return;
    closebrowselist(GetDlgItem(d, kIdList));
    listOpen_ = false;
}

// Only result 1 touches the row, and only when a row edit is known. The row is written before
// EndDialog, so its new text is in place when browsedialog returns.
void BrowseDialog::End(HWND d, int result) {
    const std::string query = Text(GetDlgItem(d, kIdQuery));
    const int op = int(SendDlgItemMessageA(d, kIdOperator, CB_GETCURSEL, 0, 0));
    CloseList(d);
    if (result == 1 && hQueryEdit) {
        SetFocus(hQueryEdit);
        // The row's text may be wholly selected: the caret goes to its end.
        const std::string row = Text(hQueryEdit);
        // Equal start and end select nothing: for a row of 5 characters the caret goes to 5, and
        // the replacement below appends instead of overwriting the row.
        SendMessageA(hQueryEdit, EM_SETSEL, WPARAM(row.size()), LPARAM(row.size()));
        const std::string text = browseoktext(row, query, op);
        if (!text.empty()) SendMessageA(hQueryEdit, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
    }
    hBrowseDlg = nullptr;
    EndDialog(d, result);
}

INT_PTR BrowseDialog::Message(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            Init(d);
            // FALSE keeps the focus that Init put into the position edit; TRUE would let Windows
            // move it to the default control.
            return FALSE;
        case WM_MOVE: {
            RECT r;
            GetWindowRect(d, &r);
            Rect rect;
            rect.left = r.left;
            rect.top = r.top;
            rect.right = r.right;
            rect.bottom = r.bottom;
            // Saved on each move as the corners of the window in screen coordinates, not as a
            // width and height.
            writerectkey(kTsPrefsSection, kCoordsKey, rect, nullptr);
            return TRUE;
        }
        case WM_DESTROY:
            // Covers a dialog destroyed without passing through End. The parent gets WM_DESTROY
            // before its children are destroyed, so the list box still exists here.
            CloseList(d);
            return FALSE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case IDOK: End(d, 1); return TRUE;
                case IDCANCEL: End(d, 0); return TRUE;
                case kIdAdd:
                    if (code == BN_CLICKED) Add(d);
                    return TRUE;
                case kIdList:
                    if (code == LBN_DBLCLK) {
                        Add(d);
                    } else if (code == LBN_SELCHANGE) {
                        // The list learns of the new selection before lSelTerm is tested, so that
                        // Add follows this selection and not the one before.
                        if (BrowseListWindow* w = browselistwindow(HWND(lParam)))
                            w->list.Selected(int(SendMessageA(HWND(lParam), LB_GETCURSEL, 0, 0)));
                        EnableWindow(GetDlgItem(d, kIdAdd), lSelTerm >= 0);
                    }
                    return TRUE;
                case kIdPosition:
                    if (code == EN_CHANGE) Typed(d);
                    return TRUE;
                case kIdQuery:
                    if (code == EN_CHANGE) QueryChanged(d);
                    return TRUE;
            }
            return FALSE;
        }
    }
    return FALSE;
}

}  // namespace

int browsedialog(HWND hWnd, int nCmd) {
    // Leaves before the title files are opened or the help context is set, so there is nothing to
    // undo.
    if (InitSettings.iWideBrowseList == 3) {
        DebugLog("WideBrowseList Both: no browse dialog");
        return 0;
    }
    // Kept in a local so that the title files are closed exactly when they were opened, even if
    // the current row changes meanwhile.
    const bool titles = ReferencesRow();
    if (titles) opentitlefiles();
    lHelpContext = kHelpChoose;
    int kind = -1;
    getbrowseflags();
    // Commands 39 and 40 take their list without looking at the browse flags; any other command
    // chooses by them, and asks only when both lists exist.
    if (nCmd == 39) {
        kind = kBrowseListFirst;
        lHelpContext = kHelpFirst;
    } else if (nCmd == 40) {
        kind = kBrowseListSecond;
        lHelpContext = kHelpSecond;
    } else if (bBrowseListMain && bBrowseListSecond) {
        lHelpContext = kHelpWhichList;
        int r = runbrowselistchoice(hWnd);
        // Answers 1 and 3 choose a list; any other answer leaves kind at -1, so no dialog is shown
        // and the function returns 0.
        kind = r == 1 ? kBrowseListFirst : r == 3 ? kBrowseListSecond : -1;
    } else if (bBrowseListSecond) {
        kind = kBrowseListSecond;
    } else if (bBrowseListMain) {
        kind = kBrowseListFirst;
    }
    int result = 0;
    if (kind >= 0) {
        // A local object is enough because the dialog is modal: the call below returns only when
        // the dialog has ended.
        BrowseDialog dlg(kind, InitSettings.iWideBrowseList == 1);
        result = int(LangDialogBoxParam(hWnd, QvxDialogProc, InitSettings.iWideBrowseList == 1 ? kWideTemplate : kTemplate,
                                        QvxDialogParam(&dlg)));
    }
    if (titles) closetitlefiles();
    lHelpContext = kHelpNone;
    // End clears this too, but only on its own path; here it is reset on every path that got past
    // the first check.
    hBrowseDlg = nullptr;
    hlastwindow = nullptr;
    DebugLog("set hlastwindow to NULL");
    // Anything but 1, such as a cancel or a dialog that could not be created, is reported as 0.
    return result == 1 ? 1 : 0;
}

void browsecommand(HWND hWnd, unsigned id) {
    bBrowsing = 1;
    int cmd = int(id);
    bool show = true, toc = false;
    // The TOCN index of the combined edition: a "Words" row browses its
    // first list; any other row a TOC type list chosen in the TOC type
    // dialog, with the long names loaded.
    if (cDataType == 2 && DbSpec.nTocnIndex >= 0 && searchfieldindex(nCurrentIndex - 1) == DbSpec.nTocnIndex) {
        const std::string label = searchfieldlabel(nCurrentIndex - 1);
        // Only these two spellings count: a label with "words" in small letters goes to the type
        // dialog.
        if (label.find("Words") != std::string::npos || label.find("WORDS") != std::string::npos) {
            cmd = 39;
        } else {
            cmd = 40;
            toc = true;
            // Closing the type dialog may give another row the focus: the
            // list is still this row's.
            const int row = nCurrentIndex;
            HWND edit = hQueryEdit;
            // The long names are loaded only if loadtocntypes succeeds; if either step fails, the
            // browse dialog is skipped.
            show = loadtocntypes(hWnd) && loadtocnlongnames(hWnd);
            // Must come before browsedialog, which finds the list through nCurrentIndex and writes
            // the query into hQueryEdit. The edit is restored last, so the saved handle stands
            // whatever setcurrentindex does.
            setcurrentindex(row);
            hQueryEdit = edit;
        }
    }
    if (show) browsedialog(hWnd, cmd);
    // Runs even when loading was refused or failed, so it must cope with names that were not
    // loaded.
    if (toc) freetocnlongnames();
    bBrowsing = 0;
    if (hQueryEdit) SetFocus(hQueryEdit);
}

}  // namespace qvx
