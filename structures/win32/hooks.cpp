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
#include "search/hitlist.h"
#include "support/cmdids.h"
#include "support/debuglog.h"

namespace qvx {

namespace {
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
    bPictureTool = !bPictureTool;
    const SgmlViewFrame& f = sgmlviewframe();
    if (bPictureTool && !bReportShown && hSgmlViewWnd) displayimage(f.hViewWnd, 0, lCurrentRec);
    if (!bPictureTool) {
        closepictureviewer();
        closehotspotwindows(f.hViewWnd);
    }
    if (f.enableviewbuttons) f.enableviewbuttons(f.hViewWnd);
}
}  // namespace

void start_structureslots() {
    freequeryslots();
    InstallStructureSide();
    InstallStructurePainter();
    pfnStrucClientRect = ClientRect;
    pfnGetPrintMetafile = getprintmetafile;
    pfnDisplayImage = displayimage;
    pfnStructureIndexTitle = StructureIndexTitle;
}

int start_registerstructureclasses(HINSTANCE hInst) {
    InstallPictureSide(nullptr);
    InstallComposerPictures();
    return registerwmfviewer(hInst) ? 1 : 0;
}
int start_launchvug() { return 1; }
void start_structuremodel() { newdrawing(CurrentStructure()); }

void initiatevug(HWND) {}
void ddemessage(HWND, UINT, WPARAM, LPARAM) {}
void pollstructuresearch() {}
void structurescommandrows(CommandTable& t) {
    t.Serve(IDM_COPYPICTURE, CopyPicture);
    t.Serve(IDM_PICTURETOOL, PictureTool);
}
void recordwindowstructures_destroy() { freequeryslots(); }

int recordhasstructure(HWND, long lRecord) { return getrecordsstruc(lRecord) >= 0; }
void closehotspotwindows(HWND) {}
void movehotspotwindows(HWND) {}
void closepictureviewer() {
    if (hWMFViewer) SendMessageA(hWMFViewer, WM_CLOSE, 0, 0);
}
int pictureviewershown() { return hWMFViewer ? 1 : 0; }

void showrecordpicture(HWND hViewWnd, long lRecord) {
    CurrentPictureLookup().blockstart = blockstart;
    isimageavailable(lRecord);
    displayimage(hViewWnd, 0, lRecord);
}

void stop_exitvug() {}

}  // namespace qvx
