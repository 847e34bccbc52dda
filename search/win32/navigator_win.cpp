/*
 * Steps through the records of the current list from a modeless dialog, by button or by timer.
 * Both ways end in the same WM_COMMAND branch, which asks the navigator rules for the next record;
 * Stepped then updates the buttons, has the record shown and may start the timer for one more
 * step. A single dialog object holds the state, so createnavigator closes an open navigator before
 * it makes another.
 */
#include "search/win32/navigator_win.h"

#include <cstdio>

#include "config/ini.h"
#include "platform/win32/wndclass.h"
#include "search/currentrec.h"
#include "search/navigator.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "support/win32/langdialog.h"

namespace qvx {

HWND hNavigatorDlg = nullptr;
void (*pfnShowCurrentRecord)(int) = nullptr;
void (*pfnRefreshViewButtons)() = nullptr;

namespace {

constexpr int kNavigatorTemplate = 21;
constexpr int kNext = IDOK;
constexpr int kPrevious = 320;
constexpr int kAutoStep = 340;
constexpr int kHitShown = 501;
constexpr UINT_PTR kStepTimer = 0;

void ShowRecord(int arg) {
    if (pfnShowCurrentRecord) pfnShowCurrentRecord(arg);
}

void RefreshButtons() {
    if (pfnRefreshViewButtons) pfnRefreshViewButtons();
}

class NavigatorDialog : public QvxDialog {
public:
    INT_PTR Message(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) override {
        switch (msg) {
            case WM_INITDIALOG:
                Start(hDlg);
                return TRUE;
            case WM_COMMAND:
                switch (LOWORD(wParam)) {
                    case kNext:
                        // Stops a waiting automatic step before the manual one. Only Stepped
                        // starts the timer again, so automatic stepping ends by itself when there
                        // is no further record.
                        KillTimer(hDlg, kStepTimer);
                        if (navigatornext(s_, nWhichList, lCurrentRec)) Stepped(hDlg);
                        return TRUE;
                    case kPrevious:
                        KillTimer(hDlg, kStepTimer);
                        if (navigatorprevious(s_, nWhichList, lCurrentRec)) Stepped(hDlg);
                        return TRUE;
                    case kAutoStep:
                        // Only notes the choice. The timer is set in Stepped, so automatic
                        // stepping begins after the next step by button.
                        s_.bAutoStep = IsDlgButtonChecked(hDlg, kAutoStep) == BST_CHECKED;
                        KillTimer(hDlg, kStepTimer);
                        return TRUE;
                    case IDCANCEL:
                        KillTimer(hDlg, kStepTimer);
                        // A modeless dialog is destroyed, not ended with EndDialog. WM_DESTROY
                        // clears hNavigatorDlg inside this call, so RefreshButtons runs with the
                        // navigator already closed.
                        DestroyWindow(hDlg);
                        RefreshButtons();
                        return TRUE;
                }
                break;
            case WM_TIMER:
                // Posts the command of the button last used, so a timed step follows the same path
                // as a click.
                if (s_.bAutoStep)
                    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(s_.bStepForward ? kNext : kPrevious, 0), 0);
                return TRUE;
            case WM_DESTROY:
                // Also when the record window that owns it goes.
                KillTimer(hDlg, kStepTimer);
                if (hNavigatorDlg == hDlg) hNavigatorDlg = nullptr;
                break;
        }
        return FALSE;
    }

private:
    void Buttons(HWND hDlg) {
        EnableWindow(GetDlgItem(hDlg, kNext), s_.bNextEnabled);
        EnableWindow(GetDlgItem(hDlg, kPrevious), s_.bPreviousEnabled);
        char n[24] = "";
        // A hit number of 0 or less leaves the field empty.
        if (s_.lHitShown > 0) std::snprintf(n, sizeof n, "%ld", s_.lHitShown);
        SetDlgItemTextA(hDlg, kHitShown, n);
    }
    void Start(HWND hDlg) {
        // Relies on lNavigatorRec, which createnavigator sets before it creates the dialog.
        if (startnavigator(s_, nWhichList, lNavigatorRec, lCurrentRec)) ShowRecord(1);
        Buttons(hDlg);
        EnableWindow(GetDlgItem(hDlg, kAutoStep), s_.bAutoEnabled);
        RECT view, dlg;
        HWND owner = GetWindow(hDlg, GW_OWNER);
        NavigatorMetrics m;
        m.cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
        m.cxFrame = GetSystemMetrics(SM_CXFRAME);
        m.cyCaption = GetSystemMetrics(SM_CYCAPTION);
        m.cyFrame = GetSystemMetrics(SM_CYFRAME);
        m.cyMenu = GetSystemMetrics(SM_CYMENU);
        int x, y;
        // If there is no owner, or a rectangle or position cannot be had, the dialog stays where
        // its creation put it.
        if (owner && GetWindowRect(owner, &view) && GetWindowRect(hDlg, &dlg) &&
            navigatorposition(InitSettings.iBrowseBox, view.left, view.top, view.right, dlg.right - dlg.left, m,
                              &x, &y))
            SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(hDlg, SW_SHOW);
    }
    void Stepped(HWND hDlg) {
        Buttons(hDlg);
        ShowRecord(0);
        // Set after the record is shown, and killed by the next command, so each delay covers one
        // step and a slow display does not pile up steps.
        if (navigatorrearm(s_)) SetTimer(hDlg, kStepTimer, InitSettings.wBrowseDelay, nullptr);
    }
    NavigatorState s_;
};

NavigatorDialog gNavigator;

}  // namespace

void createnavigator(HWND hViewWnd, long lRecord) {
    // Sent, not posted: the old dialog must be gone before gNavigator is used again and the handle
    // is overwritten.
    if (hNavigatorDlg) SendMessageA(hNavigatorDlg, WM_COMMAND, IDCANCEL, 0);
    lNavigatorRec = int32_t(lRecord);
    hNavigatorDlg = LangCreateDialogParam(hViewWnd, QvxDialogProc, kNavigatorTemplate, QvxDialogParam(&gNavigator));
    DebugLogf("navigator %s at record %ld", hNavigatorDlg ? "open" : "not made", lRecord);
    RefreshButtons();
}

}  // namespace qvx
