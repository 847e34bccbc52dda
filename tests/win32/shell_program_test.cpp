// The program under the window driver: the front screen and switching data
// sets, every main-menu command, the about box and documents.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "builtset.h"
#include "qvxdriver.h"
#include "support/cmdids.h"

namespace {

using qvxdrv::Program;

// Milliseconds a wait may last at most. WaitLogAfter comes back as soon as its line is there, so a
// large value costs time only when a test fails.
const DWORD kWait = 15000;

// Windows paths may come back in another case, so the tests lower both sides before comparing. The
// cast matters because std::tolower is undefined for negative values, which a plain char above 127
// can be.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Log lines written after `from` lines.
bool LogHasAfter(const Program& p, size_t from, const std::string& part) {
    // The log is fetched again on each call, so polling sees lines written meanwhile. If it has no
    // more than `from` lines the loop does not run and the answer is false.
    auto lines = p.LogLines();
    for (size_t i = from; i < lines.size(); i++)
        if (lines[i].find(part) != std::string::npos) return true;
    return false;
}

// Polls LogHasAfter about every 20 ms. Callers take the line count before they give a command, so
// an equal line from an earlier step cannot satisfy the wait.
bool WaitLogAfter(const Program& p, size_t from, const std::string& part, DWORD ms = kWait) {
    DWORD t0 = GetTickCount();
    while (!LogHasAfter(p, from, part)) {
        // The unsigned difference stays right when the tick count wraps to 0 between the two
        // readings.
        if (GetTickCount() - t0 > ms) return false;
        Sleep(20);
    }
    return true;
}

// A small data set of `records` records built for this test: its INIT file's text.
std::string BuildSet(int records, const std::string& type, const std::string& sub = "") {
    std::string extra;
    // With records = 3 this adds three [record] blocks whose F1 are r0, r1 and r2. Tests use
    // different counts so that a log line such as "3 records" or "5 records" tells which set was
    // opened.
    for (int i = 0; i < records; i++) extra += "[record]\nF1 = r" + std::to_string(i) + "\n";
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(qvxtest::SmallSet(2, extra, type), sub);
    return qvxdrv::ReadText(b.iniFile);
}

// `ini` with the debug log on and `extra` lines first in [INIT].
std::string WithInit(const std::string& ini, const std::string& extra) {
    // `ini` must have an [INIT] line that ends in a line break. The new lines go straight after
    // it, so each line in `extra` has to bring its own line break or it would run into the next
    // key.
    size_t at = ini.find("[INIT]");
    size_t eol = ini.find('\n', at);
    return ini.substr(0, eol + 1) + "Debug=yes\r\n" + extra + ini.substr(eol + 1);
}

// The front screen of this program gets command `id` (a button, or IDOK as
// the Enter key gives it) and goes.
::testing::AssertionResult Choose(Program& p, int id) {
    HWND fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    if (!fs) return ::testing::AssertionFailure() << "no front screen";
    // Posted, not sent: the test goes on at once and can watch the window while the program
    // handles the button, even if that opens a box.
    PostMessageA(fs, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(fs, id)));
    // A front screen that has gone says only that the choice was taken. Whether a data set was
    // opened has to be read from the log or the main window afterwards.
    if (!Program::WaitGone(fs)) return ::testing::AssertionFailure() << "the front screen stays";
    return ::testing::AssertionSuccess();
}

// Closing the front screen at start-up ends the program with code 0 and no question. The same
// close while the main window exists asks first, as the menu test below shows.
TEST(FrontScreen, ComesBeforeTheMainWindowAndClosingEndsTheProgram) {
    std::string dir = qvxdrv::TestDir();
    Program p(dir);
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", qvxdrv::SampleIni("SelectSearchMode=Yes\r\n")));
    ASSERT_TRUE(p.Start());
    HWND fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    ASSERT_NE(nullptr, fs);
    EXPECT_TRUE(p.Windows("ZUZOD").empty()) << "the main window is not shown yet";
    RECT r = Program::ScreenRect(fs);
    EXPECT_EQ(800, r.right - r.left);
    EXPECT_EQ(600, r.bottom - r.top);
    // The window is centred on the primary screen: at 1920 by 1080 the expected left edge is (1920
    // - 800) / 2 = 560 and the top edge (1080 - 600) / 2 = 240.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 800) / 2, r.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 600) / 2, r.top);
    // Until a data set is open the edition is 2: its document buttons.
    EXPECT_EQ("Introduction", Program::Text(GetDlgItem(fs, 324)));
    EXPECT_EQ("New Features", Program::Text(GetDlgItem(fs, 325)));
    for (int id : {320, 323, 324, 325}) EXPECT_TRUE(Program::Visible(fs, id)) << id;
    for (int id : {321, 322, 326, 327, 328, 329}) EXPECT_FALSE(Program::Visible(fs, id)) << id;
    // The buttons stand as the layout puts them.
    RECT b320 = Program::ScreenRect(GetDlgItem(fs, 320)), b323 = Program::ScreenRect(GetDlgItem(fs, 323)),
         b324 = Program::ScreenRect(GetDlgItem(fs, 324)), b325 = Program::ScreenRect(GetDlgItem(fs, 325));
    int w = b320.right - b320.left, h = b320.bottom - b320.top;
    // Expected distances are worked out from the first button's own size, so they hold for other
    // button sizes. The division comes before the doubling: with h = 20, 7 * 20 / 4 is 35 and the
    // distance is 2 * 35 + 20 = 90.
    EXPECT_EQ(2 * (7 * h / 4) + h, b323.top - b320.top);
    // With w = 100, button 324 starts 150 to the right of 323, and 325 starts 120 to the right of
    // 324.
    EXPECT_EQ(3 * w / 2, b324.left - b323.left);
    EXPECT_EQ(6 * w / 5, b325.left - b324.left);
    EXPECT_EQ(b323.top, b325.top);
    EXPECT_FALSE(qvxdrv::SaveShot(fs, "frontscreen").empty());
    PostMessageA(fs, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.EndsWith(0, kWait));
    EXPECT_TRUE(p.WaitLog("false from select"));
}

TEST(FrontScreen, WithoutItsDialogNothingIsChosen) {
    std::string dir = qvxdrv::TestDir();
    // The assert on the delete makes sure that the DLL was in the test folder and is gone before
    // the program starts.
    Program p(dir);
    // No language DLL: no template, the dialog cannot be made.
    ASSERT_TRUE(DeleteFileA((dir + "wylengl32.dll").c_str()));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", qvxdrv::SampleIni("SelectSearchMode=Yes\r\n")));
    ASSERT_TRUE(p.Start());
    EXPECT_EQ("Cannot Load Application: File not found wylengl32.dll", p.AnswerNextBox(IDOK, kWait));
    // More boxes may follow the first one. Up to three are answered with OK, and the loop stops
    // early once the program has ended, so no box can keep it from ending.
    for (int i = 0; i < 3 && p.Running(); i++) p.AnswerNextBox(IDOK, 2000);
    ASSERT_TRUE(p.EndsWith(0, kWait));
    EXPECT_TRUE(p.WaitLog("front screen cannot be opened"));
    // The lines are searched only after the program has ended, when no further line can be added.
    // An earlier look could miss a late one.
    for (const std::string& l : p.LogLines()) {
        EXPECT_EQ(std::string::npos, l.find("currentNUFProcuct")) << "nothing was chosen";
        EXPECT_EQ(std::string::npos, l.find("open database")) << "nothing was opened";
    }
}

// Switches between two data sets with 3 and 5 records. Each step is proved by the log, the record
// count and the window title, and the last part checks that a refused switch leaves the open data
// set alone.
TEST(FrontScreen, SingleDictionariesSwitchTheInitFileAndGoBack) {
    std::string dir = qvxdrv::TestDir();
    Program p(dir);
    const std::string single =
        "SelectSearchMode=Yes\r\nDictionaryProduct=Single\r\nSelectBackGroundBitmap800=front.bmp\r\n";
    // qvx.ini and jox.ini get the same text, so the program starts on the data set that button 326
    // stands for. femu.ini is the one that button 328 leads to.
    std::string jox = WithInit(BuildSet(3, "wyl-bliv"), single + "HistoryWindowTitle=JOX\r\n");
    std::string femuIni = BuildSet(5, "wyl-bliv", "femu");
    std::string femu = WithInit(femuIni, single + "HistoryWindowTitle=FEMU\r\n");
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", jox));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "jox.ini", jox));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "femu.ini", femu));
    ASSERT_TRUE(p.Start());

    HWND fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    ASSERT_NE(nullptr, fs);
    // All four dictionary buttons show, but the folder has INIT files for two of them only, and
    // just 326 and 328 are enabled.
    for (int id : {326, 327, 328, 329}) EXPECT_TRUE(Program::Visible(fs, id)) << id;
    EXPECT_TRUE(Program::Enabled(fs, 326));
    EXPECT_FALSE(Program::Enabled(fs, 327));
    EXPECT_TRUE(Program::Enabled(fs, 328));
    EXPECT_FALSE(Program::Enabled(fs, 329));
    EXPECT_TRUE(Program::Checked(fs, 326));
    qvxdrv::SaveShot(fs, "frontscreen-single");
    Program::Answer(fs, 328);
    // Waits for the repaint that follows the click, so that the check marks and the picture are
    // taken from the finished screen.
    ASSERT_TRUE(p.WaitLog("WM_PAINT"));
    qvxdrv::WaitSettled(fs);
    EXPECT_TRUE(Program::Checked(fs, 328));
    EXPECT_FALSE(Program::Checked(fs, 326));
    qvxdrv::SaveShot(fs, "frontscreen-single-femu");
    ASSERT_TRUE(Choose(p, 320));
    HWND w = p.WaitMainWindow(kWait);
    ASSERT_NE(nullptr, w) << p.boxSeen();
    ASSERT_TRUE(p.WaitLog("message loop"));
    // The order is part of the check: the choice comes first, then the change of database, then
    // the new INIT file and its records. Button 328 gives number 3 and button 326 gives number 1.
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(), {"currentNUFProcuct=3", "changed database",
                                               "INIT file " + dir + "femu.ini", "5 records"}));
    EXPECT_EQ("FEMU", Program::Text(w));

    // File > Front Screen: back to jox.
    size_t before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_FRONTSCREEN));
    fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    ASSERT_NE(nullptr, fs);
    EXPECT_FALSE(IsWindowVisible(w)) << "the main window is hidden meanwhile";
    EXPECT_TRUE(Program::Checked(fs, 328)) << "the dictionary chosen before";
    Program::Answer(fs, 326);
    // Nothing is awaited for this click, so a short pause lets the program take it in before OK
    // confirms the choice.
    Sleep(200);
    ASSERT_TRUE(Choose(p, IDOK));
    ASSERT_TRUE(WaitLogAfter(p, before, "front screen again: data set ready"));
    EXPECT_TRUE(LogHasAfter(p, before, "currentNUFProcuct=1"));
    EXPECT_TRUE(LogHasAfter(p, before, "3 records"));
    EXPECT_EQ("JOX", Program::Text(w));
    EXPECT_TRUE(IsWindowVisible(w));

    // femu's disc is not in the drive: Cancel keeps jox.
    std::string femuText = femuIni.substr(femuIni.find("Text=") + 5);
    femuText = femuText.substr(0, femuText.find_first_of("\r\n"));
    ASSERT_TRUE(DeleteFileA((femuText + ".ndx").c_str()));
    before = p.LogLines().size();
    ASSERT_TRUE(p.Command(qvx::IDM_FRONTSCREEN));
    fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    ASSERT_NE(nullptr, fs);
    Program::Answer(fs, 328);
    Sleep(200);
    // Choose is not used here, because the next thing to deal with is a box that has to be
    // answered.
    Program::Answer(fs, 320);
    EXPECT_EQ("Attention: Incorrect CD in drive. Please replace current CD with correct CD and continue.",
              p.AnswerBoxText("Attention", IDCANCEL, kWait));
    ASSERT_TRUE(WaitLogAfter(p, before, "front screen again: nothing chosen"));
    EXPECT_TRUE(LogHasAfter(p, before, "user cancelled"));
    EXPECT_TRUE(LogHasAfter(p, before, "back to " + dir + "jox.ini"));
    // This can be checked now because the closing line "nothing chosen" has been seen: if jox had
    // been opened again, its line would stand before that one.
    EXPECT_FALSE(LogHasAfter(p, before, "open database")) << "jox stays open";
    EXPECT_EQ("JOX", Program::Text(w));
    qvxdrv::ExitThroughMenu(p);
}

// One INIT file names two databases. The steps go to database 2, back to 1, and then try 2 again
// after its key has been removed.
TEST(FrontScreen, EditionOneOpensItsSecondDatabase) {
    std::string dir = qvxdrv::TestDir();
    Program p(dir);
    std::string second = BuildSet(4, "wyl-talvo");
    auto key = [&](const char* k) {
        // The line break in front ties the match to the start of a line, so "Text" is not found
        // inside a longer key. Adding 1 steps over that break; the key's length plus 1 then steps
        // over the name and the "=". For "Text=d:\x" the value starts 5 characters after the key.
        size_t at = second.find(std::string("\n") + k + "=") + 1;
        std::string v = second.substr(at + std::string(k).size() + 1);
        return v.substr(0, v.find_first_of("\r\n"));
    };
    std::string ini = dir + "qvx.ini";
    ASSERT_TRUE(qvxdrv::WriteText(ini, qvxdrv::SampleIni("SelectSearchMode=Yes\r\nNumber Of Databases=2\r\n"
                                                         "SpecFile2=" + key("SpecFile") + "\r\nText2=" +
                                                         key("Text") + "\r\n")));
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(Choose(p, 320));
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    ASSERT_TRUE(p.WaitLog("message loop"));

    // A step with a text in `box` does two things more: SpecFile2 is deleted before it, and the
    // box is awaited after it.
    struct Step {
        int button;
        std::string box;
        std::vector<std::string> log;
    };
    // The order counts: each step starts from the database the one before left open, and the last
    // needs database 1 open to show that it stays.
    const Step steps[] = {
        {324, "", {"open database 2", "database 2 open", "front screen again: data set ready"}},
        {320, "", {"open database 1", "database 1 open", "front screen again: data set ready"}},
        // Without "SpecFile2": message 73, and database 1 stays.
        {324, "The database could not be opened.",
         {"database 2: no SpecFile or Text", "front screen again: data set ready"}},
    };
    for (const Step& s : steps) {
        // A null value deletes the key. The program is running by now, so the missing key shows
        // only because it reads the file again for the switch.
        if (!s.box.empty()) WritePrivateProfileStringA("INIT", "SpecFile2", nullptr, ini.c_str());
        size_t before = p.LogLines().size();
        ASSERT_TRUE(p.Command(qvx::IDM_FRONTSCREEN));
        HWND fs = p.WaitWindow("FrontScreenDlgClass", kWait);
        ASSERT_NE(nullptr, fs);
        EXPECT_EQ("Second &Database", Program::Text(GetDlgItem(fs, 324))) << "edition 1's button";
        Program::Answer(fs, s.button);
        if (!s.box.empty()) {
            EXPECT_EQ(s.box, p.AnswerBoxText(s.box, IDOK, kWait));
        }
        for (const std::string& l : s.log) EXPECT_TRUE(WaitLogAfter(p, before, l)) << l;
        if (!s.box.empty()) {
            // Database 1 must still be the open one, not one closed and opened anew after the
            // failure.
            EXPECT_FALSE(LogHasAfter(p, before, "open database 1"));
        }
    }
    qvxdrv::ExitThroughMenu(p);
}

// What one main-menu command does when it is given.
struct Effect {
    // A null log, box or window leaves out that check. With all three null, the item must still be
    // logged, show the expected grey state and not be refused.
    unsigned id;
    const char* log;     // a log line after "command N"
    const char* box;     // a box whose text holds this, answered with `answer`
    int answer;
    const char* window;  // a window class that opens (closed again)
    int grey = 0;        // its popup's rule greys it now: 1; 0 not; -1 either (the clipboard)
};

// Goes through the program's real menu and looks each item up in the table. An item without a row
// must be grey and be refused in the log, so a newly served command fails here until it gets a
// row.
TEST(Commands, EveryMainMenuItemAnswersOrIsGreyed) {
    // Paste would put what an earlier program copied into the row, and the
    // search would have something to run.
    if (OpenClipboard(nullptr)) {
        // If another program holds the clipboard the test goes on without emptying it. That is one
        // reason why Paste has no fixed grey state in the table.
        EmptyClipboard();
        CloseClipboard();
    }
    std::string dir = qvxdrv::TestDir();
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(
        p, qvxdrv::SampleIni("CombineTextAndHistory=Yes\r\nTextSearchColour=Yes\r\nToggleHistory=No\r\n")));
    // The rows rely on menu order where commands share a state. Bubble help goes to 0 while field
    // bubble help is still 0; the next command then turns field bubble help to 1, hence "0, 0" and
    // then "0, 1".
    const Effect effects[] = {
        {qvx::IDM_EXIT, nullptr, "Do you want to end the program?", IDNO, nullptr},
        {qvx::IDM_ENTRYLEVEL, "entry-level search 1", nullptr, 0, nullptr},
        {qvx::IDM_ALLLEVELS, "entry-level search 0", nullptr, 0, nullptr},
        {qvx::IDM_HELPONHELP, nullptr, "winhlp32.hlp", IDOK, nullptr},
        {qvx::IDM_CONTEXTHELP, nullptr, "The help file cannot be found", IDOK, nullptr},
        {qvx::IDM_ABOUT, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_FRONTSCREEN, nullptr, nullptr, 0, "FrontScreenDlgClass"},
        // The search screen: nothing typed yet, nothing to undo, cut or copy,
        // nothing to search (it runs all the same: the search-complete message).
        {qvx::IDM_UNDO, nullptr, nullptr, 0, nullptr, 1},
        {qvx::IDM_CUT, nullptr, nullptr, 0, nullptr, 1},
        {qvx::IDM_COPY, nullptr, nullptr, 0, nullptr, 1},
        {qvx::IDM_PASTE, nullptr, nullptr, 0, nullptr, -1},
        {qvx::IDM_SEARCH, "SEARCHING", nullptr, 0, "#32770", 1},
        {qvx::IDM_CLEARSEARCH, nullptr, nullptr, 0, nullptr},
        {qvx::IDM_BROWSE, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_BROWSESECOND, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_RESTRICTTOHITS, nullptr, nullptr, 0, nullptr},
        {qvx::IDM_CONNECTORS, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_APPEARANCE, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_CHOOSEMASK, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_MASKDIALOG, nullptr, nullptr, 0, "#32770"},
        {qvx::IDM_VIEWHITS, nullptr, nullptr, 0, "#32770"},  // the hit list
        {qvx::IDM_NEWHISTORY, "new history", nullptr, 0, nullptr},
        // Greyed with an empty history, which prints nothing.
        {qvx::IDM_PRINTHISTORY, nullptr, "There are no hits to print.", IDOK, nullptr, 1},
        {qvx::IDM_OPENHISTORY, nullptr, nullptr, 0, "#32770"},  // the file dialog
        // Served while the history window shows; greyed without an entry.
        {qvx::IDM_DELETEHISTORY, nullptr, nullptr, 0, nullptr, 1},
        // The bubble switches: each is turned over and saved.
        {qvx::IDM_BUBBLEHELP, "bubble help 0, field bubble help 0", nullptr, 0, nullptr, 0},
        {qvx::IDM_FIELDBUBBLEHELP, "bubble help 0, field bubble help 1", nullptr, 0, nullptr, 0},
    };
    auto menu = p.Menu();
    // `top` is the position of the current popup in the menu bar. It starts at -1 so that the
    // first entry of depth 0 makes it 0, the index OpenPopup is given.
    int top = -1, served = 0, unserved = 0;
    for (const auto& e : menu) {
        if (e.depth == 0) {
            top++;
            continue;
        }
        // Separators have id 0, and an entry that opens a popup reports -1, which is 0xFFFFFFFF
        // here. Neither can be given as a command.
        if (e.id == 0 || e.id == 0xFFFFFFFFu) continue;
        const Effect* effect = nullptr;
        for (const Effect& f : effects)
            if (f.id == e.id) effect = &f;
        SCOPED_TRACE("command " + std::to_string(e.id));
        // The state the item shows when its popup opens.
        bool grey = true;
        for (const auto& item : p.OpenPopup(top))
            if (item.id == e.id) grey = item.grayed;
        size_t before = p.LogLines().size();
        // Given even when the item is grey. A command can reach the window by other ways than its
        // menu, and the log then shows whether it is served or refused.
        ASSERT_TRUE(p.Command(e.id));
        ASSERT_TRUE(WaitLogAfter(p, before, "command " + std::to_string(e.id)));
        if (!effect) {
            unserved++;
            EXPECT_TRUE(grey);
            EXPECT_TRUE(WaitLogAfter(p, before, "command " + std::to_string(e.id) + " not available"));
            continue;
        }
        served++;
        if (effect->grey >= 0) {
            EXPECT_EQ(effect->grey == 1, grey);
        }
        if (effect->log) {
            EXPECT_TRUE(WaitLogAfter(p, before, effect->log));
        }
        if (effect->box) {
            EXPECT_FALSE(p.AnswerBoxText(effect->box, effect->answer, kWait).empty());
        }
        if (effect->window) {
            HWND w = p.WaitWindow(effect->window, kWait);
            ASSERT_NE(nullptr, w);
            // Each window is closed before the next command. #32770 is the class of every standard
            // dialog box, so one left open would be taken for the next command's window.
            PostMessageA(w, WM_CLOSE, 0, 0);
            ASSERT_TRUE(Program::WaitGone(w));
        }
        if (e.id == qvx::IDM_FRONTSCREEN) {
            // Closing it outside start-up asks whether to end the program.
            EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDNO, kWait));
            ASSERT_TRUE(WaitLogAfter(p, before, "front screen again"));
        }
        // Checked last, once the command's effects have been awaited, so that a refusal has had
        // time to be logged.
        EXPECT_FALSE(LogHasAfter(p, before, "command " + std::to_string(e.id) + " not available"));
        EXPECT_TRUE(p.Running());
    }
    // One for each row of the table. It fails when a row's command is no longer in the menu, which
    // the loop alone would not notice. Change the number together with the table.
    EXPECT_EQ(27, served);
    EXPECT_GE(unserved, 5);
    qvxdrv::ExitThroughMenu(p);
}

TEST(Help, AboutBoxAndTheVersionDetailsBehindCtrlAlt) {
    std::string dir = qvxdrv::TestDir();
    Program p(dir);
    ASSERT_TRUE(qvxdrv::StartOnSample(p));
    ASSERT_TRUE(p.Command(qvx::IDM_ABOUT));
    HWND about = p.WaitWindow("#32770", kWait);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ("About QVX", Program::Text(about));
    EXPECT_EQ("Version 1.18", Program::Text(GetDlgItem(about, 502)));
    qvxdrv::SaveShot(about, "about");
    Program::Answer(about, IDOK);
    ASSERT_TRUE(Program::WaitGone(about));
    // Leaves a details window that should not come enough time to appear. Without the pause the
    // check below could pass too early.
    Sleep(300);
    EXPECT_TRUE(p.Windows("#32770").empty()) << "OK alone just closes it";

    // OK clicked while Ctrl and Alt are held (a click the desktop did not
    // give the box is tried again).
    HWND details = nullptr;
    for (int attempt = 0; attempt < 3 && !details; attempt++) {
        ASSERT_TRUE(p.Command(qvx::IDM_ABOUT));
        about = p.WaitWindow("#32770", kWait);
        ASSERT_NE(nullptr, about);
        // Uses a real click with the keys held down, since a posted message would not press Ctrl
        // and Alt.
        qvxdrv::ClickHolding(GetDlgItem(about, IDOK), {VK_CONTROL, VK_MENU});
        // Looks for up to three seconds through all dialog boxes for the one with "Version 1.18a"
        // in its title. The about box is called "About QVX", so it cannot be mistaken for it.
        for (DWORD t0 = GetTickCount(); !details && GetTickCount() - t0 < 3000; Sleep(50))
            for (HWND w : p.Windows("#32770"))
                if (Program::Text(w).find("Version 1.18a") != std::string::npos) details = w;
        // After a click that was lost the about box is still open. A plain OK closes it, so that
        // the next attempt starts afresh.
        if (!details && IsWindow(about)) Program::Answer(about, IDOK);
        // The result is not checked: when the details have opened, the about box stays up until
        // they are closed, as the end of the test shows.
        Program::WaitGone(about);
    }
    ASSERT_NE(nullptr, details) << "Software Version Details did not open";
    EXPECT_TRUE(p.WaitLog("version details: Ctrl and Alt held"));
    EXPECT_EQ(p.exePath() + " Version 1.18a", Program::Text(details));
    auto log = Program::ListItems(GetDlgItem(details, 4000));
    ASSERT_GT(log.size(), 3u);
    EXPECT_EQ("19/12/26 ****V1.18a", log.front());
    // The debug log is on: the debug user sees the files of each change.
    EXPECT_NE(std::string::npos, log[1].find(" !maincmd.cpp")) << log[1];
    qvxdrv::SaveShot(details, "version-details");
    Program::Answer(details, IDOK);
    ASSERT_TRUE(Program::WaitGone(details));
    ASSERT_TRUE(Program::WaitGone(about)) << "the about box closes after the details";
    qvxdrv::ExitThroughMenu(p);
}

// The open command of the ".pdf" class for one test, put back afterwards.
class PdfViewer {
public:
    // The destructor puts the old command back, also when a failed ASSERT leaves the test early.
    // The object must exist before the first Set, or it would save the test's own command.
    PdfViewer() { old_ = Get(); }
    ~PdfViewer() { Set(old_); }
    static std::string Get() {
        char buf[512] = "";
        LONG n = sizeof buf;
        // A missing command, or one too long for the buffer, reads as empty.
        if (RegQueryValueA(HKEY_CLASSES_ROOT, kKey, buf, &n) != ERROR_SUCCESS) return "";
        return buf;
    }
    static bool Set(const std::string& command) {
        return RegSetValueA(HKEY_CLASSES_ROOT, kKey, REG_SZ, command.c_str(), DWORD(command.size())) ==
               ERROR_SUCCESS;
    }

private:
    static constexpr const char* kKey = "pdffile\\shell\\open\\command";
    std::string old_;
};

// Starts the program with its front screen and [INIT] "UserManual" naming
// `manual` (a file made here); the front screen.
HWND StartWithManual(Program& p, const std::string& manual) {
    // These are EXPECTs because ASSERT can only be used in a function returning void. Callers must
    // check the window for null themselves.
    EXPECT_TRUE(qvxdrv::WriteText(manual, "%PDF-1.4\n"));
    EXPECT_TRUE(qvxdrv::WriteText(p.dir() + "qvx.ini",
                                  qvxdrv::SampleIni("SelectSearchMode=Yes\r\nUserManual=" + manual + "\r\n")));
    EXPECT_TRUE(p.Start());
    return p.WaitWindow("FrontScreenDlgClass", kWait);
}

TEST(Help, TheManualOpensInTheRegisteredViewer) {
    std::string dir = qvxdrv::TestDir();
    std::string viewers = dir + "viewer\\";
    CreateDirectoryA(viewers.c_str(), nullptr);
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxfakeviewer.exe", viewers + "qvxfakeviewer.exe"));
    // The same viewer program under a second name. The last part of the test expects it to end
    // with 1 under this name.
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxfakeviewer.exe", viewers + "qvxfailviewer.exe"));
    // Removes a report left by an earlier run, which would otherwise end the wait below before the
    // viewer has run.
    DeleteFileA((viewers + "qvxfakeviewer.txt").c_str());
    std::string manual = dir + "Manual.pdf";
    // Declared before the Program, so it is destroyed after it: the registry gets its old command
    // back only when the driver object is gone.
    PdfViewer keep;
    ASSERT_TRUE(PdfViewer::Set("\"" + viewers + "qvxfakeviewer.exe\" \"%1\""));
    Program p(dir);
    HWND fs = StartWithManual(p, manual);
    ASSERT_NE(nullptr, fs);
    Program::Answer(fs, 323);
    std::string seen;
    // The report file is the only sign that the viewer ran. It is read every 50 ms until it has
    // some text or the time is up.
    for (DWORD t0 = GetTickCount(); seen.empty() && GetTickCount() - t0 < kWait; Sleep(50))
        seen = qvxdrv::ReadText(viewers + "qvxfakeviewer.txt");
    // The quotes around the path belong to the check: the registered command has "%1" in quotes,
    // and they must still be there when the viewer gets its command line.
    EXPECT_NE(std::string::npos, Lower(seen).find("\"" + Lower(manual) + "\"")) << seen;
    // A box about a failed viewer would come after the viewer has ended, so it gets half a second
    // to show itself.
    Sleep(500);
    EXPECT_TRUE(p.Windows("#32770").empty()) << "a viewer that ends well shows nothing";

    // A viewer that ends with an error: the program says it cannot show the manual.
    ASSERT_TRUE(PdfViewer::Set("\"" + viewers + "qvxfailviewer.exe\" \"%1\""));
    Program::Answer(fs, 323);
    std::string box = p.AnswerBoxText("No program", IDOK, 8000);
    EXPECT_EQ("no program is set up to show " + Lower(manual), Lower(box));
    // The failure must leave the front screen open, and it is then closed in the usual way.
    EXPECT_TRUE(IsWindow(fs));
    PostMessageA(fs, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.EndsWith(0, kWait));
    EXPECT_TRUE(p.WaitLog("viewer ended with 1"));
}

// The class of ".pdf" files for one test, put back afterwards.
class PdfClass {
public:
    PdfClass() {
        char buf[256] = "";
        LONG n = sizeof buf;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, ".pdf", buf, &n) == ERROR_SUCCESS) old_ = buf;
    }
    ~PdfClass() {
        Set(old_);
        // The null string removes the pdf entry that the test writes to WIN.INI.
        WriteProfileStringA("Extensions", "pdf", nullptr);
    }
    static bool Set(const std::string& cls) {
        return RegSetValueA(HKEY_CLASSES_ROOT, ".pdf", REG_SZ, cls.c_str(), DWORD(cls.size())) ==
               ERROR_SUCCESS;
    }

private:
    std::string old_;
};

TEST(Help, WithoutAnAssociationTheWinIniViewerStartsInItsFolder) {
    std::string dir = qvxdrv::TestDir();
    // WIN.INI's viewer command is read up to 100 characters: a short folder.
    std::string viewers = "C:\\qvxviewer\\";
    CreateDirectoryA(viewers.c_str(), nullptr);
    ASSERT_TRUE(qvxdrv::CopyBinFile("qvxfakeviewer.exe", viewers + "qvxfakeviewer.exe"));
    // The folder lies outside the test's own folder and outlives a run, so an old report has to be
    // deleted first.
    DeleteFileA((viewers + "qvxfakeviewer.txt").c_str());
    std::string manual = dir + "Manual.pdf";
    PdfClass keep;
    // With no open command behind the class, the registry cannot name a viewer and the program has
    // to look in WIN.INI.
    ASSERT_TRUE(PdfClass::Set("qvxnoviewer"));  // a class without an open command
    Program p(dir);
    HWND fs = StartWithManual(p, manual);
    ASSERT_NE(nullptr, fs);

    // No viewer anywhere: the program says so.
    WriteProfileStringA("Extensions", "pdf", nullptr);
    Program::Answer(fs, 323);
    EXPECT_EQ("no program is set up to show " + Lower(manual),
              Lower(p.AnswerBoxText("No program", IDOK, kWait)));
    EXPECT_TRUE(p.WaitLog("cannot get browseapp"));

    // WIN.INI [Extensions] names one: it starts in its own folder.
    ASSERT_TRUE(WriteProfileStringA("Extensions", "pdf", (viewers + "qvxfakeviewer.exe ^.pdf").c_str()));
    Program::Answer(fs, 323);
    std::string seen;
    for (DWORD t0 = GetTickCount(); seen.empty() && GetTickCount() - t0 < kWait; Sleep(50))
        seen = qvxdrv::ReadText(viewers + "qvxfakeviewer.txt");
    std::vector<std::string> lines;
    // Splits the report at its line breaks. If the last line has no break, substr stops at the end
    // of the text and the loop ends; a break at the very end adds no empty line. "a\nb\n" gives
    // two lines.
    for (size_t at = 0; at < seen.size();) {
        size_t e = seen.find('\n', at);
        lines.push_back(seen.substr(at, e - at));
        at = e == std::string::npos ? seen.size() : e + 1;
    }
    ASSERT_EQ(2u, lines.size()) << seen;
    EXPECT_NE(std::string::npos, Lower(lines[0]).find(Lower(manual))) << lines[0];
    // The second line is the folder the viewer ran in. It is compared without the final backslash,
    // so "C:\qvxviewer\" has to match "C:\qvxviewer".
    EXPECT_EQ(Lower(viewers.substr(0, viewers.size() - 1)), Lower(lines[1])) << "the viewer's folder";
    PostMessageA(fs, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

}  // namespace
