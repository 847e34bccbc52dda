/*
 * Joins the structure program's bit lists to the windows of this program. Incoming lists reach
 * RxVugBitList through the hooks that installvugbitlists puts on the link, with Win32RecordWindow
 * standing for the record window. Outgoing hits start at SendHits, which makes them current and
 * then passes link, settings and callbacks to the portable sendlisttovug. Sending may minimise the
 * main window; bMainMinimisedForVug remembers that until a result, a launch error or the partner's
 * end brings the window back.
 */
#include "structures/win32/vugbits_win.h"

#include "config/ini.h"
#include "search/currentrec.h"
#include "search/historystore.h"
#include "search/win32/hitlist_win.h"
#include "search/win32/hooks.h"
#include "search/win32/navigator_win.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "structures/vugbitlist.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/specfile.h"

namespace qvx {

VugRecordWindowCalls vugRecordWindowCalls;

namespace {

HWND MainWindow() { return static_cast<HWND>(hMainWnd); }
// Null as long as the shell has not filled vugRecordWindowCalls, so callers must test the result.
HWND RecordWindow() { return vugRecordWindowCalls.window ? vugRecordWindowCalls.window() : nullptr; }

class Win32RecordWindow : public VugRecordWindow {
public:
    bool Exists() override { return RecordWindow() != nullptr; }
    void Close() override {
        if (HWND w = RecordWindow()) DestroyWindow(w);
    }
    bool Create() override { return vugRecordWindowCalls.create && vugRecordWindowCalls.create(MainWindow()); }
    void Show() override {
        if (vugRecordWindowCalls.show && RecordWindow()) vugRecordWindowCalls.show(RecordWindow(), 1);
    }
    int PickHit() override { return showhitlist(RecordWindow()); }
    void Navigator() override { createnavigator(RecordWindow(), lNavigatorRec); }
    void Wait(bool on) override {
        // saved_ holds one cursor, so calls come in pairs: a second Wait(true) before Wait(false)
        // would save the wait cursor itself.
        if (on) saved_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        else if (saved_) SetCursor(saved_);
    }

private:
    HCURSOR saved_ = nullptr;
};

// The window object lives for this one list; nothing in it carries over to the next.
void BitList(const BitListBlock& b, bool update) {
    Win32RecordWindow w;
    RxVugBitList(&b, update, w, szStrucMappingFile);
}

bool Enabled() { return bVugEnabled != 0; }

// 31: the selected history entry's hits, or all records, to the structure program.
void SendHits(const CommandCall& c) {
    if (!bVugEnabled) return;
    HWND hWnd = static_cast<HWND>(c.hWnd);
    // The callback loads a history entry when hitsforvug asks for it and reports success; the hit
    // count it receives is not used.
    hitsforvug(selectedhistoryentry(), [hWnd](int entry) {
        long hits = 0;
        return loadhistoryentry(hWnd, entry, kBitsText, 0, 1, &hits, nullptr) != 0;
    });
    sendlisttovug(hWnd);
}

void ReturnToVug(const CommandCall& c) {
    restorehyperjump();
    returnfromhyperjump(static_cast<HWND>(c.hWnd), 1);
}

void ViewInVug(unsigned cmd) {
    VugSide* side = ProgramVugSide();
    if (!side) return;
    // Set on each call, because the side keeps its settings while strucLibrary may have changed
    // since.
    side->settings.library = strucLibrary.szStructures;
    side->viewstrucinvug(int(cmd), lCurrentRec);
}

void DrawQuery(const CommandCall&) { ViewInVug(IDM_VIEWQUERYINVUG); }

// 435: the record window goes back to its list, then the record's structure
// is shown in the structure program.
void RecordInVug(const CommandCall&) {
    // Sent, not posted: the record window has dealt with the command before ViewInVug reads
    // lCurrentRec.
    if (HWND w = RecordWindow()) SendMessageA(w, WM_COMMAND, IDM_LEAVERECORD, 0);
    ViewInVug(IDM_RECORDINVUG);
}

void OpenLibrary() {
    if (VugLink* link = ProgramVugLink()) openvuglibrary(*link, strucLibrary.szStructures);
}

// The main window minimised when the hits were sent comes back with the
// structure program's result, when it cannot be started or when it ends.
void RestoreMainForVug() {
    // The flag lets the first of the three events restore the window and makes the later ones do
    // nothing. SW_SHOWNOACTIVATE brings it back without taking the focus.
    if (!bMainMinimisedForVug) return;
    ShowWindow(MainWindow(), SW_SHOWNOACTIVATE);
    UpdateWindow(MainWindow());
    bMainMinimisedForVug = 0;
}

}  // namespace

// Call once for a link, after its own searchResult and launchError are set: both are kept and run
// first, then the main window is restored. A second call would wrap the wrappers again. bitList
// and partnerEnded are replaced outright.
void installvugbitlists(VugLink& link) {
    VugLinkHooks& h = link.Hooks();
    h.bitList = BitList;
    auto result = h.searchResult;
    h.searchResult = [result](const BitListBlock& b) {
        if (result) result(b);
        RestoreMainForVug();
    };
    auto launchError = h.launchError;
    h.launchError = [launchError](int code, const std::string& line) {
        if (launchError) launchError(code, line);
        RestoreMainForVug();
    };
    h.partnerEnded = [] {
        EnableWindow(MainWindow(), TRUE);
        RestoreMainForVug();
    };
    pfnOpenVugLibrary = OpenLibrary;
}

void vugbitlistcommandrows(CommandTable& t) {
    t.Serve(IDM_STRUCTURESEARCH, SendHits, Enabled);
    t.Serve(IDM_STRUCTUREINVUG, ReturnToVug, Enabled);
    t.Serve(IDM_VIEWQUERYINVUG, DrawQuery);
    t.Serve(IDM_RECORDINVUG, RecordInVug);
}

void sendlisttovug(HWND hWnd) {
    VugLink* link = ProgramVugLink();
    if (!link) return;
    VugSendCalls c;
    c.library = strucLibrary.szStructures;
    c.mappingFile = szStrucMappingFile;
    c.catalogue = bCatalogue != 0;
    // Shown normally here, whereas the launches in vuglink_win.cpp start the program minimised.
    c.launch = [] { return launchvug(1, SW_SHOWNORMAL) != 0; };
    c.refreshHistory = [hWnd] { refreshhistorylist(hWnd); };
    c.minimiseMain = [] {
        ShowWindow(MainWindow(), SW_MINIMIZE);
        UpdateWindow(MainWindow());
    };
    sendlisttovug(*link, c);
}

int returnfromhyperjump(HWND, int) {
    // With a hit list the record window goes back to its list, without one it closes. Command 31
    // follows once that is done, as both messages are sent. Neither argument is used.
    if (HWND w = RecordWindow()) SendMessageA(w, WM_COMMAND, hitliststyle() > 0 ? IDM_LEAVERECORD : IDM_CLOSEVIEW, 0);
    SendMessageA(MainWindow(), WM_COMMAND, IDM_STRUCTURESEARCH, 0);
    return 1;
}

void poketoggle() {
    VugLink* link = ProgramVugLink();
    if (!link) return;
    RECT r = {};
    if (hSSSWnd) GetClientRect(hSSSWnd, &r);
    // Window handles have 32 significant bits even in a 64-bit process, so the cut loses nothing.
    // Without the window, handle and rectangle are zero.
    const uint32_t h = uint32_t(reinterpret_cast<uintptr_t>(hSSSWnd));
    poketoggle(*link, InitSettings.bStructureSearchViewHits != 0, h, VugRect{r.left, r.top, r.right, r.bottom});
}

}  // namespace qvx
