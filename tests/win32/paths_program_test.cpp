// Paths near the 143-character limit and settings that cannot be written,
// driven through the program: a long structure library path is used whole,
// a program path too long for its INIT file's name stops the program before
// it writes anything, and a read-only INIT file is said once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

using qvxdrv::Program;

// Runs the built program from folders the tests prepare and judges it by its windows, log lines
// and files. A test makes a fresh folder, puts the settings there, starts a Program on it, and
// then compares what the program shows or leaves behind with values worked out beforehand.
// Listing, FindControl, SetImmutable and BenzeneHits supply those independent readings. Order
// matters throughout: files are laid out and snapshots taken before the start, and the INI file is
// locked only after it. This constant is the long wait, in milliseconds.
const DWORD kWait = 20000;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Name and contents of every file of `dir`.
std::map<std::string, std::string> Listing(const std::string& dir) {
    // `dir` must end in a backslash, since the wildcard and the file names are appended to it
    // directly. A folder that cannot be searched gives an empty map.
    std::map<std::string, std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        // Keeping the contents lets two listings differ when a file is rewritten under the same
        // name. Subfolders are only marked, not entered.
        out[name] = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "(folder)" : qvxdrv::ReadText(dir + name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return out;
}

// Carries the wanted class and text into the enumeration callback, and the match back out, through
// its single LPARAM.
struct FindControlState {
    const char* cls;
    std::string text;
    HWND found;
};

BOOL CALLBACK FindControlStep(HWND w, LPARAM lp) {
    FindControlState* f = reinterpret_cast<FindControlState*>(lp);
    char c[64] = "", t[128] = "";
    GetClassNameA(w, c, sizeof c);
    GetWindowTextA(w, t, sizeof t);
    // Class names compare without regard to case, the text exactly. The text buffer holds 127
    // characters, so a control with a longer text cannot match its full caption. Returning FALSE
    // below ends the enumeration at the first match.
    if (lstrcmpiA(c, f->cls) == 0 && f->text == t) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// The first descendant of `parent` of class `cls` whose text is `text`.
HWND FindControl(HWND parent, const char* cls, const std::string& text) {
    FindControlState f{cls, text, nullptr};
    EnumChildWindows(parent, FindControlStep, LPARAM(&f));
    return f.found;
}

// The file made immutable (or writable again) on the host, as a read-only
// medium is: no write reaches it, whoever asks.
bool SetImmutable(const std::string& path, bool on) {
    typedef char*(CDECL * UnixName)(LPCWSTR);
    // Wine's kernel32 exports this function and Windows' own does not, so on Windows the pointer
    // is null and the caller is told that the file was not locked.
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return false;
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* u = unixName(wide);
    if (!u) return false;
    const std::string line = std::string("start.exe /wait /unix /usr/bin/chattr ") + (on ? "+i " : "-i ") + u;
    // The Unix name was allocated on the process heap for the caller, so it is released here once
    // the command line holds a copy.
    HeapFree(GetProcessHeap(), 0, u);
    // Starts as a failure, so a command that never reports an exit code does not count as success.
    DWORD code = 1;
    qvxdrv::RunCapture(line, "", &code);
    return code == 0;
}

// Holds the lock for a scope. The destructor lifts it even when a failed ASSERT leaves the test
// early; otherwise the file would stay unwritable for the next run.
struct ImmutableFile {
    explicit ImmutableFile(std::string p) : path(std::move(p)) { ok = SetImmutable(path, true); }
    ~ImmutableFile() { SetImmutable(path, false); }
    std::string path;
    bool ok;
};

// Counts the hits by calling the search library directly, which gives a figure to hold the
// program's answer against. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value.
size_t BenzeneHits(const std::string& base) {
    vug::Library lib;
    std::string why;
    EXPECT_TRUE(lib.Open(base, &why)) << why;
    vug::MolGraph q;
    EXPECT_TRUE(vug::ParseQueryLine("c1ccccc1", &q));
    return vug::SearchLibrary(lib, q, false).size();
}

// A library of water and methane only: no benzene ring in it.
const char* kDecoy =
    "[dataset]\nbase = decoy\n"
    "[index NAME]\nsizes = 20 1 1\ntype = B\n"
    "[record]\nNAME = Water\n[structure]\ntitle = Water\nname = 7732-18-5\nsmiles = O\n"
    "atom 1 O 24 24 H=2 label=OH2@0\n"
    "[record]\nNAME = Methane\n[structure]\ntitle = Methane\nname = 74-82-8\nsmiles = C\n"
    "atom 1 C 24 24 H=4 label=CH4@0\n";

TEST(PathsProgram, AStructuresPathOf139CharactersIsUsedWholeNotItsCutDecoy) {
    const std::string dir = qvxdrv::FreshDir("StrucDecoy");
    // Keeps the cut at 80 characters inside the file name, so both libraries lie in the same
    // folder.
    ASSERT_LT(dir.size(), 80u);
    // With a 40-character folder, 99 letters are added to make 139. The four characters of ".idx"
    // or ".dat" then bring the file path to exactly 143.
    const std::string whole = dir + std::string(139 - dir.size(), 'l'), cut = whole.substr(0, 80);
    ASSERT_EQ(139u, whole.size());
    // The sample's library under the long name, the decoy under its cut.
    const std::string ini = qvxdrv::SampleIniPath();
    ASSERT_FALSE(ini.empty());
    const std::string sample = ini.substr(0, ini.find_last_of("\\/") + 1) + "compounds";
    std::string decoyDir;
    ASSERT_FALSE(qvxdrv::BuildDataSetIni(kDecoy, "StrucDecoyLibrary", "", &decoyDir).empty());
    for (const char* ext : {".idx", ".dat"}) {
        ASSERT_TRUE(CopyFileA((sample + ext).c_str(), (whole + ext).c_str(), FALSE)) << ext;
        ASSERT_TRUE(CopyFileA((decoyDir + "decoy" + ext).c_str(), (cut + ext).c_str(), FALSE)) << ext;
    }
    const size_t want = BenzeneHits(whole);
    // The two counts must differ clearly, or the result could not tell which library the program
    // had opened.
    ASSERT_GT(want, 10u);
    ASSERT_EQ(0u, BenzeneHits(cut));

    Program p(dir);
    ASSERT_TRUE(qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe"));
    ASSERT_TRUE(qvxdrv::StartOnSample(p, qvxdrv::SampleIni("Structures=" + whole + "\r\nShowSearchCompleteMsg=No\r\n")));
    EXPECT_EQ("", p.boxSeen());
    HWND vug = qvxdrv::QueryInStandIn(p, "c1ccccc1", kWait);
    ASSERT_TRUE(vug);
    const std::string block = qvxdrv::StructureSearchResult(p, kWait);
    ASSERT_FALSE(block.empty()) << "no search result";
    // The commas on both sides make the number match whole: 12 is not found in 112 or 120.
    EXPECT_NE(block.find(",bits=" + std::to_string(want) + ","), std::string::npos) << block;
    qvxdrv::ExitThroughMenu(p);
    for (int k = 0; k < 50 && IsWindow(vug); ++k) Sleep(100);
}

TEST(PathsProgram, AProgramPathTooLongForItsIniNameStopsAndWritesNothing) {
    // The lengths lie on both sides of the limit: 138 and 143 must start normally, 144 and 150
    // must stop. "qvx.ini" is as long as "qvx.exe", so the INI path has n characters too.
    for (size_t n : {138, 143, 144, 150}) {
        SCOPED_TRACE(n);
        const std::string base = qvxdrv::FreshDir("ProgramPath");
        // The program's path has n characters: its folder, then "qvx.exe".
        const std::string dir = base + std::string(n - base.size() - 8, 'f') + "\\";
        // Fails without harm when the folder is already there; files left in it are then deleted
        // so that they cannot enter the comparison.
        CreateDirectoryA(dir.c_str(), nullptr);
        for (const auto& f : Listing(dir)) DeleteFileA((dir + f.first).c_str());
        Program p(dir);
        ASSERT_EQ(n, p.exePath().size());
        ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", qvxdrv::SampleIni()));
        if (n <= 143) {
            ASSERT_TRUE(p.Start());
            ASSERT_NE(nullptr, p.WaitMainWindow(kWait)) << p.boxSeen();
            qvxdrv::ExitThroughMenu(p);
            continue;
        }
        // Taken after the INI file is written and before the start, so any file the program adds,
        // removes or alters shows up below.
        const auto listing = Listing(dir);
        ASSERT_TRUE(p.Start());
        HWND box = p.WaitBox(kWait);
        ASSERT_NE(nullptr, box);
        const std::string text = Program::BoxText(box);
        EXPECT_NE(std::string::npos, text.find("The path of the program's folder is too long")) << text;
        EXPECT_NE(std::string::npos, text.find("longer than 143 characters")) << text;
        EXPECT_NE(std::string::npos, Lower(text).find(Lower(dir + "qvx.ini"))) << text;
        if (n == 150) qvxdrv::SaveShot(box, "program_path_too_long");
        Program::Answer(box, IDOK);
        ASSERT_TRUE(p.EndsWith(0, kWait));
        EXPECT_TRUE(Listing(dir) == listing) << "the folder changed";
    }
}

TEST(PathsProgram, SettingsThatCannotBeSavedAreSaidOnceAndStayInForce) {
    const std::string dir = qvxdrv::FreshDir("ReadOnlyIni");
    Program p(dir);
    const std::string ini = dir + "qvx.ini";
    const std::string text = qvxdrv::SampleIni("Bubble Help Messages=TRUE\r\nShowSearchCompleteMsg=No\r\n");
    if (GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES) SetImmutable(ini, false);  // an earlier run's
    ASSERT_TRUE(qvxdrv::CopyBinFile("vug.exe", dir + "vug.exe"));  // View Hits asks it
    ASSERT_TRUE(qvxdrv::StartOnSample(p, text));
    // Locked only now because the start on the sample needs to write the settings first.
    ImmutableFile immutable(ini);
    ASSERT_TRUE(immutable.ok) << "chattr +i did not take";
    // Tries a write directly: a successful chattr alone would not prove that writes to this file
    // are refused.
    ASSERT_FALSE(qvxdrv::WriteText(ini, "x"));

    HWND viewHits = FindControl(p.mainWindow(), "Button", "View Hits");
    ASSERT_TRUE(viewHits);
    ASSERT_EQ(BST_UNCHECKED, SendMessageA(viewHits, BM_GETCHECK, 0, 0));
    qvxdrv::Click(viewHits);
    HWND box = p.WaitBoxText("Your settings cannot be saved", kWait);
    ASSERT_TRUE(box) << "no settings message";
    EXPECT_EQ(Lower("Your settings cannot be saved: " + ini), Lower(Program::BoxText(box)));
    qvxdrv::SaveShot(box, "settings_cannot_be_saved");
    Program::Answer(box, IDOK);
    ASSERT_TRUE(Program::WaitGone(box));
    EXPECT_EQ(BST_CHECKED, SendMessageA(viewHits, BM_GETCHECK, 0, 0));  // in force

    // Bubble help off: not saved either, and said no more.
    ASSERT_TRUE(p.Command(qvx::IDM_BUBBLEHELP));
    ASSERT_TRUE(p.WaitLog("bubble help 0", kWait));
    ASSERT_TRUE(p.WaitLog("preference not saved: [INIT] Bubble Help Messages", kWait));
    // The log line above shows that the second save has already failed, so one second is enough
    // for a message box to appear if there were one.
    HWND second = p.WaitBox(1000);
    EXPECT_EQ(nullptr, second) << "a second message: " << (second ? Program::BoxText(second) : "");
    // The file must still hold exactly the starting text, with neither of the two changed settings
    // in it.
    EXPECT_EQ(text, qvxdrv::ReadText(ini));

    // The program goes on: a search runs and answers.
    std::vector<qvxdrv::SearchScreenRow> rows = qvxdrv::SearchRows(p.mainWindow());
    ASSERT_FALSE(rows.empty());
    qvxdrv::TypeText(rows[0].edit, "benzene");
    ASSERT_TRUE(qvxdrv::RunSearch(p, kWait));
    HWND total = qvxdrv::SearchTotal(p.mainWindow());
    ASSERT_TRUE(total);
    EXPECT_TRUE(qvxdrv::WaitText(total, "1"));
    qvxdrv::SaveShot(nullptr, "readonly_ini_after_search");
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
