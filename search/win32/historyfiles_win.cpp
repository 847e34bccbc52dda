#include "search/win32/historyfiles_win.h"

#include <string>

#include <commdlg.h>

#include "config/ini.h"
#include "platform/win32/vudialog.h"
#include "platform/win32/wndclass.h"
#include "search/bookmarks.h"
#include "search/historycmds.h"
#include "search/win32/historywin.h"
#include "search/win32/hooks.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/win32/langdialog.h"
#include "textdb/searchform.h"

namespace qvx {

namespace {

constexpr int kHistoryFilter = 0;   // string 900
constexpr int kBookmarkFilter = 5;  // string 905
constexpr int kBookmarkExists = 63;

// The file dialogs of the history and bookmark files, each with its own flags.
enum class FileAsk { kOpenHistory, kSaveHistory, kLoadBookmarks, kSaveBookmarks };

// The dialog's chosen path, "" when cancelled (or the filter is missing:
// message 179). A save remembers the chosen folder in the INIT file.
std::string AskFile(HWND owner, FileAsk ask) {
    const bool bookmarks = ask == FileAsk::kLoadBookmarks || ask == FileAsk::kSaveBookmarks;
    const bool save = ask == FileAsk::kSaveHistory || ask == FileAsk::kSaveBookmarks;
    const std::string filter = LangFilter900(bookmarks ? kBookmarkFilter : kHistoryFilter);
    if (filter.empty()) {
        ErrorBox(owner, 179);
        return "";
    }
    DWORD flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    long help = 20003;
    switch (ask) {
        case FileAsk::kOpenHistory:
            flags |= OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
            break;
        case FileAsk::kSaveHistory:
            flags |= OFN_OVERWRITEPROMPT;
            break;
        case FileAsk::kLoadBookmarks:
            // An open dialog: the file must be there to be read.
            flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
            help = 20045;
            break;
        case FileAsk::kSaveBookmarks:
            // An existing file is asked about by dialog 63 (merge or replace).
            help = 20044;
            break;
    }
    char* folder = bookmarks ? InitSettings.szBookmarkPath : InitSettings.szHistoryPath;
    const size_t folderSize = bookmarks ? sizeof InitSettings.szBookmarkPath : sizeof InitSettings.szHistoryPath;
    // Saving a history proposes the file it was opened from or last saved to.
    const std::string proposed = ask == FileAsk::kSaveHistory ? szHistoryName : std::string();
    std::string path = AskFileName(owner, save, filter, folder, bookmarks ? "LST" : "HIT", help, flags, proposed);
    if (save && !path.empty()) rememberfolder(path, bookmarks ? "BookmarkPath" : "HistoryPath", folder, folderSize);
    return path;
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
    // Nothing marked is said before a file is asked for.
    if (!anymarked(hWnd)) return 0;
    const std::string path = AskFile(hWnd, FileAsk::kSaveBookmarks);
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
    const std::string path = AskFile(hWnd, FileAsk::kLoadBookmarks);
    if (path.empty()) return 0;
    // The caller makes the loaded records the marked ones and shows them.
    const int ok = loadbookmarksfrom(hWnd, path);
    const long n = ok && GetBitsCount(kBitsText) > 0 ? CountBits(kBitsText, 0, GetBitsCount(kBitsText) - 1) : 0;
    DebugLogf("bookmarks %s %s: %ld", path.c_str(), ok ? "loaded" : "not loaded", n);
    return ok;
}

int offersavehistory(HWND hWnd, bool bCancelStays) {
    if (!bHistoryDirty || !InitSettings.bHistorySavePrompt) return 1;
    DebugLog("offer to save the history");
    const int r = savehistory(hWnd, 13);
    if (r == 0 || (r < 0 && bCancelStays)) {
        DebugLog(r < 0 ? "history not saved: cancelled" : "history not saved");
        return 0;
    }
    bHistoryDirty = 0;
    return 1;
}

int openhistory(HWND hWnd) {
    if (!offersavehistory(hWnd)) return 0;
    const std::string path = AskFile(hWnd, FileAsk::kOpenHistory);
    if (path.empty()) return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int ok = openhistoryfile(hWnd, path);
    SetCursor(old);
    DebugLogf("history %s %s", path.c_str(), ok ? "opened" : "not opened");
    if (!ok) return 0;
    loadhistorylist(hWnd);
    // A floating window put away is shown again with the file's entries.
    if (InitSettings.bToggleHistory && !historywindowshown()) PostMessageA(hWnd, WM_COMMAND, IDM_TOGGLEHISTORY, 0);
    if (hHistoryList && nHistoryCount > 0) {
        // The first entry loads as a new pick (not as the loaded one picked again).
        SendMessageA(hHistoryList, LB_SETCURSEL, 0, 0);
        nHistorySel = -1;
        historylistcommand(hWnd, LBN_SELCHANGE);
    }
    return 1;
}

int savehistory(HWND hWnd, int nCmd) {
    std::string path = savehistorytarget(nCmd);
    if (path.empty()) path = AskFile(hWnd, FileAsk::kSaveHistory);
    if (path.empty()) return -1;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int ok = savehistoryto(hWnd, path, InitSettings.bSaveHitsInStrategyFile != 0);
    SetCursor(old);
    DebugLogf("history %s %s", path.c_str(), ok ? "saved" : "not saved");
    return ok;
}

}  // namespace qvx
