/*
 * Owns the single conversation with the structure program and adapts it to the screens that use
 * it. ProgramVugLink builds transport, link and side on first use, connects their hooks to the
 * windows and publishes the searcher and function pointers other modules call. Searches, record
 * reads and clipboard copies then go through the side or the link, after their settings have been
 * refreshed from the current globals. FindVug decides whether the program may be started for reads
 * and copies.
 */
#include "structures/win32/vuglink_win.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "config/ini.h"
#include "display/composer.h"
#include "display/win32/sgmluser_win.h"
#include "search/historystore.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "search/win32/historywin.h"
#include "search/win32/hooks.h"
#include "structures/hotspots.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "structures/win32/ddetransport_win.h"
#include "structures/win32/painter_win.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "textdb/rowsyntax.h"
#include "textdb/thermometer.h"
#include "textdb/win32/thermometer_win.h"

namespace qvx {

namespace {

// The order of the members matters: they are destroyed from last to first, so the side goes before
// the link it refers to, and the link before its transport.
struct Program {
    std::unique_ptr<Win32DdeTransport> dde;
    std::unique_ptr<VugLink> link;
    std::unique_ptr<VugSide> side;
};
Program gVug;

std::string Language() {
    char v[64] = {};
    // Read from the [Vug] section of win.ini; a missing entry gives an empty string, and at most
    // 63 characters are kept.
    GetProfileStringA("Vug", "Language", "", v, sizeof v);
    return v;
}

std::string OwnPath() {
    // The zeroed buffer makes a failed call come back as an empty path.
    char p[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, p, MAX_PATH);
    return p;
}

// The search screen's structure query.
class ScreenStructures : public StructureSearcher {
public:
    // Looks at gVug.side directly, so merely asking does not build the link. A QueryAtno() of 0 or
    // 1 counts as nothing drawn.
    bool querydrawn() override { return gVug.side && gVug.side->QueryAtno() > 1; }
    int doremote(void*, int list) override {
        VugSide* side = ProgramVugSide();
        // 2 is the answer when there is no side, which is the case before a main window exists.
        if (!side) return 2;
        side->settings.library = strucLibrary.szStructures;
        side->settings.exact = bExactSearch != 0;
        side->settings.viewHits = InitSettings.bStructureSearchViewHits != 0;
        side->settings.mappingFile = szStrucMappingFile;
        // The hits are painted into the search screen's structure window.
        RECT rc = {};
        if (hSSSWnd) GetClientRect(hSSSWnd, &rc);
        DebugLogf("ssspaintrect=%d,%d,%d,%d", int(rc.left), int(rc.top), int(rc.right), int(rc.bottom));
        side->settings.hQueryWnd = uint32_t(reinterpret_cast<uintptr_t>(hSSSWnd));
        side->settings.queryRect = VugRect{rc.left, rc.top, rc.right, rc.bottom};
        // Set just for the length of this search; the side sees it as false for requests that come
        // from elsewhere.
        side->bStrucSearchInSearch = true;
        const int r = side->doremote(list);
        side->bStrucSearchInSearch = false;
        return r;
    }
    // With no link made yet there is no search to stop, so none is built here.
    void stop() override {
        if (gVug.link) gVug.link->StopSearch();
    }
    void drawquery() override {
        VugSide* side = ProgramVugSide();
        if (!side) return;
        side->settings.library = strucLibrary.szStructures;
        side->viewstrucinvug(kDrawQueryCommand, lCurrentRec);
    }
    void viewhitschanged() override { poketoggle(); }
};
ScreenStructures gScreenStructures;

// Starts the structure program (minimised, not activated) unless it is
// connected; never when it is not installed.
bool Partner() {
    VugLink* link = ProgramVugLink();
    if (!link) return false;
    if (link->Connected()) return true;
    // The connection is asked for again after the launch: a nonzero result from launchvug alone is
    // not taken as a conversation. The order of the tests keeps a missing program from being
    // launched.
    return bVugEnabled && launchvug(1, SW_SHOWMINNOACTIVE) && link->Connected();
}

int ReadThroughVug(void*, long lStruc, int) {
    VugSide* side = ProgramVugSide();
    if (!side || !Partner()) return 0;
    side->settings.library = strucLibrary.szStructures;
    return side->DDERead(lStruc);
}

// A structure picture of the record display: the structure program copies
// structure record `name` (its number) to the clipboard.
int CopyStructureToClipboard(HWND, const char* name) {
    long n = 0;
    if (!ParseStructureNumber(name, &n) || !Partner()) return 0;
    // Must stay a named local: it marks the fetch as pending until the function returns, and so
    // covers the call below.
    FetchPending pending;  // bit lists sent meanwhile are dropped
    // The link needs no null test here, since Partner() has just succeeded with it.
    return ProgramVugLink()->copystructureasmetafile(strucLibrary.szStructures, n);
}

}  // namespace

int bVugEnabled = 0;

// " 123 " gives 123, while "", "12a" and "-5" are refused and leave *n alone. Nine digits reach
// 999999999 at most, which fits a 32-bit long, so the conversion cannot overflow.
bool ParseStructureNumber(const char* text, long* n) {
    if (!text) return false;
    std::string s = text;
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    if (a == std::string::npos) return false;
    s = s.substr(a, b - a + 1);
    if (s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *n = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

bool FindVug() {
    std::string dir = InitSettings.szVugProgram;
    if (dir.empty()) dir = OwnPath();
    const size_t sep = dir.find_last_of("\\/:");
    // Whatever follows the last separator is cut: "C:\Vug\vug.exe" becomes "C:\Vug\", but "C:\Vug"
    // becomes "C:\", so a setting that names a folder needs its closing separator. With no
    // separator the name is looked up in the current directory.
    dir = sep == std::string::npos ? std::string() : dir.substr(0, sep + 1);
    bVugEnabled = GetFileAttributesA((dir + "vug.exe").c_str()) != INVALID_FILE_ATTRIBUTES;
    // Without the program a structure picture stays a framed placeholder.
    pfnStructureToClipboard = bVugEnabled ? CopyStructureToClipboard : nullptr;
    return bVugEnabled != 0;
}

VugLink* ProgramVugLink() {
    // Without a main window nothing is built and null is returned, so a later call can still
    // succeed. Once built, the same link is returned from then on.
    if (!gVug.link && hMainWnd) {
        gVug.dde.reset(new Win32DdeTransport(static_cast<HWND>(hMainWnd)));
        VugLinkHooks h;
        h.log = [](const std::string& s) { DebugLog(s.c_str()); };
        h.box = [](const std::string& text, const std::string& caption) {
            ShowTextBox(nullptr, text, caption, MB_OK);
        };
        h.launchError = [](int code, const std::string& line) { AppLoadErrorBox(hMainWnd, code, line.c_str()); };
        // The partner's percentage as the sub-step of the thermometer's step.
        h.progress = [](int pc) {
            // With 100 as the total, the percentage can serve directly as the part done.
            nRowTerms = 100;
            nRowTermsDone = pc;
            DebugLogf("thermometer step %d of %d at %d%%", thissearch, nSearchSteps, pc);
            paintthermometer(hThermometerWnd, &rcThermometer);
        };
        gVug.link.reset(new VugLink(*gVug.dde, h));
        gVug.side.reset(new VugSide(*gVug.link));
        // Has to come after the link is given h, because it wraps the launchError set above.
        installvugbitlists(*gVug.link);
        gVug.side->launch = [] { return launchvug(1, SW_SHOWMINNOACTIVE) != 0; };
        gVug.side->queryChanged = [] { repaintwindow(hSSSWnd); };
        gVug.side->otherStructure = RxHotSpotStruc;
        HWND main = static_cast<HWND>(hMainWnd);
        gVug.side->minimisePartner = [] {
            if (gVug.link && gVug.link->Connected()) ShowWindow(AsWindow(gVug.link->hvugWnd), SW_SHOWMINNOACTIVE);
        };
        gVug.side->resultArrived = [main] { UpdateWindow(main); };
        gVug.side->structureHistory = [main] { savestructurehistory(main, 1, 0); };
        gVug.side->resultTaken = [main] {
            if (HWND w = vugRecordWindowCalls.window ? vugRecordWindowCalls.window() : nullptr) {
                DebugLog("in cddde.c 3 - destroying window");
                DestroyWindow(w);
            }
            EnableWindow(main, TRUE);
            refreshhistorylist(main);
        };
        // Posted, not sent, so the hits open from the message loop after this hook has returned.
        gVug.side->showHits = [main] { PostMessageA(main, WM_COMMAND, IDM_VIEWHITS, 0); };
        // Left through its menu item (the partner minimises itself): the
        // floating history goes back above the main window.
        VugLinkHooks& hooks = gVug.link->Hooks();
        // The earlier leaveMenu is captured before it is overwritten and runs first; without this
        // its work would be lost.
        hooks.leaveMenu = [fetch = hooks.leaveMenu, main] {
            if (fetch) fetch();
            keephistoryabove(main);
        };
        pScreenStructureSearcher = &gScreenStructures;
        pfnDDERead = ReadThroughVug;
        pfnPokeTextDiagram = poketextdiagram;
    }
    return gVug.link.get();
}

// Goes through ProgramVugLink so that the first caller, whichever of the two it asks for, gets
// both made.
VugSide* ProgramVugSide() { return ProgramVugLink() ? gVug.side.get() : nullptr; }

int launchvug(int bAlways, int nCmdShow) {
    VugLink* link = ProgramVugLink();
    if (!link) return 0;
    // Built afresh at each launch, so a change of library or program path takes effect the next
    // time.
    const std::string line =
        link->LaunchCommandLine(InitSettings.szVugProgram, strucLibrary.szStructures, OwnPath());
    return link->launchvug(bAlways != 0, nCmdShow, line, Language());
}

}  // namespace qvx
