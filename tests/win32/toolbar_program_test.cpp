// The program's tool bars on the sample dictionary, through the window
// driver: the "Main" bar docked across the top of the main window, its clear
// button, its buttons' bubble and status help, the keypad's and toolbox's
// buttons, and the "Display" bar of the record window stepping through the
// hits. Screenshots go to the build's shots folder (toolbar-*.bmp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
constexpr int kClear = 38, kNextHit = 141, kPrevHit = 142, kHitList = 317, kHitNumber = 400;
constexpr int kFrontScreen = 70, kKeypad = 425, kToolbox = 447, kPrint = 100;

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

using qvxdrv::WaitTrue;

// The item windows of a bar with command `id` (a button and its alternate).
std::vector<HWND> ItemsOf(HWND bar, int id) {
    std::vector<HWND> out;
    for (HWND c : qvxdrv::Children(bar))
        if (GetParent(c) == bar && GetDlgCtrlID(c) == id) out.push_back(c);
    return out;
}

// The one of them shown, nullptr unless exactly one is.
HWND ShownItem(HWND bar, int id) {
    HWND shown = nullptr;
    for (HWND w : ItemsOf(bar, id)) {
        if (!IsWindowVisible(w)) continue;
        if (shown) return nullptr;
        shown = w;
    }
    return shown;
}

// Moves the pointer to the middle of `w`, as a user does.
void PointAt(HWND w) {
    const RECT r = Program::ScreenRect(w);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The bubble standing with its top-left corner at the bottom-left of
// `item`, waited for with the pointer moving over the item (it shows at
// once, so a short timeout is enough).
HWND WaitBubbleBelow(Program& p, HWND item) {
    const RECT b = Program::ScreenRect(item);
    HWND bubble = nullptr;
    int step = 0;
    WaitTrue([&] {
        SetCursorPos((b.left + b.right) / 2 + (++step & 1), (b.top + b.bottom) / 2);
        bubble = p.WaitWindow("HelpMsgWnd", 0);
        const RECT r = bubble ? Program::ScreenRect(bubble) : RECT{};
        return bubble && IsWindowVisible(bubble) && r.left == b.left && r.top == b.bottom;
    }, 2000);
    return bubble;
}

// With the pointer on `button`: its bubble below it and "bubble/status help
// ID: TEXT" logged (`help`); with the pointer moved to `off`, the bubble goes.
void ExpectButtonHelp(Program& p, HWND button, const std::string& help, const char* shot, POINT off) {
    PointAt(button);
    HWND bubble = WaitBubbleBelow(p, button);
    EXPECT_NE(nullptr, bubble) << "no bubble at the button's bottom-left";
    EXPECT_TRUE(p.WaitLog("bubble " + help, 1000));
    EXPECT_TRUE(p.WaitLog("status help " + help, 1000));
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, shot).empty());
    SetCursorPos(off.x, off.y);
    if (bubble) EXPECT_TRUE(Program::WaitGone(bubble, 2000)) << "the bubble stays off the bar";
}

// The button's face as the screen shows it.
std::vector<uint32_t> Face(HWND button) { return qvxdrv::CaptureOnScreen(button).px; }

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

TEST(ToolBars, AButtonsBubbleStandsBelowItAndGoesOffTheBar) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    HWND main = p.mainWindow();
    HWND bar = BarOf(main);
    ASSERT_NE(nullptr, bar) << "no Main bar";
    HWND back = ShownItem(bar, kFrontScreen);
    ASSERT_NE(nullptr, back);
    // Off the bar: over the main window's empty area.
    const RECT m = Program::ScreenRect(main);
    ExpectButtonHelp(p, back, "1385: Goes back.", "toolbar-bubble", {m.left + 5, m.bottom - 60});
    qvxdrv::ExitThroughMenu(p);
}

// The keypad's and the toolbox's buttons: a click opens the window and the
// button shows its alternate; the window's close box brings the first back.
TEST(ToolBars, KeypadAndToolboxButtonsShowTheirAlternateWhileOpen) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxspec.ttf", p.dir() + "qvxspec.ttf"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    HWND bar = BarOf(p.mainWindow());
    ASSERT_NE(nullptr, bar) << "no Main bar";
    struct Case {
        int id;
        const char* cls;
        const char* title;
        const char* shot;
    } cases[] = {
        {kKeypad, "character windows", "Symbol Keypad", "toolbar-keypad"},
        {kToolbox, "toolbox windows", "Operator Toolbox", "toolbar-toolbox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(2u, ItemsOf(bar, c.id).size()) << "a button and its alternate";
        HWND first = ShownItem(bar, c.id);
        ASSERT_NE(nullptr, first);
        const std::vector<uint32_t> closedFace = Face(first);
        qvxdrv::ClickAt(first, 5, 5);
        HWND w = p.WaitWindow(c.cls, kWait);
        ASSERT_NE(nullptr, w) << "the button opened nothing";
        EXPECT_EQ(c.title, Program::Text(w));
        HWND alt = nullptr;
        EXPECT_TRUE(WaitTrue([&] { return (alt = ShownItem(bar, c.id)) != nullptr && alt != first; }))
            << "the alternate is not shown";
        ASSERT_NE(nullptr, alt);
        EXPECT_EQ(Program::ScreenRect(first).left, Program::ScreenRect(alt).left) << "in the button's place";
        qvxdrv::WaitSettled(alt);  // painted
        EXPECT_NE(closedFace, Face(alt)) << "the alternate looks like the button";
        EXPECT_FALSE(qvxdrv::SaveShot(nullptr, c.shot).empty());
        // The close box, as a click on it sends.
        PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(Program::WaitGone(w));
        EXPECT_TRUE(WaitTrue([&] { return ShownItem(bar, c.id) == first; })) << "the button is not restored";
        Sleep(100);
        EXPECT_EQ(closedFace, Face(first));
    }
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
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "toolbar-display");
    // Printing is served: its buttons stay enabled, as the menus offer the
    // item, also after the buttons' states are set again.
    HWND print = GetDlgItem(bar, kPrint);
    ASSERT_NE(nullptr, print);
    EXPECT_TRUE(IsWindowEnabled(print));
    HWND mainPrint = GetDlgItem(BarOf(p.mainWindow()), kPrint);
    if (mainPrint) EXPECT_TRUE(IsWindowEnabled(mainPrint));
    // The record window's bar explains its buttons too: bubble and status help.
    const RECT v = Program::ScreenRect(view);
    ExpectButtonHelp(p, next, "1354: Shows the next hit.", "toolbar-display-bubble",
                     {(v.left + v.right) / 2, (v.top + v.bottom) / 2});
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
