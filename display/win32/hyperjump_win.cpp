/*
 * Finds a link by its text, closes the view and passes the target less one to followlink: 8
 * becomes 7.
 */
#include <windows.h>

#include "display/hyperjump.h"
#include "display/win32/sgmlview_win.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "textdb/dbopen.h"

namespace qvx {

void hyperjump(HWND hView, const char* linkText) {
    const long row = FindHyperLink(HtLinkTable, linkText, long(lRecordCount));
    if (row < 0) {
        DebugLogf("no link for %s", linkText ? linkText : "");
        MessageBoxA(hView, LangString(1527), szExeName, MB_OK);
        return;
    }
    const SgmlViewFrame f = sgmlviewframe();
    const long target = long(HtLinkTable[size_t(row)].target) - 1;
    // linkText must not be used from here on, since its view is gone.
    DestroyWindow(hView);
    if (f.followlink) f.followlink(f.hViewWnd, target);
}

}  // namespace qvx
