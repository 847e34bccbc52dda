// Bit lists between the program and the stand-in vug.exe, two processes
// under Wine: records chosen in the stand-in shown in the record window (one
// at once, several through the hit list, an update only into an open
// window, structures without text record not at all), the program's hits
// shown in the stand-in (command 31, and 415 from the record window),
// "Structure Drawing", the record's structure in the stand-in (435) and the
// view-hits option.
//
// The data set is the sample with a record mapping file: text records 16,
// 17, 18 and 115 have the structures of the same numbers, no other record
// has one, and structures such as 20 belong to no text record.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/vug/win32/vug_hits.h"

namespace {

using qvxdrv::Program;

constexpr DWORD kWait = 10000;
constexpr int kHitList = 317;

// The sample built with the mapping described above, its INIT text.
std::string MappedSampleIni(std::string* base) {
    qvxtools::DataSetDescription d;
    std::string err;
    if (!qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &err)) {
        ADD_FAILURE() << err;
        return "";
    }
    d.settings.push_back({"structures", "196"});
    for (const char* m : {"17: 17", "18: 18", "19: 19", "116: 116"}) d.settings.push_back({"strucmap", m});
    qvxtools::BuiltDataSet b;
    if (!qvxtools::BuildDataSet(d, qvxdrv::FreshDir("mapped-sample"), &b, &err)) {
        ADD_FAILURE() << err;
        return "";
    }
    *base = b.base;
    std::string ini = qvxdrv::ReadText(b.iniFile), out;
    size_t pos = 0;
    while (pos < ini.size()) {
        size_t e = ini.find('\n', pos);
        std::string line = ini.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        pos = e == std::string::npos ? ini.size() : e + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Structures=", 0) == 0) line = "Structures=" + b.base;
        out += line + "\r\n";
        if (line == "[INIT]") out += "Debug=yes\r\nNameSearch=No\r\nShowSearchCompleteMsg=No\r\n";
    }
    return out;
}

// The first window of the class among `parent`'s descendants whose text is `text`.
HWND FindDescendant(HWND parent, const char* cls, const std::string& text) {
    for (HWND w : qvxdrv::Children(parent)) {
        if (qvxdrv::ClassOf(w) == cls && Program::Text(w) == text) return w;
        if (HWND in = FindDescendant(w, cls, text)) return in;
    }
    return nullptr;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether `front` comes before `behind` among the top-level windows, within a few seconds.
bool InFront(HWND front, HWND behind) {
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 3000; Sleep(50))
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == front) return true;
            if (w == behind) break;
        }
    return false;
}

bool WaitTitle(HWND w, const std::string& text, DWORD ms = kWait) {
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < ms; Sleep(50))
        if (Program::Text(w).find(text) != std::string::npos) return true;
    return false;
}

class VugBitLists : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qvxdrv::TestDir();
        p.reset(new Program(dir));
        ASSERT_TRUE(qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe"));
        const std::string ini = MappedSampleIni(&base);
        ASSERT_FALSE(ini.empty());
        vugLog = dir + "vug.log";
        SetEnvironmentVariableA("QVX_VUG_LOG", vugLog.c_str());
        ASSERT_TRUE(qvxdrv::StartOnSample(*p, ini));
        SetEnvironmentVariableA("QVX_VUG_LOG", nullptr);
        for (int k = 0; k < 100 && !vug; ++k, Sleep(100)) vug = FindWindowA("VugMainWindow", nullptr);
        ASSERT_TRUE(vug) << "the stand-in did not start";
        ASSERT_TRUE(p->WaitLog("setting hvugWnd"));
        list = FindWindowExA(vug, nullptr, "ListBox", nullptr);
        ASSERT_TRUE(list) << "no list in the stand-in";
        ShowWindow(vug, SW_RESTORE);
    }
    void TearDown() override {
        if (p && p->Running()) {
            for (HWND v : p->Windows("VIEW")) PostMessageA(v, WM_CLOSE, 0, 0);
            qvxdrv::ExitThroughMenu(*p);
        }
        for (int k = 0; k < 50 && vug && IsWindow(vug); ++k) Sleep(100);
        EXPECT_FALSE(vug && IsWindow(vug)) << "the stand-in outlived the program";
    }

    // The user selects these lines of the stand-in's list and picks a command of its Records menu.
    void SendFromStandIn(const std::vector<int>& lines, UINT command) {
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        for (int l : lines) SendMessageA(list, LB_SETSEL, TRUE, l);
        PostMessageA(vug, WM_COMMAND, command, 0);
    }
    bool WaitLogFrom(size_t from, const std::string& part, DWORD ms = kWait) const {
        for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < ms; Sleep(50)) {
            const std::vector<std::string> lines = p->LogLines();
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].find(part) != std::string::npos) return true;
        }
        return false;
    }
    // The stand-in's log lines after line `from` that start with `head`.
    std::vector<std::string> VugLines(size_t from, const std::string& head) const {
        std::vector<std::string> out;
        const std::vector<std::string> all = qvxdrv::VugLog(vugLog);
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].compare(0, head.size(), head) == 0) out.push_back(all[i]);
        return out;
    }
    std::vector<std::string> WaitVugLines(size_t from, const std::string& head, size_t n) const {
        std::vector<std::string> got;
        for (int k = 0; k < 100 && got.size() < n; ++k, Sleep(100)) got = VugLines(from, head);
        return got;
    }
    size_t VugLogSize() const { return qvxdrv::VugLog(vugLog).size(); }

    std::string dir, base, vugLog;
    std::unique_ptr<Program> p;
    HWND vug = nullptr, list = nullptr;
};

TEST_F(VugBitLists, RecordsChosenInTheStandInAreShownInTheRecordWindow) {
    // Before any poke the list holds every structure of the library.
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 196);

    // An update without record window is dropped.
    size_t from = p->LogLines().size();
    SendFromStandIn({115}, vughits::kUpdateId);
    ASSERT_TRUE(WaitLogFrom(from, "drop out from update"));
    Sleep(500);
    EXPECT_TRUE(p->Windows("VIEW").empty());

    // One record: the record window opens on it.
    from = p->LogLines().size();
    SendFromStandIn({115}, vughits::kSendId);
    HWND view = p->WaitWindow("VIEW", kWait);
    ASSERT_TRUE(view) << "no record window";
    ASSERT_TRUE(WaitLogFrom(from, "VIEW created"));
    EXPECT_TRUE(WaitLogFrom(from, "search_block bitlistsize=25,bits=1,strucs=196"));
    EXPECT_TRUE(WaitLogFrom(from, "Display rec=116"));
    EXPECT_TRUE(WaitLogFrom(from, "end adl_display"));
    EXPECT_TRUE(WaitTitle(view, "Record 1 of 1")) << Program::Text(view);
    qvxdrv::WaitSettled(view);
    qvxdrv::SaveShot(view, "vug_record_from_standin");

    // Structure 20 belongs to no text record: the window closes and stays closed.
    from = p->LogLines().size();
    SendFromStandIn({20}, vughits::kSendId);
    ASSERT_TRUE(WaitLogFrom(from, "in cddde.c 2 - destroying window"));
    EXPECT_TRUE(Program::WaitGone(view));
    Sleep(500);
    EXPECT_TRUE(p->Windows("VIEW").empty());

    // Three records: the hit list first, listing them.
    from = p->LogLines().size();
    SendFromStandIn({16, 17, 18}, vughits::kSendId);
    HWND hits = p->WaitDialog(kHitList, kWait);
    ASSERT_TRUE(hits) << "no hit list";
    const std::vector<std::string> lines = Program::ListItems(GetDlgItem(hits, kHitList));
    EXPECT_EQ(lines.size(), 3u);
    qvxdrv::SaveShot(hits, "vug_three_records_hit_list");
    Program::Answer(hits, IDOK);
    view = p->WaitWindow("VIEW", kWait);
    ASSERT_TRUE(view) << "no record window after the hit list";
    EXPECT_TRUE(WaitLogFrom(from, "Display rec=17"));
    EXPECT_TRUE(WaitTitle(view, "Record 1 of 3")) << Program::Text(view);

    // "Bitlist Data Update" with the window open: it shows the record sent.
    from = p->LogLines().size();
    SendFromStandIn({18}, vughits::kUpdateId);
    ASSERT_TRUE(WaitLogFrom(from, "VIEW created"));
    view = p->WaitWindow("VIEW", kWait);
    ASSERT_TRUE(view);
    EXPECT_TRUE(WaitLogFrom(from, "Display rec=19"));
}

TEST_F(VugBitLists, HitsStructureDrawingAndViewHitsReachTheStandIn) {
    // All records to the stand-in: mapped, the structures of 16, 17, 18, 115.
    size_t from = VugLogSize();
    ASSERT_TRUE(p->Command(qvx::IDM_STRUCTURESEARCH));
    const std::vector<std::string> shown = WaitVugLines(from, "showing ", 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "showing 4 records: 16,17,18,115");
    std::vector<std::string> executed = VugLines(from, "EXECUTE ");
    ASSERT_GE(executed.size(), 2u);
    // The launch line is lower-cased, so is the library named there.
    EXPECT_EQ(Lower(executed[0]), Lower("EXECUTE [open][!][" + base + "]"));
    EXPECT_EQ(executed[1], "EXECUTE [restore]");
    for (int k = 0; k < 50 && SendMessageA(list, LB_GETCOUNT, 0, 0) != 4; ++k) Sleep(100);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);
    // The list names each structure by its title.
    EXPECT_EQ(Program::ListItems(list), (std::vector<std::string>{"Benzene", "Toluene", "o-Xylene", "Caffeine"}));
    qvxdrv::WaitSettled(vug);
    qvxdrv::SaveShot(vug, "vug_standin_shows_hits");

    // The stand-in sends one of them back: the program's current record
    // is then text record 16, which has a structure.
    size_t log = p->LogLines().size();
    SendFromStandIn({0}, vughits::kSendId);
    HWND view = p->WaitWindow("VIEW", kWait);
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitLogFrom(log, "Display rec=17"));
    // 415 closes the record window and sends the hits again.
    from = VugLogSize();
    ASSERT_TRUE(p->Command(qvx::IDM_STRUCTUREINVUG));
    ASSERT_TRUE(Program::WaitGone(view));
    EXPECT_EQ(WaitVugLines(from, "showing ", 1), std::vector<std::string>{"showing 4 records: 16,17,18,115"});

    // "Structure Drawing" on the search screen: "[restore]" twice, nothing else.
    HWND drawing = FindDescendant(p->mainWindow(), "Button", "Structure Drawing");
    ASSERT_TRUE(drawing) << "no Structure Drawing button";
    from = VugLogSize();
    qvxdrv::Click(drawing);
    executed = WaitVugLines(from, "EXECUTE ", 2);
    Sleep(500);
    executed = VugLines(from, "EXECUTE ");
    EXPECT_EQ(executed, (std::vector<std::string>{"EXECUTE [restore]", "EXECUTE [restore]"}));
    EXPECT_TRUE(VugLines(from, "POKE ").empty());
    // Restored, the stand-in stands in front of the main window.
    EXPECT_TRUE(InFront(vug, p->mainWindow())) << "the stand-in stays behind the main window";
    qvxdrv::SaveShot(nullptr, "vug_standin_in_front");

    // The record's structure in the stand-in (435): it opens structure 16,
    // benzene, between two "[restore]".
    from = VugLogSize();
    ASSERT_TRUE(p->Command(qvx::IDM_RECORDINVUG));
    executed = WaitVugLines(from, "EXECUTE ", 3);
    ASSERT_EQ(executed.size(), 3u);
    EXPECT_EQ(executed[0], "EXECUTE [restore]");
    EXPECT_EQ(Lower(executed[1]), Lower("EXECUTE [open][!][" + base + "][#][16]"));
    EXPECT_EQ(executed[2], "EXECUTE [restore]");
    HWND edit = FindWindowExA(vug, nullptr, "Edit", nullptr);
    ASSERT_TRUE(edit);
    EXPECT_EQ(Program::Text(edit), "c1ccccc1");

    // "View Hits": the INIT file says so and the stand-in is told.
    HWND check = FindDescendant(p->mainWindow(), "Button", "View Hits");
    ASSERT_TRUE(check) << "no View Hits check box";
    const std::string iniPath = dir + "qvx.ini";
    struct {
        const char* ini;
        const char* flags;
    } steps[] = {{"StructureSearchViewHits=Yes", "EXECUTE [search][flagsonly][painthits-yes]"},
                 {"StructureSearchViewHits=No", "EXECUTE [search][flagsonly][painthits-no]"}};
    for (const auto& s : steps) {
        from = VugLogSize();
        qvxdrv::Click(check);
        const std::vector<std::string> flags = WaitVugLines(from, "EXECUTE ", 1);
        ASSERT_EQ(flags, std::vector<std::string>{s.flags});
        EXPECT_EQ(VugLines(from, "POKE "), std::vector<std::string>{"POKE Tell Vug my Paint Window"});
        EXPECT_NE(qvxdrv::ReadText(iniPath).find(s.ini), std::string::npos) << s.ini;
    }
}

}  // namespace
