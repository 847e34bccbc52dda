// A seeded random walk through the running program with the stand-in
// structure program beside it: menu commands, the dialogs and boxes they
// bring answered or cancelled, search rows typed and searched, records
// paged, the query window double-clicked and the stand-in's window closed.
// It prints its seed and each action, so that a failure can be replayed
// (QVX_MONKEY_SEED; QVX_MONKEY_SECONDS bounds the walk, 120 by default). It
// fails when the program ends or crashes, when its main window does not
// answer a ping within 5 s, or when a file it was told to keep changes.
//
// File dialogs are always cancelled and no box is answered Yes, so nothing
// is saved over the kept files and the program is never asked to end; the
// print commands are left out (no printer is set up for these tests).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"

namespace {

using qvxdrv::Program;

// Commands never picked: the program's end, help (another program),
// languages, the front screen, printing.
bool Excluded(unsigned id) {
    switch (id) {
    case qvx::IDM_EXIT:
    case qvx::IDM_VIEWEXIT:
    case qvx::IDM_HELPONHELP:
    case qvx::IDM_CONTEXTHELP:
    case qvx::IDM_VIEWHELPONHELP:
    case qvx::IDM_VIEWCONTEXTHELP:
    case qvx::IDM_FRONTSCREEN:
    case qvx::IDM_PRINT:
    case qvx::IDM_PRINTCURRENT:
    case qvx::IDM_PRINTHISTORY:
    case qvx::IDM_PRINTREPORT:
    case qvx::IDM_REPORTPRINT:
        return true;
    default:
        return id >= qvx::IDM_LANGUAGE0 && id <= qvx::IDM_LANGUAGELAST;
    }
}

BOOL CALLBACK FindCrash(HWND w, LPARAM lp) {
    char text[128] = "";
    GetWindowTextA(w, text, sizeof text);
    if (IsWindowVisible(w) && std::string(text).find("Program Error") != std::string::npos) {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

// A visible window of the first class given among `parent`'s descendants.
HWND FindDescendant(HWND parent, const char* cls) {
    for (HWND w : qvxdrv::Children(parent)) {
        if (qvxdrv::ClassOf(w) == cls) return w;
        if (HWND in = FindDescendant(w, cls)) return in;
    }
    return nullptr;
}

class Monkey {
public:
    Monkey(Program& p, unsigned seed) : p_(p), rng_(seed) {}

    void Keep(const std::string& path) { kept_.push_back({path, qvxdrv::ReadText(path)}); }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    void Say(const std::string& what) {
        std::printf("monkey %d: %s\n", ++step_, what.c_str());
        std::fflush(stdout);
    }

    // Answers every dialog and box of the program until none is left:
    // file dialogs cancelled, the others by one of their buttons (never Yes).
    void Settle() {
        // Windows that stay after their answer (modeless ones) are left be.
        std::set<HWND> stay;
        const auto open = [&] {
            std::vector<HWND> out;
            for (HWND w : p_.Windows("#32770"))
                if (!stay.count(w)) out.push_back(w);
            return out;
        };
        for (int round = 0; round < 40; ++round) {
            const std::vector<HWND> now = open();
            if (now.empty()) {
                // The program may still be on its way to the next one.
                if (Quiet() && open().empty()) return;
                continue;
            }
            HWND w = now.front();
            const std::string text = Program::BoxText(w).substr(0, 60);
            if (GetDlgItem(w, 0x47c) || GetDlgItem(w, 0x480)) {
                Say("file dialog cancelled");
                PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(w, IDCANCEL)));
            } else {
                std::vector<int> ids;
                for (int id : {IDOK, IDCANCEL, IDNO})
                    if (GetDlgItem(w, id) && IsWindowEnabled(GetDlgItem(w, id))) ids.push_back(id);
                if (ids.empty()) {
                    Say("dialog \"" + Program::Text(w) + "\" closed");
                    PostMessageA(w, WM_CLOSE, 0, 0);
                } else {
                    const int id = ids[size_t(Pick(int(ids.size())))];
                    Say("dialog \"" + Program::Text(w) + "\" [" + text + "] answered " +
                        (id == IDOK ? "OK" : id == IDNO ? "No" : "Cancel"));
                    Program::Answer(w, id);
                }
            }
            if (!Program::WaitGone(w, 3000)) stay.insert(w);
        }
    }

    // Fails when the program ended, crashed, stopped answering or changed a kept file.
    ::testing::AssertionResult Healthy() {
        HWND crash = nullptr;
        EnumWindows(FindCrash, LPARAM(&crash));
        if (crash) return ::testing::AssertionFailure() << "a crash dialog: " << Program::Text(crash);
        if (!p_.Running()) return ::testing::AssertionFailure() << "the program ended";
        if (!p_.Send(WM_NULL, 0, 0, 5000)) return ::testing::AssertionFailure() << "no answer to a ping in 5 s";
        for (const auto& k : kept_)
            if (qvxdrv::ReadText(k.first) != k.second) return ::testing::AssertionFailure() << k.first << " changed";
        return ::testing::AssertionSuccess();
    }

    Program& p_;

private:
    // The debug log stops growing for a moment (or 3 s pass).
    bool Quiet() {
        size_t last = p_.LogLines().size();
        int still = 0;
        for (int k = 0; k < 30 && still < 3; ++k) {
            Sleep(100);
            const size_t now = p_.LogLines().size();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        return still >= 3;
    }

    std::mt19937 rng_;
    int step_ = 0;
    std::vector<std::pair<std::string, std::string>> kept_;
};

const char* const kTerms[] = {"benz*", "meth*", "caffeine", "water", "100 - 110", "eth* OR prop*", "zzz", "*", "C6H6",
                              "acid NOT acetic"};
const char* const kQueries[] = {"c1ccccc1", "C(=O)O", "CCO", "N", "c1ccncc1"};

TEST(Monkey, ASeededWalkKeepsTheProgramAliveAndTheFilesKept) {
    unsigned seed = 20261225;
    if (const char* s = std::getenv("QVX_MONKEY_SEED")) seed = unsigned(std::strtoul(s, nullptr, 10));
    DWORD seconds = 120;
    if (const char* s = std::getenv("QVX_MONKEY_SECONDS")) seconds = DWORD(std::strtoul(s, nullptr, 10));
    if (seconds > 170) seconds = 170;
    std::printf("monkey seed %u (QVX_MONKEY_SEED=%u replays it), %lu s\n", seed, seed, (unsigned long)seconds);
    std::fflush(stdout);

    const std::string dir = qvxdrv::FreshDir("MonkeyWalk");
    const std::string saved = dir + "saved\\";
    ASSERT_TRUE(CreateDirectoryA(saved.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe"));
    const std::string ini = qvxdrv::SampleIniPath();
    const std::string base = ini.substr(0, ini.find_last_of("\\/") + 1) + "compounds";
    DWORD code = 99;
    qvxdrv::RunCapture("\"" + qvxdrv::BinDir() + "qvxq.exe\" bookmarks \"" + ini + "\" \"" + saved + "marks.lst\" save",
                       "3\n16\n", &code);
    ASSERT_EQ(0u, code);
    ASSERT_TRUE(qvxdrv::WriteText(saved + "kept.hit", std::string("QVXH\x01\0\xff saved history\r\n", 22)));
    ASSERT_TRUE(qvxdrv::WriteText(saved + "kept.rpt", "Database=compounds\r\nField1=Name,Arial,10,2880,0,1\r\n"));
    ASSERT_TRUE(qvxdrv::WriteText(saved + "kept.txt", "an export kept\r\n"));

    Program p(dir);
    const std::string folders = "HistoryPath=" + saved + "\r\nBookmarkPath=" + saved + "\r\nExportPath=" + saved + "\r\n";
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Structures=" + base + "\r\n" + folders)));
    Monkey m(p, seed);
    for (const char* f : {"marks.lst", "kept.hit", "kept.rpt", "kept.txt"}) m.Keep(saved + f);
    m.Settle();
    ASSERT_TRUE(m.Healthy());

    std::vector<unsigned> commands;
    for (const qvxdrv::MenuEntry& e : p.Menu())
        if (e.id != 0xFFFFFFFFu && e.id != 0 && !Excluded(e.id)) commands.push_back(e.id);
    ASSERT_FALSE(commands.empty()) << "no menu logged";

    const DWORD start = GetTickCount();
    while (GetTickCount() - start < seconds * 1000) {
        HWND main = p.mainWindow();
        switch (m.Pick(6)) {
        case 0:
        case 1: {
            const unsigned id = commands[size_t(m.Pick(int(commands.size())))];
            m.Say("command " + std::to_string(id));
            p.Command(id);
            break;
        }
        case 2: {
            const std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(main);
            if (rows.empty() || !rows[0].edit) break;
            const qvxdrv::SearchScreenRow& row = rows[size_t(m.Pick(int(rows.size())))];
            if (!row.edit) break;
            const char* term = kTerms[m.Pick(int(sizeof kTerms / sizeof *kTerms))];
            m.Say(std::string("search row typed \"") + term + "\" and searched");
            qvxdrv::TypeText(row.edit, term);
            p.Command(qvx::IDM_SEARCH);
            break;
        }
        case 3: {
            const std::vector<HWND> views = p.Windows("VIEW");
            if (views.empty()) {
                m.Say("view hits");
                p.Command(qvx::IDM_VIEWHITS);
                break;
            }
            const int n = 1 + m.Pick(4);
            const bool back = m.Pick(3) == 0;
            m.Say("record window paged " + std::to_string(n) + (back ? " back" : " on"));
            for (int k = 0; k < n; ++k)
                PostMessageA(views[0], WM_COMMAND, back ? qvx::IDM_PREVHIT : qvx::IDM_NEXTHIT, 0);
            if (m.Pick(3) == 0) {
                m.Say("record window closed");
                PostMessageA(views[0], WM_CLOSE, 0, 0);
            }
            break;
        }
        case 4: {
            HWND query = FindDescendant(main, "VUGPAINT");
            if (!query) break;
            m.Say("query window double-clicked");
            PostMessageA(query, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
            HWND vug = nullptr;
            qvxdrv::WaitTrue([&] { return (vug = FindWindowA("VugMainWindow", nullptr)) != nullptr; }, 10000);
            if (!vug) {
                m.Say("no stand-in");
                break;
            }
            if (m.Pick(2) == 0) {
                const char* q = kQueries[m.Pick(int(sizeof kQueries / sizeof *kQueries))];
                m.Say(std::string("query \"") + q + "\" drawn and brought back");
                if (HWND edit = FindWindowExA(vug, nullptr, "EDIT", nullptr)) SendMessageA(edit, WM_SETTEXT, 0, LPARAM(q));
                PostMessageA(vug, WM_COMMAND, 102, 0);  // Return To Main...
            }
            break;
        }
        default: {
            HWND vug = FindWindowA("VugMainWindow", nullptr);
            if (!vug) break;
            m.Say("stand-in window closed");
            PostMessageA(vug, WM_CLOSE, 0, 0);
            Program::WaitGone(vug, 10000);
            break;
        }
        }
        m.Settle();
        const ::testing::AssertionResult ok = m.Healthy();
        ASSERT_TRUE(ok) << "seed " << seed;
    }
    for (HWND v : p.Windows("VIEW")) PostMessageA(v, WM_CLOSE, 0, 0);
    m.Settle();
    m.Say("exit");
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
