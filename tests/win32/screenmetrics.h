// The screen's drawing metrics and structure label font as the program's
// start-up has them, for the scope of a Wine test.
#pragma once

#include <windows.h>

#include "config/ini.h"
#include "config/win32/logfont_win.h"
#include "structures/drawmetrics.h"
#include "structures/win32/gdicanvas.h"

namespace qvxtest {

class ScreenDrawMetrics {
public:
    ScreenDrawMetrics() : saved_(qvx::DrawMetrics), savedFont_(qvx::InitSettings.lfAtomD) {
        HDC screen = GetDC(nullptr);
        qvx::filldrawmetrics(qvx::MeasureDevice(screen), qvx::DrawMetrics);
        ReleaseDC(nullptr, screen);
        LOGFONTA f{};
        GetObjectA(GetStockObject(SYSTEM_FIXED_FONT), sizeof f, &f);
        qvx::InitSettings.lfAtomD = qvx::ToLogFont(f);
    }
    ~ScreenDrawMetrics() {
        qvx::DrawMetrics = saved_;
        qvx::InitSettings.lfAtomD = savedFont_;
    }
    ScreenDrawMetrics(const ScreenDrawMetrics&) = delete;
    ScreenDrawMetrics& operator=(const ScreenDrawMetrics&) = delete;

private:
    qvx::DrawMetricsRec saved_;
    qvx::LogFont savedFont_;
};

}  // namespace qvxtest
