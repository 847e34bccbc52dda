// Record structures drawn by the stand-in structure program vug.exe beside
// the program: a structure picture of the record display (<struc>N</struc>)
// is the picture the stand-in copied for that record, never a picture left
// on the clipboard before; the plain-text view's diagram lines are painted
// by the stand-in through paint demands of the line's structure.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "structures/win32/vuglink_win.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

// Three records: an upright chain, a level chain, and a record whose
// picture names a structure the library does not have.
const char kSet[] =
    "[dataset]\nbase = vugpics\ntype = wyl-talvo\nsgml = yes\ntitle = NAME\nindexes = no\n"
    "[init]\nset [SGML Controls] struc = user,1\n"
    "[index NAME]\nsizes = 30 1 1\ntype = N\n"
    "[index PICT]\nsizes = 30 1 1\ntype = N\n"
    "[mask display 1 ini]\ntitle = Pictures\nrow NAME 0 0 18 0 20 0 40 : Name\n"
    "row PICT 0 0 18 0 20 0 40 : Picture\nrow 0 : [STRUCTURE]\n"
    "[record]\nNAME = Upright\nPICT = <struc>0</struc>\n"
    "[structure]\ntitle = Upright\nname = 1-1-1\nsmiles = CCCC\n"
    "atom 1 C 40 20\natom 2 C 40 80\natom 3 C 40 140\natom 4 C 40 200\n"
    "bond 1 2 single\nbond 2 3 single\nbond 3 4 single\n"
    "[record]\nNAME = Level\nPICT = <struc>1</struc>\n"
    "[structure]\ntitle = Level\nname = 2-2-2\nsmiles = CCCCC\n"
    "atom 1 C 20 40\natom 2 C 80 40\natom 3 C 140 40\natom 4 C 200 40\natom 5 C 260 40\n"
    "bond 1 2 double\nbond 2 3 single\nbond 3 4 single\nbond 4 5 single\n"
    "[record]\nNAME = Missing\nPICT = <struc>7</struc>\n";

// The data set built into a fresh folder: its INIT file's text with the
// debug log on and the structures found where they were built.
std::string BuildIni(const std::string& text, const std::string& name) {
    std::string ini = qvxdrv::BuildDataSetIni(text, name);
    if (ini.empty()) ADD_FAILURE() << "data set " << name << " not built";
    return ini;
}

bool Dark(uint32_t px) { return ((px >> 16) & 0xFF) < 80 && ((px >> 8) & 0xFF) < 80 && (px & 0xFF) < 80; }
bool Red(uint32_t px) { return ((px >> 16) & 0xFF) > 180 && ((px >> 8) & 0xFF) < 80 && (px & 0xFF) < 80; }

int CountRed(const qvxdrv::Shot& s) {
    return int(std::count_if(s.px.begin(), s.px.end(), Red));
}

// The box around the dark pixels from row y0 down; empty when none.
RECT DarkBox(const qvxdrv::Shot& s, int y0) {
    RECT r{s.w, s.h, -1, -1};
    for (int y = std::max(0, y0); y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (Dark(s.at(x, y))) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    if (r.right < 0) r = RECT{};
    return r;
}

// A picture other than any structure, a red square, put on the clipboard
// by a thread of the test program that keeps answering its messages (the
// next writer of the clipboard tells the owner it lost it).
class RedPicture {
public:
    RedPicture() {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, &tid_);
        WaitForSingleObject(ready_, 10000);
    }
    ~RedPicture() {
        PostThreadMessageA(tid_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }
    // Puts the picture on the clipboard again (a new sequence number).
    bool Put() {
        put_ = false;
        ResetEvent(ready_);
        PostThreadMessageA(tid_, WM_APP, 0, 0);
        WaitForSingleObject(ready_, 10000);
        return put_;
    }

private:
    static DWORD WINAPI Run(LPVOID self) {
        RedPicture* me = static_cast<RedPicture*>(self);
        HWND w = CreateWindowExA(0, "STATIC", "clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
        SetEvent(me->ready_);
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
            if (!m.hwnd && m.message == WM_APP) {
                me->put_ = PutOn(w);
                SetEvent(me->ready_);
                continue;
            }
            DispatchMessageA(&m);
        }
        DestroyWindow(w);
        return 0;
    }
    static bool PutOn(HWND owner) {
        HDC mdc = CreateMetaFileA(nullptr);
        if (!mdc) return false;
        SetMapMode(mdc, MM_ANISOTROPIC);
        SetWindowExtEx(mdc, 200, 200, nullptr);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r{0, 0, 200, 200};
        FillRect(mdc, &r, red);
        DeleteObject(red);
        HMETAFILE mf = CloseMetaFile(mdc);
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
        METAFILEPICT* p = g ? static_cast<METAFILEPICT*>(GlobalLock(g)) : nullptr;
        if (!mf || !p) return false;
        p->mm = MM_ANISOTROPIC;
        p->xExt = p->yExt = 5000;
        p->hMF = mf;
        GlobalUnlock(g);
        if (!OpenClipboard(owner)) return false;
        EmptyClipboard();
        const bool ok = SetClipboardData(CF_METAFILEPICT, g) != nullptr;
        CloseClipboard();
        return ok;
    }
    HANDLE ready_ = nullptr, thread_ = nullptr;
    DWORD tid_ = 0;
    bool put_ = false;
};

// Log lines from line `from` on that contain `part`.
std::vector<std::string> LinesFrom(const Program& p, size_t from, const std::string& part) {
    std::vector<std::string> out;
    const std::vector<std::string> lines = p.LogLines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) out.push_back(lines[i]);
    return out;
}

bool WaitLogFrom(const Program& p, size_t from, const std::string& part, DWORD timeoutMs = kWait) {
    const DWORD t0 = GetTickCount();
    do {
        if (!LinesFrom(p, from, part).empty()) return true;
        Sleep(50);
    } while (GetTickCount() - t0 < timeoutMs);
    return false;
}

struct WithVug {
    std::string dir = qvxdrv::TestDir(), vugLog = dir + "vug.log";
    Program p{dir};
    HWND vug = nullptr;

    // With `atStartUp` the program starts the stand-in itself and connects.
    ::testing::AssertionResult Start(const std::string& text, bool atStartUp = true) {
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string ini = BuildIni(text, std::string("set-") + test);
        if (ini.empty()) return ::testing::AssertionFailure() << "no data set";
        if (!atStartUp) ini.insert(ini.find("Debug=yes\r\n"), "LoadVugOnStartup=No\r\n");
        if (!qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe")) return ::testing::AssertionFailure() << "no vug.exe";
        SetEnvironmentVariableA("QVX_VUG_LOG", vugLog.c_str());
        ::testing::AssertionResult r = qvxdrv::StartOnSample(p, ini);
        SetEnvironmentVariableA("QVX_VUG_LOG", nullptr);
        if (!r || !atStartUp) return r;
        for (int k = 0; k < 100 && !vug; ++k, Sleep(100)) vug = FindWindowA("VugMainWindow", nullptr);
        if (!vug) return ::testing::AssertionFailure() << "the stand-in did not start";
        if (!p.WaitLog("setting hvugWnd")) return ::testing::AssertionFailure() << "no conversation";
        return ::testing::AssertionSuccess();
    }
    ~WithVug() {
        if (p.Running()) qvxdrv::ExitThroughMenu(p);
        for (int k = 0; k < 50 && vug && IsWindow(vug); ++k) Sleep(100);
    }
};

// The record display once the record shown last is laid out: its shot
// (after the paint that follows the layout).
qvxdrv::Shot ShowAndShoot(Program& p, HWND view, size_t from, const std::string& name) {
    EXPECT_TRUE(WaitLogFrom(p, from, "end adl_display"));
    HWND sgml = qvxdrv::RecordDisplay(view);
    EXPECT_NE(nullptr, sgml);
    if (sgml) qvxdrv::WaitSettled(sgml);
    qvxdrv::SaveShot(view, name);
    return sgml ? qvxdrv::CaptureOnScreen(sgml) : qvxdrv::Shot();
}

// The box around the picture: dark pixels below the record's text line and
// left of the display's scroll bar.
RECT PictureBox(const qvxdrv::Shot& s) {
    qvxdrv::Shot cut = s;
    const int bar = GetSystemMetrics(SM_CXVSCROLL) + 2;
    for (int y = 0; y < cut.h; ++y)
        for (int x = std::max(0, cut.w - bar); x < cut.w; ++x) cut.px[size_t(y) * cut.w + x] = 0xFFFFFF;
    return DarkBox(cut, 24);
}

// Each record shows the structure the stand-in copied for it: an upright
// chain, then a level one; a picture left on the clipboard by someone else
// (a red square) never shows, also not for a record whose structure the
// stand-in does not have.
TEST(VugPictures, EachRecordShowsThePictureCopiedForIt) {
    WithVug w;
    ASSERT_TRUE(w.Start(kSet));
    Program& p = w.p;
    RedPicture red;
    ASSERT_TRUE(red.Put());
    size_t from = p.LogLines().size();
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    qvxdrv::Shot shot = ShowAndShoot(p, view, from, "vug_picture_upright");
    EXPECT_TRUE(qvxdrv::InOrder(LinesFrom(p, from, ""),
                                {"call GetStructureMetaFilePict with 0", "][#][0]",
                                 "DDEEXECUTE [copy]", "copystructureasmetafiletoclip returns ok",
                                 "CopyMetaHandleFromClipboardData ok"}));
    RECT box = PictureBox(shot);
    EXPECT_GE(box.bottom - box.top, 100) << "the upright chain";
    EXPECT_LE(box.right - box.left, 8);
    EXPECT_EQ(0, CountRed(shot));

    ASSERT_TRUE(red.Put());
    from = p.LogLines().size();
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    shot = ShowAndShoot(p, view, from, "vug_picture_level");
    EXPECT_EQ(1u, LinesFrom(p, from, "CopyMetaHandleFromClipboardData ok").size());
    box = PictureBox(shot);
    EXPECT_GE(box.right - box.left, 150) << "the level chain, not the one before";
    EXPECT_LE(box.bottom - box.top, 12);
    EXPECT_EQ(0, CountRed(shot));

    // No such structure: the stand-in refuses to open it, and the display
    // takes nothing from the clipboard.
    ASSERT_TRUE(red.Put());
    from = p.LogLines().size();
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    shot = ShowAndShoot(p, view, from, "vug_picture_missing");
    EXPECT_EQ(1u, LinesFrom(p, from, "copystructureasmetafiletoclip returns 0").size());
    EXPECT_TRUE(LinesFrom(p, from, "DDEEXECUTE [copy]").empty()) << "no copy after a refused open";
    EXPECT_TRUE(LinesFrom(p, from, "CopyMetaHandleFromClipboardData").empty());
    box = PictureBox(shot);
    EXPECT_EQ(0, box.bottom - box.top) << "no picture";
    EXPECT_EQ(0, CountRed(shot));
}

}  // namespace

namespace {

// The stand-in fails to copy the next record's structure: the display
// shows no picture rather than the one still on the clipboard from the
// record before.
TEST(VugPictures, AFailedCopyShowsNoStalePicture) {
    SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", "10");
    WithVug w;
    ::testing::AssertionResult started = w.Start(kSet);
    SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", nullptr);
    ASSERT_TRUE(started);
    Program& p = w.p;
    HWND view = nullptr;
    const struct {
        const char* fault;
        const char* linkSays;
    } cases[] = {
        {"CopyLeavesClipboard=1", "Positive ACK rx"},  // answered, the clipboard as it was
        {"NoCopyAck=1", "Timed out on EXECUTE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        size_t from = p.LogLines().size();
        if (!view) {
            view = qvxdrv::OpenHit(p, "1");
            ASSERT_NE(nullptr, view);
        } else {
            ASSERT_TRUE(p.Chord({VK_CONTROL, VK_PRIOR}, view));
        }
        qvxdrv::Shot shot = ShowAndShoot(p, view, from, "vug_picture_before_fault");
        ASSERT_EQ(1u, LinesFrom(p, from, "CopyMetaHandleFromClipboardData ok").size());
        ASSERT_GE(PictureBox(shot).bottom - PictureBox(shot).top, 100) << "the upright chain, on the clipboard now";
        ASSERT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));

        ASSERT_TRUE(qvxdrv::VugCommand(w.vug, std::string("fault ") + c.fault));
        from = p.LogLines().size();
        ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
        shot = ShowAndShoot(p, view, from, "vug_picture_failed_copy");
        EXPECT_TRUE(qvxdrv::InOrder(LinesFrom(p, from, ""), {"call GetStructureMetaFilePict with 1",
                                                             "DDEEXECUTE [copy]", c.linkSays,
                                                             "copystructureasmetafiletoclip returns 0"}));
        EXPECT_TRUE(LinesFrom(p, from, "CopyMetaHandleFromClipboardData").empty());
        const RECT box = PictureBox(shot);
        EXPECT_EQ(0, box.bottom - box.top) << "no picture, not the upright chain";
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT)) << "the old picture was there to take";
        ASSERT_TRUE(qvxdrv::VugCommand(w.vug, "nofaults"));
    }
}

// Without a conversation a structure picture starts the stand-in,
// minimised and not activated, and then shows what it copied.
TEST(VugPictures, APictureStartsTheStandInMinimised) {
    WithVug w;
    ASSERT_TRUE(w.Start(kSet, false));
    Program& p = w.p;
    Sleep(500);
    ASSERT_EQ(nullptr, FindWindowA("VugMainWindow", nullptr)) << "not started at start-up";
    const size_t from = p.LogLines().size();
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    const qvxdrv::Shot shot = ShowAndShoot(p, view, from, "vug_picture_launched");
    w.vug = FindWindowA("VugMainWindow", nullptr);
    ASSERT_NE(nullptr, w.vug) << "the picture started the stand-in";
    EXPECT_TRUE(IsIconic(w.vug)) << "minimised";
    EXPECT_TRUE(qvxdrv::InOrder(LinesFrom(p, from, ""), {"call GetStructureMetaFilePict with 0", "WinExecing Vug",
                                                         "setting hvugWnd", "DDEEXECUTE [copy]",
                                                         "CopyMetaHandleFromClipboardData ok"}));
    const RECT box = PictureBox(shot);
    EXPECT_GE(box.bottom - box.top, 100) << "the upright chain";
}

TEST(VugPictures, StructureNumbers) {
    const struct {
        const char* text;
        bool ok;
        long n;
    } cases[] = {
        {"16", true, 16}, {" 7\t", true, 7}, {"0", true, 0}, {"999999999", true, 999999999},
        {"", false, 0},   {"  ", false, 0},   {"-1", false, 0}, {"1x", false, 0},
        {"1 2", false, 0}, {"1234567890", false, 0}, {"caffeine", false, 0},
    };
    for (const auto& c : cases) {
        long n = -5;
        EXPECT_EQ(c.ok, qvx::ParseStructureNumber(c.text, &n)) << "'" << c.text << "'";
        EXPECT_EQ(c.ok ? c.n : -5, n) << "'" << c.text << "'";
    }
    EXPECT_FALSE(qvx::ParseStructureNumber(nullptr, nullptr));
}

// The stand-in's paint demands from line `from` of its log on, each
// split into its window, rectangle and "N bytes #digest".
struct Demand {
    std::string wnd, rect, blob;
};
std::vector<Demand> Demands(const std::string& vugLog, size_t from) {
    std::vector<Demand> out;
    const std::vector<std::string> lines = qvxdrv::VugLog(vugLog, "paint demand ");
    for (size_t i = from; i < lines.size(); ++i) {
        char wnd[32] = {}, rect[64] = {};
        int skip = 0;
        if (std::sscanf(lines[i].c_str(), "paint demand %31s %63s %n", wnd, rect, &skip) >= 2 && skip > 0)
            out.push_back(Demand{wnd, rect, lines[i].substr(size_t(skip))});
    }
    return out;
}

// What the stand-in sent as "VUG Chemical Structure" last: "N bytes #digest".
std::string LastSent(const std::string& vugLog) {
    const std::vector<std::string> sent = qvxdrv::VugLog(vugLog, "DATA VUG Chemical Structure ");
    return sent.empty() ? "" : sent.back().substr(std::strlen("DATA VUG Chemical Structure "));
}

std::string Hex(HWND w) {
    char s[16];
    std::snprintf(s, sizeof s, "%08x", unsigned(uintptr_t(w)));
    return s;
}

// The plain-text view with the structure program painting: each record's
// diagram line is a paint demand of the structure the stand-in sent for it,
// into the line's rows of the record window from its left edge to the
// scroll bar. With the stand-in gone a paint frames the rows and starts
// nothing.
TEST(VugPictures, ThePlainViewsDiagramsArePaintDemands) {
    std::string text = kSet;
    text.replace(text.find("sgml = yes"), 10, "sgml = no");
    SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", "10");
    WithVug w;
    ::testing::AssertionResult started = w.Start(text);
    SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", nullptr);
    ASSERT_TRUE(started);
    Program& p = w.p;
    size_t from = p.LogLines().size();
    HWND view = qvxdrv::OpenHit(p, "1");
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(WaitLogFrom(p, from, "DDERead: got structure"));
    const std::string first = LastSent(w.vugLog);
    ASSERT_FALSE(first.empty());
    std::vector<Demand> d;
    for (int k = 0; k < 50 && d.empty(); ++k, Sleep(100)) d = Demands(w.vugLog, 0);
    ASSERT_FALSE(d.empty()) << "no paint demand";
    HWND bar = qvxdrv::FindChild(view, "ScrollBar");
    ASSERT_NE(nullptr, bar);
    const RECT barRect = qvxdrv::RectIn(bar, view);
    int l = -1, t = -1, r = -1, b = -1;
    ASSERT_EQ(4, std::sscanf(d.back().rect.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b)) << d.back().rect;
    EXPECT_EQ(Hex(view), d.back().wnd) << "the record window";
    EXPECT_EQ(0, l);
    EXPECT_EQ(barRect.left, r) << "up to the scroll bar";
    EXPECT_GT(t, 25) << "below the record's first lines";
    EXPECT_GE(b - t, 180) << "the upright chain's rows";
    EXPECT_EQ(first, d.back().blob) << "the structure as the stand-in sent it";
    EXPECT_EQ(1u, LinesFrom(p, from, "text diagram slot 0: paint demand " + d.back().rect).size());
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "vug_text_diagram");
    qvxdrv::Shot shot = qvxdrv::CaptureOnScreen(view);
    EXPECT_TRUE(qvxtest::AnyInk(shot, l + 4, r - 4, t + 4, b - 4)) << "the stand-in's drawing on screen";
    EXPECT_FALSE(qvxtest::AnyInk(shot, l + 4, r - 4, t + 2, t + 3)) << "no frame: the stand-in painted";

    // The next record: its own structure in the slot.
    const size_t seen = d.size();
    from = p.LogLines().size();
    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    ASSERT_TRUE(WaitLogFrom(p, from, "DDERead: got structure"));
    const std::string second = LastSent(w.vugLog);
    for (int k = 0; k < 50 && d.size() <= seen; ++k, Sleep(100)) d = Demands(w.vugLog, 0);
    ASSERT_GT(d.size(), seen);
    ASSERT_EQ(4, std::sscanf(d.back().rect.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b)) << d.back().rect;
    EXPECT_NE(first, second);
    EXPECT_EQ(second, d.back().blob) << "the second record's structure, not the first's";
    shot = qvxdrv::CaptureWhen(view, [&](const qvxdrv::Shot& s) { return qvxtest::AnyInk(s, l + 4, r - 4, t + 4, b - 4); });
    qvxdrv::SaveShot(view, "vug_text_diagram_second");
    EXPECT_TRUE(qvxtest::AnyInk(shot, l + 4, r - 4, t + 4, b - 4)) << "the level chain";

    // A demand the stand-in does not answer, and then the stand-in gone
    // without a word: the diagram's rows are framed at the next paint, and
    // the paint starts nothing.
    const int top = std::atoi(d.back().rect.substr(d.back().rect.find(',') + 1).c_str());
    auto framed = [&](const char* shotName) {
        shot = qvxdrv::CaptureOnScreen(view);
        qvxdrv::SaveShot(view, shotName);
        EXPECT_TRUE(qvxtest::AnyInk(shot, 10, 200, top + 2, top + 3)) << "the frame's top";
        EXPECT_FALSE(qvxtest::AnyInk(shot, 10, 200, top + 4, top + 40)) << "nothing inside it";
    };
    ASSERT_TRUE(qvxdrv::VugCommand(w.vug, "fault NoPaintAck=1"));
    from = p.LogLines().size();
    InvalidateRect(view, nullptr, TRUE);
    ASSERT_TRUE(WaitLogFrom(p, from, "Timed out on POKE"));
    Sleep(500);
    framed("vug_text_diagram_unanswered");
    ASSERT_TRUE(qvxdrv::VugCommand(w.vug, "exit"));
    ASSERT_TRUE(Program::WaitGone(w.vug));
    from = p.LogLines().size();
    InvalidateRect(view, nullptr, TRUE);
    Sleep(1000);
    framed("vug_text_diagram_framed");
    EXPECT_TRUE(LinesFrom(p, from, "WinExecing").empty()) << "a paint launched the structure program";
    EXPECT_EQ(nullptr, FindWindowA("VugMainWindow", nullptr));
}

}  // namespace
