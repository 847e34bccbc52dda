// The stand-in structure program vug.exe driven by the link from this test
// program, two processes under Wine: connecting once, a query typed into
// its line and searched, a record's structure fetched and copied as a
// picture, and its end.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "structures/qslots.h"
#include "structures/vuglink.h"
#include "structures/win32/ddetransport_win.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

using namespace qvx;

struct Client {
    HWND wnd = nullptr;
    std::unique_ptr<Win32DdeTransport> dde;
    std::unique_ptr<VugLink> link;
    std::vector<uint32_t> hits;
    std::vector<uint8_t> blob;
};
Client* gClient = nullptr;

LRESULT CALLBACK ClientProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST && gClient && gClient->link) {
        uint32_t low = 0, high = 0;
        Win32DdeTransport::Unpack(msg, lp, msg == WM_DDE_ACK && gClient->link->Initiating(), &low, &high);
        gClient->link->Received(msg, uint32_t(wp), low, high);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

class VugProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string ini = qvxdrv::SampleIniPath();
        ASSERT_FALSE(ini.empty());
        base = ini.substr(0, ini.find_last_of("\\/") + 1) + "compounds";
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ClientProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VugTestClient";
        RegisterClassA(&wc);
        c.wnd = CreateWindowExA(0, "VugTestClient", "client", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
        ASSERT_TRUE(c.wnd);
        c.dde.reset(new Win32DdeTransport(c.wnd));
        VugLinkHooks h;
        h.searchResult = [this](const BitListBlock& b) {
            c.hits.clear();
            for (uint32_t i = 0; i < b.records; ++i)
                if (BitListHas(b, i)) c.hits.push_back(i);
        };
        h.structure = [this](const std::vector<uint8_t>& v) { c.blob = v; };
        h.box = [this](const std::string& t, const std::string&) { boxes.push_back(t); };
        c.link.reset(new VugLink(*c.dde, h));
        gClient = &c;
    }
    void TearDown() override {
        if (c.link && c.link->Connected()) c.link->exitvug();
        gClient = nullptr;
        if (c.wnd) DestroyWindow(c.wnd);
    }
    std::string CommandLine() const { return qvxdrv::BinDir() + "\\vug -l" + base + " -cqvx.exe"; }

    Client c;
    std::string base;
    std::vector<std::string> boxes;
};

TEST_F(VugProgram, TypedQuerySearchedLikeVugq) {
    ASSERT_EQ(c.link->launchvug(true, SW_SHOWNOACTIVATE, CommandLine(), ""), 1);
    const uint32_t partner = c.link->hvugWnd;
    ASSERT_EQ(c.link->launchvug(true, SW_SHOWNOACTIVATE, CommandLine(), ""), 1);
    EXPECT_EQ(c.link->hvugWnd, partner);
    HWND edit = FindWindowExA(AsWindow(partner), nullptr, "EDIT", nullptr);
    ASSERT_TRUE(edit);
    SendMessageA(edit, WM_SETTEXT, 0, LPARAM("c1ccccc1"));
    BitListBlock within;
    ASSERT_EQ(c.link->RunSearch(base, within, false, false, false, 0, VugRect{}), 1);
    EXPECT_TRUE(boxes.empty());
    vug::Library lib;
    std::string why;
    ASSERT_TRUE(lib.Open(base, &why)) << why;
    vug::MolGraph q;
    ASSERT_TRUE(vug::ParseQueryLine("c1ccccc1", &q));
    EXPECT_EQ(c.hits, vug::SearchLibrary(lib, q, false));
    EXPECT_GT(c.hits.size(), 10u);
    // The nitro group typed alone, either way, finds the records of its
    // charge-separated form.
    ASSERT_TRUE(vug::ParseQueryLine("[N+](=O)[O-]", &q));
    const std::vector<uint32_t> nitro = vug::SearchLibrary(lib, q, false);
    EXPECT_GE(nitro.size(), 5u);
    for (const char* line : {"N(=O)=O", "O=N=O"}) {
        SendMessageA(edit, WM_SETTEXT, 0, LPARAM(line));
        ASSERT_EQ(c.link->RunSearch(base, within, false, false, false, 0, VugRect{}), 1) << line;
        EXPECT_EQ(c.hits, nitro) << line;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VugProgram, RecordStructureAndPicture) {
    ASSERT_EQ(c.link->launchvug(true, SW_SHOWNOACTIVATE, CommandLine(), ""), 1);
    EXPECT_EQ(c.link->PostDdeExec(VugOpenRecordCommand(base, 16)), 1);
    ASSERT_EQ(c.link->Request(kItemStructure, 5000), 1);
    ConnectionTable ct;
    ASSERT_EQ(LoadReceivedBlock(ct, c.blob.data(), c.blob.size()), 1);
    EXPECT_EQ(ct.atno, 7);
    EXPECT_EQ(c.link->copystructureasmetafile(base, 16), 1);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    const uint32_t partner = c.link->hvugWnd;
    c.link->exitvug();
    for (int k = 0; k < 50 && IsWindow(AsWindow(partner)); ++k) Sleep(100);
    EXPECT_FALSE(IsWindow(AsWindow(partner)));
}

}  // namespace

namespace {

// A "paint demand HANDLE L,T,R,B BLOB" line of the stand-in's log: the
// window, the rectangle and what follows it.
bool ParsePaintDemand(const std::string& line, unsigned* handle, RECT* r, std::string* rest) {
    int used = 0;
    if (std::sscanf(line.c_str(), "paint demand %x %ld,%ld,%ld,%ld %n", handle, &r->left, &r->top, &r->right, &r->bottom,
                    &used) < 5 || !used)
        return false;
    if (rest) *rest = line.substr(size_t(used));
    return true;
}

// The first window of the class among `parent`'s descendants.
HWND FindDescendant(HWND parent, const char* cls) {
    for (HWND w : qvxdrv::Children(parent)) {
        if (qvxdrv::ClassOf(w) == cls) return w;
        if (HWND in = FindDescendant(w, cls)) return in;
    }
    return nullptr;
}

// The program on the sample with vug.exe beside it (logging to `vugLog`),
// which it starts at start-up: the structure library's base and the
// stand-in's window once the conversation is made.
void StartWithStandIn(qvxdrv::Program& p, const std::string& vugLog, std::string* base, HWND* vug,
                      const std::string& extraIni = "") {
    ASSERT_TRUE(qvxdrv::CopyBinFile("vug.exe", p.dir() + "vug.exe"));
    const std::string ini = qvxdrv::SampleIniPath();
    *base = ini.substr(0, ini.find_last_of("\\/") + 1) + "compounds";
    SetEnvironmentVariableA("QVX_VUG_LOG", vugLog.c_str());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Structures=" + *base + "\r\nShowSearchCompleteMsg=No\r\n" + extraIni)));
    SetEnvironmentVariableA("QVX_VUG_LOG", nullptr);
    for (int k = 0; k < 100 && !*vug; ++k, Sleep(100)) *vug = FindWindowA("VugMainWindow", nullptr);
    ASSERT_TRUE(*vug) << "the stand-in did not start";
    ASSERT_TRUE(p.WaitLog("setting hvugWnd"));
}

// The program with vug.exe beside it: started at start-up, a query typed
// in the stand-in and brought back through its menu item, then Search on
// the program's search screen finds what vugq finds.
TEST(VugDriver, AQueryDrawnInTheStandInIsSearched) {
    const std::string dir = qvxdrv::FreshDir("VugDriverSearch");
    qvxdrv::Program p(dir);
    const std::string vugLog = dir + "vug.log";
    std::string base;
    HWND vug = nullptr;
    StartWithStandIn(p, vugLog, &base, &vug);
    if (HasFatalFailure()) return;
    // The Main bar's Search and Clear: grey on an empty screen, enabled once
    // the query handed back is drawn.
    HWND bar = qvxdrv::FindChild(p.mainWindow(), "Tool Bar Class");
    ASSERT_TRUE(bar) << "no Main bar";
    auto button = [&](int id) {
        for (HWND c : qvxdrv::Children(bar))
            if (GetParent(c) == bar && GetDlgCtrlID(c) == id && IsWindowVisible(c)) return c;
        return HWND(nullptr);
    };
    for (int id : {qvx::IDM_SEARCH, qvx::IDM_CLEARSEARCH}) {
        ASSERT_TRUE(button(id)) << id;
        EXPECT_FALSE(IsWindowEnabled(button(id))) << id;
    }
    ASSERT_TRUE(qvxdrv::QueryInStandIn(p, "c1ccccc1", 10000));
    for (int id : {qvx::IDM_SEARCH, qvx::IDM_CLEARSEARCH})
        EXPECT_TRUE(qvxdrv::WaitTrue([&] { return IsWindowEnabled(button(id)) != 0; })) << id << " stays grey";
    // The search screen's query window has the stand-in paint the query as
    // it was sent, inside the window's outline.
    HWND query = FindDescendant(p.mainWindow(), "VUGPAINT");
    ASSERT_TRUE(query) << "no query window";
    std::vector<std::string> paints;
    for (int k = 0; k < 50 && paints.empty(); ++k, Sleep(100)) paints = qvxdrv::VugLog(vugLog, "paint demand ");
    ASSERT_FALSE(paints.empty()) << "the query was not painted";
    const std::vector<std::string> sent = qvxdrv::VugLog(vugLog, "DATA VUG Chemical Structure ");
    ASSERT_FALSE(sent.empty());
    RECT rc, asked = {};
    GetClientRect(query, &rc);
    unsigned handle = 0;
    std::string paintedBlob;
    ASSERT_TRUE(ParsePaintDemand(paints.back(), &handle, &asked, &paintedBlob)) << paints.back();
    // Inside the outline (the top is the box's below its button).
    EXPECT_EQ(unsigned(uintptr_t(query)), handle);
    EXPECT_EQ(2, asked.left);
    EXPECT_EQ(rc.right - 2, asked.right);
    EXPECT_EQ(rc.bottom - 2, asked.bottom);
    EXPECT_GE(asked.top, 2);
    const std::string sentBlob = sent.back().substr(std::strlen("DATA VUG Chemical Structure "));
    EXPECT_EQ(paintedBlob, sentBlob);
    const qvxdrv::Shot shot = qvxdrv::CaptureWhen(query, [](const qvxdrv::Shot& s) { return qvxdrv::InkInside(s, 4) > 100; });
    EXPECT_TRUE(shot.ink(1, shot.h / 2)) << "no outline";
    EXPECT_GT(qvxdrv::InkInside(shot, 4), 100) << "the query is not drawn in its window";
    qvxdrv::SaveShot(p.mainWindow(), "vug_query_window");
    const std::string block = qvxdrv::StructureSearchResult(p, 10000);
    ASSERT_FALSE(block.empty()) << "no search result";
    vug::Library lib;
    std::string why;
    ASSERT_TRUE(lib.Open(base, &why)) << why;
    vug::MolGraph q;
    ASSERT_TRUE(vug::ParseQueryLine("c1ccccc1", &q));
    const size_t want = vug::SearchLibrary(lib, q, false).size();
    EXPECT_NE(block.find(",bits=" + std::to_string(want) + ","), std::string::npos) << block;
    qvxdrv::ExitThroughMenu(p);
    for (int k = 0; k < 50 && IsWindow(vug); ++k) Sleep(100);
    EXPECT_FALSE(IsWindow(vug)) << "the stand-in outlived the program";
}

// True when `w` stands above `under` among the top-level windows.
bool Above(HWND w, HWND under) {
    for (HWND t = GetWindow(under, GW_HWNDPREV); t; t = GetWindow(t, GW_HWNDPREV))
        if (t == w) return true;
    return false;
}

// A screen rectangle in `w`'s client coordinates.
RECT ClientRectOf(HWND w, RECT screen) {
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&screen), 2);
    return screen;
}

// The round trip as a user makes it, with the floating history shown over
// the main window: "Structure Drawing" brings the stand-in up in front, a
// query is drawn there and handed back with Return To Main. The history
// window is above the main window again, and the query is drawn in the
// query box below the "Structure Drawing" button that stands over its top.
TEST(VugDriver, TheRoundTripLeavesTheHistoryAboveAndTheQueryBelowTheButton) {
    const std::string dir = qvxdrv::FreshDir("VugDriverRoundTrip");
    qvxdrv::Program p(dir);
    const std::string vugLog = dir + "vug.log";
    std::string base;
    HWND vug = nullptr;
    StartWithStandIn(p, vugLog, &base, &vug, "ToggleHistory=Yes\r\n");
    if (HasFatalFailure()) return;
    HWND main = p.mainWindow();
    HWND query = FindDescendant(main, "VUGPAINT");
    HWND drawing = nullptr;
    for (HWND w : qvxdrv::Children(GetParent(query)))
        if (qvxdrv::ClassOf(w) == "Button" && qvxdrv::Program::Text(w) == "Structure Drawing") drawing = w;
    ASSERT_TRUE(query && drawing) << "no query window or no Structure Drawing button";
    HWND history = qvxdrv::ShowFloatingHistory(p);
    ASSERT_TRUE(history) << "the history window did not show";
    // Over the lower left of the main window, clear of the query box.
    const RECT m = qvxdrv::Program::ScreenRect(main);
    SetWindowPos(history, nullptr, m.left + 20, m.bottom - 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // What the screen shows there is the window as it draws itself (Wine's
    // own order of the windows can differ from the screen's).
    const auto historyOnTop = [&] {
        const qvxdrv::Shot seen = qvxdrv::CaptureOnScreen(history), drawn = qvxdrv::CaptureClient(history);
        return Above(history, main) && seen.w > 0 && seen.px == drawn.px;
    };
    ASSERT_TRUE(qvxdrv::WaitTrue(historyOnTop)) << "the history window is covered before the round trip";
    const qvxdrv::Shot buttonBefore = qvxdrv::CaptureWhen(drawing, [](const qvxdrv::Shot&) { return true; });

    qvxdrv::Click(drawing);
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return IsWindowVisible(vug) && !IsIconic(vug) && Above(vug, main); }, 10000))
        << "the stand-in did not come up in front";
    // The stand-in is up after the first of the two "[restore]"s Structure
    // Drawing sends; the query is drawn once the second is taken too (one
    // that comes after Return To Main brings the stand-in back in front).
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return qvxdrv::VugLog(vugLog, "EXECUTE [restore]").size() >= 2; }, 10000))
        << "the stand-in did not get both restores";
    ASSERT_TRUE(qvxdrv::QueryInStandIn(p, "c1ccccc1O", 10000));
    EXPECT_TRUE(qvxdrv::WaitTrue([&] { return IsIconic(vug) != 0; }, 10000))
        << "the stand-in stays up after Return To Main";
    EXPECT_TRUE(qvxdrv::WaitTrue(historyOnTop, 10000)) << "the history window stays behind the main window";

    // The program asks for the query below the button, inside the outline.
    std::vector<std::string> paints;
    qvxdrv::WaitTrue([&] { return !(paints = qvxdrv::VugLog(vugLog, "paint demand ")).empty(); });
    ASSERT_FALSE(paints.empty()) << "the query was not painted";
    RECT asked = {};
    unsigned handle = 0;
    ASSERT_TRUE(ParsePaintDemand(paints.back(), &handle, &asked, nullptr)) << paints.back();
    RECT client;
    GetClientRect(query, &client);
    const RECT button = ClientRectOf(query, qvxdrv::Program::ScreenRect(drawing));
    EXPECT_EQ(unsigned(uintptr_t(query)), handle);
    EXPECT_EQ(2, asked.left);
    EXPECT_EQ(client.right - 2, asked.right);
    EXPECT_EQ(client.bottom - 2, asked.bottom);
    EXPECT_GE(asked.top, button.bottom) << "the query is asked for under the button";
    // On the screen: the query's ink in the box below the button, and the
    // button as it was.
    const auto inkBelow = [&](const qvxdrv::Shot& s) {
        int ink = 0;
        for (int y = int(button.bottom) + 1; y < s.h - 4; ++y)
            for (int x = 4; x < s.w - 4; ++x) ink += s.ink(x, y);
        return ink;
    };
    const qvxdrv::Shot box = qvxdrv::CaptureWhen(query, [&](const qvxdrv::Shot& s) { return inkBelow(s) > 100; });
    EXPECT_GT(inkBelow(box), 100) << "the query is not drawn below the button";
    const qvxdrv::Shot buttonAfter = qvxdrv::CaptureOnScreen(drawing);
    EXPECT_TRUE(buttonAfter.px == buttonBefore.px) << "the query is drawn over the button";
    EXPECT_FALSE(qvxdrv::SaveShot(nullptr, "vug_round_trip").empty());
    ASSERT_TRUE(p.Command(qvx::IDM_TOGGLEHISTORY));
    qvxdrv::WaitTrue([&] { return !IsWindowVisible(history); });
    qvxdrv::ExitThroughMenu(p);
    for (int k = 0; k < 50 && IsWindow(vug); ++k) Sleep(100);
    EXPECT_FALSE(IsWindow(vug)) << "the stand-in outlived the program";
}

// A visible stand-in window other than `old`, waited for.
HWND NewStandIn(HWND old, DWORD timeoutMs) {
    HWND found = nullptr;
    qvxdrv::WaitTrue(
        [&] {
            for (HWND w = FindWindowA("VugMainWindow", nullptr); w; w = FindWindowExA(nullptr, w, "VugMainWindow", nullptr))
                if (w != old && IsWindowVisible(w)) found = w;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// The stand-in's window closed by the user: the next double click on the
// search screen's query window, or Structure Search (31), starts it again,
// and a query drawn there is searched.
TEST(VugDriver, AClosedStandInComesBackForTheNextQuery) {
    const std::string dir = qvxdrv::FreshDir("VugDriverClosed");
    qvxdrv::Program p(dir);
    std::string base;
    HWND vug = nullptr;
    StartWithStandIn(p, dir + "vug.log", &base, &vug);
    if (HasFatalFailure()) return;
    HWND query = FindDescendant(p.mainWindow(), "VUGPAINT");
    ASSERT_TRUE(query) << "no query window";
    vug::Library lib;
    std::string why;
    ASSERT_TRUE(lib.Open(base, &why)) << why;
    const struct {
        const char* how;
        const char* line;
    } ways[] = {{"double click", "c1ccccc1"}, {"command 31", "C(=O)O"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        size_t from = p.LogLines().size();
        PostMessageA(vug, WM_CLOSE, 0, 0);
        ASSERT_TRUE(qvxdrv::Program::WaitGone(vug, 10000));
        const auto logged = [&](const std::string& part) {
            return qvxdrv::WaitTrue(
                [&] {
                    const std::vector<std::string> lines = p.LogLines();
                    for (size_t i = from; i < lines.size(); ++i)
                        if (lines[i].find(part) != std::string::npos) return true;
                    return false;
                },
                10000);
        };
        EXPECT_TRUE(logged("received DDE_TERM")) << "the stand-in went without a word";
        if (way.how[0] == 'd') PostMessageA(query, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
        else ASSERT_TRUE(p.Command(qvx::IDM_STRUCTURESEARCH));
        HWND again = NewStandIn(vug, 10000);
        ASSERT_TRUE(again) << "no stand-in came up";
        vug = again;
        ASSERT_TRUE(logged("setting hvugWnd"));
        HWND edit = FindWindowExA(vug, nullptr, "EDIT", nullptr);
        ASSERT_TRUE(edit);
        SendMessageA(edit, WM_SETTEXT, 0, LPARAM(way.line));
        from = p.LogLines().size();
        PostMessageA(vug, WM_COMMAND, 102, 0);  // Return To Main...
        ASSERT_TRUE(logged("GetVUGStructure: structure ok"));
        from = p.LogLines().size();
        ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
        ASSERT_TRUE(logged("search_block")) << "no search result";
        std::string block;
        const std::vector<std::string> lines = p.LogLines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find("search_block") != std::string::npos) block = lines[i];
        vug::MolGraph q;
        ASSERT_TRUE(vug::ParseQueryLine(way.line, &q));
        const size_t want = vug::SearchLibrary(lib, q, false).size();
        EXPECT_GT(want, 0u);
        EXPECT_NE(block.find(",bits=" + std::to_string(want) + ","), std::string::npos) << block;
        EXPECT_TRUE(logged("Positive ACK rx"));
    }
    qvxdrv::ExitThroughMenu(p);
    for (int k = 0; k < 50 && IsWindow(vug); ++k) Sleep(100);
    EXPECT_FALSE(IsWindow(vug)) << "the stand-in outlived the program";
}

// The Name row's count the program shows once the search has ended; ""
// when it did not show one.
std::string RowCount(HWND main) {
    std::string count;
    qvxdrv::WaitTrue([&] {
        const std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
        count = rows.empty() || !rows[0].hits ? "" : qvxdrv::Program::Text(rows[0].hits);
        return !count.empty();
    });
    return count;
}

// A query handed back, then the stand-in gone (closed by the user, or its
// process killed) before a search with Name benz*: the program starts the
// stand-in again, which never had the query; the row's search stands, the
// user is told once to draw the structure again, and the next text search
// answers without a box and without the stand-in.
TEST(VugDriver, AQueryOutlivingItsStandInLeavesTheTextSearch) {
    const std::string counts = qvxdrv::QvxqSearchCounts("and\tName\tbenz*\n");
    const size_t at = counts.find("hits ");
    ASSERT_NE(std::string::npos, at) << counts;
    const std::string textHits = counts.substr(at + 5, counts.find('\n', at) - at - 5);
    for (const char* how : {"closed", "killed"}) {
        SCOPED_TRACE(how);
        const std::string dir = qvxdrv::FreshDir(std::string("VugDriverLost-") + how);
        qvxdrv::Program p(dir);
        std::string base;
        HWND vug = nullptr;
        StartWithStandIn(p, dir + "vug.log", &base, &vug);
        if (HasFatalFailure()) return;
        HWND main = p.mainWindow();
        ASSERT_TRUE(qvxdrv::QueryInStandIn(p, "c1ccccc1", 10000));
        if (how[0] == 'c') {
            PostMessageA(vug, WM_CLOSE, 0, 0);
            ASSERT_TRUE(p.WaitLog("received DDE_TERM", 10000)) << "the stand-in went without a word";
        } else {
            DWORD pid = 0;
            GetWindowThreadProcessId(vug, &pid);
            HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
            ASSERT_TRUE(h && TerminateProcess(h, 9));
            CloseHandle(h);
        }
        ASSERT_TRUE(qvxdrv::Program::WaitGone(vug, 10000));
        std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
        ASSERT_FALSE(rows.empty());
        qvxdrv::TypeText(rows[0].edit, "benz*");
        std::vector<std::string> boxes;
        ASSERT_TRUE(qvxdrv::RunSearch(p, 30000, &boxes));
        ASSERT_EQ(1u, boxes.size()) << ::testing::PrintToString(boxes);
        EXPECT_NE(std::string::npos, boxes[0].find("Draw the structure again")) << boxes[0];
        EXPECT_EQ(textHits, RowCount(main));
        EXPECT_TRUE(qvxdrv::WaitText(qvxdrv::SearchTotal(main), textHits));
        EXPECT_FALSE(qvxdrv::SaveShot(main, std::string("vug_query_lost_") + how).empty());
        // The next search is the row's alone: no box, no structure search.
        boxes.clear();
        const size_t from = p.LogLines().size();
        ASSERT_TRUE(qvxdrv::RunSearch(p, 30000, &boxes));
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        EXPECT_TRUE(qvxdrv::WaitText(qvxdrv::SearchTotal(main), textHits));
        const std::vector<std::string> lines = p.LogLines();
        for (size_t i = from; i < lines.size(); ++i)
            EXPECT_EQ(std::string::npos, lines[i].find("launchvug called")) << "the stand-in was asked for";
        qvxdrv::ExitThroughMenu(p);
        HWND again = FindWindowA("VugMainWindow", nullptr);
        for (int k = 0; k < 50 && again && IsWindow(again); ++k) Sleep(100);
    }
}

// The query box's ink below its "Structure Drawing" button (the query as
// the stand-in paints it).
int QueryInk(HWND query, const qvxdrv::Shot& s) {
    int below = 4;
    for (HWND w : qvxdrv::Children(GetParent(query)))
        if (qvxdrv::ClassOf(w) == "Button" && qvxdrv::Program::Text(w) == "Structure Drawing")
            below = int(ClientRectOf(query, qvxdrv::Program::ScreenRect(w)).bottom) + 1;
    int ink = 0;
    for (int y = std::max(below, 4); y < s.h - 4; ++y)
        for (int x = 4; x < s.w - 4; ++x) ink += s.ink(x, y);
    return ink;
}

// A query handed back is drawn in the search screen's box, and stays there
// through a search with a text row and after the box is painted again.
TEST(VugDriver, TheReturnedQueryStaysDrawnThroughACombinedSearch) {
    const std::string dir = qvxdrv::FreshDir("VugDriverKept");
    qvxdrv::Program p(dir);
    std::string base;
    HWND vug = nullptr;
    StartWithStandIn(p, dir + "vug.log", &base, &vug);
    if (HasFatalFailure()) return;
    HWND main = p.mainWindow();
    HWND query = FindDescendant(main, "VUGPAINT");
    ASSERT_TRUE(query) << "no query window";
    ASSERT_TRUE(qvxdrv::QueryInStandIn(p, "c1ccccc1", 10000));
    const auto drawn = [&](const qvxdrv::Shot& s) { return QueryInk(query, s) > 100; };
    ASSERT_TRUE(drawn(qvxdrv::CaptureWhen(query, drawn))) << "the query is not drawn after Return To Main";
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "benz*");
    std::vector<std::string> boxes;
    ASSERT_TRUE(qvxdrv::RunSearch(p, 30000, &boxes));
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(qvxdrv::WaitText(qvxdrv::SearchTotal(main), "11"));
    EXPECT_TRUE(drawn(qvxdrv::CaptureWhen(query, drawn))) << "the query went with the search";
    qvxdrv::SaveShot(main, "vug_query_after_search");
    // Painted again, the box alone and the whole window: the stand-in
    // draws it again.
    for (HWND w : {query, main}) {
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(300);
        EXPECT_TRUE(drawn(qvxdrv::CaptureWhen(query, drawn))) << "the query went with a repaint " << (w == main);
    }
    qvxdrv::SaveShot(main, "vug_query_after_repaint");
    qvxdrv::ExitThroughMenu(p);
    for (int k = 0; k < 50 && IsWindow(vug); ++k) Sleep(100);
}

}  // namespace
