#include "print/win32/printer.h"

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

}  // namespace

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
