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
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

constexpr int kDivisor = 20;  // every wait of the link a twentieth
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

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(start, end - start);
        while (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        start = end + 1;
    }
    return out;
}

// The program with vug.exe beside it, on the sample dictionary.
class VugFaults : public ::testing::Test {
protected:
    VugFaults() : dir(qvxdrv::TestDir()), p(dir) {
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
    // The hit total the search screen shows.
    std::string Total() {
        HWND t = qvxdrv::SearchTotal(p.mainWindow());
        return t ? qvxdrv::Program::Text(t) : "(none)";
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
    const std::vector<std::string> want =
        SplitLines(qvxtest::ReadFile(qvxtest::SourcePath("tests/data/vug/search_transcript.txt")));
    ASSERT_FALSE(want.empty()) << "no transcript";
    EXPECT_TRUE(SameLines(want, Normalised(qvxdrv::VugLog(vugLog), base)));
}

}  // namespace
