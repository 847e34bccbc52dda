// The version details dialog (9000, the program's own) and the version of
// the built-in change log.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/ini.h"
#include "shell/help.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

namespace {

// The high bit of GetKeyState means the key is down, as of the message now being handled and not
// of this very instant.
bool CtrlAltFromKeyState() {
    return (GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_MENU) & 0x8000);
}

constexpr int kVersionDialog = 9000;
constexpr int kChangeList = 4000;

// The change log resource's bytes; empty after messages 35 to 37 when
// `report` is set.
std::vector<std::string> ChangeLog(HINSTANCE instance, bool report) {
    HRSRC r = FindResourceA(instance, "ResChanges", MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!r) {
        if (report) ErrorBox(nullptr, 35);
        return {};
    }
    HGLOBAL g = LoadResource(instance, r);
    if (!g) {
        if (report) ErrorBox(nullptr, 36);
        return {};
    }
    const char* data = static_cast<const char*>(LockResource(g));
    if (!data) {
        if (report) ErrorBox(nullptr, 37);
        return {};
    }
    // Resource data need not end in a zero, so the length goes along with the pointer.
    return changeloglines(data, SizeofResource(instance, r));
}

// Looks at the first character only: "." and ".\TMP" both read "Current Directory", and an empty
// value stays empty.
std::string Where(const char* value) {
    return value[0] == '.' ? "Current Directory" : value;
}

class VersionDetails : public QvxDialog {
public:
    VersionDetails(HINSTANCE instance, bool debug) : instance_(instance), debug_(debug) {}
    INT_PTR Message(HWND dlg, UINT msg, WPARAM wParam, LPARAM) override {
        switch (msg) {
            case WM_INITDIALOG:
                Init(dlg);
                SetFocus(GetDlgItem(dlg, IDOK));
                // FALSE keeps the focus just set; TRUE would let the dialog manager choose the
                // control.
                return FALSE;
            case WM_COMMAND:
                if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                    EndDialog(dlg, 1);
                    return TRUE;
                }
                break;
            case WM_CLOSE:
                EndDialog(dlg, 1);
                return TRUE;
        }
        return FALSE;
    }

private:
    // `fmt` must hold exactly one %s. The result is cut at 511 characters.
    void Text(HWND dlg, int id, const char* fmt, const std::string& value) {
        char buf[512];
        std::snprintf(buf, sizeof buf, fmt, value.c_str());
        SetDlgItemTextA(dlg, id, buf);
    }

    void Init(HWND dlg) {
        const DbFileSet& db = CurrentDb();
        Text(dlg, 5006, "Using structure database %s.IDX", db.szStructures);
        Text(dlg, 5007, "Using text database in %s", db.szText);
        Text(dlg, 5008, "Using Vug in %s", Where(InitSettings.szVugProgram));
        Text(dlg, 5009, "BTREE temporary files in %s", Where(InitSettings.szBtreeTempDir));
        Text(dlg, 5000, "Date of compilation : %s.", __DATE__);
        Text(dlg, 5001, "Time of compilation : %s.", __TIME__);
#if defined(__GNUC__)
        Text(dlg, 5002, "%s", "GNU C++ " __VERSION__);
#endif
        Text(dlg, 5003, "%s", "32-bit flat memory model");
        Text(dlg, 5004, "%s", debug_ ? "Built for the QVX reference-work reader" : "");

        std::vector<std::string> log = ChangeLog(instance_, true);
        char module[MAX_PATH] = "";
        GetModuleFileNameA(instance_, module, sizeof module);
        std::string title = module;
        if (!log.empty()) title += " " + log[0];
        SetWindowTextA(dlg, title.c_str());

        HWND list = GetDlgItem(dlg, kChangeList);
        HDC dc = GetDC(list);
        // A fresh DC has the system font; the widths are right only in the font the list draws
        // with.
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageA(list, WM_GETFONT, 0, 0)));
        RECT client{};
        GetClientRect(list, &client);
        int widest = 0;
        for (size_t i = 1; i < log.size(); i++) {
            std::string line = changelogentry(log[i], debug_);
            SIZE sz{};
            GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &sz);
            if (sz.cx > widest) widest = sz.cx;
            SendMessageA(list, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        }
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        // A list box does not work out its horizontal range itself. With a widest line of 420 in a
        // client width of 300 it must be told 420, or the last 120 pixels could not be reached.
        if (widest > client.right) SendMessageA(list, LB_SETHORIZONTALEXTENT, WPARAM(widest), 0);
    }

    HINSTANCE instance_;
    bool debug_;
};

}  // namespace

// The key test is called through this pointer, so another test can take its place. It must not be
// null.
bool (*pfnCtrlAltDown)() = CtrlAltFromKeyState;

void versiondetails(HINSTANCE instance, HWND owner, int bDebug) {
    bool held = pfnCtrlAltDown();
    DebugLogf("version details: Ctrl and Alt %s", held ? "held" : "not held");
    if (!held) return;
    // May live on the stack because DialogBoxParamA returns only after EndDialog.
    VersionDetails d(instance, bDebug != 0);
    DialogBoxParamA(instance, MAKEINTRESOURCEA(kVersionDialog), owner, QvxDialogProc,
                    QvxDialogParam(&d));
}

// Reads the log silently and returns the number of its first line, with the text in `buffer` if
// one is given. `buffer` needs room for 128 bytes; longer text is cut, but the number comes from
// the uncut line. Without a log the result is 0 and an empty string.
double versionnumber(HINSTANCE instance, char* buffer) {
    std::vector<std::string> log = ChangeLog(instance, false);
    if (log.empty()) {
        if (buffer) buffer[0] = 0;
        return 0;
    }
    std::string line = versionline(log[0]);
    if (buffer) std::snprintf(buffer, 128, "%s", line.c_str());
    return versionnumberof(line);
}

}  // namespace qvx
