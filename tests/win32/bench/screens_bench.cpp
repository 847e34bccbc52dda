// The program's screens timed under Wine (a benchmark program, not a test):
// on a generated data set of 100,000 dictionary entries (tools/lib/screenset.h:
// names, synonyms, formulae, data fields and a description of several
// sentences, composed into SGML as the sample's are) the program is started
// and driven as a user drives it, and each step is timed from the user's
// action to what it shows:
//   Search        Search pressed (a name prefix typed in the first row) to
//                 the total count shown (two prefixes in turn)
//   View Hits     the command (Search, View Hits) to the hit list shown,
//                 filled and painted (no update region left)
//   next record   Ctrl+PgDn in the record window to its title naming the
//                 next record and its record display painted
//   list end      End in the hit list of every record (before the first
//                 search) to its last hit shown
// Prints each step's minimum and median over ROUNDS rounds (at least 5).
// With OTHER_EXE (a Windows path to another build's qvx.exe) the same
// rounds run with that program too, on the same data set, and both tables
// are printed (before and after a change, in one run). With --plain the
// set has no SGML: its records are shown in the plain-text view.
//
//   screens_bench_win [--plain] [ROUNDS [RECORDS [OTHER_EXE]]]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../qvxdriver.h"
#include "support/cmdids.h"
#include "tools/lib/screenset.h"
#include "tools/lib/searchset.h"

namespace {

using qvxdrv::Program;

constexpr int kHitList = 317, kHitCount = 501;
constexpr DWORD kWait = 20000;

double Now() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER x;
        QueryPerformanceFrequency(&x);
        return x;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Milliseconds from now until `done` answers true (polled every
// millisecond); -1 on timeout.
double Until(const std::function<bool()>& done, double t0) {
    while (Now() - t0 < kWait) {
        if (done()) return Now() - t0;
        Sleep(1);
    }
    return -1;
}

struct Row {
    std::string what;
    std::vector<double> ms;
};

void Print(const std::vector<Row>& rows, long records) {
    std::printf("%ld records, milliseconds (min / median of the rounds)\n", records);
    std::printf("%-44s %9s %9s\n", "step", "min", "median");
    for (const Row& r : rows) {
        std::vector<double> v;
        for (double x : r.ms)
            if (x >= 0) v.push_back(x);
        if (v.size() != r.ms.size() || v.empty()) {
            std::printf("%-44s   timed out\n", r.what.c_str());
            continue;
        }
        std::sort(v.begin(), v.end());
        const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        std::printf("%-44s %9.1f %9.1f\n", r.what.c_str(), v.front(), median);
    }
}

// Ctrl (or another modifier) with a key, through the input queue as a user
// presses them (the window is brought to the front before).
void PressChord(UINT modifier, UINT vk) {
    INPUT in[4] = {};
    const UINT keys[4] = {modifier, vk, vk, modifier};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = WORD(keys[i]);
        in[i].ki.wScan = WORD(MapVirtualKeyA(keys[i], 0));
        const bool extended = keys[i] == VK_NEXT || keys[i] == VK_PRIOR || keys[i] == VK_END;
        in[i].ki.dwFlags = (i >= 2 ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    }
    SendInput(4, in, sizeof(INPUT));
}

bool NoUpdatePending(HWND view) {
    if (GetUpdateRect(view, nullptr, FALSE)) return false;
    for (HWND c : qvxdrv::Children(view))
        if (IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE)) return false;
    return true;
}

// The lines of a list box of the program: one message (reading every line
// would cost a round trip a line, and the program serves them while timed).
long ListCount(HWND list) {
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3000, &n)) return 0;
    return LRESULT(n) == LB_ERR ? 0 : long(n);
}

// The program's visible dialog holding control `id`, looked for without the
// driver's settling pauses (they would be timed).
HWND ShownDialog(const Program& p, int id) {
    for (HWND d : p.Windows("#32770"))
        if (IsWindowVisible(d) && GetDlgItem(d, id)) return d;
    return nullptr;
}

constexpr unsigned kSeed = 2026;
const char* const kPrefixes[2] = {"BEN*", "ACE*"};

// Runs the rounds with the program `otherExe` (empty: this build's) on the
// data set in `dataDir` (its INIT file `iniName`); `counts` the prefixes'
// counts; `shots` names the screenshots.
int Run(int rounds, long records, const std::string& dataDir, const std::string& iniName, const long counts[2],
        const std::string& otherExe, const std::string& shots) {
    std::string ini = qvxdrv::ReadText(dataDir + iniName);
    const size_t at = ini.find("[INIT]");
    if (at == std::string::npos) {
        std::fprintf(stderr, "screens_bench: no %s in %s\n", iniName.c_str(), dataDir.c_str());
        return 1;
    }
    // The search screen with the history beside it, as the sample has it.
    ini.insert(ini.find('\n', at) + 1, "CombineTextAndHistory=Yes\r\nNameSearch=No\r\nShowSearchCompleteMsg=No\r\n");
    // Without the debug log (the program as users run it): started, its
    // main window waited for, then a moment for its start-up to end.
    Program p(qvxdrv::FreshDir("screens-bench"));
    const std::string exe = p.exePath();
    if (!otherExe.empty() && !CopyFileA(otherExe.c_str(), exe.c_str(), FALSE)) {
        std::fprintf(stderr, "screens_bench: %s cannot be copied\n", otherExe.c_str());
        return 1;
    }
    if (!qvxdrv::WriteText(exe.substr(0, exe.find_last_of('.')) + ".ini", ini) || !p.Start() ||
        !p.WaitMainWindow(30000)) {
        std::fprintf(stderr, "screens_bench: the program did not start %s\n", p.boxSeen().c_str());
        return 1;
    }
    Sleep(1500);
    HWND main = p.mainWindow();
    std::vector<qvxdrv::SearchScreenRow> rows;
    HWND total = nullptr;
    Until(
        [&] {
            rows = qvxdrv::SearchRows(main);
            total = qvxdrv::SearchTotal(main);
            return !rows.empty() && rows[0].edit && total;
        },
        Now());
    if (rows.empty() || !rows[0].edit || !total) {
        std::fprintf(stderr, "screens_bench: no search screen (%s)\n", qvxdrv::SaveShot(nullptr, "screens-bench-start").c_str());
        p.Kill();
        return 1;
    }
    Row search{"Search to the counts shown", {}}, viewHits{"View Hits to the hit list drawn", {}},
        next{"next record to the record painted", {}}, end{"hit list of every record scrolled to its end", {}};
    // Before the first search the hit list holds every record.
    for (int round = 0; round < rounds + 1; ++round) {
        p.Command(qvx::IDM_VIEWHITS);
        HWND list = p.WaitDialog(kHitList, kWait);
        if (!list) break;
        HWND box = GetDlgItem(list, kHitList);
        Until([&] { return !Program::ListItems(box).empty(); }, Now());
        const std::string last = "  #" + std::to_string(records);
        const double t0 = Now();
        p.Key(VK_END, box);
        // The last hit is the page's last line, or the one before a
        // placeholder: only those two are read while timed.
        const double ms = Until(
            [&] {
                const long n = ListCount(box);
                std::string l;
                for (long i = std::max(0L, n - 2); i < n; ++i)
                    if (Program::ListItem(box, int(i), &l) && l.compare(0, last.size(), last) == 0) return true;
                return false;
            },
            t0);
        if (round > 0) end.ms.push_back(ms);
        if (round == rounds) qvxdrv::SaveShot(list, shots + "-hitlist-end");
        Program::Answer(list, IDCANCEL);
        Program::WaitGone(list);
        Sleep(100);
    }
    for (int round = 0; round < rounds + 1; ++round) {  // the first round warms up
        const bool timed = round > 0;
        // Search, by each prefix in turn.
        for (int k = 0; k < 2; ++k) {
            qvxdrv::TypeText(rows[0].edit, kPrefixes[k]);
            Sleep(50);
            const std::string want = std::to_string(counts[k]);
            const double t0 = Now();
            p.Command(30);
            const double ms = Until([&] { return Program::Text(total).find(want) != std::string::npos; }, t0);
            if (ms < 0)
                std::fprintf(stderr, "screens_bench: the total shows \"%s\", not %s (%s)\n", Program::Text(total).c_str(),
                             want.c_str(), qvxdrv::SaveShot(nullptr, "screens-bench-search").c_str());
            if (timed && k == 0) search.ms.push_back(ms);
            Sleep(100);
        }
        // View Hits of the last search, then the next record.
        const double t0 = Now();
        p.Command(qvx::IDM_VIEWHITS);
        HWND list = nullptr;
        const double ms = Until(
            [&] {
                list = list ? list : ShownDialog(p, kHitList);
                // The list is filled before the dialog shows: lines and no
                // update region left is the list drawn.
                return list && ListCount(GetDlgItem(list, kHitList)) > 0 && NoUpdatePending(list);
            },
            t0);
        if (timed) viewHits.ms.push_back(ms);
        if (!list) {
            std::fprintf(stderr, "screens_bench: no hit list (%s)\n", qvxdrv::SaveShot(nullptr, "screens-bench-hits").c_str());
            break;
        }
        if (round == rounds) qvxdrv::SaveShot(list, shots + "-hitlist");
        p.SetItemText(list, 400, "1");
        Program::Answer(list, IDOK);
        Program::WaitGone(list);
        HWND view = p.WaitWindow("VIEW", kWait);
        if (!view) {
            std::fprintf(stderr, "screens_bench: no record window (%s)\n", qvxdrv::SaveShot(nullptr, "screens-bench-view").c_str());
            break;
        }
        Until([&] { return Program::Text(view).find("Record 1 of") != std::string::npos && NoUpdatePending(view); },
              Now());
        Sleep(100);
        SetForegroundWindow(view);
        Sleep(150);
        const double n0 = Now();
        PressChord(VK_CONTROL, VK_NEXT);
        const double nms = Until(
            [&] { return Program::Text(view).find("Record 2 of") != std::string::npos && NoUpdatePending(view); }, n0);
        if (timed) next.ms.push_back(nms);
        if (round == rounds) qvxdrv::SaveShot(view, shots + "-record");
        PostMessageA(view, WM_CLOSE, 0, 0);
        Program::WaitGone(view);
        Sleep(100);
    }
    Print({search, viewHits, next, end}, records);
    p.Kill();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto flag = std::find(args.begin(), args.end(), "--plain");
    const bool plain = flag != args.end();
    if (plain) args.erase(flag);
    const int rounds = std::max(5, args.size() > 0 ? std::atoi(args[0].c_str()) : 5);
    const long records = args.size() > 1 ? std::atol(args[1].c_str()) : 100000;
    const std::string other = args.size() > 2 ? args[2] : "";
    const std::string dataDir = qvxdrv::FreshDir("screens-bench-set");
    const qvxtools::SearchSet set = qvxtools::MakeSearchSet(kSeed, records);
    std::string error;
    if (!qvxtools::BuildScreenSet(set, kSeed, dataDir, &error, !plain)) {
        std::fprintf(stderr, "screens_bench: %s\n", error.c_str());
        return 1;
    }
    const std::string ini = "screens.ini";
    // The name prefixes' counts, as the search screen shows them.
    long counts[2] = {0, 0};
    for (const auto& r : set.records)
        for (int k = 0; k < 2; ++k)
            if (r.name.compare(0, 3, kPrefixes[k], 3) == 0) ++counts[k];
    const std::string shots = plain ? "screens-bench-plain" : "screens-bench";
    if (!other.empty()) {
        std::printf("%s\n", other.c_str());
        if (int rc = Run(rounds, records, dataDir, ini, counts, other, shots + "-other")) return rc;
        std::printf("\nthis build's qvx.exe\n");
    }
    return Run(rounds, records, dataDir, ini, counts, "", shots);
}
