// The structure subsystem's hooks (structures/win32/hooks.h); stubs where
// the routine is not built yet.
#include "structures/win32/hooks.h"

#include "display/win32/sgmluser_win.h"
#include "structures/cttable.h"
#include "structures/ctcoord.h"
#include "structures/qslots.h"
#include "structures/picsettings.h"
#include "structures/recstrucs.h"
#include "structures/strucopen.h"
#include "structures/picsource.h"
#include "structures/strucview.h"
#include "structures/win32/painter_win.h"
#include "structures/win32/picture_win.h"
#include "display/recblock.h"
#include "display/win32/sgmlview_win.h"
#include "search/currentrec.h"
#include "structures/win32/ddetransport_win.h"
#include "structures/win32/hotspot_win.h"
#include "search/win32/searchscreen.h"
#include "structures/win32/vuglink_win.h"
#include "structures/win32/vugbits_win.h"
#include "config/ini.h"
#include "search/hitlist.h"
#include "support/cmdids.h"
#include "support/debuglog.h"

namespace qvx {

namespace {
// On a null window or a failed call, out is left as it was.
bool ClientRect(void* hWnd, StrucRect* out) {
    RECT r;
    if (!hWnd || !GetClientRect(static_cast<HWND>(hWnd), &r)) return false;
    *out = StrucRect{r.left, r.top, r.right, r.bottom};
    return true;
}

// A hit-list title from the structure index: without a record mapping file
// a text record's structure has its number.
std::string StructureIndexTitle(long record) { return CurrentRecordStructures().StructureTitle(record); }

void CopyPicture(const CommandCall& call) {
    DebugLog("CopyIMAGEToClipboard");
    CopyIMAGEToClipboard(static_cast<HWND>(call.hWnd));
}

// The picture tool: while it is on the viewer follows the record shown.
void PictureTool(const CommandCall&) {
    // Flipped first, since everything below acts on the new state.
    bPictureTool = !bPictureTool;
    sgmlviewframe().bStructureWindows = bPictureTool != 0;  // clicks pick compounds while it is on
    const SgmlViewFrame& f = sgmlviewframe();
    // Turning the tool on shows the current record's picture at once, unless a report is shown or
    // there is no record window.
    if (bPictureTool && !bReportShown && hSgmlViewWnd) displayimage(f.hViewWnd, 0, lCurrentRec);
    if (!bPictureTool) {
        closepictureviewer();
        closehotspotwindows(f.hViewWnd);
    }
    // Runs last, so the buttons are refreshed after the tool's state and windows have changed.
    if (f.enableviewbuttons) f.enableviewbuttons(f.hViewWnd);
}
}  // namespace

// Empties the slots, then fills the function pointers through which the structure code reaches
// window routines such as displayimage and openhotspotwindows.
void start_structureslots() {
    freequeryslots();
    InstallStructureSide();
    InstallStructurePainter();
    FindVug();  // the structure program draws the record display's structure pictures
    pfnStrucClientRect = ClientRect;
    pfnGetPrintMetafile = getprintmetafile;
    pfnDisplayImage = displayimage;
    pfnOpenHotspotWindows = openhotspotwindows;
    pfnStructureIndexTitle = StructureIndexTitle;
}

static HWND CreateQueryWindow(int x, int y, int cx, int cy, HWND hParent) {
    // createssswindow reports only success or failure and leaves the window in hSSSWnd, so the
    // handle is taken from there.
    return createssswindow(x, y, cx, cy, hParent) ? hSSSWnd : nullptr;
}

int start_registerstructureclasses(HINSTANCE hInst) {
    InstallPictureSide(nullptr);
    InstallComposerPictures();
    pfnCreateStructureQueryWnd = CreateQueryWindow;
    pfnClearStructureQuery = clearsssstruc;
    // Both classes must register for a result of 1; if the viewer's fails, the hot-spot class is
    // not tried here. createssswindow and openhotspotwindows register that one again on demand,
    // which does no harm when it is already known.
    return registerwmfviewer(hInst) && registerhotspotclass(hInst) ? 1 : 0;
}
// Without a structure program installed there is nothing to start.
int start_launchvug() { return FindVug() ? launchvug(0, SW_SHOWMINNOACTIVE) : 1; }
void start_structuremodel() { newdrawing(CurrentStructure()); }

void initiatevug(HWND) {
    if (!InitSettings.bLoadVugOnStartup || !bVugEnabled) return;
    VugLink* link = ProgramVugLink();
    // This is called again whenever the mouse or focus moves, so an existing conversation ends it
    // early.
    if (!link || link->Connected()) return;
    char language[64] = {};
    // Read from the [Vug] section of WIN.INI; a value longer than 63 characters is cut.
    GetProfileStringA("Vug", "Language", "", language, sizeof language);
    link->initiatevug(language);
}

void ddemessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    VugLink* link = ProgramVugLink();
    uint32_t low = 0, high = 0;
    // Unpacked even when there is no link, because that is what frees a packed lParam. Only an ACK
    // that arrives while the link is initiating is read as plain atoms; any later ACK is packed.
    Win32DdeTransport::Unpack(uMsg, lParam, uMsg == WM_DDE_ACK && link && link->Initiating(), &low, &high);
    if (link) link->Received(uMsg, uint32_t(wParam), low, high);
}

// The search polls on its own while it waits.
void pollstructuresearch() {}
void structurescommandrows(CommandTable& t) {
    t.Serve(IDM_COPYPICTURE, CopyPicture);
    t.Serve(IDM_PICTURETOOL, PictureTool);
    vugbitlistcommandrows(t);
}
void recordwindowstructures_destroy() { freequeryslots(); }

// Only a negative result means no structure; 0 counts as having one.
int recordhasstructure(HWND, long lRecord) { return setrecordstrucs(lRecord) >= 0; }
void closehotspotwindows(HWND hViewWnd) {
    // The windows are closed before the structures are freed, because their painting reads the
    // structures held in the slots. The call with 1 sends each open window WM_CLOSE, then zeroes
    // the slots' window handles and bVugFetchPending.
    closehotspotwindows(hViewWnd, 1);
    freeallghstruct(0);
}
void movehotspotwindows(HWND hViewWnd) { movehotspotwindow(hViewWnd); }
void closepictureviewer() {
    // Sent rather than posted, so the viewer has handled the close when this returns.
    if (hWMFViewer) SendMessageA(hWMFViewer, WM_CLOSE, 0, 0);
}
int pictureviewershown() { return hWMFViewer ? 1 : 0; }

void showrecordpicture(HWND hViewWnd, long lRecord) {
    // The lookup gets the current blockstart before isimageavailable runs. That call's answer is
    // not used: displayimage follows either way.
    CurrentPictureLookup().blockstart = blockstart;
    isimageavailable(lRecord);
    displayimage(hViewWnd, 0, lRecord);
}

void stop_exitvug() {
    // Without a link there is no conversation to end, and nothing is done.
    if (VugLink* link = ProgramVugLink()) link->exitvug();
}

}  // namespace qvx
