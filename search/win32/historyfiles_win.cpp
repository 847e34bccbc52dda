#include "search/win32/historyfiles_win.h"

#include <string>

#include "config/ini.h"
#include "search/historycmds.h"
#include "search/win32/historywin.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

namespace {

constexpr int kHistoryFilter = 0;  // string 900

// The file dialog of the history files: the chosen path, "" when cancelled
// (or the filter is missing: message 179).
std::string AskFile(HWND owner, bool save) {
    char buf[256];
    int n = LangString900(kHistoryFilter, buf, sizeof buf);
    if (n <= 0) {
        ErrorBox(owner, 179);
        return "";
    }
    const char sep = buf[n - 1];
    std::string filter(buf, size_t(n));
    for (char& c : filter)
        if (c == sep) c = '\0';
    filter.push_back('\0');
    char file[256] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = InitSettings.szHistoryPath;
    ofn.lpstrDefExt = "HIT";
    ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
                     : OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    lHelpContext = 20003;
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    lHelpContext = 20000;
    if (owner) SetFocus(owner);
    return ok ? std::string(file) : std::string();
}

}  // namespace

int openhistory(HWND hWnd) {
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
    if (path.empty()) return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int ok = savehistoryto(hWnd, path, InitSettings.bSaveHitsInStrategyFile != 0);
    SetCursor(old);
    DebugLogf("history %s %s", path.c_str(), ok ? "saved" : "not saved");
    return ok;
}

}  // namespace qvx
