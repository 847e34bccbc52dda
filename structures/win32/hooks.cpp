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
#include "structures/win32/ddetransport_win.h"
#include "structures/win32/vuglink_win.h"
#include "config/ini.h"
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
// Without a structure program installed there is nothing to start.
int start_launchvug() { return FindVug() ? launchvug(0, SW_SHOWMINNOACTIVE) : 1; }
void start_structuremodel() { newdrawing(CurrentStructure()); }

void initiatevug(HWND) {
    if (!InitSettings.bLoadVugOnStartup || !bVugEnabled) return;
    VugLink* link = ProgramVugLink();
    if (!link || link->Connected()) return;
    char language[64] = {};
    GetProfileStringA("Vug", "Language", "", language, sizeof language);
    link->initiatevug(language);
}

void ddemessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    VugLink* link = ProgramVugLink();
    uint32_t low = 0, high = 0;
    Win32DdeTransport::Unpack(uMsg, lParam, uMsg == WM_DDE_ACK && link && link->Initiating(), &low, &high);
    if (link) link->Received(uMsg, uint32_t(wParam), low, high);
}

// The search polls on its own while it waits.
void pollstructuresearch() {}
void structurescommandrows(CommandTable&) {}
void recordwindowstructures_destroy() { freequeryslots(); }

int recordhasstructure(HWND, long lRecord) { return getrecordsstruc(lRecord) >= 0; }
void closehotspotwindows(HWND) {}
void movehotspotwindows(HWND) {}
void closepictureviewer() {}
int pictureviewershown() { return 0; }

void stop_exitvug() {
    if (VugLink* link = ProgramVugLink()) link->exitvug();
}

}  // namespace qvx
