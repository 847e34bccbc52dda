// Help on the screen: WinHelp for the current context, the about box,
// documents in the shell's viewer, the document list and the message that a
// search has completed.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "platform/qvxdll.h"
#include "platform/win32/qvxdll_win.h"
#include "search/currentrec.h"
#include "shell/help.h"
#include "shell/startup.h"
#include "shell/win32/dcmeasure.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/wraptext.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"

namespace qvx {

namespace {

// Messages of the program's own: a help file or document that is not there,
// and a document no program is set up to show.
constexpr int kMsgNoHelpFile = 250;
constexpr int kMsgNoDocument = 251;
constexpr int kMsgNoViewer = 252;

HelpScene CurrentScene() {
    HelpScene s;
    s.contextSensitive = InitSettings.bContextSensitiveHelp != 0;
    s.frontScreen = hFrontScreenDlg != nullptr;
    s.recordWindow = hViewWnd != nullptr;
    // The record window's views: its record pane stands where the SGML
    // display goes; the report views set theirs once they exist.
    s.sgmlDisplay = hViewWnd && bSgmlInViewWnd;
    s.reportPreview = hViewWnd && iReportView && bReportShown;
    s.reportList = hViewWnd && bHitListScreen;
    HWND focus = GetFocus();
    s.focusInMain = focus && (focus == MainWnd() ||
                              (InitSettings.bCombineHistoryScreen && IsChild(MainWnd(), focus)));
    return s;
}

// WinHelp only for a help file that is there: WinHelp would block behind
// its own error box.
bool HelpFileThere(HWND owner, const std::string& file) {
    if (host().FileExists(file)) return true;
    DebugLogf("help file %s not there", file.c_str());
    ErrorBoxText(owner, kMsgNoHelpFile, (" " + file).c_str());
    return false;
}

}  // namespace

void contexthelp() {
    DebugLogf("contexthelp context=%ld", lHelpContext);
    HelpRequest r = resolvehelp(lHelpContext, CurrentScene());
    std::string file = helpfilepath();
    DebugLogf("help %s topic %ld of %s", r.contents ? "contents" : "context", r.topic, file.c_str());
    if (!HelpFileThere(MainWnd(), file)) return;
    WinHelpA(MainWnd(), file.c_str(), r.contents ? HELP_INDEX : HELP_CONTEXT,
             r.contents ? 0 : ULONG_PTR(r.topic));
}

void helponhelp(HWND hWnd) {
    char dir[MAX_PATH] = "";
    GetWindowsDirectoryA(dir, sizeof dir);
    std::string file = std::string(dir) + "\\winhlp32.hlp";
    DebugLogf("help on help: %s", file.c_str());
    if (!HelpFileThere(hWnd, file)) return;
    WinHelpA(hWnd, nullptr, HELP_HELPONHELP, 0);
}

// ---- The about box: dialog 1, or dialog 52 with an about text file.

namespace {

// WM_CLOSE and Cancel end a dialog with IDCANCEL; true when the message was one.
bool EndsOnClose(HWND dlg, UINT msg, WPARAM wParam) {
    if (msg != WM_CLOSE && !(msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) return false;
    EndDialog(dlg, IDCANCEL);
    return true;
}

constexpr int kAboutText = 501;
constexpr int kAboutVersion = 502;

std::string FileText(HWND owner, const char* path) {
    BlockHandle b = QvxReadFileGlobal(owner, path, 0);
    if (!b) return "";
    return std::string(b->text(), strnlen(b->text(), b->size()));
}

class AboutBox : public QvxDialog {
public:
    explicit AboutBox(bool fromFile) : fromFile_(fromFile) {}
    INT_PTR Message(HWND dlg, UINT msg, WPARAM wParam, LPARAM) override {
        if (EndsOnClose(dlg, msg, wParam)) return TRUE;
        if (msg == WM_INITDIALOG) {
            if (fromFile_) InitFromFile(dlg);
            else InitBuiltIn(dlg);
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
            versiondetails(hInst, dlg, bDebugLog);
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        return FALSE;
    }

private:
    void InitBuiltIn(HWND dlg) {
        std::string title = LangString(1159);
        size_t at = title.find("%s");
        if (at != std::string::npos) title.replace(at, 2, BoxCaption());
        SetWindowTextA(dlg, title.c_str());
        char version[128] = "";
        versionnumber(hInst, version);
        SetDlgItemTextA(dlg, kAboutVersion, version);
    }

    void InitFromFile(HWND dlg) {
        std::string first = FileText(dlg, InitSettings.szAboutFile);
        std::string second;
        bool hasSecond = InitSettings.szQvxAbout[0] != 0;
        if (hasSecond) second = FileText(dlg, InitSettings.szQvxAbout);
        std::string text = abouttext(first, hasSecond ? &second : nullptr, LangString(1507));
        HWND box = GetDlgItem(dlg, kAboutText);
        HWND ok = GetDlgItem(dlg, IDOK);
        RECT boxRect{}, okRect{};
        GetClientRect(box, &boxRect);
        GetWindowRect(ok, &okRect);
        int okW = okRect.right - okRect.left, okH = okRect.bottom - okRect.top;
        HFONT font = HFONT(SendMessageA(box, WM_GETFONT, 0, 0));
        DWORD size = MeasureWrappedText(box, text.c_str(), boxRect.right, font);
        int w = LOWORD(size), h = HIWORD(size);
        // The client area takes the text, three button heights and 24 pixels.
        RECT win = {0, 0, w, h + 3 * okH + 24};
        AdjustWindowRectEx(&win, DWORD(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongA(dlg, GWL_EXSTYLE)));
        RECT at{};
        GetWindowRect(dlg, &at);
        MoveWindow(dlg, at.left, at.top, win.right - win.left, win.bottom - win.top, FALSE);
        RECT client{};
        GetClientRect(dlg, &client);
        MoveWindow(box, 0, 10, client.right, h + 14, FALSE);
        MoveWindow(ok, (client.right - okW) / 2, client.bottom - okH * 3 / 2, okW, okH, FALSE);
        BlockHandle b = GlobalBlockAlloc(text.size() + 1);
        if (b) {
            std::memcpy(b->data(), text.c_str(), text.size() + 1);
            QvxSetWindowTextGlobal(box, b.get(), 0);
        }
        DebugLogf("about text %d x %d", w, h);
    }

    bool fromFile_;
};

}  // namespace

DWORD MeasureWrappedText(HWND hWnd, const char* text, int maxWidth, HFONT font) {
    HDC dc = GetDC(hWnd);
    if (!dc) return 0;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    DcMeasurer m(dc);
    WrappedSize s = MeasureWrappedText(text ? text : "", maxWidth, m);
    if (old) SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    return MAKELONG(WORD(s.width), WORD(s.height));
}

void help(HWND hWnd) {
    bool fromFile = InitSettings.szAboutFile[0] != 0;
    AboutBox box(fromFile);
    LangDialogBoxParam(hWnd, QvxDialogProc, fromFile ? 52 : 1, QvxDialogParam(&box));
}

// ---- Documents in the viewer the system associates with them.

namespace {

// A viewer that ends with an error within 5 s could not show the document.
struct WatchedViewer {
    HANDLE process;
    std::string document;
    DWORD started;
};
std::vector<WatchedViewer> g_viewers;
UINT_PTR g_viewerTimer = 0;

void NoViewer(HWND owner, const std::string& document) {
    ErrorBoxText(owner, kMsgNoViewer, (" " + document).c_str());
}

void CALLBACK WatchViewers(HWND, UINT, UINT_PTR, DWORD) {
    for (size_t i = 0; i < g_viewers.size();) {
        WatchedViewer v = g_viewers[i];
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(v.process, &code);
        bool ended = code != STILL_ACTIVE, late = GetTickCount() - v.started > 5000;
        if (!ended && !late) {
            i++;
            continue;
        }
        CloseHandle(v.process);
        g_viewers.erase(g_viewers.begin() + long(i));
        if (ended) DebugLogf("viewer ended with %lu", (unsigned long)code);
        if (ended && code != 0) NoViewer(MainWnd(), v.document);
    }
    if (g_viewers.empty() && g_viewerTimer) {
        KillTimer(nullptr, g_viewerTimer);
        g_viewerTimer = 0;
    }
}

void Watch(HANDLE process, const std::string& document) {
    g_viewers.push_back({process, document, GetTickCount()});
    if (!g_viewerTimer) g_viewerTimer = SetTimer(nullptr, 0, 200, WatchViewers);
}

std::string RegistryDefault(const std::string& key, size_t max) {
    char buf[512];
    LONG n = sizeof buf;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buf, &n) != ERROR_SUCCESS || n <= 0) return "";
    std::string v(buf, strnlen(buf, sizeof buf));
    return v.substr(0, max);
}

// The viewer command of ".pdf" files: the class's open command, else
// WIN.INI [Extensions] "pdf".
std::string PdfViewerCommand() {
    std::string cls = RegistryDefault(".pdf", 200);
    std::string cmd = cls.empty() ? "" : RegistryDefault(cls + "\\shell\\open\\command", 200);
    if (!cmd.empty()) return cmd;
    char ext[101] = "";
    GetProfileStringA("Extensions", "pdf", "", ext, sizeof ext);
    return extensionscommand(ext);
}

}  // namespace

void viewpdf(HWND hWnd, const std::string& path) {
    DebugLog("viewpdf");
    DebugLog(path.c_str());
    if (path.empty() || !host().FileExists(path)) {
        ErrorBoxText(hWnd, kMsgNoDocument, (" " + path).c_str());
        return;
    }
    SHELLEXECUTEINFOA sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    sei.hwnd = GetDesktopWindow();
    sei.lpVerb = "open";
    sei.lpFile = path.c_str();
    sei.nShow = SW_SHOWNORMAL;
    BOOL ok = ShellExecuteExA(&sei);
    INT_PTR r = INT_PTR(sei.hInstApp);
    if (ok && r > 32) {
        DebugLog("successful");
        if (sei.hProcess) Watch(sei.hProcess, path);
        return;
    }
    DebugLogf("unsuccessful %d", int(r));
    if (r != SE_ERR_NOASSOC) {
        MessageBoxA(hWnd, "Cannot launch reader", nullptr, MB_OK);
        return;
    }
    std::string command = PdfViewerCommand();
    if (command.empty()) {
        DebugLog("cannot get browseapp");
        NoViewer(hWnd, path);
        return;
    }
    ViewerLaunch v = viewercommand(command, path);
    DebugLogf("viewer %s in %s", v.commandLine.c_str(), v.directory.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(v.commandLine.begin(), v.commandLine.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        v.directory.empty() ? nullptr : v.directory.c_str(), &si, &pi)) {
        MessageBoxA(hWnd, "Cannot launch reader", nullptr, MB_OK);
        return;
    }
    CloseHandle(pi.hThread);
    Watch(pi.hProcess, path);
}

void viewmanual(HWND hWnd) {
    DebugLogf("viewmanual %s", InitSettings.szUserManual);
    viewpdf(hWnd, InitSettings.szUserManual);
}

void viewintroduction(HWND hWnd) {
    DebugLogf("viewintroduction %s", InitSettings.szIntroduction);
    viewpdf(hWnd, InitSettings.szIntroduction);
}

void viewZEFGeneric(HWND hWnd, const std::string& path) {
    DebugLogf("viewZEFGeneric %s", path.c_str());
    viewpdf(hWnd, path);
}

// ---- The document list (dialog 76) and the search-complete message (77).

namespace {

constexpr int kDocumentList = 360;

class DocumentList : public QvxDialog {
public:
    int chosen = -1;
    INT_PTR Message(HWND dlg, UINT msg, WPARAM wParam, LPARAM) override {
        if (EndsOnClose(dlg, msg, wParam)) return TRUE;
        HWND list = GetDlgItem(dlg, kDocumentList);
        switch (msg) {
            case WM_INITDIALOG:
                for (int i = 0; i < InitSettings.nTables; i++)
                    SendMessageA(list, LB_ADDSTRING, 0, LPARAM(InitSettings.TableName[i]));
                SendMessageA(list, LB_SETCURSEL, 0, 0);
                EnableOk(dlg, list);
                return TRUE;
            case WM_COMMAND:
                switch (LOWORD(wParam)) {
                    case kDocumentList:
                        if (HIWORD(wParam) == LBN_SELCHANGE) EnableOk(dlg, list);
                        if (HIWORD(wParam) == LBN_DBLCLK) Accept(dlg, list);
                        return TRUE;
                    case IDOK:
                        Accept(dlg, list);
                        return TRUE;
                }
                break;
        }
        return FALSE;
    }

private:
    static void EnableOk(HWND dlg, HWND list) {
        EnableWindow(GetDlgItem(dlg, IDOK), SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR);
    }
    void Accept(HWND dlg, HWND list) {
        LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR) return;
        chosen = int(sel);
        EndDialog(dlg, IDOK);
    }
};

constexpr int kCompleteText = 501;
constexpr int kCompleteNoMore = 320;
const char kCompleteCoords[] = "SearchCompleteMsgCoords";

class SearchComplete : public QvxDialog {
public:
    INT_PTR Message(HWND dlg, UINT msg, WPARAM wParam, LPARAM) override {
        if (EndsOnClose(dlg, msg, wParam)) return TRUE;
        switch (msg) {
            case WM_INITDIALOG: {
                SendDlgItemMessageA(dlg, kCompleteText, WM_SETFONT,
                                    WPARAM(GetStockObject(SYSTEM_FONT)), FALSE);
                RECT main{};
                GetClientRect(MainWnd(), &main);
                Rect r;
                if (readrectkey(kTsPrefsSection, kCompleteCoords, &r, main.right, main.bottom, nullptr))
                    MoveWindow(dlg, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
                ready_ = true;
                return TRUE;
            }
            case WM_MOVE:
            case WM_SIZE:
                if (ready_) SaveRect(dlg);
                return FALSE;
            case WM_COMMAND:
                if (LOWORD(wParam) == IDOK) {
                    if (IsDlgButtonChecked(dlg, kCompleteNoMore)) {
                        InitSettings.bShowSearchCompleteMsg = 0;
                        writepreference(szIniFile, "INIT", "ShowSearchCompleteMsg", "No");
                    }
                    EndDialog(dlg, IDOK);
                    return TRUE;
                }
                break;
        }
        return FALSE;
    }

private:
    static void SaveRect(HWND dlg) {
        RECT w{};
        GetWindowRect(dlg, &w);
        Rect r;
        r.left = w.left;
        r.top = w.top;
        r.right = w.right;
        r.bottom = w.bottom;
        writerectkey(kTsPrefsSection, kCompleteCoords, r, nullptr);
    }
    bool ready_ = false;
};

}  // namespace

void choosemanual(HWND hWnd) {
    lHelpContext = 20058;
    DocumentList d;
    LangDialogBoxParam(hWnd, QvxDialogProc, 76, QvxDialogParam(&d));
    lHelpContext = kNoHelpContext;
    if (d.chosen >= 0 && d.chosen < InitSettings.nTables) viewpdf(hWnd, InitSettings.TableFile[d.chosen]);
}

void searchcompletemsg(HWND hWnd) {
    lHelpContext = 20061;
    SearchComplete d;
    LangDialogBoxParam(hWnd, QvxDialogProc, 77, QvxDialogParam(&d));
    lHelpContext = kNoHelpContext;
}

}  // namespace qvx
