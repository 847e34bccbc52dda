/*
 * Paints a background rectangle with the caller's brush, or with a temporary solid brush that it
 * deletes itself.
 */
#include "config/win32/mainback_win.h"

#include "config/ini.h"

namespace qvx {

void FillMainBack(HDC dc, const RECT& r, HBRUSH brush) {
    if (brush) {
        FillRect(dc, &r, brush);
        return;
    }
    HBRUSH b = CreateSolidBrush(COLORREF(InitSettings.rgbMainBack));
    FillRect(dc, &r, b);
    DeleteObject(b);
}

}  // namespace qvx
