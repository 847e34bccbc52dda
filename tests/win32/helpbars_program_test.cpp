// The program under the window driver: status bars and their help, bubble
// help, the welcome screen, the symbol keypad and the operator toolbox.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

std::string TestDir() { return qvxdrv::TestDir(); }

// The sample's INIT file with its status bars turned off.
std::string WithoutBars(std::string ini) {
    for (size_t at = ini.find("Status Bar"); at != std::string::npos; at = ini.find("Status Bar", at + 1)) {
        size_t eq = ini.find('=', at), eol = ini.find('\r', at);
        if (eq != std::string::npos && eq < eol) ini.replace(eq + 1, eol - eq - 1, "FALSE");
    }
    return ini;
}

using qvxdrv::WaitTrue;

// Moves the pointer to the middle of `w` (the screen's pointer, as a user does).
void PointAt(HWND w) {
    RECT r = Program::ScreenRect(w);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(StatusBars, MainBarAlongTheBottomShowsMenuHelp) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    HWND main = p.mainWindow();
    HWND bar = qvxdrv::FindChild(main, "StatusBar");
    ASSERT_NE(nullptr, bar);
    RECT c, b = qvxdrv::RectIn(bar, main);
    GetClientRect(main, &c);
    EXPECT_EQ(0, b.left);
    EXPECT_EQ(c.right, b.right);
    EXPECT_EQ(c.bottom, b.bottom);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION) - 2, b.bottom - b.top);
    // The search screen ends above it.
    HWND container = qvxdrv::SearchContainer(main);
    ASSERT_NE(nullptr, container);
    EXPECT_LE(qvxdrv::RectIn(container, main).bottom, b.top);
    // Search, the first item of the Search popup, explains itself.
    auto search = p.OpenPopup(2);
    ASSERT_FALSE(search.empty());
    EXPECT_TRUE(p.WaitLog("status help 1314: Searches the dictionary for the terms in the search rows."));
    EXPECT_FALSE(qvxdrv::SaveShot(main, "statusbar").empty());
    qvxdrv::ExitThroughMenu(p);
}

// The clock's digits as time goes on: each tick paints the pane afresh, so
// the ink stays that of one time (no digits over the last ones, no blocks).
TEST(StatusBars, TheClockRepaintsItsDigitsEachSecond) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    HWND bar = qvxdrv::FindChild(p.mainWindow(), "StatusBar");
    ASSERT_NE(nullptr, bar);
    // The clock pane (the right end of the bar): its dark pixels, and those
    // inside a dark 3 x 3 square, which thin strokes of digits never fill.
    auto ink = [bar] {
        const qvxdrv::Shot s = qvxdrv::CaptureOnScreen(bar);
        auto dark = [&s](int x, int y) {
            const uint32_t px = s.at(x, y);
            return int(px & 0xFF) + int((px >> 8) & 0xFF) + int((px >> 16) & 0xFF) < 3 * 128;
        };
        int n = 0, solid = 0;
        for (int y = 3; y < s.h - 3; ++y)
            for (int x = s.w - s.w / 8; x < s.w - 4; ++x) {
                if (!dark(x, y)) continue;
                ++n;
                bool all = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) all = all && dark(x + dx, y + dy);
                solid += all;
            }
        return std::vector<int>{n, solid};
    };
    Sleep(10500);  // every digit in the seconds' last place once
    const std::vector<int> later = ink();
    EXPECT_FALSE(qvxdrv::SaveShot(bar, "statusbar-clock").empty());
    // The same pane painted afresh (erased first).
    InvalidateRect(bar, nullptr, TRUE);
    Sleep(150);
    const std::vector<int> fresh = ink();
    EXPECT_GT(fresh[0], 20) << "the clock shows its time";
    EXPECT_LE(later[1], fresh[1] + 2) << "digits painted over the last ones make blocks";
    qvxdrv::ExitThroughMenu(p);
}

TEST(StatusBars, TheRecordWindowHasItsOwnWithMenuHelp) {
    Program p(TestDir());
    // The record window has its bars with the tool-bar layout.
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("ViewRibbonBar=ToolBar\r\n")));
    p.MenuKeys('s', 'v');
    HWND list = p.WaitDialog(317, kWait);  // the hit list
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(p.SetItemText(list, 400, "1"));
    Program::Answer(list, IDOK);
    HWND view = p.WaitWindow("VIEW", kWait);
    ASSERT_NE(nullptr, view);
    HWND bar = nullptr;
    ASSERT_TRUE(WaitTrue([&] { return (bar = qvxdrv::FindChild(view, "StatusBar")) != nullptr; }));
    RECT c, b = qvxdrv::RectIn(bar, view);
    GetClientRect(view, &c);
    EXPECT_EQ(c.bottom, b.bottom);
    EXPECT_EQ(c.right, b.right);
    ASSERT_TRUE(WaitTrue([&] { return Program::Text(view).find("Record 1 of") != std::string::npos; }, kWait));
    // Back to Hit List, the first item of its first popup (the window may
    // take the keys only once it is active).
    bool opened = false;
    for (int i = 0; i < 3 && !opened; i++) opened = !p.OpenWindowPopup(view, "view  - popup ", 0).empty();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(p.WaitLog("status help 1342: Goes back to the hit list."));
    EXPECT_FALSE(qvxdrv::SaveShot(view, "record-statusbar").empty());
    PostMessageA(view, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Program::WaitGone(view));
    qvxdrv::ExitThroughMenu(p);
}

TEST(StatusBars, OffWithoutTheKeyAndNoHelpIsLogged) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, WithoutBars(qvxdrv::SampleIni())));
    EXPECT_EQ(nullptr, qvxdrv::FindChild(p.mainWindow(), "StatusBar"));
    ASSERT_FALSE(p.OpenPopup(2).empty());
    for (const std::string& l : p.LogLines()) EXPECT_EQ(std::string::npos, l.find("status help")) << l;
    qvxdrv::ExitThroughMenu(p);
}

TEST(BubbleHelp, ARowsBrowseButtonShowsItsBubbleOverTheRow) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Field Bubble Help Messages=TRUE\r\n")));
    HWND main = p.mainWindow();
    auto rows = qvxdrv::SearchRows(main);
    ASSERT_FALSE(rows.empty());
    ASSERT_NE(nullptr, rows[0].browse);
    PointAt(rows[0].browse);
    EXPECT_TRUE(p.WaitLog("bubble 1: Browse the index of this row"));
    EXPECT_TRUE(p.WaitLog("status help 1: Browse the index of this row"));
    // The row's term edit moved up by its height: the bubble stands over the
    // row (the pointer's way there may show and take it down first).
    const RECT e = Program::ScreenRect(rows[0].edit);
    HWND bubble = nullptr;
    EXPECT_TRUE(WaitTrue([&] {
        bubble = p.WaitWindow("HelpMsgWnd", 50);
        RECT r = bubble ? Program::ScreenRect(bubble) : RECT{};
        return bubble && r.left == e.left && r.top == e.top;
    })) << "no bubble at the row's edit";
    ASSERT_NE(nullptr, bubble);
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "bubble").empty());
    // Off every item the bubble goes.
    RECT m = Program::ScreenRect(main);
    SetCursorPos(m.left + 5, m.bottom - 60);
    EXPECT_TRUE(Program::WaitGone(bubble)) << "the bubble stays";
    qvxdrv::ExitThroughMenu(p);
}

TEST(BubbleHelp, TheSearchOrderButtonsBubbleStandsRightOfItByARow) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Field Bubble Help Messages=TRUE\r\nSearchMaskHeight=20\r\n")));
    HWND container = qvxdrv::SearchContainer(p.mainWindow());
    ASSERT_NE(nullptr, container);
    HWND order = nullptr;
    for (HWND c : qvxdrv::Children(container))
        if (GetDlgCtrlID(c) == 448) order = c;
    ASSERT_NE(nullptr, order) << "no structure-search order button";
    PointAt(order);
    EXPECT_TRUE(p.WaitLog("bubble 1: Which search runs first: text or structure"));
    const RECT b = Program::ScreenRect(order);
    EXPECT_TRUE(WaitTrue([&] {
        HWND bubble = p.WaitWindow("HelpMsgWnd", 50);
        RECT r = bubble ? Program::ScreenRect(bubble) : RECT{};
        return bubble && r.left == b.left + 20 && r.top == b.top;
    })) << "no bubble right of the button";
    qvxdrv::ExitThroughMenu(p);
}

TEST(BubbleHelp, OffItShowsNoBubbleButTheStatusHelp) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni()));
    auto rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    PointAt(rows[0].browse);
    EXPECT_TRUE(p.WaitLog("status help 1: Browse the index of this row"));
    EXPECT_EQ(nullptr, p.WaitWindow("HelpMsgWnd", 500));
    qvxdrv::ExitThroughMenu(p);
}

TEST(Keypad, TypesIntoTheRowAndClosesWithItsCloseBox) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxspec.ttf", p.dir() + "qvxspec.ttf"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    auto rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "ab");
    ASSERT_TRUE(p.Command(425));
    HWND k = p.WaitWindow("character windows", kWait);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ("Symbol Keypad", Program::Text(k));
    EXPECT_NE(0, GetWindowLongA(k, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Cell E1 is the first; a blank cell of row 8 types nothing.
    qvxdrv::ClickAt(k, 3, 3);
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "ab\xE1"));
    EXPECT_TRUE(p.WaitLog("keypad 0xE1"));
    RECT kc;
    GetClientRect(k, &kc);
    const int cellH = (kc.bottom - 2) / 9;  // the grid's rows
    qvxdrv::ClickAt(k, kc.right - 5, 7 * cellH + cellH / 2);
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "ab\xE1"));
    qvxdrv::WaitSettled(k);
    EXPECT_FALSE(qvxdrv::SaveShot(k, "keypad").empty());
    // Moved, closed with its close box, opened again where it was.
    SetWindowPos(k, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitTrue([&] { return Program::ScreenRect(k).left == 300; }));
    PostMessageA(k, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(Program::WaitGone(k));
    EXPECT_TRUE(p.WaitLog("keypad closed"));
    ASSERT_TRUE(p.Command(425));
    k = p.WaitWindow("character windows", kWait);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(300, Program::ScreenRect(k).left);
    EXPECT_EQ(200, Program::ScreenRect(k).top);
    // The button again closes it.
    ASSERT_TRUE(p.Command(425));
    EXPECT_TRUE(Program::WaitGone(k));
    qvxdrv::ExitThroughMenu(p);
}

// True once the screen shows `w` as it draws itself and Windows has it
// on top at its middle (within a few seconds): Wine's own order of the
// windows can differ from the screen's.
bool ShownOnTop(HWND w) {
    return WaitTrue([&] {
        const RECT r = Program::ScreenRect(w);
        HWND under = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (under != w && !IsChild(w, under)) return false;
        const qvxdrv::Shot seen = qvxdrv::CaptureOnScreen(w), drawn = qvxdrv::CaptureClient(w);
        return seen.w > 0 && seen.px == drawn.px;
    }, 3000);
}

// The keypad and the toolbox float over the search screen: a click into a
// row, the user's next step, leaves them above the main window.
TEST(Keypad, TheKeypadAndTheToolboxStayAboveTheMainWindowWhenItIsClicked) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    auto rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    const struct {
        unsigned command;
        const char* cls;
    } tools[] = {{425, "character windows"}, {447, "toolbox windows"}};
    for (const auto& t : tools) {
        SCOPED_TRACE(t.cls);
        ASSERT_TRUE(p.Command(t.command));
        HWND w = p.WaitWindow(t.cls, kWait);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(p.mainWindow(), GetWindow(w, GW_OWNER));
        // Over the rows below the first, clear of the click.
        SetWindowPos(w, nullptr, 20, 480, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(ShownOnTop(w)) << "covered before the click";
        for (int click = 0; click < 2; ++click) {
            ASSERT_TRUE(qvxdrv::ClickHolding(rows[0].edit, {}));
            Sleep(1000);
            EXPECT_TRUE(ShownOnTop(w)) << "behind the main window after click " << click + 1;
        }
        EXPECT_FALSE(qvxdrv::SaveShot(nullptr, std::string("above-main-") + (t.command == 425 ? "keypad" : "toolbox")).empty());
        // Its button closes it at the first press.
        ASSERT_TRUE(p.Command(t.command));
        EXPECT_TRUE(Program::WaitGone(w));
    }
    qvxdrv::ExitThroughMenu(p);
}

TEST(Toolbox, InsertsOperatorsAndClosesOnViewHits) {
    Program p(TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    auto rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "10");
    ASSERT_TRUE(p.Command(447));
    HWND t = p.WaitWindow("toolbox windows", kWait);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("Operator Toolbox", Program::Text(t));
    EXPECT_EQ("Range -", Program::Text(GetDlgItem(t, 440)));
    EXPECT_EQ("AND", Program::Text(GetDlgItem(t, 436)));
    qvxdrv::Click(GetDlgItem(t, 440));
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "10 - "));
    qvxdrv::Click(GetDlgItem(t, 439));  // Back Space
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "10 -"));
    qvxdrv::Click(GetDlgItem(t, 436));
    EXPECT_TRUE(qvxdrv::WaitText(rows[0].edit, "10 - AND "));
    // The row height is the rows' own without "SearchMaskHeight".
    RECT b = qvxdrv::RectIn(GetDlgItem(t, 437), t);
    EXPECT_GT(b.bottom - b.top, 0);
    EXPECT_FALSE(qvxdrv::SaveShot(t, "toolbox").empty());
    // View Hits closes it first.
    ASSERT_TRUE(p.Command(425));
    HWND k = p.WaitWindow("character windows", kWait);
    ASSERT_NE(nullptr, k);
    ASSERT_TRUE(p.Command(60));
    EXPECT_TRUE(Program::WaitGone(t));
    EXPECT_TRUE(Program::WaitGone(k));
    if (HWND list = p.WaitBox(kWait)) PostMessageA(list, WM_COMMAND, IDCANCEL, 0);
    Sleep(300);
    qvxdrv::ExitThroughMenu(p);
}

// A 24-bit bitmap file of w x h, a colour gradient.
std::string BmpFile(int w, int h) {
    const int row = (w * 3 + 3) / 4 * 4;
    std::string b(54 + size_t(row) * h, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            char* px = &b[54 + size_t(y) * row + size_t(x) * 3];
            px[0] = char(200);
            px[1] = char(x * 255 / w);
            px[2] = char(y * 255 / h);
        }
    return b;
}

struct Welcome {
    Program p;
    explicit Welcome(const std::string& dir) : p(dir) {}
    bool Start(const std::string& extra) {
        if (!qvxdrv::WriteText(p.dir() + "welcome.bmp", BmpFile(64, 48))) return false;
        qvxdrv::WriteText(p.dir() + "intro.txt", "Welcome to the sample dictionary.\r\nSecond line.\r\n");
        qvxdrv::WriteText(p.dir() + "after.txt", "Read this after the picture.\r\n");
        std::string exe = p.exePath();
        if (!qvxdrv::WriteText(exe.substr(0, exe.find_last_of('.')) + ".ini", qvxdrv::SampleIni(extra)))
            return false;
        return p.Start();
    }
    std::string Bmp() const { return p.dir() + "welcome.bmp"; }
};

TEST(WelcomeScreen, WithItsOkButtonBeforeTheMainWindow) {
    Welcome w(TestDir());
    ASSERT_TRUE(w.Start("WelcomeBmp800=" + w.Bmp() + "\r\nSplashOKButton=Yes\r\n"));
    HWND d = w.p.WaitDialog(340, kWait);
    ASSERT_NE(nullptr, d);
    ASSERT_NE(nullptr, GetDlgItem(d, IDOK)) << "template 53";
    EXPECT_TRUE(w.p.Windows("ZUZOD").empty()) << "the main window is not shown yet";
    EXPECT_FALSE(Program::Visible(d, 342)) << "picture only";
    RECT r = Program::ScreenRect(d);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) / 20, r.left);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) * 18 / 20, r.right - r.left);
    EXPECT_FALSE(qvxdrv::SaveShot(d, "welcome").empty());
    ASSERT_TRUE(Program::Answer(d, IDOK));
    ASSERT_TRUE(Program::WaitGone(d));
    ASSERT_NE(nullptr, w.p.WaitMainWindow(kWait));
    ASSERT_TRUE(w.p.WaitLog("message loop"));
    qvxdrv::ExitThroughMenu(w.p);
}

TEST(WelcomeScreen, AutomaticStaysIgnoresClicksAndTheAfterTextReplacesIt) {
    Welcome w(TestDir());
    ASSERT_TRUE(w.Start("WelcomeBmp800=" + w.Bmp() + "\r\nAutoWelcomeBmp=Yes\r\nWelcomeCopyright=intro.txt\r\n"));
    HWND main = w.p.WaitWindow("ZUZOD", kWait);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(w.p.WaitLog("message loop"));
    HWND d = w.p.WaitDialog(340, 2000);
    ASSERT_NE(nullptr, d) << "the welcome screen stays while the program starts";
    EXPECT_NE(std::string::npos, Program::Text(GetDlgItem(d, 342)).find("Welcome to the sample dictionary."));
    EXPECT_EQ(nullptr, GetDlgItem(d, IDOK)) << "template 36";
    PostMessageA(d, WM_COMMAND, MAKEWPARAM(340, BN_CLICKED), 0);
    EXPECT_TRUE(w.p.WaitLog("welcome click ignored"));
    EXPECT_TRUE(IsWindow(d));
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "welcome-automatic").empty());
    // It stays until the main window goes.
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(w.p.EndsWith(0, kWait));
}

TEST(WelcomeScreen, AnAfterTextReplacesTheAutomaticScreen) {
    Welcome w(TestDir());
    ASSERT_TRUE(w.Start("WelcomeBmp800=" + w.Bmp() + "\r\nAutoWelcomeBmp=Yes\r\nWelcomeCopyrightAfter=after.txt\r\n"));
    HWND d = nullptr;
    ASSERT_TRUE(WaitTrue(
        [&] {
            for (HWND x : w.p.Windows("#32770"))
                if (Program::Text(GetDlgItem(x, 342)).find("Read this after") != std::string::npos) d = x;
            return d != nullptr;
        },
        kWait));
    EXPECT_FALSE(Program::Visible(d, 340)) << "text only";
    EXPECT_EQ(1u, w.p.Windows("#32770").size()) << "the picture screen is gone";
    EXPECT_TRUE(w.p.Windows("ZUZOD").empty()) << "the modal text screen holds up the start";
    PostMessageA(d, WM_COMMAND, MAKEWPARAM(342, STN_CLICKED), 0);
    ASSERT_TRUE(Program::WaitGone(d));
    ASSERT_NE(nullptr, w.p.WaitMainWindow(kWait));
    ASSERT_TRUE(w.p.WaitLog("message loop"));
    qvxdrv::ExitThroughMenu(w.p);
}

TEST(BackgroundBitmap, StretchedBehindTheSearchScreen) {
    Welcome w(TestDir());
    ASSERT_TRUE(w.Start("SearchBackGroundBitmap=" + w.Bmp() + "\r\n"));
    ASSERT_NE(nullptr, w.p.WaitMainWindow(kWait));
    ASSERT_TRUE(w.p.WaitLog("message loop"));
    HWND container = qvxdrv::SearchContainer(w.p.mainWindow());
    ASSERT_NE(nullptr, container);
    const RECT c = Program::ScreenRect(container);
    // The picture's bottom-left is blue without red or green.
    std::string shot;
    EXPECT_TRUE(WaitTrue([&] {
        shot = qvxdrv::SaveShot(nullptr, "search-background");
        COLORREF px = qvxdrv::BitmapPixel(shot, c.left + 4, c.bottom - 6);
        return px != CLR_INVALID && GetBValue(px) > 150 && GetRValue(px) < 80 && GetGValue(px) < 80;
    })) << "no picture behind the rows";
    qvxdrv::ExitThroughMenu(w.p);
}

TEST(WelcomeScreen, OnlyTheKeyOfTheScreenWidthAndOnlySoundFiles) {
    {
        // This screen is not 640 wide: the key without "800" is not read.
        Welcome w(qvxdrv::FreshDir("welcome-key"));
        ASSERT_TRUE(w.Start("WelcomeBmp=" + w.Bmp() + "\r\nSplashOKButton=Yes\r\n"));
        ASSERT_NE(nullptr, w.p.WaitMainWindow(kWait));
        ASSERT_TRUE(w.p.WaitLog("message loop"));
        EXPECT_EQ(nullptr, w.p.WaitDialog(340, 300));
        qvxdrv::ExitThroughMenu(w.p);
    }
    {
        // A file of the 14-byte header alone: no welcome, and the program runs.
        Welcome w(qvxdrv::FreshDir("welcome-short"));
        ASSERT_TRUE(qvxdrv::WriteText(w.p.dir() + "short.bmp", std::string("BM\x0E\0\0\0\0\0\0\0\x0E\0\0\0", 14)));
        ASSERT_TRUE(w.Start("WelcomeBmp800=" + w.p.dir() + "short.bmp\r\nSplashOKButton=Yes\r\n"));
        ASSERT_NE(nullptr, w.p.WaitMainWindow(kWait));
        ASSERT_TRUE(w.p.WaitLog("message loop"));
        EXPECT_TRUE(w.p.WaitLog("cannot read file"));
        EXPECT_EQ(nullptr, w.p.WaitDialog(340, 300));
        qvxdrv::ExitThroughMenu(w.p);
    }
}

}  // namespace

#include "shell/win32/welcome_win.h"

namespace {

TEST(BitmapResources, PaintedWhenTheyAreBitmapFiles) {
    std::string file = BmpFile(4, 4);
    HGLOBAL g = GlobalAlloc(GMEM_FIXED, file.size());
    ASSERT_NE(nullptr, g);
    memcpy(g, file.data(), file.size());
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT white{0, 0, 20, 20};
    FillRect(dc, &white, HBRUSH(GetStockObject(WHITE_BRUSH)));
    RECT r{0, 0, 20, 20};
    EXPECT_EQ(1, qvx::paintdibresource(dc, &r, g));
    COLORREF c = GetPixel(dc, 1, 18);  // the picture's bottom-left: blue
    EXPECT_GT(GetBValue(c), 150);
    EXPECT_LT(GetRValue(c), 80);
    static_cast<char*>(g)[1] = 'A';
    FillRect(dc, &white, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(0, qvx::paintdibresource(dc, &r, g)) << "not a bitmap file";
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 1, 18) & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    GlobalFree(g);
}

}  // namespace
