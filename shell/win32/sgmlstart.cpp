// The formatter at start-up and shutdown: its tables from the INIT file (the
// pages from the page settings file first), its screen fonts, and the
// default printer's page size.
#include <windows.h>

#include <cstdio>

#include "config/ini.h"
#include "display/sgmlglobals.h"
#include "display/win32/hooks.h"
#include "display/win32/sgmluser_win.h"
#include "platform/win32/qvxdll_win.h"
#include "platform/win32/qvxsgml_win.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/vuutil.h"

namespace qvx {

// Returns 0 as soon as a table, the screen fonts or the view class fails; the result of loading
// the format options is not checked, and a missing printer does not stop the start. The fonts come
// after SgmlFontTable is loaded because they are created from it.
int start_initsgml(HWND hWnd) {
    hSgmlGlobals = QvxSgmlInit(hWnd, szIniFile, 0);
    if (!QvxSgmlLoadEntities(hWnd, szIniFile, 0, &SgmlEntityTable)) return 0;
    if (!QvxSgmlLoadControls(hWnd, szIniFile, 0, &SgmlControlTable)) return 0;
    if (!QvxSgmlLoadFonts(hWnd, szIniFile, 0, &SgmlFontTable)) return 0;
    char pages[kPathLen];
    std::snprintf(pages, sizeof pages, "%s", szIniFile);
    // A path ending in .ini becomes the same path with .pag; if that name cannot be made or does
    // not load, the pages come from the INIT file itself.
    if (!setextension(pages, sizeof pages, ".pag") ||
        !QvxSgmlLoadPages(hWnd, pages, 0, &SgmlPageTable)) {
        DebugLogf("sgml: pages from %s", szIniFile);
        if (!QvxSgmlLoadPages(hWnd, szIniFile, 0, &SgmlPageTable)) return 0;
    }
    if (!QvxSgmlCreateFonts(MainWnd(), &SgmlFontTable)) return 0;
    QvxSgmlLoadFormat(szIniFile, 0, &SgmlFormatOptions);
    InstallSgmlUserControls();
    if (!RegisterSgmlView(hInst)) return 0;
    // Both stay 0 when there is no printer. The values are device units: Letter paper at 300 dpi
    // gives 2550 by 3300.
    nDefaultPageWidth = nDefaultPageHeight = 0;
    if (HDC dc = QvxGetPrinterDC(hWnd, 0, 0, 0)) {
        nDefaultPageWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        nDefaultPageHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        DeleteDC(dc);
    }
    return 1;
}

// The fonts go first, while the table that QvxSgmlDeleteFonts is given still exists.
void stop_freesgml(HWND hWnd) {
    QvxSgmlDeleteFonts(hWnd, &SgmlFontTable);
    QvxListGlobalFree(hWnd, &SgmlPageTable);
    QvxListGlobalFree(hWnd, &SgmlFontTable);
    QvxListGlobalFree(hWnd, &SgmlEntityTable);
    QvxListGlobalFree(hWnd, &SgmlControlTable);
    hSgmlGlobals.reset();
}

}  // namespace qvx
