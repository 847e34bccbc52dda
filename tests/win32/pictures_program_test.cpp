// Record pictures in the program, as a user meets them: a data set whose
// pictures lie in a compressed metafile store shows a record's picture in
// the record display; the picture tool (426) opens the viewer, which follows
// the record shown; Copy Picture (138) puts it on the clipboard. An
// edition-2 data set's ZOL drawing shows the same ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

// Two records with a structure each, their pictures in a zlib metafile
// store; the display mask places the picture after the name.
const char kStoreSet[] =
    "[dataset]\nbase = pics\ntype = wyl-talvo\nsgml = yes\ntitle = NAME\nindexes = no\n"
    "picturemethod = 3\n"
    "[init]\nset [INIT] VUGPaintStructures = No\n"
    "[index NAME]\nsizes = 30 1 1\ntype = N\n"
    "[mask display 1 ini]\ntitle = Pictures\nrow NAME 0 0 18 0 20 0 40 : Name\nrow 0 : [STRUCTURE]\n"
    "[picture red]\nkind = wmf\nbox = 0 0 240 160\ninch = 96\npen 000000 3\nbrush FF2020\n"
    "rect 20 20 220 140\n"
    "[picture blue]\nkind = wmf\nbox = 0 0 200 200\ninch = 96\npen 000000 2\nbrush 2020FF\n"
    "ellipse 20 20 180 180\n"
    "[record]\nNAME = Reddish\npicture = red\n"
    "[structure]\ntitle = Reddish\nname = 1-1-1\nsmiles = O\natom 1 O 24 24 H=2 label=OH2@0\n"
    "[record]\nNAME = Bluish\npicture = blue\n"
    "[structure]\ntitle = Bluish\nname = 2-2-2\nsmiles = C\natom 1 C 24 24 H=4 label=CH4@0\n";

// The combined edition: a block whose ZOL drawing (a ring with a dashed
// line and an arc) lies in the ZOL store, the next one with a metafile only.
const char kZolSet[] =
    "[dataset]\nbase = zols\ntype = wyl-bliv\nsgml = yes\ntitle = NAME\nzolmethod = 3\npicturemethod = 2\n"
    "journal = Chem. Rev. = Chemical Reviews\n"
    "[init]\nset [INIT] VUGPaintStructures = No\n"
    "[index UKEY]\nsizes = 20 1 1\ntype = N\n[index RECORDS]\nsizes = 20 1 1\ntype = N\n[index NAME]\nsizes = 60 1 1\ntype = N\n"
    "[index ENTR]\nsizes = 20 1 1\ntype = N\n"
    "[mask display 1 ini]\ntitle = Standard Display\nrow NAME 0 0 18 0 20 0 40 : Name\nrow 0 : [STRUCTURE]\n"
    "[picture ring]\nkind = zol\nzol = HEX01   Hexagon ring\nzol = 100 200 100 60 5 5 0 0\n"
    "zol = 150 287 100 0 5 5 0 0\nzol = 250 287 100 -60 5 5 0 0\nzol = 300 200 100 -120 5 5 0 0\n"
    "zol = 250 113 100 180 5 5 0 0\nzol = 150 113 100 120 5 5 0 0\nzol = 300 200 60 0 5 5 4 0\n"
    "zol =   -99\nzol = ARC 200 200 55 0 359 3\nzol = ******\nzol = ***\n"
    "[picture frame]\nkind = wmf\nbox = 0 0 300 200\ninch = 96\npen 000000 2\nbrush 2020FF\n"
    "rect 10 10 290 190\n"
    "[record]\nUKEY = R1\nENTR = 101\nNAME = Ring\npicture = ring\n"
    "[structure]\ntitle = Ring\nname = 1-1-1\nsmiles = O\natom 1 O 24 24 H=2 label=OH2@0\n"
    "[record]\nUKEY = F1\nENTR = 102\nNAME = Frame\npicture = frame\n"
    "[structure]\ntitle = Frame\nname = 2-2-2\nsmiles = C\natom 1 C 24 24 H=4 label=CH4@0\n";

std::string BuildIni(const std::string& text, const std::string& name) {
    std::string ini = qvxdrv::BuildDataSetIni(text, name);
    if (ini.empty()) ADD_FAILURE() << "data set " << name << " not built";
    return ini;
}

// Pixels of the shot near `rgb` (each channel within 40).
int Count(const qvxdrv::Shot& s, uint32_t rgb) {
    int n = 0;
    for (uint32_t px : s.px) {
        bool same = true;
        for (int sh : {0, 8, 16}) {
            int a = int((px >> sh) & 0xFF), b = int((rgb >> sh) & 0xFF);
            same = same && std::abs(a - b) <= 40;
        }
        n += same;
    }
    return n;
}

// The shot of `w` once it holds at least `min` pixels of `rgb` (a few seconds).
qvxdrv::Shot WaitColour(HWND w, uint32_t rgb, int min) {
    qvxdrv::Shot s;
    DWORD t0 = GetTickCount();
    do {
        s = qvxdrv::CaptureOnScreen(w);
        if (Count(s, rgb) >= min) break;
        Sleep(50);
    } while (GetTickCount() - t0 < 5000);
    return s;
}

bool WaitFormat(UINT format) {
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < 5000) {
        if (IsClipboardFormatAvailable(format)) return true;
        Sleep(30);
    }
    return false;
}

void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

const uint32_t kRed = 0xFF2020, kBlue = 0x2020FF;

TEST(PicturesProgram, AStorePictureInTheRecordDisplayTheViewerAndTheClipboard) {
    std::string ini = BuildIni(kStoreSet, "pictures-store-set");
    ASSERT_FALSE(ini.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    HWND sgml = qvxdrv::RecordDisplay(view);
    ASSERT_NE(nullptr, sgml) << "the record display";

    // The store's first picture, a red rectangle, under the name.
    qvxdrv::Shot shot = WaitColour(sgml, kRed, 2000);
    qvxdrv::SaveShot(view, "picture_record");
    EXPECT_GE(Count(shot, kRed), 2000) << "the picture is drawn in the record display";
    EXPECT_EQ(0, Count(shot, kBlue));
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(), {"isimageinwdtfile?", "sgml view struct", "sgmluser print?"}));
    for (const std::string& l : p.LogLines()) {
        EXPECT_EQ(std::string::npos, l.find("Metafile missing")) << l;
        EXPECT_EQ(std::string::npos, l.find("picture store")) << l;
    }

    // The picture tool opens the viewer at the picture's size.
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    HWND viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    RECT c{};
    GetClientRect(viewer, &c);
    EXPECT_NEAR(240 + 10, c.right, 4) << "96 units an inch: 240 pixels and the border";
    shot = WaitColour(viewer, kRed, 150 * 90);
    qvxdrv::SaveShot(viewer, "picture_viewer");
    EXPECT_GE(Count(shot, kRed), 150 * 90) << "the rectangle fills the viewer";

    // Copy Picture: a metafile picture on the clipboard.
    EmptyTheClipboard();
    PostMessageA(view, WM_COMMAND, qvx::IDM_COPYPICTURE, 0);
    EXPECT_TRUE(WaitFormat(CF_METAFILEPICT));
    EXPECT_TRUE(p.WaitLog("CopyIMAGEToClipboard"));

    // The next record: the viewer follows with its picture.
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    ASSERT_TRUE(Program::WaitGone(viewer));
    viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    shot = WaitColour(viewer, kBlue, 5000);
    EXPECT_GE(Count(shot, kBlue), 5000) << "the blue disc";
    EXPECT_EQ(0, Count(shot, kRed));
    shot = WaitColour(qvxdrv::RecordDisplay(view), kBlue, 2000);
    EXPECT_GE(Count(shot, kBlue), 2000) << "and the record display";
    qvxdrv::SaveShot(nullptr, "picture_follows");

    // The tool off closes the viewer.
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    EXPECT_TRUE(Program::WaitGone(viewer));
    qvxdrv::ExitThroughMenu(p);
}

// The picture viewer floats over the record window: a click into the
// record's text leaves it above, as the screen shows it.
TEST(PicturesProgram, TheViewerStaysAboveTheRecordWindowWhenItIsClicked) {
    std::string ini = BuildIni(kStoreSet, "pictures-store-set");
    ASSERT_FALSE(ini.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    HWND sgml = qvxdrv::RecordDisplay(view);
    ASSERT_NE(nullptr, sgml);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    HWND viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(view, GetWindow(viewer, GW_OWNER));
    // Over the record window's lower right, clear of the click in its middle.
    const RECT v = Program::ScreenRect(view), r = Program::ScreenRect(viewer);
    SetWindowPos(viewer, nullptr, v.right - (r.right - r.left) - 10, v.bottom - (r.bottom - r.top) - 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto onTop = [&] {
        return qvxdrv::WaitTrue([&] {
            const qvxdrv::Shot seen = qvxdrv::CaptureOnScreen(viewer), drawn = qvxdrv::CaptureClient(viewer);
            return seen.w > 0 && seen.px == drawn.px && Count(seen, kRed) > 1000;
        }, 3000);
    };
    ASSERT_TRUE(onTop()) << "covered before the click";
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(qvxdrv::ClickHolding(sgml, {}));
        Sleep(1000);
        EXPECT_TRUE(onTop()) << "behind the record window after click " << click + 1;
    }
    qvxdrv::SaveShot(nullptr, "picture_viewer_above");
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    EXPECT_TRUE(Program::WaitGone(viewer));
    qvxdrv::ExitThroughMenu(p);
}

// Keys pressed as the user does, to whatever window has the keyboard (no
// window brought to the front first).
bool KeysAsTheyCome(std::initializer_list<WORD> keys) {
    std::vector<INPUT> in;
    auto key = [&in](WORD vk, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = WORD(MapVirtualKeyA(vk, 0));
        const bool extended = vk == VK_PRIOR || vk == VK_NEXT;
        i.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        in.push_back(i);
    };
    for (WORD vk : keys) key(vk, false);
    for (auto it = keys.end(); it != keys.begin();) key(*--it, true);
    return SendInput(UINT(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

// The viewer that follows the record leaves the keyboard to the record
// window: after a record step the next key steps again, unclicked.
TEST(PicturesProgram, TheFollowingViewerLeavesTheKeysToTheRecordWindow) {
    std::string ini = BuildIni(kStoreSet, "pictures-store-set");
    ASSERT_FALSE(ini.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    HWND viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return GetForegroundWindow() == view; })) << "the viewer took the keys";
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    ASSERT_TRUE(Program::WaitGone(viewer));
    viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    EXPECT_NE(std::string::npos, Program::Text(view).find("Record 2 of 2")) << Program::Text(view);
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return GetForegroundWindow() == view; })) << "the viewer took the keys";
    Sleep(300);
    ASSERT_TRUE(KeysAsTheyCome({VK_CONTROL, VK_PRIOR}));
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return Program::Text(view).find("Record 1 of 2") != std::string::npos; }))
        << "Ctrl+PgUp did nothing: " << Program::Text(view);
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    qvxdrv::ExitThroughMenu(p);
}

// The plain-text view has no picture place: with the picture tool on the
// viewer follows each record shown.
TEST(PicturesProgram, ThePlainViewShowsThePictureInTheViewer) {
    std::string text = kStoreSet;
    text.replace(text.find("sgml = yes"), 10, "sgml = no");
    std::string ini = BuildIni(text, "pictures-plain-set");
    ASSERT_FALSE(ini.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(nullptr, qvxdrv::RecordDisplay(view)) << "the plain-text view";
    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    ASSERT_TRUE(p.WaitLog("command 426"));
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    HWND viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    qvxdrv::Shot shot = WaitColour(viewer, kBlue, 5000);
    qvxdrv::SaveShot(nullptr, "picture_plain");
    EXPECT_GE(Count(shot, kBlue), 5000) << "the second record's disc";
    qvxdrv::ExitThroughMenu(p);
}

// Ink of the shot that is not the background (near black: the drawing's lines).
int Dark(const qvxdrv::Shot& s) {
    int n = 0;
    for (uint32_t px : s.px) n += ((px >> 16) & 0xFF) < 80 && ((px >> 8) & 0xFF) < 80 && (px & 0xFF) < 80;
    return n;
}

TEST(PicturesProgram, AZolDrawingOfTheCombinedEditionInTheRecordDisplayAndTheViewer) {
    std::string ini = BuildIni(kZolSet, "pictures-zol-set");
    ASSERT_FALSE(ini.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(p.WaitLog("end adl_display", kWait));
    HWND sgml = qvxdrv::RecordDisplay(view);
    ASSERT_NE(nullptr, sgml) << "the record display";
    EXPECT_TRUE(p.WaitLog("sgmluser print?"));
    qvxdrv::Shot shot = qvxdrv::CaptureWhen(sgml, [](const qvxdrv::Shot& s) { return Dark(s) >= 300; });
    qvxdrv::SaveShot(view, "picture_zol_record");
    EXPECT_GE(Dark(shot), 300) << "the ring's lines in the record display";
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(), {"isimageinwdtfile?", "in create_metafile", "sgmluser print?"}));

    PostMessageA(view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    HWND viewer = p.WaitWindow("WMFViewer", kWait);
    ASSERT_NE(nullptr, viewer);
    shot = qvxdrv::CaptureWhen(viewer, [](const qvxdrv::Shot& s) { return Dark(s) >= 60; });
    qvxdrv::SaveShot(viewer, "picture_zol_viewer");
    // The viewer takes 0.72 of the drawing's bounds: a small one.
    EXPECT_GE(Dark(shot), 60) << "the ring in the viewer";

    EmptyTheClipboard();
    PostMessageA(view, WM_COMMAND, qvx::IDM_COPYPICTURE, 0);
    EXPECT_TRUE(WaitFormat(CF_ENHMETAFILE)) << "a ZOL drawing is copied as an enhanced metafile";
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
