// The structure windows of a record's structure icons, in the program with
// the stand-in structure program beside it: a click on an icon opens one
// window for that structure, which the stand-in paints (the demand carries
// the window's client area less 2 and the structure as it sent it); a
// second click only raises it; a saved rectangle that is no rectangle is
// not taken; moves are saved; the slots outlive one of two windows and go
// with the last. A paint demand left unanswered, or no structure program,
// and the window says so in red.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;
const char kSection[] = "QVX - TextSearchPrefs";
const char kKey0[] = "Hotspot Window - 0 - 0", kKey1[] = "Hotspot Window - 1 - 1";

// Record 1 has two structures (so a record mapping file), shown as two
// icons by the two structure rows of the mask; record 2 has one.
const char kIconSet[] =
    "[dataset]\nbase = icons\ntype = wyl-talvo\nsgml = yes\ntitle = NAME\nindexes = no\npicturemethod = 3\n"
    "[init]\nset [INIT] VUGPaintStructures = No\nset [INIT] StructureFromIcon = Yes\n"
    "[index NAME]\nsizes = 30 1 1\ntype = N\n"
    "[mask display 1 ini]\ntitle = Icons\nrow NAME 0 0 18 0 20 0 40 : Name\nrow 0 : [STRUCTURE]\n"
    "row 0 : [STRUCTURE]\n"
    "[picture red]\nkind = wmf\nbox = 0 0 240 160\ninch = 96\npen 000000 3\nbrush FF2020\nrect 20 20 220 140\n"
    "[picture blue]\nkind = wmf\nbox = 0 0 200 200\ninch = 96\npen 000000 2\nbrush 2020FF\n"
    "ellipse 20 20 180 180\n"
    "[record]\nNAME = Twofold\npicture = red\n"
    "[structure]\ntitle = Ethane\nname = 74-84-0\nsmiles = CC\natom 1 C 24 24 H=3\natom 2 C 56 24 H=3\n"
    "bond 1 2 single\n"
    "[structure]\ntitle = Propene\nname = 115-07-1\nsmiles = CC=C\natom 1 C 24 40 H=3\natom 2 C 56 24 H=1\n"
    "atom 3 C 88 40 H=2\nbond 1 2 single\nbond 2 3 double\n"
    "[record]\nNAME = Single\npicture = blue\n"
    "[structure]\ntitle = Methane\nname = 74-82-8\nsmiles = C\natom 1 C 24 24 H=4 label=CH4@0\n";

// The data set's INIT file text with the debug log on; its library found
// by path (beside the data).
std::string BuildIni(const std::string& name, std::string* library, const std::string& set) {
    std::string data;
    std::string ini = qvxdrv::BuildDataSetIni(set, name, "Debug=yes\r\nShowSearchCompleteMsg=No\r\n", &data);
    if (ini.empty()) ADD_FAILURE() << "data set " << name << " not built";
    *library = data + "icons";
    return ini;
}

// One run of the program on the icon data set, the first record shown.
struct IconRun {
    std::string library, vugLog;
    HWND view = nullptr, sgml = nullptr;
};

// Starts the program on the icon data set built into folder `name`, with
// the stand-in beside it unless `faults` is null (its vugtest.ini when not
// empty; the waits then shortened), and shows the first record.
::testing::AssertionResult StartOnIcons(Program& p, const std::string& name, const char* faults, IconRun* run,
                                        const std::string& set = kIconSet) {
    const std::string ini = BuildIni(name, &run->library, set);
    if (ini.empty()) return ::testing::AssertionFailure() << "the data set did not build";
    if (faults) {
        run->vugLog = p.dir() + "vug.log";
        if (!qvxdrv::CopyBinFile("vug.exe", p.dir() + "vug.exe") ||
            (*faults && !qvxdrv::WriteText(p.dir() + "vugtest.ini", faults)))
            return ::testing::AssertionFailure() << "the stand-in is not beside the program";
        SetEnvironmentVariableA("QVX_VUG_LOG", run->vugLog.c_str());
        if (*faults) SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", "10");
    }
    const ::testing::AssertionResult started = qvxdrv::StartOnSample(p, ini);
    SetEnvironmentVariableA("QVX_VUG_LOG", nullptr);
    SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", nullptr);
    if (!started) return started;
    if (faults && !p.WaitLog("setting hvugWnd", kWait))
        return ::testing::AssertionFailure() << "the stand-in did not connect";
    run->view = qvxdrv::OpenHit(p, "1");
    if (!run->view) return ::testing::AssertionFailure() << "no record window";
    run->sgml = qvxdrv::RecordDisplay(run->view, kWait);
    if (!run->sgml) return ::testing::AssertionFailure() << "no record display";
    return ::testing::AssertionSuccess();
}

// The middle of structure icon `id` as the view logged it last: false
// when it did not.
bool IconCentre(const Program& p, int id, POINT* at) {
    bool found = false;
    for (const std::string& l : p.LogLines()) {
        const size_t k = l.find("sgml hot spot ");
        int kind = 0, n = 0, left = 0, top = 0, right = 0, bottom = 0;
        if (k == std::string::npos ||
            std::sscanf(l.c_str() + k + 14, "%d %d %d %d %d %d", &kind, &n, &left, &top, &right, &bottom) != 6)
            continue;
        if (kind != 2 || n != id) continue;
        *at = POINT{(left + right) / 2, (top + bottom) / 2};
        found = true;
    }
    return found;
}

bool ClickIcon(Program& p, HWND sgml, int id) {
    POINT at{};
    for (DWORD t0 = GetTickCount(); !IconCentre(p, id, &at) && GetTickCount() - t0 < kWait;) Sleep(50);
    if (!IconCentre(p, id, &at)) return false;
    qvxdrv::ClickAt(sgml, at.x, at.y);
    return true;
}

// The head of a paint demand into w: its handle and its client area less 2.
std::string DemandHead(HWND w) {
    RECT rc;
    GetClientRect(w, &rc);
    char head[64];
    std::snprintf(head, sizeof head, "paint demand %08x 2,2,%d,%d ", unsigned(uintptr_t(w)), int(rc.right - 2),
                  int(rc.bottom - 2));
    return head;
}

// The blob (size and digest) of the latest paint demand into w once one
// comes after the first `skip`; "" on timeout.
std::string WaitDemand(const std::string& log, HWND w, size_t skip = 0) {
    const std::string head = DemandHead(w);
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWait; Sleep(50)) {
        std::vector<std::string> d = qvxdrv::VugLog(log, head);
        if (d.size() > skip) return d.back().substr(head.size());
        Sleep(50);
    }
    return "";
}

// The structure windows of the program, waited for until there are n.
std::vector<HWND> WaitStructureWindows(Program& p, size_t n) {
    std::vector<HWND> w;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWait; Sleep(50)) {
        w = p.Windows("VUGPAINT");
        if (w.size() >= n) break;
    }
    return w;
}

std::string Pref(const char* key) {
    char buf[128] = {};
    GetProfileStringA(kSection, key, "", buf, sizeof buf);
    return buf;
}

// Red pixels of the failure text.
int RedPixels(const qvxdrv::Shot& s) {
    int n = 0;
    for (uint32_t px : s.px) n += ((px >> 16) & 0xFF) > 150 && ((px >> 8) & 0xFF) < 60 && (px & 0xFF) < 60;
    return n;
}

TEST(VugHotspots, AStructureIconOpensOneWindowThatTheStandInPaints) {
    // A rectangle whose right lies left of its left: not taken.
    WriteProfileStringA(kSection, kKey0, "50,300,250,100");
    WriteProfileStringA(kSection, kKey1, nullptr);
    Program p(qvxdrv::TestDir());
    IconRun run;
    ASSERT_TRUE(StartOnIcons(p, "vug-icons", "", &run));
    HWND sgml = run.sgml;
    const std::string& vugLog = run.vugLog;
    std::string library = run.library;

    // The first icon: one window, for the record's first structure, where
    // the cascade puts it.
    ASSERT_TRUE(ClickIcon(p, sgml, 1)) << "no structure icon";
    std::vector<HWND> windows = WaitStructureWindows(p, 1);
    ASSERT_EQ(1u, windows.size());
    HWND first = windows[0];
    EXPECT_TRUE(p.WaitLog("hotspot window 0,0 for structure 0"));
    EXPECT_TRUE(p.WaitLog("hotspot window cascaded"));
    const RECT at = Program::ScreenRect(first);
    EXPECT_EQ(100, at.left);
    EXPECT_EQ(70, at.top);
    EXPECT_EQ(260, at.right - at.left);
    const std::string blob0 = WaitDemand(vugLog, first);
    ASSERT_FALSE(blob0.empty()) << "no paint demand for " << DemandHead(first);
    std::vector<std::string> sent = qvxdrv::VugLog(vugLog, "DATA VUG Chemical Structure ");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(sent[0].substr(std::strlen("DATA VUG Chemical Structure ")), blob0);
    CharLowerA(&library[0]);
    EXPECT_FALSE(qvxdrv::VugLog(vugLog, "EXECUTE [open][!][" + library + "][#][0]").empty());
    // The stand-in's paint on the screen, waited for by its ink.
    const qvxdrv::Shot shot = qvxdrv::CaptureWhen(first, [](const qvxdrv::Shot& s) { return qvxdrv::InkInside(s, 4) > 10; });
    EXPECT_TRUE(shot.ink(1, shot.h / 2)) << "no outline";
    EXPECT_EQ(0, RedPixels(shot)) << "the demand was taken";
    EXPECT_GT(qvxdrv::InkInside(shot, 4), 10) << "the stand-in's drawing is not on the screen";
    qvxdrv::SaveShot(first, "vug_hotspot_window");

    // Again: only raised.
    const size_t before = p.LogLines().size();
    ASSERT_TRUE(ClickIcon(p, sgml, 1));
    ASSERT_TRUE(p.WaitLog("hotspot windows of row 0 to the top"));
    EXPECT_EQ(1u, p.Windows("VUGPAINT").size());
    EXPECT_GT(p.LogLines().size(), before);

    // A double click on it does nothing (only the query window's draws).
    PostMessageA(first, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
    Sleep(300);
    EXPECT_TRUE(qvxdrv::VugLog(vugLog, "EXECUTE [restore]").empty()) << "the query was drawn";

    // Moved and sized: saved under its slot.
    ASSERT_TRUE(MoveWindow(first, 180, 120, 300, 240, TRUE));
    EXPECT_EQ("120,180,360,480", Pref(kKey0));
    qvxdrv::CaptureWhen(first, [](const qvxdrv::Shot& s) { return qvxdrv::InkInside(s, 4) > 10; });
    qvxdrv::SaveShot(first, "vug_hotspot_moved");

    // The second icon: the second structure in slot (1, 1), one cascade
    // step on.
    ASSERT_TRUE(ClickIcon(p, sgml, 2));
    windows = WaitStructureWindows(p, 2);
    ASSERT_EQ(2u, windows.size());
    HWND second = windows[0] == first ? windows[1] : windows[0];
    EXPECT_TRUE(p.WaitLog("hotspot window 1,1 for structure 1"));
    const RECT at2 = Program::ScreenRect(second);
    EXPECT_EQ(100 + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYMENU), at2.left);
    EXPECT_EQ(70 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU), at2.top);
    const std::string blob1 = WaitDemand(vugLog, second);
    ASSERT_FALSE(blob1.empty());
    EXPECT_NE(blob0, blob1);
    sent = qvxdrv::VugLog(vugLog, "DATA VUG Chemical Structure ");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(sent[1].substr(std::strlen("DATA VUG Chemical Structure ")), blob1);
    qvxdrv::SaveShot(nullptr, "vug_hotspot_two_windows");

    // One of two goes: the other keeps its structure (painted again as it was).
    PostMessageA(second, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Program::WaitGone(second));
    const size_t demands = qvxdrv::VugLog(vugLog, DemandHead(first)).size();
    RedrawWindow(first, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    EXPECT_EQ(blob0, WaitDemand(vugLog, first, demands));
    for (const std::string& l : p.LogLines()) EXPECT_EQ(std::string::npos, l.find("hotspot slots freed"));
    // The last one: the slots are freed.
    PostMessageA(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Program::WaitGone(first));
    EXPECT_TRUE(p.WaitLog("hotspot slots freed"));
    WriteProfileStringA(kSection, kKey0, nullptr);
    WriteProfileStringA(kSection, kKey1, nullptr);
    qvxdrv::ExitThroughMenu(p);
}

// A stand-in that leaves the paint demand unanswered: after the (short)
// wait the window shows the failure text in red.
TEST(VugHotspots, AnUnansweredPaintDemandShowsTheFailureTextInRed) {
    WriteProfileStringA(kSection, kKey0, nullptr);
    Program p(qvxdrv::TestDir());
    IconRun run;
    ASSERT_TRUE(StartOnIcons(p, "vug-icons-mute", "[Faults]\r\nNoPaintAck=1\r\n", &run));
    HWND sgml = run.sgml;
    const std::string& vugLog = run.vugLog;
    ASSERT_TRUE(ClickIcon(p, sgml, 1));
    std::vector<HWND> windows = WaitStructureWindows(p, 1);
    ASSERT_EQ(1u, windows.size());
    EXPECT_TRUE(p.WaitLog("paint demand not taken", kWait));
    EXPECT_FALSE(qvxdrv::VugLog(vugLog, "fault: ").empty()) << "the stand-in made no fault";
    EXPECT_TRUE(qvxdrv::VugLog(vugLog, "paint demand ").empty()) << "it painted";
    qvxdrv::Shot shot;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 5000; Sleep(100)) {
        shot = qvxdrv::CaptureOnScreen(windows[0]);
        if (RedPixels(shot) > 20) break;
    }
    EXPECT_GT(RedPixels(shot), 20) << "no red text";
    qvxdrv::SaveShot(windows[0], "vug_hotspot_paint_unanswered");
    // The next record: the structure windows of this one go.
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, run.view));
    EXPECT_TRUE(Program::WaitGone(windows[0]));
    EXPECT_TRUE(p.WaitLog("hotspot slots freed"));
    qvxdrv::ExitThroughMenu(p);
}

// No structure program beside the program: the launch fails with its box,
// and the window shows the failure text in red.
TEST(VugHotspots, WithoutTheStructureProgramTheWindowSaysSoInRed) {
    WriteProfileStringA(kSection, kKey0, nullptr);
    Program p(qvxdrv::TestDir());
    IconRun run;
    ASSERT_TRUE(StartOnIcons(p, "vug-icons-alone", nullptr, &run));
    HWND sgml = run.sgml;
    ASSERT_TRUE(ClickIcon(p, sgml, 1));
    HWND box = p.WaitBox(kWait);
    ASSERT_NE(nullptr, box) << "no box for the failed launch";
    EXPECT_NE(std::string::npos, Program::BoxText(box).find("vug -l")) << Program::BoxText(box);
    Program::Answer(box, IDOK);
    ASSERT_TRUE(Program::WaitGone(box));
    std::vector<HWND> windows = WaitStructureWindows(p, 1);
    ASSERT_EQ(1u, windows.size());
    // The box gave the main window the front: the user brings the structure
    // window up again.
    SetWindowPos(windows[0], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    auto paints = [&p] {
        int n = 0;
        for (const std::string& l : p.LogLines()) n += l.find("hotspot-paint") != std::string::npos;
        return n;
    };
    const int painted = paints();
    RedrawWindow(windows[0], nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    for (DWORD t0 = GetTickCount(); paints() == painted && GetTickCount() - t0 < 5000;) Sleep(50);
    EXPECT_GT(paints(), painted) << "not painted again";
    qvxdrv::Shot shot;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 5000; Sleep(100)) {
        shot = qvxdrv::CaptureOnScreen(windows[0]);
        if (RedPixels(shot) > 20) break;
    }
    EXPECT_GT(RedPixels(shot), 20) << "no red text";
    EXPECT_TRUE(p.WaitLog("no ghstruct"));
    // Painting again tried no launch of its own.
    int launches = 0;
    for (const std::string& l : p.LogLines()) launches += l.find("WinExecing Vug") != std::string::npos;
    EXPECT_EQ(1, launches);
    qvxdrv::SaveShot(windows[0], "vug_hotspot_no_program");
    PostMessageA(windows[0], WM_CLOSE, 0, 0);
    ASSERT_TRUE(Program::WaitGone(windows[0]));
    qvxdrv::ExitThroughMenu(p);
}

// The edition whose records show their structures in windows: the picture
// tool opens the record's first structure window, not the picture viewer,
// and closes it again when turned off.
TEST(VugHotspots, ThePictureToolOfTheStructureEditionOpensTheStructureWindow) {
    WriteProfileStringA(kSection, kKey0, nullptr);
    std::string set = kIconSet;
    const size_t type = set.find("type = wyl-talvo");
    ASSERT_NE(std::string::npos, type);
    set.replace(type, std::strlen("type = wyl-talvo"), "type = wyl-gaz");
    // (No pictures in this edition.)
    for (const char* cut : {"picturemethod = 3\n", "picture = red\n", "picture = blue\n"})
        set.erase(set.find(cut), std::strlen(cut));
    set.erase(set.find("[picture red]"), set.find("[record]") - set.find("[picture red]"));
    Program p(qvxdrv::TestDir());
    IconRun run;
    ASSERT_TRUE(StartOnIcons(p, "vug-icons-gaz", "", &run, set));
    PostMessageA(run.view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    std::vector<HWND> windows = WaitStructureWindows(p, 1);
    ASSERT_EQ(1u, windows.size());
    EXPECT_TRUE(p.WaitLog("hotspot window 0,0 for structure 0"));
    EXPECT_FALSE(WaitDemand(run.vugLog, windows[0]).empty()) << "no paint demand for " << DemandHead(windows[0]);
    EXPECT_TRUE(p.Windows("WMFViewer").empty()) << "the picture viewer opened";
    qvxdrv::SaveShot(windows[0], "vug_hotspot_picture_tool");
    PostMessageA(run.view, WM_COMMAND, qvx::IDM_PICTURETOOL, 0);
    EXPECT_TRUE(Program::WaitGone(windows[0])) << "the picture tool turned off left the window";
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
