#include "print/win32/printer.h"

#include <vector>

#include "platform/win32/qvxdll_win.h"
#include "print/recordprint.h"
#include "print/win32/hooks.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

PRINTDLGA pdPrint;
HGLOBAL hSavedDevMode = nullptr, hSavedDevNames = nullptr;
char cOrientation = '~';

namespace {

void SetOrientation() {
    cOrientation = '~';
    if (!hSavedDevMode) return;
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(hSavedDevMode));
    if (!dm) return;
    if ((dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE)
        cOrientation = '}';
    GlobalUnlock(hSavedDevMode);
}

// A DC or IC of the kept printer; 0 when there is none kept or it fails.
HDC KeptPrinterDC(bool ic) {
    if (!hSavedDevNames) return nullptr;
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(hSavedDevNames));
    if (!dn) return nullptr;
    const char* base = reinterpret_cast<const char*>(dn);
    const char* driver = base + dn->wDriverOffset;
    const char* device = base + dn->wDeviceOffset;
    const char* port = base + dn->wOutputOffset;
    DEVMODEA* dm = hSavedDevMode ? static_cast<DEVMODEA*>(GlobalLock(hSavedDevMode)) : nullptr;
    HDC h = ic ? CreateICA(driver, device, port, dm) : CreateDCA(driver, device, port, dm);
    if (dm) GlobalUnlock(hSavedDevMode);
    GlobalUnlock(hSavedDevNames);
    return h;
}

HDC DefaultPrinterDC(HWND hOwner, bool ic) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hOwner;
    pd.Flags = PD_RETURNDEFAULT | (ic ? PD_RETURNIC : PD_RETURNDC);
    if (!PrintDlgA(&pd)) return nullptr;
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    return pd.hDC;
}

// The run's progress box and the windows it took the input from.
struct ProgressRun {
    HWND box = nullptr, owner = nullptr;
    std::vector<HWND> disabled;
};
ProgressRun gProgress;

BOOL CALLBACK DisableTopWindow(HWND w, LPARAM) {
    if (IsWindowVisible(w) && IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        gProgress.disabled.push_back(w);
    }
    return TRUE;
}

int nOutputCommands = 0;

}  // namespace

HWND openprintprogress(HWND hOwner) {
    gProgress.owner = hOwner;
    EnumThreadWindows(GetCurrentThreadId(), DisableTopWindow, 0);
    gProgress.box = QvxOpenAbortBox(hOwner, "Printing", "Printing", -1);
    return gProgress.box;
}

void closeprintprogress(HWND hBox) {
    // Input back first: the box's going then activates the window it came
    // from, not whatever window was enabled.
    for (HWND w : gProgress.disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    gProgress.disabled.clear();
    QvxCloseAbortBox(hBox);
    if (hBox == gProgress.box) gProgress.box = nullptr;
    HWND back = gProgress.owner && IsWindow(gProgress.owner) ? GetAncestor(gProgress.owner, GA_ROOT) : nullptr;
    if (back && IsWindowVisible(back)) SetActiveWindow(back);
}

OutputCommand::OutputCommand() { ++nOutputCommands; }
OutputCommand::~OutputCommand() { --nOutputCommands; }

int outputcommandrunning() { return nOutputCommands > 0 ? 1 : 0; }

int printrunning() { return bPrintRunning || outputcommandrunning() ? 1 : 0; }

bool isoutputcommand(unsigned id) {
    switch (id) {
        case IDM_PRINT:
        case IDM_PRINTCURRENT:
        case IDM_PRINTHISTORY:
        case IDM_PRINTREPORT:
        case IDM_REPORTPRINT:
        case IDM_REPORTEXPORT:
        case IDM_EXPORTRECORDS: return true;
        default: return false;
    }
}

bool refusedwhileoutput(unsigned id) {
    if (isoutputcommand(id)) return true;
    switch (id) {
        // The printer set-ups replace the printer a run holds.
        case IDM_PAGESETUP:
        case IDM_PRINTSETUP:
        case IDM_REPORTSETUP:
        // The report's columns and the preview a run reads.
        case IDM_REPORTLAYOUT:
        case IDM_LOADREPORT:
        case IDM_REPORTSCREEN:
        // Another data set, another language.
        case IDM_FRONTSCREEN: return true;
        default: return id >= IDM_LANGUAGE0 && id <= IDM_LANGUAGESWITCHLAST;
    }
}

void keepprinterhandles(HGLOBAL hDevMode, HGLOBAL hDevNames) {
    // A dialog given the kept handles hands them back or frees them itself
    // when it makes new ones: the kept ones are only replaced.
    hSavedDevMode = hDevMode;
    hSavedDevNames = hDevNames;
    SetOrientation();
}

HDC getPrinterIC(HWND hOwner) {
    DebugLog("getPrinterIC");
    HDC h = hSavedDevNames ? KeptPrinterDC(true) : DefaultPrinterDC(hOwner, true);
    DebugLog(h ? "getPrinterIC not NULL" : "getPrinterIC NULL");
    return h;
}

HDC getPrinterDC(HWND hOwner) {
    return hSavedDevNames ? KeptPrinterDC(false) : DefaultPrinterDC(hOwner, false);
}

int checkprinter(HWND hOwner) {
    HDC h = getPrinterIC(hOwner);
    if (!h) {
        ErrorBox(hOwner, 79);
        return FALSE;
    }
    DeleteDC(h);
    return TRUE;
}

void freeprinterhandles() {
    if (hSavedDevMode) GlobalFree(hSavedDevMode);
    if (hSavedDevNames) GlobalFree(hSavedDevNames);
    keepprinterhandles(nullptr, nullptr);
}

}  // namespace qvx
