#include <windows.h>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "textdb/rowsearch.h"
#include "textdb/rowsyntax.h"
#include "textdb/thermometer.h"
#include "textdb/win32/thermometer_win.h"

namespace {

HWND MakeStatic(const char* text, int x, int width) {
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "STATIC", text, WS_POPUP, x, 10, width, 20, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    return w;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

TEST(ThermometerWin, ShowPaintHide) {
    HWND header = MakeStatic("header", 10, 201);
    HWND thermo = MakeStatic("", 10, 201);
    ASSERT_NE(nullptr, header);
    ASSERT_NE(nullptr, thermo);
    ShowWindow(header, SW_SHOW);
    qvx::hThermometerWnd = thermo;
    qvx::hSearchHeaderWnd = header;

    qvx::showthermometer(thermo);
    Pump();
    EXPECT_TRUE(IsWindowVisible(thermo));
    EXPECT_FALSE(IsWindowVisible(header));
    EXPECT_EQ(201, qvx::rcThermometer.right);
    EXPECT_EQ(20, qvx::rcThermometer.bottom);
    EXPECT_EQ(&qvx::paintrowprogress, qvx::pfnRowProgress) << "rows repaint the bar while it shows";

    // Two steps, the first done: the bar covers x 1..99 and leaves the rest.
    qvx::nSearchSteps = 2;
    qvx::thissearch = 1;
    qvx::nRowTerms = 1;
    qvx::nRowTermsDone = 0;
    qvx::paintthermometer(thermo, &qvx::rcThermometer);
    HDC dc = GetDC(thermo);
    COLORREF bar = GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF inside = GetPixel(dc, 50, 10);
    COLORREF outside = GetPixel(dc, 150, 10);
    ReleaseDC(thermo, dc);
    ASSERT_NE(CLR_INVALID, inside) << "the window cannot be read back";
    {
        EXPECT_EQ(bar, inside);
        EXPECT_NE(bar, outside);
    }

    // A row's repaint after its first term on the combined screen: one of
    // two terms of the second step done reaches 150 of 200.
    qvx::InitSettings.bCombineHistoryScreen = 1;
    qvx::thissearch = 2;
    qvx::nRowTerms = 2;
    qvx::nRowTermsDone = 1;
    qvx::paintrowprogress(nullptr);
    dc = GetDC(thermo);
    EXPECT_EQ(bar, GetPixel(dc, 140, 10));
    EXPECT_NE(bar, GetPixel(dc, 160, 10));
    ReleaseDC(thermo, dc);
    qvx::InitSettings.bCombineHistoryScreen = 0;

    qvx::hidethermometer(thermo);
    Pump();
    EXPECT_EQ(nullptr, qvx::pfnRowProgress);
    EXPECT_FALSE(IsWindowVisible(thermo));
    EXPECT_TRUE(IsWindowVisible(header));
    // Painting after hiding has no brush of its own and must not fail.
    qvx::paintthermometer(thermo, &qvx::rcThermometer);

    qvx::hThermometerWnd = nullptr;
    qvx::hSearchHeaderWnd = nullptr;
    DestroyWindow(thermo);
    DestroyWindow(header);
}

}  // namespace
