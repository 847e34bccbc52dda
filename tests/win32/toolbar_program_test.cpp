// The program's tool bars on the sample dictionary, through the window
// driver: the "Main" bar docked across the top of the main window, its clear
// button, and the "Display" bar of the record window stepping through the
// hits. Screenshots go to the build's shots folder (toolbar-*.bmp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
constexpr int kClear = 38, kNextHit = 141, kPrevHit = 142, kHitList = 317, kHitNumber = 400;

// The docked tool bar of a window, nullptr when none.
HWND BarOf(HWND owner) { return qvxdrv::FindChild(owner, "Tool Bar Class"); }

bool WaitEnabled(HWND w, bool enabled, DWORD timeoutMs = 5000) {
    const DWORD t0 = GetTickCount();
    while ((IsWindowEnabled(w) != 0) != enabled) {
        if (GetTickCount() - t0 > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

size_t LogCount(const Program& p, const std::string& part) {
    size_t n = 0;
    for (const std::string& l : p.LogLines())
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

bool WaitTitle(HWND w, const std::string& part, DWORD timeoutMs = 5000) {
    const DWORD t0 = GetTickCount();
    while (Program::Text(w).find(part) == std::string::npos) {
        if (GetTickCount() - t0 > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

TEST(ToolBars, MainBarDockedAcrossTheTopClearsTheRows) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    HWND main = p.mainWindow();
    HWND bar = BarOf(main);
    ASSERT_NE(nullptr, bar) << "no Main bar";
    EXPECT_TRUE(qvxdrv::DockedAtTop(bar, main));
    RECT r;
    GetWindowRect(bar, &r);
    // The search screen starts below the bar and its separator.
    HWND container = qvxdrv::SearchContainer(main);
    ASSERT_NE(nullptr, container);
    EXPECT_GE(qvxdrv::RectIn(container, main).top, r.bottom - r.top + 5);

    HWND clear = GetDlgItem(bar, kClear);
    ASSERT_NE(nullptr, clear);
    EXPECT_FALSE(IsWindowEnabled(clear)) << "nothing to clear at start";
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "water");
    ASSERT_TRUE(WaitEnabled(clear, true)) << "text in row 0 enables the clear button";
    qvxdrv::SaveShot(main, "toolbar-main");

    // Pressed, then released off the button: nothing is posted.
    PostMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(-30, 5));
    // Then a click on it.
    qvxdrv::ClickAt(clear, 5, 5);
    ASSERT_TRUE(p.WaitLog("command 38"));
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, ""));
    EXPECT_TRUE(WaitEnabled(clear, false)) << "an empty screen disables it again";
    EXPECT_EQ(1u, LogCount(p, "command 38")) << "the release outside posted nothing";
    qvxdrv::ExitThroughMenu(p);
}

TEST(ToolBars, DisplayBarStepsThroughTheHits) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    p.MenuKeys('s', 'v');
    HWND list = p.WaitDialog(kHitList, kWait);
    ASSERT_NE(nullptr, list) << "no hit list";
    ASSERT_TRUE(p.SetItemText(list, kHitNumber, "3"));
    Program::Answer(list, IDOK);
    Program::WaitGone(list);
    HWND view = p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    ASSERT_TRUE(WaitTitle(view, "Record 3 of 196")) << Program::Text(view);
    HWND bar = BarOf(view);
    ASSERT_NE(nullptr, bar) << "no Display bar";
    EXPECT_TRUE(qvxdrv::DockedAtTop(bar, view));
    HWND next = GetDlgItem(bar, kNextHit), prev = GetDlgItem(bar, kPrevHit);
    ASSERT_NE(nullptr, next);
    ASSERT_NE(nullptr, prev);
    EXPECT_TRUE(WaitEnabled(next, true));
    EXPECT_TRUE(WaitEnabled(prev, true));
    qvxdrv::ClickAt(next, 5, 5);
    EXPECT_TRUE(WaitTitle(view, "Record 4 of 196")) << Program::Text(view);
    qvxdrv::ClickAt(next, 5, 5);
    EXPECT_TRUE(WaitTitle(view, "Record 5 of 196")) << Program::Text(view);
    qvxdrv::ClickAt(prev, 5, 5);
    EXPECT_TRUE(WaitTitle(view, "Record 4 of 196")) << Program::Text(view);
    Sleep(200);
    qvxdrv::SaveShot(view, "toolbar-display");
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
