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
    SgmlViewFrame& f = sgmlviewframe();
    const long kept = f.currentrecord ? f.currentrecord() : -1;
    const long target = long(HtLinkTable[size_t(row)].target) - 1;
    DestroyWindow(hView);
    if (f.showrecord) f.showrecord(f.hViewWnd, target);
    hyperjumped = kept;
    if (f.enableviewbuttons) f.enableviewbuttons(f.hViewWnd);
}

}  // namespace qvx
