// The formatter's Windows back-end: GDI fonts of the font table for a
// window or a printer, measuring and drawing with them, and the printer's
// document and page calls (platform/sgmldevice.h).
#pragma once

#include <windows.h>

#include "platform/qvxsgml.h"

namespace qvx {

// Screen and printer resolutions, pixels per inch (0 when there is no printer).
struct SgmlDeviceInfo {
    int32_t screenDpiX, screenDpiY;
    int32_t printerDpiX, printerDpiY;
};

// Prepares the fonts of the table for the device: the screen (hDC may be 0;
// a window's own DC is used when given) or a printer DC. The device then
// measures and draws for every context that holds fontData. 1 on success.
int QvxSgmlSelectDevice(HWND hWnd, HDC hDC, BOOL bScreen, ListGlobal* fontTable,
                        SgmlFontData* fontData);
// The screen's and the default printer's resolutions; also into metrics.
int QvxSgmlDeviceInfo(HWND hWnd, const ListGlobal* fontTable, SgmlDeviceInfo* info,
                      SgmlDeviceMetrics* metrics);
// The table's fonts for the screen, shared by every screen device; deleted
// again by QvxSgmlDeleteFonts. 1 on success.
int QvxSgmlCreateFonts(HWND hWnd, ListGlobal* fontTable);
void QvxSgmlDeleteFonts(HWND hWnd, ListGlobal* fontTable);

// StartPage on a printer, each page started logged ("printer page started"),
// so a run's pages can be counted against what the printer made of them.
bool QvxStartPrinterPage(HDC hDC);

// The GDI font a device uses for a font key (its owner keeps it).
HFONT QvxSgmlDeviceFont(const SgmlFontData* fontData, SgmlFontKey key);

}  // namespace qvx
