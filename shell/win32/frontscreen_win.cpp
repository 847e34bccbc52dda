// The front screen, dialog 49 of the language DLL: the kinds of search, the
// documents and the sub-dictionaries; and command 70, which shows it again.
#include <windows.h>

#include "config/ini.h"
#include "search/searchstate.h"
#include "search/win32/hooks.h"
#include "shell/frontscreen.h"
#include "shell/help.h"
#include "shell/startup.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/welcome_win.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

constexpr int kFrontScreenTemplate = 49;

// Takes the messages of the data-disc wait; a quit message is posted again.
class MessagePump : public DiscWait {
public:
    bool Pump(uint32_t ms) override {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(int(m.wParam));
                return false;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return true;
    }
};

class Actions : public FrontScreenActions {
public:
    DiscWait& Wait() override { return messagewait(); }
    void WaitCursor(bool on) override { waitcursor(on); }
    void SendCommand(unsigned id) override { sendcommand(id); }
};

FsRect ClientRectOf(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {0, 0, r.right, r.bottom};
}

void Place(HWND dlg, int id, const FsRect& r) {
    if (HWND c = GetDlgItem(dlg, id)) MoveWindow(c, r.x, r.y, r.w, r.h, FALSE);
}

void Show(HWND dlg, int id, bool show) {
    if (HWND c = GetDlgItem(dlg, id)) ShowWindow(c, show ? SW_SHOW : SW_HIDE);
}

class FrontScreen : public QvxDialog {
public:
    INT_PTR Message(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_INITDIALOG:
                Init(dlg);
                return TRUE;
            case WM_PAINT:
                return Paint(dlg);
            case WM_CLOSE:
                Close(dlg);
                return TRUE;
            case WM_INITMENUPOPUP:
                if (LOWORD(lParam) == 2 && !HIWORD(lParam)) HelpPopup(HMENU(wParam));
                return TRUE;
            case WM_COMMAND:
                return Command(dlg, LOWORD(wParam));
        }
        return FALSE;
    }

private:
    void Init(HWND dlg) {
        single_ = singledictionarymode();
        if (cDataType == 2) {
            if (InitSettings.bIntroductionButton) SetDlgItemTextA(dlg, kFsIntroduction, "Introduction");
            else Show(dlg, kFsIntroduction, false);
            if (InitSettings.bNewFeatures) SetDlgItemTextA(dlg, kFsNewFeatures, "New Features");
            else Show(dlg, kFsNewFeatures, false);
        }
        // The structure and combined searches end it without a data set: not offered.
        Show(dlg, kFsStructureSearch, false);
        Show(dlg, kFsCombinedSearch, false);
        if (InitSettings.szHistoryWindowTitle[0] && szInitialTitle[0]) SetWindowTextA(dlg, szInitialTitle);

        FrontScreenMetrics m;
        m.screenWidth = nScreenWidth;
        m.screenHeight = nScreenHeight;
        m.scale = fFrontScreenScale;
        FsRect b = ClientRectOf(GetDlgItem(dlg, kFsTextSearch));
        m.buttonWidth = b.w;
        m.buttonHeight = b.h;
        for (int k = 0; k < 4; k++) m.radioWidth[k] = ClientRectOf(GetDlgItem(dlg, kFsFirstRadio + k)).w;
        FrontScreenLayout l = layfrontscreen(m, single_);
        MoveWindow(dlg, l.dialog.x, l.dialog.y, l.dialog.w, l.dialog.h, FALSE);
        for (int id : {kFsTextSearch, kFsManual, kFsIntroduction, kFsNewFeatures})
            Place(dlg, id, l.buttons[id - kFsTextSearch]);
        if (single_) {
            if (l.showLabel) Place(dlg, kFsLabel, l.label);
            Show(dlg, kFsLabel, l.showLabel);
            bool exists[4];
            for (int k = 1; k <= 4; k++) {
                std::string ini = subdictionaryini(k);
                DebugLog(ini.c_str());
                exists[k - 1] = host().FileExists(ini);
            }
            choice_ = SubdictionaryChoice::Initial(exists);
            for (int k = 0; k < 4; k++) {
                Place(dlg, kFsFirstRadio + k, l.radios[k]);
                EnableWindow(GetDlgItem(dlg, kFsFirstRadio + k), choice_.enabled[k]);
            }
            ShowChecks(dlg);
        } else {
            if (cDataType == 2) Show(dlg, kFsLabel, false);
            for (int k = 0; k < 4; k++) Show(dlg, kFsFirstRadio + k, false);
            if (cDataType == 3) {
                Show(dlg, kFsIntroduction, false);
                Show(dlg, kFsNewFeatures, false);
            }
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        hFrontScreenDlg = dlg;
        DebugLogf("front screen %s, %d x %d", single_ ? "with sub-dictionaries" : "", l.dialog.w,
                  l.dialog.h);
    }

    void ShowChecks(HWND dlg) {
        for (int k = 0; k < 4; k++)
            CheckDlgButton(dlg, kFsFirstRadio + k, choice_.checked[k] ? BST_CHECKED : BST_UNCHECKED);
    }

    // The coloured bar of the chosen sub-dictionary: y 30 to 35 across the dialog.
    void DrawProductBar(HWND dlg, HDC dc) {
        if (!single_) return;
        Colour c = currentNUFProcuct >= 1 && currentNUFProcuct <= 4
                       ? InitSettings.rgbProductLine[currentNUFProcuct - 1]
                       : 0;
        RECT r;
        GetClientRect(dlg, &r);
        r.top = 30;
        r.bottom = 35;
        HBRUSH b = CreateSolidBrush(COLORREF(c));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }

    INT_PTR Paint(HWND dlg) {
        DebugLog("WM_PAINT");
        int db = nCurrentDatabase >= 1 && nCurrentDatabase <= kMaxDatabases ? nCurrentDatabase : 1;
        if (!InitSettings.szSelectBackGroundBitmap[db - 1][0]) return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dlg, &ps);
        int mode = GetBkMode(dc);
        DebugLogf("cd.c: selectsearchmodedlg: bkmode is %d,%s", mode,
                  mode == OPAQUE ? "opaque" : "transparent");
        paintbitmapfile(dlg, dc, InitSettings.szSelectBackGroundBitmap[db - 1]);
        DrawProductBar(dlg, dc);
        EndPaint(dlg, &ps);
        return TRUE;
    }

    void HelpPopup(HMENU popup) {
        MainMenuState s;
        s.szHelpMenuText = InitSettings.szHelpMenuText;
        s.szExeName = szExeName;
        s.bSearchRunning = searchrunning() != 0;
        s.nHelpMenuPos = 2;
        s.nOptionsMenuPos = s.nSearchMenuPos = -1;
        Win32Menu m(popup);
        mainmenupopupstate(m, 2, s);
    }

    void Close(HWND dlg) {
        // Outside start-up the program's exit follows once the dialog has gone.
        if (!bFrontScreenStartup) PostMessageA(MainWnd(), WM_COMMAND, IDM_EXIT, 0);
        hFrontScreenDlg = nullptr;
        EndDialog(dlg, kFsCancelled);
    }

    // The documents of the buttons: in single-dictionary mode from the chosen
    // sub-dictionary's disc. False when the dialog ended.
    bool DocumentReady(HWND dlg) {
        if (single_) switchinifile(int(currentNUFProcuct));
        if (!checkdatadisc(messagewait())) {
            hFrontScreenDlg = nullptr;
            EndDialog(dlg, kFsCancelled);
            return false;
        }
        return true;
    }

    INT_PTR Command(HWND dlg, int id) {
        switch (id) {
            case IDOK:
            case kFsTextSearch:
            case kFsStructureSearch:
            case kFsCombinedSearch:
                if (!frontscreenaccept(choice_, single_)) {
                    MessageBeep(0);
                    return TRUE;
                }
                hFrontScreenDlg = nullptr;
                EndDialog(dlg, id == IDOK ? kFsTextSearch : id);
                return TRUE;
            case kFsManual:
                if (DocumentReady(dlg)) viewmanual(dlg);
                return TRUE;
            case kFsIntroduction:
                if (cDataType == 1) {
                    hFrontScreenDlg = nullptr;
                    EndDialog(dlg, kFsIntroduction);
                } else if (DocumentReady(dlg)) {
                    viewintroduction(dlg);
                }
                return TRUE;
            case kFsNewFeatures:
                if (cDataType == 1) {
                    choosemanual(dlg);
                } else if (DocumentReady(dlg)) {
                    lHelpContext = 20062;
                    contexthelp();
                    lHelpContext = kNoHelpContext;
                }
                return TRUE;
            case kFsFirstRadio:
            case kFsFirstRadio + 1:
            case kFsFirstRadio + 2:
            case kFsFirstRadio + 3:
                choice_.Click(id - kFsFirstRadio + 1);
                ShowChecks(dlg);
                InvalidateRect(dlg, nullptr, TRUE);
                return TRUE;
            case IDM_HELPONHELP:
                helponhelp(dlg);
                return TRUE;
            case IDM_CONTEXTHELP:
                contexthelp();
                return TRUE;
            case IDM_ABOUT:
                help(dlg);
                return TRUE;
            case IDM_EXIT:
            case IDCANCEL:
                Close(dlg);
                return TRUE;
        }
        return FALSE;
    }

    bool single_ = false;
    SubdictionaryChoice choice_;
};

}  // namespace

DiscWait& messagewait() {
    static MessagePump pump;
    return pump;
}

int selectsearchmode(HWND hWnd, BOOL bStartup) {
    uint32_t previous = currentNUFProcuct;
    bFrontScreenStartup = bStartup ? 1 : 0;
    lHelpContext = 20004;
    IniFileState before = currentinifiles();
    FrontScreen dialog;
    INT_PTR r = LangDialogBoxParam(hWnd, QvxDialogProc, kFrontScreenTemplate, QvxDialogParam(&dialog));
    hFrontScreenDlg = nullptr;
    int ok = 0;
    if (r == -1) {
        // The dialog could not be made: nothing was chosen.
        DebugLog("front screen cannot be opened");
        ErrorBox(hWnd, 40);
        restoreinifiles(before, bStartup != 0);
    } else if (r == kFsCancelled) {
        restoreinifiles(before, bStartup != 0);
    } else {
        Actions actions;
        ok = applyfrontscreen(int(r), previous, bStartup != 0, before, actions);
    }
    lHelpContext = kNoHelpContext;
    return ok;
}

int start_frontscreen(HWND hWnd) { return selectsearchmode(hWnd, TRUE); }

void frontscreenagain(HWND) {
    lHelpContext = 20008;
    HWND main = MainWnd();
    ShowWindow(main, SW_HIDE);
    EnableWindow(main, FALSE);
    int ok = selectsearchmode(main, FALSE);
    if (ok) {
        lHelpContext = kNoHelpContext;
        if (!rebuildsearchscreen(main)) {
            EnableWindow(main, TRUE);
            ShowWindow(main, SW_RESTORE);
            ErrorBox(main, 67);
        }
    }
    EnableWindow(main, TRUE);
    ShowWindow(main, SW_RESTORE);
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main);
    if (ok && nCurrentDatabase == 2) sendcommand(IDM_BROWSEROW);
    DebugLogf("front screen again: %s", ok ? "data set ready" : "nothing chosen");
    lHelpContext = kNoHelpContext;
}

}  // namespace qvx
