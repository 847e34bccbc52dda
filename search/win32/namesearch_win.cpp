/*
 * Lets the user edit the title of a history entry in a modal dialog, and hands the history code an
 * object through which it asks for this. namesearch wraps the caller's string in a NameSearch; the
 * dialog fills its edit from that string and writes it back only on OK, so Cancel leaves it as it
 * was.
 */
#include "search/win32/namesearch_win.h"

#include <windows.h>

#include <string>

#include "platform/win32/wndclass.h"
#include "search/historystore.h"
#include "search/win32/searchscreen.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"

namespace qvx {

namespace {

constexpr int kNameEdit = 400;
constexpr int kNameLimit = 500;

// namesearchproc: the edit limited to 500 characters, filled and selected.
class NameSearch : public QvxDialog {
public:
    explicit NameSearch(std::string* text) : text_(text) {}
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == WM_INITDIALOG) {
            HWND edit = GetDlgItem(hDlg, kNameEdit);
            SendMessageA(edit, EM_LIMITTEXT, kNameLimit, 0);
            SetWindowTextA(edit, text_->c_str());
            SendMessageA(edit, EM_SETSEL, 0, -1);
            SetFocus(edit);
            // FALSE tells the dialog manager that the focus is already set; TRUE would make it
            // choose a control itself.
            return FALSE;
        }
        if (msg != WM_COMMAND) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            // Room for 500 characters and the terminating null. EM_LIMITTEXT limits typing but not
            // SetWindowTextA, so a longer proposed title is cut here.
            char buf[kNameLimit + 1] = "";
            GetDlgItemTextA(hDlg, kNameEdit, buf, sizeof buf);
            *text_ = buf;
            EndDialog(hDlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }

private:
    std::string* text_;
};

class WindowsHistoryUi : public HistoryUi {
public:
    int namesearch(void* owner, int nTemplate, std::string* text) override {
        NameSearch d(text);
        // The call returns only after the dialog has ended, so the local `d` outlives its use.
        const INT_PTR r = LangDialogBoxParam(static_cast<HWND>(owner), QvxDialogProc, nTemplate, QvxDialogParam(&d));
        DebugLogf("name search %d: %s", nTemplate, r == 1 ? text->c_str() : "cancelled");
        // Without the template the entry keeps its proposed title.
        return r == -1 ? 1 : int(r == 1);
    }
    void enablebuttons() override {
        if (mainFrame.enablebuttons && hMainWnd) mainFrame.enablebuttons(static_cast<HWND>(hMainWnd));
    }
};

}  // namespace

void installhistoryui() {
    // Static, because sethistoryui gets its address and the object must still exist after this
    // function returns.
    static WindowsHistoryUi ui;
    sethistoryui(&ui);
}

}  // namespace qvx
