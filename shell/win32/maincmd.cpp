// The one command dispatcher: the commands the shell serves itself (exit,
// help, language); every other id goes to the subsystem that takes it.
#include "print/win32/hooks.h"
#include "search/win32/hooks.h"
#include "shell/cmdids.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "structures/win32/hooks.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

int bExitConfirmed = 0;

namespace {

// Question `id` with Yes and No, exclamation icon and a beep.
bool AskExit(HWND owner, int id) {
    std::string text = LangString(id);
    return BeepMessageBox(owner, text.c_str(), BoxCaption().c_str(),
                          kBoxYesNo | kBoxIconExclamation) == kAnswerYes;
}

void ExitSequence(HWND hWnd) {
    if (!bExitConfirmed && printrunning()) {
        if (!AskExit(hWnd, 1249)) return;
        bExitConfirmed = 1;
    }
    lHelpContext = 20030;
    if (!bExitConfirmed && !AskExit(hWnd, 1187)) {
        lHelpContext = 20000;
        bExitConfirmed = 0;
        return;
    }
    lHelpContext = 20000;
    bExitConfirmed = 0;
    stop_savehistory(hWnd);
    DebugLog("cd.c  - exit confirmed");
    SendMessageA(MainWnd(), WM_CLOSE, 0, 0);
}

}  // namespace

void maincommand(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    unsigned id = LOWORD(wParam);
    switch (id) {
        case IDM_EXIT:
            ExitSequence(hWnd);
            return;
        case IDM_CONTEXTHELP:
        case IDM_VIEWCONTEXTHELP:
            contexthelp();
            return;
        case IDM_LANGUAGE0:
        case IDM_LANGUAGE0 + 1:
        case IDM_LANGUAGE0 + 2: {
            int n = int(id - IDM_LANGUAGE0);
            if (n != nLanguage && loadlanguage(n, TRUE)) {
                nLanguage = n;
                setinilanguage(n);
            }
            return;
        }
        default:
            if (searchcommand(hWnd, wParam, lParam)) return;
            if (structurescommand(hWnd, wParam, lParam)) return;
            printcommand(hWnd, wParam, lParam);
            return;
    }
}

}  // namespace qvx
