// The one command dispatcher: the command table of the main window, the
// commands the shell serves itself, and the rules that end every command.
#include "config/ini.h"
#include "display/recoptions.h"
#include "print/win32/hooks.h"
#include "search/searchstate.h"
#include "search/win32/hooks.h"
#include "shell/commandrows.h"
#include "shell/help.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/win32/helpmsg_win.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/viewcmds.h"
#include "shell/win32/viewcmds.h"
#include "structures/win32/hooks.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "textdb/dbopen.h"

namespace qvx {

// Nonzero means the user has already agreed to leave, so ExitSequence skips both its questions; it
// is cleared before the history question.
int bExitConfirmed = 0;

namespace {

HWND Window(const CommandCall& c) { return static_cast<HWND>(c.hWnd); }

// Question `id` with Yes and No, exclamation icon and a beep.
bool AskExit(HWND owner, int id) {
    std::string text = LangString(id);
    return BeepMessageBox(owner, text.c_str(), BoxCaption().c_str(),
                          kBoxYesNo | kBoxIconExclamation) == kAnswerYes;
}

// Asks one exit question at most. With a print running that is 1249, and a Yes sets bExitConfirmed
// so that 1187 is skipped; otherwise it is 1187. A No ends the command with nothing closed.
void ExitSequence(const CommandCall& c) {
    HWND hWnd = Window(c);
    if (!bExitConfirmed && printrunning()) {
        if (!AskExit(hWnd, 1249)) return;
        bExitConfirmed = 1;
    }
    lHelpContext = 20030;
    if (!bExitConfirmed && !AskExit(hWnd, 1187)) {
        lHelpContext = kNoHelpContext;
        bExitConfirmed = 0;
        return;
    }
    lHelpContext = kNoHelpContext;
    bExitConfirmed = 0;
    // A history that was to be saved and was not keeps the program running.
    if (!offersavehistory(hWnd, true)) return;
    DebugLog("cd.c  - exit confirmed");
    // Sent, not posted: mainwndproc has run shutdownonclose by the time this returns, so nothing
    // after it may rely on the window.
    SendMessageA(MainWnd(), WM_CLOSE, 0, 0);
}

// A false answer from offersavehistory stops here, before newhistory is called. The clear goes
// through Dispatch as a program command, so the refusal rules there still apply to it.
void NewHistory(const CommandCall& c) {
    HWND hWnd = Window(c);
    if (!offersavehistory(hWnd)) return;
    newhistory(hWnd);
    if (InitSettings.bCombineHistoryScreen) sendcommand(IDM_CLEARSEARCH);
    refreshhistorylist(hWnd);
}

bool HistoryReady() { return historyready() != 0; }

// Serves both IDM_ENTRYLEVEL and IDM_ALLLEVELS: the first sets the flag, the second clears it.
void EntryLevel(const CommandCall& c) {
    bEntryLevelSearch = c.id == IDM_ENTRYLEVEL;
    DebugLogf("entry-level search %u", bEntryLevelSearch);
}

void HelpOnHelp(const CommandCall& c) { helponhelp(Window(c)); }
void ContextHelp(const CommandCall&) { contexthelp(); }
void About(const CommandCall& c) { help(Window(c)); }
void FrontScreen(const CommandCall& c) { frontscreenagain(Window(c)); }
bool NoSearchRunning() { return searchrunning() == 0; }

void ClipboardViewer(const CommandCall&) {
    UINT r = WinExec("CLIPBRD.EXE", SW_SHOWNORMAL);
    DebugLogf("clipboard viewer %u", r);
    // WinExec reports success with a value above 31; a lower one is an error code, answered with a
    // beep.
    if (r < 32) MessageBeep(0);
}

void Toggle(uint32_t& flag, const char* name) {
    flag = !flag;
    DebugLogf("%s %u", name, flag);
}
void IncludePictures(const CommandCall&) { Toggle(bIncludePictures, "include pictures"); }
void IncludeText(const CommandCall&) { Toggle(bIncludeText, "include text"); }
void PrintContinuous(const CommandCall&) { Toggle(bPrintContinuous, "continuous printing"); }

void Language(const CommandCall& c) {
    int n = int(c.id - IDM_LANGUAGE0);
    // nLanguage and the INI setting change only after the load succeeded, so a failed load leaves
    // both as they were. Choosing the current language does nothing.
    if (n != nLanguage && loadlanguage(n, TRUE)) {
        nLanguage = n;
        setinilanguage(n);
    }
}

CommandTable BuildTable() {
    CommandTable t;
    addmaincommandrows(t);
    t.Serve(IDM_NEWHISTORY, NewHistory, HistoryReady);
    t.Serve(IDM_EXIT, ExitSequence);
    t.Serve(IDM_ENTRYLEVEL, EntryLevel);
    t.Serve(IDM_ALLLEVELS, EntryLevel);
    for (unsigned id : {IDM_HELPONHELP, IDM_VIEWHELPONHELP}) t.Serve(id, HelpOnHelp, NoSearchRunning);
    for (unsigned id : {IDM_CONTEXTHELP, IDM_VIEWCONTEXTHELP}) t.Serve(id, ContextHelp, NoSearchRunning);
    for (unsigned id : {IDM_ABOUT, IDM_VIEWABOUT}) t.Serve(id, About, NoSearchRunning);
    t.Serve(IDM_FRONTSCREEN, FrontScreen, NoSearchRunning);
    t.Serve(IDM_CLIPBOARD, ClipboardViewer);
    t.Serve(IDM_INCLUDEPICTURES, IncludePictures);
    t.Serve(IDM_CONTINUOUS, PrintContinuous);
    t.Serve(IDM_INCLUDETEXT, IncludeText);
    // These ids share one handler, which takes the language number from the id: IDM_LANGUAGE0 + 2
    // asks for language 2.
    for (unsigned id = IDM_LANGUAGE0; id <= IDM_LANGUAGESWITCHLAST; id++) t.Serve(id, Language);
    recordcommandrows(t);
    // The subsystems serve their own.
    searchcommandrows(t);
    structurescommandrows(t);
    printcommandrows(t);
    helpcommandrows(t);
    return t;
}

// The order matters: both refusals come before the table is asked and apply to program commands as
// well, since fromProgram is looked at only after them. A refusal during a search is only logged,
// one during an output also shows a box.
void Dispatch(HWND hWnd, WPARAM wParam, LPARAM lParam, bool fromProgram) {
    CommandCall c;
    c.hWnd = hWnd;
    // WM_COMMAND carries the id in the low word and the notification code in the high word;
    // sendcommand passes a bare id, so its code is 0.
    c.id = LOWORD(wParam);
    c.code = HIWORD(wParam);
    c.wParam = wParam;
    c.lParam = lParam;
    // While a search runs, nothing that changes the lists, the rows, the
    // masks, the data set or the history, nor exit.
    if (searchrunning() && refusedwhilesearching(c.id)) {
        DebugLogf("command %u refused while a search runs", c.id);
        return;
    }
    // One output run at a time: a print's pages are not shared with another.
    if (outputcommandrunning() && refusedwhileoutput(c.id)) {
        DebugLogf("command %u refused while an output runs", c.id);
        ErrorBox(hWnd, kMsgOutputRunning);
        return;
    }
    const CommandTable& t = maincommands();
    // The floating windows close before the command runs, but a user command that is not available
    // leaves them open.
    if ((c.id == IDM_STRUCTURESEARCH || c.id == IDM_VIEWHITS) && (fromProgram || t.Available(c.id, bDataSetOpen != 0)))
        closefloatingwindows(hWnd);
    CommandResult r;
    if (isoutputcommand(c.id)) {
        const OutputCommand output;
        r = t.Run(c, bDataSetOpen != 0, fromProgram);
    } else {
        r = t.Run(c, bDataSetOpen != 0, fromProgram);
    }
    if (r == kCommandNotAvailable) return;
    if (r == kCommandRan && (t.Find(c.id)->flags & kCmdThenEnableButtons)) enablebuttons(MainWnd());
    // The rows of the search screen in the main window: 900 + r for row r.
    if (InitSettings.bCombineHistoryScreen && isrowcommand(c.id, nMaskRows)) {
        searchcommand(hWnd, wParam, lParam);
        enablebuttons(MainWnd());
    }
}

}  // namespace

// Built on the first call and kept to the end, so the reference stays valid. Dispatch and the menu
// greying in mainwndproc read the same table.
const CommandTable& maincommands() {
    static const CommandTable table = BuildTable();
    return table;
}

void maincommand(HWND hWnd, WPARAM wParam, LPARAM lParam) { Dispatch(hWnd, wParam, lParam, false); }

// Runs the command before it returns, so Dispatch can be entered again from inside a handler, as
// NewHistory does.
void sendcommand(unsigned id) { Dispatch(MainWnd(), WPARAM(id), 0, true); }

}  // namespace qvx
