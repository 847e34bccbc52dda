// The order of start-up and of shutdown: the program's entry and its last
// word. Each step is the shell's own (shell/win32/startsteps.h) or a hook of
// the subsystem that serves it (X/win32/hooks.h).
#include "shell/win32/startsteps.h"

#include "config/ini.h"
#include "config/prefs.h"
#include "display/win32/hooks.h"
#include "platform/sgmltext.h"
#include "print/win32/hooks.h"
#include "search/historystore.h"
#include "search/win32/hooks.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/viewwnd.h"
#include "structures/win32/hooks.h"
#include "structures/win32/vugbits_win.h"
#include "print/reportfields.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "textdb/zbtree.h"

namespace qvx {

// Runs start-up as one fixed sequence, then the message loop, and holds the orders of shutdown.
// Most steps that report failure end start-up through stopstartup, which undoes the language, the
// hook and the main window and gives exit code 0. A normal close has two stages: shutdownonclose
// offers to save the history and destroys the window, and shutdownondestroy then frees the rest
// and posts WM_QUIT, which ends the loop. The end of a Windows session takes shutdownforsession
// instead, which does the freeing in one pass.
int qvxwinmain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    installwin32host();
    installreportfieldhook();
    takeprogrampaths(hInstance);
    parsecommandline(lpCmdLine, szCmdStructures);
    if (findinifile() < 0) {
        // Nothing is read or written beside the program.
        ShowTextBox(nullptr, programpathtoolongtext(), szExeName, MB_OK);
        return stopstartup("program path");
    }
    chooselanguage();
    measurescreen();
    if (!readsettings()) return stopstartup("INIT file");
    // Also sets hInst, which the class registrations and window creations below pass on, so it has
    // to come before them.
    loadlanguagedll(hInstance);
    if (!registerclasses(hInst) || !start_registerstatusbarclass(hInst))
        return stopstartup("classes");
    setmainwindowsize(InitSettings.bStartMaximized);
    startdebuglog();
    // Comes well before launchstructureprogram; after it, the search by image name could find and
    // close the program just started.
    closevug();
    if (!createmainwindow()) return stopstartup("main window");
    HWND w = MainWnd();
    prunemainmenu();
    start_createstatusbar(w);
    findmenupositions();
    start_structureslots();
    start_welcomescreen(w);
    installhelphook();
    readinitialtitle();
    // The front screen chooses and opens the data set.
    if (InitSettings.iSelectSearchMode) {
        if (!start_frontscreen(w)) {
            DebugLog("false from select");
            stop_exitvug();
            return stopstartup("front screen");
        }
    } else if (!opendatasetwithoutfrontscreen(w)) {
        return stopstartup("data set");
    }
    DebugLog("cd.c  - data set open");
    start_datasetsettings(w);
    DebugLogf("cd.c  - expanded symbols: %ld", loadsymbols(szIniFile));
    start_loadgreekfont();
    if (!startformatter(w)) return 0;  // the hook stays
    launchstructureprogram();
    setmainbackground();
    start_clearsavedquery(w);
    if (!allocbitlists(w)) return stopstartup("bit lists");
    DebugLog("cd.c  - bit lists allocated");
    // Set only once allocbitlists has succeeded, so a reset cannot be asked for before there are
    // lists.
    pfnResetBitLists = initbitlists;
    vugRecordWindowCalls = {[] { return hViewWnd; }, createviewwindow, displaycurrentrecord};
    start_createhistoryfile(w);
    start_structuremodel();
    measuredrawing(w);
    measuremainclient(w);
    if (!start_registerbarclasses(hInst)) return stopstartup("bar classes");
    // The tool bar has to exist before laysearcharea, which asks for its height to place the
    // search area below it.
    if (InitSettings.iHistoryRibbonBar == 2) start_createmaintoolbar(w);
    initiatevug(w);
    laysearcharea(w);
    if (InitSettings.bCombineHistoryScreen && !start_createsearchscreen(w)) {
        ErrorBox(w, 67);
        return stopstartup("search screen");
    }
    if (!start_createhistorywindow(w)) return stopstartup("history window");
    enablebuttons(w);
    showmainwindow(w, nCmdShow);
    refreshhistorylist(w);
    loadaccelerators();
    start_browseseconddatabase(w);

    int code = runmessageloop();
    stop_freehistoryproc();
    removehelphook();
    DebugLogf("cd.c  - message loop ended, exit code %d", code);
    return code;
}

void shutdownonclose(HWND hWnd) {
    DebugLog("cd.c  - WM_CLOSE");
    // The save offer comes first: a history kept by the user keeps the
    // program as it is.
    if (!stop_savehistory(hWnd)) {
        DebugLog("cd.c  - close cancelled, the history kept");
        return;
    }
    freesymbols();
    stop_freeinifonts();
    freemainbackbrush();
    stop_destroyhistorywindow(hWnd);
    stop_destroystatusbar();
    freemaskops();
    stop_exitvug();
    // DestroyWindow sends WM_DESTROY before it returns, so that stage of shutdown is over when the
    // next line runs.
    DestroyWindow(hWnd);
    if (bSgmlDisplay) stop_freesgml(hWnd);
}

void shutdownondestroy(HWND hWnd) {
    DebugLog("cd.c  - WM_DESTROY");
    stop_freegreekfont();
    stop_freehitlistcolumns();
    freelanguage();
    closetextdatabase();
    stop_deletehistoryfile(hWnd);
    stop_exitvug();
    hMainWnd = nullptr;
    PostQuitMessage(0);
}

// Ignores the result of the save offer, unlike shutdownonclose, so nothing here can cancel. The
// window is neither destroyed nor WM_QUIT posted: Windows may end the process once WM_ENDSESSION
// returns, so all freeing is done here.
void shutdownforsession(HWND hWnd) {
    DebugLog("cd.c  - WM_ENDSESSION");
    stop_savehistory(hWnd, true);
    freesymbols();
    stop_freeinifonts();
    freemainbackbrush();
    stop_destroyhistorywindow(hWnd);
    freelanguage();
    closetextdatabase();
    stop_deletehistoryfile(hWnd);
    freemaskops();
    stop_exitvug();
}

}  // namespace qvx
