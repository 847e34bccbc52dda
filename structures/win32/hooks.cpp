// The structure subsystem's hooks (structures/win32/hooks.h); stubs where
// the routine is not built yet.
#include "structures/win32/hooks.h"

#include "display/win32/sgmluser_win.h"
#include "structures/cttable.h"
#include "structures/ctcoord.h"
#include "structures/qslots.h"
#include "structures/recstrucs.h"
#include "structures/strucopen.h"
#include "structures/win32/pictures_win.h"
#include "structures/strucview.h"
#include "structures/win32/painter_win.h"
#include "search/hitlist.h"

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
}  // namespace

void start_structureslots() {
    freequeryslots();
    InstallStructureSide();
    InstallStructurePainter();
    pfnStrucClientRect = ClientRect;
    pfnGetPrintMetafile = getprintmetafile;
    pfnStructureIndexTitle = StructureIndexTitle;
}

int start_registerstructureclasses(HINSTANCE) { return 1; }
int start_launchvug() { return 1; }
void start_structuremodel() { newdrawing(CurrentStructure()); }

void initiatevug(HWND) {}
void ddemessage(HWND, UINT, WPARAM, LPARAM) {}
void pollstructuresearch() {}
void structurescommandrows(CommandTable&) {}
void recordwindowstructures_destroy() { freequeryslots(); }

int recordhasstructure(HWND, long lRecord) { return getrecordsstruc(lRecord) >= 0; }
void closehotspotwindows(HWND) {}
void movehotspotwindows(HWND) {}
void closepictureviewer() {}
int pictureviewershown() { return 0; }

void stop_exitvug() {}

}  // namespace qvx
