#include "search/win32/historyfiles_win.h"

#include <string>

#include "config/ini.h"
#include "platform/win32/vudialog.h"
#include "platform/win32/wndclass.h"
#include "search/bookmarks.h"
#include "search/historycmds.h"
#include "search/win32/historywin.h"
#include "search/win32/hooks.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/win32/langdialog.h"

namespace qvx {

namespace {

constexpr int kHistoryFilter = 0;   // string 900
constexpr int kBookmarkFilter = 5;  // string 905
constexpr int kBookmarkExists = 63;

// The file dialog of the history or bookmark files: the chosen path, ""
// when cancelled (or the filter is missing: message 179).
std::string AskFile(HWND owner, bool save, bool bookmarks = false) {
    const std::string filter = LangFilter900(bookmarks ? kBookmarkFilter : kHistoryFilter);
    if (filter.empty()) {
        ErrorBox(owner, 179);
        return "";
    }
    return AskFileName(owner, save, filter, bookmarks ? InitSettings.szBookmarkPath : InitSettings.szHistoryPath,
                       bookmarks ? "LST" : "HIT", bookmarks ? (save ? 20044 : 20045) : 20003);
}

// Dialog 63: Merge (320), Replace (321) or Cancel.
class BookmarkExists : public QvxDialog {
public:
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == WM_INITDIALOG) return TRUE;
        if (msg == WM_COMMAND && (LOWORD(wParam) == 320 || LOWORD(wParam) == 321 || LOWORD(wParam) == IDCANCEL)) {
            EndDialog(hDlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
};

bool Exists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int savebookmarks(HWND hWnd) {
    const std::string path = AskFile(hWnd, true, true);
    if (path.empty()) return 0;
    bool merge = false;
    if (Exists(path)) {
        BookmarkExists d;
        const INT_PTR r = LangDialogBoxParam(hWnd, QvxDialogProc, kBookmarkExists, QvxDialogParam(&d));
        if (r != 320 && r != 321) return 0;
        merge = r == 320;
    }
    const int ok = savebookmarksto(hWnd, path, merge);
    DebugLogf("bookmarks %s %s", path.c_str(), ok ? (merge ? "merged" : "saved") : "not saved");
    return ok;
}

int loadbookmarks(HWND hWnd) {
    const std::string path = AskFile(hWnd, false, true);
    if (path.empty()) return 0;
    const int ok = loadbookmarksfrom(hWnd, path);
    if (ok) {
        // The loaded records are the marked ones too.
        ClearBits(kBitsMarked, 0, GetBitsCount(kBitsMarked) - 1, 0);
        ORBITLISTS(kBitsText, kBitsMarked);
    }
    const long n = ok && GetBitsCount(kBitsText) > 0 ? CountBits(kBitsText, 0, GetBitsCount(kBitsText) - 1) : 0;
    DebugLogf("bookmarks %s %s: %ld", path.c_str(), ok ? "loaded" : "not loaded", n);
    return ok;
}

int offersavehistory(HWND hWnd) {
    if (!bHistoryDirty || !InitSettings.bHistorySavePrompt) return 1;
    DebugLog("offer to save the history");
    const int r = savehistory(hWnd, 13);
    if (r == 0) return 0;
    bHistoryDirty = 0;
    return 1;
}

int openhistory(HWND hWnd) {
    if (!offersavehistory(hWnd)) return 0;
    const std::string path = AskFile(hWnd, false);
    if (path.empty()) return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int ok = openhistoryfile(hWnd, path);
    SetCursor(old);
    DebugLogf("history %s %s", path.c_str(), ok ? "opened" : "not opened");
    if (!ok) return 0;
    loadhistorylist(hWnd);
    if (hHistoryList && nHistoryCount > 0) {
        SendMessageA(hHistoryList, LB_SETCURSEL, 0, 0);
        historylistcommand(hWnd, LBN_SELCHANGE);
    }
    return 1;
}

int savehistory(HWND hWnd, int nCmd) {
    std::string path = savehistorytarget(nCmd);
    if (path.empty()) path = AskFile(hWnd, true);
    if (path.empty()) return -1;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int ok = savehistoryto(hWnd, path, InitSettings.bSaveHitsInStrategyFile != 0);
    SetCursor(old);
    DebugLogf("history %s %s", path.c_str(), ok ? "saved" : "not saved");
    return ok;
}

}  // namespace qvx
