/*
 * Draws search progress as a bar filled into a window. showthermometer measures the thermometer
 * window, makes the brush, hides the header and installs paintrowprogress as the row callback;
 * that picks the target window, and paintthermometer fills the bar there. hidethermometer removes
 * the callback, brings the header back and frees the brush.
 */
#include "textdb/win32/thermometer_win.h"

#include "config/ini.h"
#include "textdb/rowsearch.h"
#include "textdb/thermometer.h"

namespace qvx {

HWND hThermometerWnd = nullptr;
HWND hSearchHeaderWnd = nullptr;
RECT rcThermometer = {0, 0, 0, 0};

namespace {
HBRUSH hBarBrush = nullptr;
}

void showthermometer(HWND hWnd) {
    if (hThermometerWnd) GetClientRect(hThermometerWnd, &rcThermometer);
    if (!hBarBrush) hBarBrush = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    if (hWnd) {
        ShowWindow(hWnd, SW_SHOW);
        UpdateWindow(hWnd);
    }
    if (hSearchHeaderWnd) ShowWindow(hSearchHeaderWnd, SW_HIDE);
    pfnRowProgress = paintrowprogress;
}

void paintrowprogress(void* hSearchDlg) {
    HWND w = InitSettings.bCombineHistoryScreen ? hThermometerWnd
                                                : GetDlgItem(static_cast<HWND>(hSearchDlg), 387);
    if (w) paintthermometer(w, &rcThermometer);
}

BOOL paintthermometer(HWND hWnd, const RECT* pRect) {
    if (!hWnd || !pRect) return FALSE;
    ThermoRect rc{int(pRect->left), int(pRect->top), int(pRect->right), int(pRect->bottom)};
    ThermoRect bar;
    if (thermometerbar(rc, &bar)) {
        HDC dc = GetDC(hWnd);
        if (dc) {
            RECT r = {bar.left, bar.top, bar.right, bar.bottom};
            // The fallback brush belongs to the system and must not be deleted, so hidethermometer
            // frees hBarBrush alone.
            FillRect(dc, &r, hBarBrush ? hBarBrush : GetSysColorBrush(COLOR_ACTIVECAPTION));
            ReleaseDC(hWnd, dc);
        }
    }
    return UpdateWindow(hWnd);
}

void hidethermometer(HWND hWnd) {
    // Clears the callback only while it is still this one; another one installed meanwhile stays.
    if (pfnRowProgress == paintrowprogress) pfnRowProgress = nullptr;
    if (hSearchHeaderWnd) ShowWindow(hSearchHeaderWnd, SW_SHOWNORMAL);
    if (hWnd) ShowWindow(hWnd, SW_HIDE);
    if (hBarBrush) {
        DeleteObject(hBarBrush);
        hBarBrush = nullptr;
    }
}

}  // namespace qvx
