/*
 * Lets the user edit the rows of the search mask and store them as a form file. While the dialog
 * is open the row list box itself holds the edited list: Add, Remove, Reset and Load change its
 * lines, and Ok reads them back and applies them to the mask. Around that change Ok carries the
 * texts of the rows across through savesavetext and restoresavetext. searchformsave and
 * searchformload need no dialog object and exchange captions with a file the user names.
 */
#include "textdb/win32/maskdialog.h"

#include <commdlg.h>

#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "platform/qvxdll.h"
#include "platform/win32/vudialog.h"
#include "platform/win32/wndclass.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/searchform.h"

namespace qvx {

namespace {

constexpr int kTemplate = 75;
constexpr int kMaxRows = 100;
constexpr int kFormFilter = 7;  // string 907

// LB_GETTEXT terminates the text, so the buffer has one byte more than the length; the resize
// takes it off again.
std::vector<std::string> ListLines(HWND list) {
    std::vector<std::string> lines;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
        std::string t(size_t(len > 0 ? len : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(&t[0]));
        t.resize(std::strlen(t.c_str()));
        lines.push_back(t);
    }
    return lines;
}

// Needs a multiple-selection list: a single-selection one answers LB_GETSELCOUNT with LB_ERR,
// which comes out as no selection.
std::vector<int> Selected(HWND list) {
    LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> sel(size_t(n > 0 ? n : 0));
    if (!sel.empty()) {
        n = SendMessageA(list, LB_GETSELITEMS, WPARAM(sel.size()), LPARAM(sel.data()));
        sel.resize(size_t(n > 0 ? n : 0));
    }
    return sel;
}

void Fill(HWND list, const std::vector<std::string>& lines) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& l : lines) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(l.c_str()));
}

// The form filter with its parts apart; false (message 179) when missing.
bool Filter(HWND owner, std::string* filter) {
    char buf[256];
    int n = LangString900(kFormFilter, buf, sizeof buf);
    if (n <= 0) {
        ErrorBox(owner, 179);
        return false;
    }
    // The string ends with its own separator, whatever character that is. "Forms|*.frm|" becomes
    // two NUL-ended parts, and the NUL added below closes the list as the file dialog's filter
    // format demands.
    const char sep = buf[n - 1];
    for (int i = 0; i < n; ++i)
        if (buf[i] == sep) buf[i] = 0;
    filter->assign(buf, size_t(n));
    filter->push_back('\0');
    return true;
}

// The extension of the filter's first pattern ("frm" of "*.frm"), "" for none.
std::string FilterExtension(const std::string& filter) {
    const size_t pattern = filter.find('\0');
    if (pattern == std::string::npos) return "";
    // The set is given with its length so that NUL belongs to it. From the parts "Forms" and
    // "*.frm;*.txt" this takes "*.frm", up to the semicolon, and the function gives "frm".
    const std::string first = filter.substr(pattern + 1, filter.find_first_of(std::string(";\0", 2), pattern + 1) - pattern - 1);
    const size_t dot = first.rfind('.');
    // A pattern such as "*.*" names no extension that could be appended.
    if (dot == std::string::npos || first.find_first_of("*?", dot) != std::string::npos) return "";
    return first.substr(dot + 1);
}

// False covers a missing filter and an empty path alike, so callers simply stop.
bool AskFile(HWND owner, bool save, std::string* path) {
    std::string filter;
    if (!Filter(owner, &filter)) return false;
    // A name typed without one gets the forms' extension: the list of the
    // Load dialog shows it.
    const std::string ext = FilterExtension(filter);
    *path = AskFileName(owner, save, filter, InitSettings.szMaskPath, ext.empty() ? nullptr : ext.c_str(), 20060);
    return !path->empty();
}

// The state of one run. The mask's rows are read at the start and written in Ok, so Cancel has
// nothing to undo in the mask.
class MaskDialog : public QvxDialog {
public:
    explicit MaskDialog(const MaskDialogLink& link) : link_(link) {}

    INT_PTR Message(HWND d, UINT msg, WPARAM wParam, LPARAM) override {
        switch (msg) {
            case WM_INITDIALOG: {
                filling_ = true;
                std::vector<std::string> rows;
                for (int r = 0; r < searchfieldcount(); ++r) rows.push_back(searchfieldlabel(r));
                Fill(Rows(d), rows);
                Fill(GetDlgItem(d, kIdMaskFields), Names());
                EnableWindow(GetDlgItem(d, kIdMaskRemove), FALSE);
                EnableWindow(GetDlgItem(d, kIdMaskAdd), FALSE);
                filling_ = false;
                return TRUE;
            }
            case WM_COMMAND:
                return Command(d, LOWORD(wParam), HIWORD(wParam));
        }
        return FALSE;
    }

private:
    static HWND Rows(HWND d) { return GetDlgItem(d, kIdMaskRows); }

    // The mask's fields in table order; an entry with nIndex 0 ends the table before kMaskRows.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int e = 0; e < kMaskRows && aMaskNames[e].nIndex != 0; ++e) names.push_back(aMaskNames[e].szName);
        return names;
    }

    INT_PTR Command(HWND d, int id, int code) {
        switch (id) {
            case kIdMaskRows:
                if (code == LBN_SELCHANGE && !filling_) {
                    const bool any = !Selected(Rows(d)).empty();
                    EnableWindow(GetDlgItem(d, kIdMaskRemove), any);
                    EnableWindow(GetDlgItem(d, IDOK), any);
                }
                return TRUE;
            case kIdMaskFields:
                if (code == LBN_SELCHANGE && !filling_)
                    EnableWindow(GetDlgItem(d, kIdMaskAdd),
                                 SendDlgItemMessageA(d, kIdMaskFields, LB_GETCURSEL, 0, 0) != LB_ERR);
                return TRUE;
            case kIdMaskAdd:
                // The list may no longer equal the mask's own rows, so Ok must apply its captions
                // instead of restoring.
                reset_ = false;
                Add(d);
                return TRUE;
            case kIdMaskRemove: {
                reset_ = false;
                std::vector<int> sel = Selected(Rows(d));
                // Runs from the last to the first, because a deletion moves the rows after it:
                // with 1 and 3 selected, deleting 1 first would turn 3 into 2.
                for (size_t i = sel.size(); i-- > 0;) SendMessageA(Rows(d), LB_DELETESTRING, WPARAM(sel[i]), 0);
                EnableWindow(GetDlgItem(d, kIdMaskRemove), FALSE);
                return TRUE;
            }
            case kIdMaskReset:
                // Just the display changes now; the flag makes Ok restore the mask's rows.
                reset_ = true;
                filling_ = true;
                Fill(Rows(d), Names());
                filling_ = false;
                EnableWindow(GetDlgItem(d, kIdMaskRemove), FALSE);
                return TRUE;
            case kIdMaskLoad: {
                std::vector<std::string> captions;
                // A cancelled Load leaves both the rows and the reset state as they were.
                if (searchformload(d, &captions)) {
                    reset_ = false;
                    filling_ = true;
                    Fill(Rows(d), captions);
                    filling_ = false;
                }
                return TRUE;
            }
            case kIdMaskSave:
                searchformsave(d, ListLines(Rows(d)), MakeDefault(d));
                return TRUE;
            case IDOK:
                Ok(d);
                return TRUE;
            case IDCANCEL:
                EndDialog(d, 0);
                return TRUE;
        }
        return FALSE;
    }

    static bool MakeDefault(HWND d) { return IsDlgButtonChecked(d, kIdMaskDefault) == BST_CHECKED; }

    // Puts the chosen field before the first selected row, or at the end when none is selected, as
    // index -1 appends. A field already listed is refused with a beep. With Author and Title
    // listed and Title selected, adding Year gives Author, Year, Title.
    void Add(HWND d) {
        LRESULT sel = SendDlgItemMessageA(d, kIdMaskFields, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR) return;
        std::vector<std::string> fields = ListLines(GetDlgItem(d, kIdMaskFields));
        if (size_t(sel) >= fields.size()) return;
        const std::string& text = fields[size_t(sel)];
        for (const std::string& line : ListLines(Rows(d)))
            if (line == text) {
                MessageBeep(0);
                return;
            }
        std::vector<int> rows = Selected(Rows(d));
        const WPARAM at = rows.empty() ? WPARAM(-1) : WPARAM(rows.front());
        SendMessageA(Rows(d), LB_INSERTSTRING, at, LPARAM(text.c_str()));
    }

    // The order matters: the row texts are taken while the old rows still exist, then the rows
    // change, then the rebuild callback runs, and after it the texts are put back. Stopping at the
    // row-count test (1 to 100 pass) or at the question leaves the mask's rows unchanged and the
    // dialog open.
    void Ok(HWND d) {
        if (MakeDefault(d)) searchformsave(d, ListLines(Rows(d)), true);
        std::vector<std::string> lines = ListLines(Rows(d));
        if (lines.empty() || lines.size() > size_t(kMaxRows)) {
            MessageBeep(0);
            return;
        }
        std::vector<std::string> texts = link_.rowtexts ? link_.rowtexts() : std::vector<std::string>();
        // When the texts cannot be stored, the user decides whether to go on.
        if (!savesavetext(texts) && !AskYesNo(d, 1531, 0)) return;
        // After Reset the mask's own rows come back, each with all its indexes.
        if (reset_) restoresearchmaskrows();
        else applysearchformcaptions(lines);
        if (link_.rebuild) link_.rebuild();
        // The rows have changed by now, so a failed restore brings a message but the dialog still
        // ends with 1.
        std::vector<std::string> back;
        if (!restoresavetext(&back))
            ErrorBox(d, 91);
        else if (link_.setrowtexts)
            link_.setrowtexts(back);
        EndDialog(d, 1);
    }

    MaskDialogLink link_;
    // Set while a list is being filled, so that selection notices arriving then are not taken for
    // the user's.
    bool filling_ = false;
    bool reset_ = false;  // the rows are the mask's since Reset
};

}  // namespace

int searchformsave(HWND hDlg, const std::vector<std::string>& captions, bool bMakeDefault) {
    std::string path;
    if (!AskFile(hDlg, true, &path)) return 0;
    // The folder is remembered once a file is named, even if the write then fails.
    rememberfolder(path, "MaskPath", InitSettings.szMaskPath, sizeof InitSettings.szMaskPath);
    if (!writesearchform(hDlg, path, captions)) return 0;
    // Comes after the write, so a failed one leaves the former default in place.
    if (bMakeDefault) writepreference(szIniFile, "INIT", searchformkey("DefaultSearchForm").c_str(), path.c_str());
    return 1;
}

int searchformload(HWND hDlg, std::vector<std::string>* captions) {
    std::string path;
    if (!AskFile(hDlg, false, &path)) return 0;
    // Cleared after a file is chosen, so a cancelled dialog keeps the caller's list. A form that
    // yields no rows still gives 1, with an empty list.
    captions->clear();
    for (const std::string& v : readsearchform(path)) captions->push_back(searchformcaption(v));
    return 1;
}

int searchmaskdialog(HWND hWnd, const MaskDialogLink& link) {
    // A local object is enough, because the modal call below returns after the dialog has ended.
    // The help context is set around that call.
    MaskDialog dialog(link);
    lHelpContext = 20057;
    INT_PTR r = LangDialogBoxParam(hWnd, QvxDialogProc, kTemplate, QvxDialogParam(&dialog));
    lHelpContext = 20000;
    return r == 1 ? 1 : 0;
}

}  // namespace qvx
