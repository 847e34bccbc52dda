// The program and the stand-in structure program vug.exe beside it, two
// processes under Wine with short waits (QVX_DDE_TIMEOUT_DIVISOR): the
// stand-in's log of a whole search against a checked-in transcript, and
// the stand-in misbehaving (its vugtest.ini faults and test commands): each
// fault ends in one clear box, nothing hangs, and the hits, the query and
// the history stay.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

constexpr int kDivisor = 10;  // every wait of the link (and the poll period) a tenth
constexpr int kLeaveCommand = 102;  // the stand-in's "Return To &Main..."

// The stand-in's log made comparable: window handles, the library's and
// the program's paths and the paint rectangles (they follow the screen)
// replaced by names; the digests of blocks stay (they are fixed by the
// query and the library).
std::vector<std::string> Normalised(const std::vector<std::string>& lines, const std::string& library) {
    std::vector<std::string> out;
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string lib = lower(library);
    for (std::string l : lines) {
        if (l.empty()) continue;
        if (l.compare(0, 8, "started ") == 0) {
            out.push_back("started -lLIBRARY -cPROGRAM");
            continue;
        }
        for (size_t at; (at = lower(l).find(lib)) != std::string::npos;) l.replace(at, lib.size(), "LIBRARY");
        if (l.compare(0, 13, "paint window ") == 0) {
            out.push_back("paint window HWND RECT");
            continue;
        }
        if (l.compare(0, 13, "paint demand ") == 0) {
            // "paint demand HWND l,t,r,b N bytes #digest"
            const size_t rect = l.find(' ', 13), bytes = l.find(' ', rect + 1);
            if (rect != std::string::npos && bytes != std::string::npos) l = "paint demand HWND RECT" + l.substr(bytes);
        }
        out.push_back(l);
    }
    return out;
}

// A line-by-line comparison that says where the two part.
::testing::AssertionResult SameLines(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    const size_t n = std::max(want.size(), got.size());
    for (size_t k = 0; k < n; ++k) {
        const std::string w = k < want.size() ? want[k] : "(end)", g = k < got.size() ? got[k] : "(end)";
        if (w == g) continue;
        std::string context;
        for (size_t j = k > 3 ? k - 3 : 0; j < k; ++j) context += "    " + got[j] + "\n";
        return ::testing::AssertionFailure() << "line " << k + 1 << " differs:\n  want: " << w << "\n  got:  " << g
                                             << "\n  after:\n" << context;
    }
    return ::testing::AssertionSuccess();
}

// The first window of the class among `parent`'s descendants.
HWND FindDescendant(HWND parent, const char* cls) {
    for (HWND w : qvxdrv::Children(parent)) {
        if (qvxdrv::ClassOf(w) == cls) return w;
        if (HWND in = FindDescendant(w, cls)) return in;
    }
    return nullptr;
}

// The program with vug.exe beside it, on the sample dictionary.
class VugFaults : public ::testing::Test {
protected:
    VugFaults() : dir(DirName()), p(dir) {
        const std::string ini = qvxdrv::SampleIniPath();
        base = ini.substr(0, ini.find_last_of("\\/") + 1) + "compounds";
        vugLog = dir + "vug.log";
    }
    ~VugFaults() override {
        if (p.Running()) p.Kill();
        // A stand-in left behind by a failed case.
        for (HWND w; (w = FindWindowA("VugMainWindow", nullptr)) != nullptr;) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
            if (!h) break;
            TerminateProcess(h, 1);
            WaitForSingleObject(h, 5000);
            CloseHandle(h);
        }
    }

    // A fresh folder named after the test ('/' of parameterised names as '_').
    static std::string DirName() {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string n = std::string(t->test_suite_name()) + "." + t->name();
        for (char& c : n)
            if (c == '/') c = '_';
        return qvxdrv::FreshDir(n);
    }
    // Starts the program; `faults` (the lines of [Faults]) go into the
    // stand-in's vugtest.ini first.
    ::testing::AssertionResult Start(const std::string& faults = "", const std::string& extraIni = "") {
        if (!qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe"))
            return ::testing::AssertionFailure() << "vug.exe not copied";
        if (!faults.empty()) WriteFaults(faults);
        SetEnvironmentVariableA("QVX_VUG_LOG", vugLog.c_str());
        SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", std::to_string(kDivisor).c_str());
        ::testing::AssertionResult r = qvxdrv::StartOnSample(
            p, qvxdrv::SampleIni("Structures=" + base + "\r\nShowSearchCompleteMsg=No\r\n" + extraIni));
        SetEnvironmentVariableA("QVX_VUG_LOG", nullptr);
        SetEnvironmentVariableA("QVX_DDE_TIMEOUT_DIVISOR", nullptr);
        return r;
    }
    void WriteFaults(const std::string& lines) { qvxdrv::WriteText(dir + "vugtest.ini", "[Faults]\r\n" + lines); }
    // The stand-in's window (the first one found); nullptr on timeout.
    HWND Vug(DWORD timeoutMs = 10000) {
        HWND w = nullptr;
        for (DWORD t0 = GetTickCount(); !w && GetTickCount() - t0 < timeoutMs; Sleep(50))
            w = FindWindowA("VugMainWindow", nullptr);
        return w;
    }
    static int VugWindows() {
        int n = 0;
        for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, "VugMainWindow", nullptr)) != nullptr;) ++n;
        return n;
    }
    // The stand-in's log lines that start with `head`.
    std::vector<std::string> VugLines(const std::string& head) const {
        std::vector<std::string> out;
        for (const std::string& l : qvxdrv::VugLog(vugLog))
            if (l.compare(0, head.size(), head) == 0) out.push_back(l);
        return out;
    }
    bool WaitVugLine(const std::string& head, size_t count = 1, DWORD timeoutMs = 10000) const {
        for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < timeoutMs; Sleep(50))
            if (VugLines(head).size() >= count) return true;
        return false;
    }
    // Program log lines from `from` on that contain `part`.
    std::vector<std::string> LogSince(size_t from, const std::string& part) const {
        std::vector<std::string> out;
        const std::vector<std::string> lines = p.LogLines();
        for (size_t k = from; k < lines.size(); ++k)
            if (lines[k].find(part) != std::string::npos) out.push_back(lines[k]);
        return out;
    }
    // Connected: the query typed into the stand-in and brought back through
    // its menu item.
    ::testing::AssertionResult Query(const std::string& line) {
        HWND vug = Vug();
        if (!vug) return ::testing::AssertionFailure() << "the stand-in did not start";
        if (!p.WaitLog("setting hvugWnd")) return ::testing::AssertionFailure() << "no conversation";
        HWND edit = FindWindowExA(vug, nullptr, "EDIT", nullptr);
        if (!edit) return ::testing::AssertionFailure() << "no query line";
        const size_t from = p.LogLines().size();
        qvxdrv::TypeText(edit, line);
        PostMessageA(vug, WM_COMMAND, kLeaveCommand, 0);
        for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 10000; Sleep(50))
            if (!LogSince(from, "GetVUGStructure: structure ok").empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the query did not come back";
    }
    // Search on the search screen, to the end of the search run; the boxes
    // it showed (answered OK) in *boxes.
    ::testing::AssertionResult Search(std::vector<std::string>* boxes, DWORD timeoutMs = 30000) {
        const DWORD t0 = GetTickCount();
        if (!qvxdrv::RunSearch(p, timeoutMs, boxes)) return ::testing::AssertionFailure() << "the search did not end";
        lastSearchMs = GetTickCount() - t0;
        return ::testing::AssertionSuccess();
    }
    // The structure query's hit count on the search screen: the static
    // right of the query window, beside it.
    std::string StructureHits() {
        HWND query = FindDescendant(p.mainWindow(), "VUGPAINT");
        if (!query) return "(no query window)";
        HWND parent = GetParent(query);
        const RECT q = qvxdrv::RectIn(query, parent);
        for (HWND k : qvxdrv::Children(parent)) {
            const RECT r = qvxdrv::RectIn(k, parent);
            if (lstrcmpiA(qvxdrv::ClassOf(k).c_str(), "static") == 0 && r.left >= q.right && r.top < q.bottom &&
                r.bottom > q.top)
                return qvxdrv::Program::Text(k);
        }
        return "(no count)";
    }
    // The number in the last "history list N lines".
    std::string HistoryLines() const {
        const std::vector<std::string> l = LogSince(0, "history list ");
        return l.empty() ? "" : l.back().substr(l.back().find("history list "));
    }

    std::string dir, base, vugLog;
    qvxdrv::Program p;
    DWORD lastSearchMs = 0;
};

// The whole search through both programs: started, connected, a query
// typed and brought back, the search screen's Search, its result, the end.
// The stand-in's log of what it was sent and sent back equals the
// checked-in transcript.
TEST_F(VugFaults, TheSearchFlowMatchesItsTranscript) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    ASSERT_TRUE(WaitVugLine("paint demand "));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(WaitVugLine("paint demand ", 2));
    HWND vug = Vug();
    qvxdrv::ExitThroughMenu(p);
    EXPECT_TRUE(qvxdrv::Program::WaitGone(vug, 5000)) << "the stand-in outlived the program";
    // (A text file's lines, read as the stand-in's log is.)
    const std::vector<std::string> want = qvxdrv::VugLog(qvxtest::SourcePath("tests/data/vug/search_transcript.txt"));
    ASSERT_FALSE(want.empty()) << "no transcript";
    EXPECT_TRUE(SameLines(want, Normalised(qvxdrv::VugLog(vugLog), base)));
}

// A descendant of `parent` with that control id.
HWND FindById(HWND parent, int id) {
    for (HWND w : qvxdrv::Children(parent)) {
        if (GetDlgCtrlID(w) == id) return w;
        if (HWND in = FindById(w, id)) return in;
    }
    return nullptr;
}

// A good search first (its hits, the query and one history entry), then
// the stand-in told to misbehave, then Search again: one box, a quick end,
// and the first search's hits, the query and the history as they were.
struct FaultCase {
    const char* name;
    std::vector<std::string> commands;  // test commands before the search
    std::string box;                    // the one box shown
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class VugFaultsAfterASearch : public VugFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(VugFaultsAfterASearch, OneBoxAndNothingLost) {
    const FaultCase& c = GetParam();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    ASSERT_TRUE(boxes.empty());
    const std::string history = HistoryLines();
    ASSERT_EQ(history, "history list 1 lines");
    ASSERT_EQ(StructureHits(), "42");
    HWND vug = Vug();
    for (const std::string& cmd : c.commands) ASSERT_TRUE(qvxdrv::VugCommand(vug, cmd)) << cmd;
    const size_t from = p.LogLines().size();
    ASSERT_TRUE(Search(&boxes, 20000));
    EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
    EXPECT_LT(lastSearchMs, 8000u) << "the search hung";
    // Whatever the stand-in still sends comes and goes.
    Sleep(2500);
    // The failed search shows no count of its own (the box said why).
    EXPECT_EQ(StructureHits(), "");
    EXPECT_EQ(HistoryLines(), history);
    EXPECT_TRUE(LogSince(from, "SUBMIT : no ghstruct").empty()) << "the query was lost";
    EXPECT_TRUE(LogSince(from, "search_block").empty()) << "a result of the failed search was taken";
    qvxdrv::SaveShot(p.mainWindow(), std::string("vug_fault_") + c.name);
    // Closing still asks (no search is thought to be running).
    const size_t before = p.LogLines().size();
    qvxdrv::ExitThroughMenu(p);
    EXPECT_FALSE(LogSince(before, "offer to save the history").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VugFaultsAfterASearch,
    ::testing::Values(FaultCase{"garbage_short", {"fault GarbageResult=1"}, "Error on Get Vug Hits"},
                      FaultCase{"garbage_count", {"fault GarbageResult=2"}, "Error on Get Vug Hits"},
                      FaultCase{"no_result", {"fault NoAnswer=SSEARCH Structure Search Bitlist"},
                                "Error on Get Vug Hits"},
                      FaultCase{"late_result", {"fault LateResultMs=1500"}, "Error on Get Vug Hits"},
                      FaultCase{"exit_mid_search",
                                {"fault SearchMs=60000", "fault MidSearch=exit", "fault MidSearchMs=400"},
                                "Vug unable to Search"},
                      FaultCase{"terminate_mid_search",
                                {"fault SearchMs=60000", "fault MidSearch=terminate", "fault MidSearchMs=400"},
                                "Vug unable to Search"}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// A progress answer that comes after the search: the search ends as usual,
// and closing the program still asks to save the history (the late answer
// does not make it think a search runs).
TEST_F(VugFaults, ALateProgressAnswerChangesNothingAfterTheSearch) {
    // Polls every 500 ms; the search ends after 700; the first poll's
    // answer comes 1200 ms after it was asked.
    ASSERT_TRUE(Start("SearchMs=700\r\nLateProgressMs=1200\r\n"));
    ASSERT_TRUE(Query("c1ccccc1"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(HistoryLines(), "history list 1 lines");
    // The poll timed out; nothing else ended its wait.
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(), {"Timed out on REQUEST searching", "Poll Timer Ended"}));
    ASSERT_TRUE(WaitVugLine("DATA searching ", 1, 5000)) << "no late answer";
    Sleep(300);
    const size_t before = p.LogLines().size();
    qvxdrv::ExitThroughMenu(p);
    EXPECT_FALSE(LogSince(before, "offer to save the history").empty());
}

// No answer to the INITIATE: the search shows one box each time, the
// stand-in started once is asked again, not started a second time.
TEST_F(VugFaults, AnUnansweredInitiateShowsABoxAndStartsOneProgram) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    ASSERT_EQ(StructureHits(), "42");
    // The stand-in ends its conversation and goes; the next one started
    // will not answer.
    HWND vug = Vug();
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "terminate"));
    ASSERT_TRUE(p.WaitLog("received DDE_TERM"));
    WriteFaults("NoInitiateAnswer=1\r\n");
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "exit"));
    ASSERT_TRUE(qvxdrv::Program::WaitGone(vug));
    for (int k = 0; k < 2; ++k) {
        boxes.clear();
        ASSERT_TRUE(Search(&boxes, 20000)) << k;
        EXPECT_EQ(boxes, (std::vector<std::string>{"Vug unable to Search"})) << k;
        EXPECT_LT(lastSearchMs, 8000u) << k;
        EXPECT_EQ(StructureHits(), "") << k;
        EXPECT_EQ(HistoryLines(), "history list 1 lines") << k;
    }
    ASSERT_TRUE(WaitVugLine("fault: no answer"));
    EXPECT_EQ(VugWindows(), 1);
    qvxdrv::ExitThroughMenu(p);
}

// Two searches connect once; after the stand-in ended the conversation
// the next launch sends the append-menu command once, in French when
// WIN.INI [Vug] "Language" names the French language DLL in any case.
TEST_F(VugFaults, OneInitiateForTwoLaunchesAndOneFrenchAppendMenuAfterTheEnd) {
    WriteProfileStringA("Vug", "Language", "ZuDoDiDi.dll");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    ASSERT_TRUE(Search(&boxes));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(VugLines("INITIATE ").size(), 1u);
    EXPECT_TRUE(VugLines("EXECUTE [appendmenu]").empty()) << "a first launch sends no append menu";
    HWND vug = Vug();
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "terminate"));
    ASSERT_TRUE(p.WaitLog("received DDE_TERM"));
    ASSERT_TRUE(Search(&boxes));
    ASSERT_TRUE(Search(&boxes));
    WriteProfileStringA("Vug", "Language", nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(StructureHits(), "42");
    EXPECT_EQ(VugLines("INITIATE ").size(), 2u);
    EXPECT_EQ(VugLines("EXECUTE [appendmenu]"),
              (std::vector<std::string>{"EXECUTE [appendmenu][recherche][Retourner \xE0 &Main...]"}));
    EXPECT_EQ(VugWindows(), 1);
    qvxdrv::ExitThroughMenu(p);
}

// Stop while the stand-in searches: the search ends with the hits found
// so far, as text hits and in the history.
TEST_F(VugFaults, StopKeepsTheHitsFound) {
    ASSERT_TRUE(Start("SearchMs=60000\r\n"));
    ASSERT_TRUE(Query("c1ccccc1"));
    const size_t from = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    ASSERT_TRUE(WaitVugLine("EXECUTE [search][exact"));
    Sleep(300);
    HWND stop = FindById(p.mainWindow(), qvx::IDM_STOPSEARCH);
    ASSERT_TRUE(stop) << "no Stop button";
    qvxdrv::Click(stop);
    std::vector<std::string> done;
    for (DWORD t0 = GetTickCount(); done.empty() && GetTickCount() - t0 < 10000; Sleep(50))
        done = LogSince(from, "search2.c 4: SAVE TO BITS 11");
    ASSERT_FALSE(done.empty()) << "the search did not end";
    EXPECT_FALSE(VugLines("POKE SSEARCH Stop Structure Search").empty());
    EXPECT_NE(done.back().find(",bits=42"), std::string::npos) << done.back();
    Sleep(300);
    EXPECT_EQ(StructureHits(), "42");
    EXPECT_EQ(HistoryLines(), "history list 1 lines");
    qvxdrv::ExitThroughMenu(p);
}

// DATA the program did not ask for and cannot read (a result too short to
// be one, an item it does not know, a progress with no search) is dropped:
// no box, nothing changes, and the next search runs as before.
TEST_F(VugFaults, StrayDataIsDropped) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    HWND vug = Vug();
    const size_t from = p.LogLines().size();
    for (const char* line : {"data 0102 SSEARCH Structure Search Bitlist", "data 0102 Bitlist Data",
                             "data - an item nobody knows", "data 00 searching"})
        ASSERT_TRUE(qvxdrv::VugCommand(vug, line)) << line;
    Sleep(500);
    EXPECT_TRUE(LogSince(from, "search_block").empty());
    EXPECT_EQ(StructureHits(), "42");
    EXPECT_EQ(HistoryLines(), "history list 1 lines");
    ASSERT_TRUE(Search(&boxes));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(StructureHits(), "42");
    EXPECT_EQ(HistoryLines(), "history list 2 lines");
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace

namespace {

// View Hits on: the search pokes the search screen's query window with its
// client rectangle, the stand-in paints each hit into it as it finds it,
// and during a long search the thermometer stands on its step with the
// stand-in's percentage.
TEST_F(VugFaults, ViewHitsPaintsTheHitsAndTheThermometerMoves) {
    ASSERT_TRUE(Start("SearchMs=3000\r\n", "StructureSearchViewHits=Yes\r\n"));
    ASSERT_TRUE(Query("c1ccsc1"));
    HWND query = FindDescendant(p.mainWindow(), "VUGPAINT");
    ASSERT_TRUE(query);
    // The stand-in on screen before: the search minimises it.
    HWND vug = Vug();
    ShowWindow(vug, SW_RESTORE);
    for (DWORD t0 = GetTickCount(); IsIconic(vug) && GetTickCount() - t0 < 3000;) Sleep(50);
    ASSERT_FALSE(IsIconic(vug));
    const size_t from = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    ASSERT_TRUE(WaitVugLine("painted hit ")) << "no hit painted";
    EXPECT_TRUE(IsIconic(vug)) << "the stand-in was not minimised for the search";
    bool moving = false;
    for (DWORD t0 = GetTickCount(); !moving && GetTickCount() - t0 < 10000; Sleep(50))
        moving = !LogSince(from, "thermometer step 1 of 1 at 99%").empty();
    EXPECT_TRUE(moving) << "the thermometer did not move in the search";
    EXPECT_TRUE(LogSince(from, "search_block").empty()) << "the search was not long";
    const qvxdrv::Shot shot = qvxdrv::CaptureWhen(query, [](const qvxdrv::Shot& s) { return qvxdrv::InkInside(s, 4) > 100; });
    EXPECT_GT(qvxdrv::InkInside(shot, 4), 100) << "no hit drawn in the query window";
    qvxdrv::SaveShot(p.mainWindow(), "vug_view_hits_thermometer");
    bool ended = false;
    for (DWORD t0 = GetTickCount(); !ended && GetTickCount() - t0 < 15000; Sleep(50))
        ended = !LogSince(from, "search2.c 4: SAVE TO BITS 11").empty();
    ASSERT_TRUE(ended) << "the search did not end";
    RECT rc;
    GetClientRect(query, &rc);
    char want[80];
    std::snprintf(want, sizeof want, "paint window %08x 0,0,%d,%d", unsigned(uintptr_t(query)), int(rc.right),
                  int(rc.bottom));
    const std::vector<std::string> windows = VugLines("paint window ");
    ASSERT_GE(windows.size(), 2u);
    EXPECT_EQ(windows[windows.size() - 2], want);
    EXPECT_EQ(windows.back().compare(0, 22, "paint window 00000000 "), 0) << windows.back();
    EXPECT_EQ(VugLines("painted hit "), (std::vector<std::string>{"painted hit 91"}));
    EXPECT_FALSE(VugLines("EXECUTE [search][exact-no][previous-no][keephitsifcancel-yes][painthits-yes]").empty());
    EXPECT_FALSE(LogSince(from, "thermometer step 1 of 1 at 100%").empty());
    EXPECT_EQ(StructureHits(), "1");
    qvxdrv::ExitThroughMenu(p);
}

// The stand-in's own Search: its result comes unasked, adds one history
// entry and shows the hits (command 60) in the record window.
TEST_F(VugFaults, AnUnaskedResultAddsOneEntryAndShowsTheHits) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Search(&boxes));
    ASSERT_EQ(HistoryLines(), "history list 1 lines");
    HWND vug = Vug();
    const size_t from = p.LogLines().size();
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "query c1ccoc1"));
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "search"));
    HWND view = p.WaitWindow("VIEW", 15000);
    ASSERT_TRUE(view) << "the hits were not shown";
    EXPECT_EQ(LogSince(from, "search_block").size(), 1u);
    for (DWORD t0 = GetTickCount(); HistoryLines() != "history list 2 lines" && GetTickCount() - t0 < 5000;) Sleep(50);
    EXPECT_EQ(HistoryLines(), "history list 2 lines");
    EXPECT_EQ(VugLines("DATA SSEARCH Structure Search Bitlist ").size(), 2u);
    qvxdrv::WaitSettled(nullptr);
    qvxdrv::SaveShot(nullptr, "vug_unasked_result");
    // Not flagged: the entry only.
    const size_t again = p.LogLines().size();
    SendMessageA(view, WM_CLOSE, 0, 0);
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "result noshow"));
    for (DWORD t0 = GetTickCount(); HistoryLines() != "history list 3 lines" && GetTickCount() - t0 < 5000;) Sleep(50);
    EXPECT_EQ(HistoryLines(), "history list 3 lines");
    Sleep(500);
    EXPECT_FALSE(IsWindow(p.WaitWindow("VIEW", 500))) << "shown without the flag";
    EXPECT_EQ(LogSince(again, "search_block").size(), 1u);
    qvxdrv::ExitThroughMenu(p);
}

// Nothing comes back when the user leaves the stand-in: the old query is
// gone, and the next search runs without a structure instead of failing.
TEST_F(VugFaults, ANoAnswerReturnLetsTheOldQueryGo) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Query("c1ccccc1"));
    HWND vug = Vug();
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "fault NoAnswer=VUG Chemical Structure"));
    const size_t from = p.LogLines().size();
    ASSERT_TRUE(qvxdrv::VugCommand(vug, "leave"));
    ASSERT_TRUE(p.WaitLog("GetVUGStructure: no structure", 10000));
    // Search: no structure is searched, no box says the stand-in failed.
    ASSERT_TRUE(p.Command(qvx::IDM_SEARCH));
    std::vector<std::string> boxes;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 3000;) {
        HWND box = p.WaitBox(50);
        if (box && GetDlgItem(box, 0xFFFF)) {
            boxes.push_back(qvxdrv::Program::BoxText(box));
            qvxdrv::Program::Answer(box, IDOK);
        }
    }
    for (const std::string& b : boxes) EXPECT_EQ(b.find("Vug unable"), std::string::npos) << b;
    EXPECT_EQ(VugLines("EXECUTE [search][exact").size(), 0u);
    EXPECT_TRUE(LogSince(from, "About to Search List").empty());
    qvxdrv::SaveShot(p.mainWindow(), "vug_no_answer_return");
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
