// The program itself under the window driver: start-up, menus, keys, the
// help hook, languages, and the way it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"
#include "tools/lib/dataset.h"

namespace {

using qvxdrv::Program;

// The longest wait, in milliseconds, for a window, a box or the end of the program. A wait that
// succeeds need not last this long.
const DWORD kWait = 15000;

// The name of the running test, used to name its folder so that tests do not share files. It can
// be called only while a test runs, since there is no current test otherwise.
std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

using qvxdrv::AnswerExitAndEnd;
using qvxdrv::ExitThroughMenu;
using qvxdrv::SampleIni;
using qvxdrv::StartOnSample;

// Looks through the entries of every depth, so an item inside a popup is found as well as one on
// the menu bar.
bool HasId(const std::vector<qvxdrv::MenuEntry>& m, unsigned id) {
    return std::any_of(m.begin(), m.end(), [&](const qvxdrv::MenuEntry& e) { return e.id == id; });
}

// Keeps only the entries of depth 0, in menu order, so that the bar can be compared as a whole: a
// missing, added or moved popup fails.
std::vector<std::string> TopCaptions(const std::vector<qvxdrv::MenuEntry>& m) {
    std::vector<std::string> v;
    for (auto& e : m)
        if (e.depth == 0) v.push_back(e.text);
    return v;
}

TEST(Program, StartsShowsWindowAndMenuAndExitsThroughTheMenu) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // The INIT file has to be in place before Start, as the program reads it while starting up.
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni()));
    ASSERT_TRUE(p.Start());
    HWND w = p.WaitMainWindow(kWait);
    ASSERT_NE(nullptr, w) << "no main window; box: " << p.boxSeen();
    EXPECT_EQ("QVX Dictionary Search", Program::Text(w));
    ASSERT_NE(nullptr, GetMenu(w)) << "no menu attached";

    auto menu = p.Menu();
    // The sample has the search screen in the main window, so Options stays,
    // without its appearance item (no TextSearchColour); only the default
    // DLL exists, so the language item goes too.
    EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&Search", "&Options", "&Help"}), TopCaptions(menu));
    EXPECT_TRUE(HasId(menu, qvx::IDM_EXIT));
    EXPECT_TRUE(HasId(menu, qvx::IDM_CONTEXTHELP));
    EXPECT_FALSE(HasId(menu, qvx::IDM_LANGUAGE0));
    EXPECT_FALSE(HasId(menu, qvx::IDM_APPEARANCE));

    // File, Exit, as a user picks it; then Yes to the question.
    ASSERT_TRUE(p.MenuKeys('f', 'x'));
    AnswerExitAndEnd(p);
    std::string missing;
    // These are pieces of log lines in the order start-up must reach them. InOrder puts the step
    // it could not find in its place into missing, which then names the point where the sequence
    // broke.
    std::vector<std::string> steps = {"cd.c  - start", "CALL CLOSE VUG", "main window created",
                                      "menu attached", "message filter installed",
                                      "open database",
                                      "data set open", "launchvug from cd.c: 1",
                                      "bit lists allocated", "DrawMetrics", "main window shown",
                                      "message loop"};
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(), steps, &missing))
        << "start-up step missing or out of order: " << missing;
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(),
                                {"message loop", "exit confirmed", "WM_CLOSE", "WM_DESTROY",
                                 "free library 0", "text database closed", "bit lists freed",
                                 "message loop ended, exit code 0"},
                                &missing))
        << "shutdown step missing or out of order: " << missing;
}

TEST(Program, ExitAnsweredNoKeepsRunningAndWmCloseEndsIt) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni()));
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    ASSERT_TRUE(p.Command(qvx::IDM_EXIT));
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDNO, kWait));
    // That nothing happens cannot be waited for, so the program gets a moment in which it would
    // have ended if the answer No had been ignored.
    Sleep(200);
    EXPECT_TRUE(p.Running());
    EXPECT_TRUE(IsWindow(p.mainWindow()));
    // WM_CLOSE goes past the exit question: no box is answered here, and the program must still
    // end with code 0.
    PostMessageA(p.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

TEST(Program, IniWithoutTextStopsWithTheExactMessage) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni("", false)));
    ASSERT_TRUE(p.Start());
    HWND box = p.WaitBox(kWait);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Insufficient information in INIT file", Program::BoxText(box));
    EXPECT_EQ("qvx", Program::Text(box));  // the caption: the program's base name
    Program::Answer(box, IDOK);
    // Start-up that stops on a bad INIT file still ends with exit code 0, so the box is the only
    // sign of the failure for whoever started the program.
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

TEST(Program, AMissingDataSetShowsTheOpeningErrorAndEnds) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // A data set that is not there.
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", "[INIT]\r\nDebug=yes\r\nText=" + dir +
                                                       "none\\dict\r\nSpecFile=" + dir +
                                                       "none\\dict.spc\r\n"));
    ASSERT_TRUE(p.Start());
    std::string err = p.AnswerNextBox(IDOK, kWait);
    EXPECT_FALSE(err.empty()) << "no opening error";
    // Anything more the opening shows is answered too.
    for (int i = 0; i < 3 && p.Running(); i++) p.AnswerNextBox(IDOK, 1000);
    ASSERT_TRUE(p.EndsWith(0, kWait));
    EXPECT_TRUE(p.WaitLog("start-up stopped: data set"));
    // The language library was already loaded when the opening failed, so it must be freed on this
    // way out too.
    EXPECT_TRUE(p.WaitLog("free library 0"));
}

TEST(Program, IniFoundThroughWinIniGetsTheVugKey) {
    std::string dir = qvxdrv::FreshDir(TestName());
    std::string data = qvxdrv::FreshDir(TestName() + "-ini");
    // The program's own name is the key: nothing else in the prefix uses it.
    Program p(dir, "qvxdisc.exe");
    ASSERT_TRUE(qvxdrv::WriteText(data + "main.ini", SampleIni()));
    std::string ini = data + "main.ini";
    // This key is in the user's own profile and not in the test folder. The program looks up its
    // base name there, here qvxdisc, and takes the value as the path of its INIT file.
    ASSERT_TRUE(WriteProfileStringA("QVX - TextSearchPrefs", "qvxdisc", ini.c_str()));
    // A null value deletes the key. Without this, a path left by an earlier run could pass for one
    // written by this run.
    WriteProfileStringA("QVX - TextSearchPrefs", "qvxdisc.vug", nullptr);
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    char vug[300] = "";
    GetProfileStringA("QVX - TextSearchPrefs", "qvxdisc.vug", "", vug, sizeof vug);
    // The path written is the folder of the INIT file with vug.ini added, and not the folder of
    // the program.
    EXPECT_EQ(data + "vug.ini", vug);
    EXPECT_TRUE(p.WaitLog("INIT file " + ini + ", preferences " + ini));
    ExitThroughMenu(p);
    // Both keys outlive the program and the test folder, so they are removed for later runs.
    WriteProfileStringA("QVX - TextSearchPrefs", "qvxdisc", nullptr);
    WriteProfileStringA("QVX - TextSearchPrefs", "qvxdisc.vug", nullptr);
}

TEST(Program, IniBesideTheProgramWithoutWinIniKey) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir, "qvxside.exe");
    // Both keys are deleted first, because a path found there would be used instead of the file
    // beside the program. With no key, qvxside.exe falls back to qvxside.ini in its own folder.
    WriteProfileStringA("QVX - TextSearchPrefs", "qvxside", nullptr);
    WriteProfileStringA("QVX - TextSearchPrefs", "qvxside.vug", nullptr);
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvxside.ini", SampleIni()));
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    // The preferences go to win.ini in this case, while an INIT file found through the profile key
    // also serves as the preferences file.
    EXPECT_TRUE(p.WaitLog("INIT file " + dir + "qvxside.ini, preferences win.ini"));
    char vug[300] = "";
    GetProfileStringA("QVX - TextSearchPrefs", "qvxside.vug", "", vug, sizeof vug);
    EXPECT_STREQ("", vug);  // nothing written
    ExitThroughMenu(p);
}

TEST(Program, F1InTheMainWindowGoesThroughAcceleratorTable1) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(StartOnSample(p));
    ASSERT_TRUE(p.Key(VK_F1));
    EXPECT_TRUE(p.WaitLog("contexthelp context=20000"));
    // No help file beside the program: the program says so itself.
    EXPECT_EQ("The help file cannot be found: " + dir + "qvx.hlp",
              p.AnswerBoxText("help file", IDOK, kWait));
    // A box from WinHelp would come a little later, so its absence is checked only after a pause.
    // The class #32770 is the one Windows gives to dialogs and message boxes.
    Sleep(300);
    EXPECT_TRUE(p.Windows("#32770").empty()) << "WinHelp did not run: no box of its own";
    ExitThroughMenu(p);
    std::string missing;
    // The key came as command 64, not through the message filter.
    for (const std::string& l : p.LogLines()) EXPECT_EQ(std::string::npos, l.find("msgfilterhook"));
}

TEST(Program, F1InADialogReachesTheHelpHook) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni()));
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    ASSERT_TRUE(p.Command(qvx::IDM_EXIT));
    HWND box = p.WaitBox(kWait);
    ASSERT_NE(nullptr, box);
    // The key is sent to the button that would have the focus, as a real key press would be, or to
    // the box itself if it has no such button.
    HWND focus = GetDlgItem(box, IDNO);
    ASSERT_TRUE(p.Key(VK_F1, focus ? focus : box));
    // The exit question's help context is the one asked for.
    EXPECT_TRUE(p.WaitLog("msgfilterhook F1 (dialog)"));
    EXPECT_TRUE(p.WaitLog("contexthelp context=20030"));
    EXPECT_FALSE(p.AnswerBoxText("help file", IDOK, kWait).empty());
    // The box must survive both the F1 key and the help message shown over it, and still take its
    // own answer afterwards.
    EXPECT_TRUE(IsWindow(box));  // F1 did not reach the box
    Program::Answer(box, IDYES);
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

TEST(Program, F1InAMenuReachesTheHelpHook) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(StartOnSample(p));
    // SC_KEYMENU starts menu mode as the Alt key does. It is posted and not sent, because the menu
    // runs its own message loop and a sent message would not return until the menu closed.
    PostMessageA(p.mainWindow(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    Sleep(100);
    p.Key(VK_DOWN);
    // The log line shows that the first popup is open. Only then is F1 pressed, as the hook has to
    // see it as a key inside a menu.
    ASSERT_TRUE(p.WaitLog("cd.c  - popup 0 "));
    p.Key(VK_F1);
    EXPECT_TRUE(p.WaitLog("msgfilterhook F1 (menu)"));
    EXPECT_FALSE(p.AnswerBoxText("help file", IDOK, kWait).empty());
    // One Escape closes the popup and the other leaves menu mode. The exit that follows needs the
    // main window back in its normal state.
    p.Key(VK_ESCAPE);
    p.Key(VK_ESCAPE);
    Sleep(100);
    ExitThroughMenu(p);
}

TEST(Program, HelpPopupTakesTheProgramName) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(StartOnSample(p));
    // Popups are counted from 0 on the bar: File, Edit, Search, Options, Help, so 4 is Help.
    auto help = p.OpenPopup(4);
    ASSERT_FALSE(help.empty());
    EXPECT_TRUE(HasId(help, qvx::IDM_CONTEXTHELP));
    EXPECT_TRUE(HasId(help, qvx::IDM_ABOUT));
    for (auto& e : help) EXPECT_FALSE(e.grayed) << e.id;  // no search runs
    ExitThroughMenu(p);
}

TEST(Program, SearchPopupFollowsTheOpenDataSet) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(StartOnSample(p));
    auto search = p.OpenPopup(2);
    ASSERT_FALSE(search.empty()) << "the Search popup did not open";
    // Counts the items that were really found: one for View Hits, two for the entry levels and one
    // for Structure Search, which makes 4. Without the count, a popup lacking these items would
    // pass, since the checks in the loop would not run.
    int seen = 0;
    for (auto& e : search) {
        // The current list holds every record of the data set just opened.
        if (e.id == qvx::IDM_VIEWHITS) {
            EXPECT_FALSE(e.grayed) << "View Hits";
            seen++;
        }
        // Entry levels: combined data sets only.
        if (e.id == qvx::IDM_ENTRYLEVEL || e.id == qvx::IDM_ALLLEVELS) {
            EXPECT_FALSE(e.checked) << e.id;
            seen++;
        }
        if (e.id == qvx::IDM_STRUCTURESEARCH) {  // no structure program
            EXPECT_TRUE(e.grayed) << "Structure Search";
            seen++;
        }
    }
    EXPECT_EQ(4, seen);
    ExitThroughMenu(p);
}

TEST(Program, SwitchingLanguageLoadsTheNewDllAndRecordsIt) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // A second language: the English DLL under the German name.
    ASSERT_TRUE(qvxdrv::CopyBinFile("wylengl32.dll", dir + "wyldeut.dll"));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni("Language=wylengl32.dll\r\n")));
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    auto menu = p.Menu();
    // A language has the command IDM_LANGUAGE0 plus its number. Two DLLs are in the folder, so
    // items 0 and 1 stay in the menu and item 2 is taken out.
    EXPECT_TRUE(HasId(menu, qvx::IDM_LANGUAGE0));
    EXPECT_TRUE(HasId(menu, qvx::IDM_LANGUAGE0 + 1));
    EXPECT_FALSE(HasId(menu, qvx::IDM_LANGUAGE0 + 2));
    auto file = p.OpenPopup(0);
    ASSERT_FALSE(file.empty()) << "the File popup did not open";
    for (auto& e : file) {
        if (e.id == qvx::IDM_LANGUAGE0) {
            EXPECT_TRUE(e.checked);
        }
        if (e.id == qvx::IDM_LANGUAGE0 + 1) {
            EXPECT_FALSE(e.checked);
        }
        if (e.id == qvx::IDM_OPENHISTORY) {
            EXPECT_FALSE(e.grayed);
        }  // the search screen is on
    }
    // Picking the second language loads its DLL, frees the one in use, registers the front screen
    // class again and attaches a new menu. The log lines are waited for before the popup is opened
    // again, so that the new menu is the one looked at.
    ASSERT_TRUE(p.Command(qvx::IDM_LANGUAGE0 + 1));
    ASSERT_TRUE(p.WaitLog("load library wyldeut.dll"));
    EXPECT_TRUE(p.WaitLog("free library 1"));
    EXPECT_TRUE(p.WaitLog("FrontScreenDlgClass registered again for wyldeut.dll: ok"));
    // The new menu is attached and pruned again, now with German checked.
    file = p.OpenPopup(0);
    ASSERT_FALSE(file.empty());
    for (auto& e : file) {
        if (e.id == qvx::IDM_LANGUAGE0) {
            EXPECT_FALSE(e.checked);
        }
        if (e.id == qvx::IDM_LANGUAGE0 + 1) {
            EXPECT_TRUE(e.checked);
        }
    }
    char lang[64] = "";
    // The choice is read back from the file itself, which shows that the next start would use the
    // new language.
    GetPrivateProfileStringA("INIT", "Language", "", lang, sizeof lang, (dir + "qvx.ini").c_str());
    EXPECT_STREQ("wyldeut.dll", lang);
    EXPECT_NE(nullptr, GetMenu(p.mainWindow()));
    EXPECT_EQ("QVX Dictionary Search", Program::Text(p.mainWindow()));
    // The same language again: no reload.
    size_t before = p.LogLines().size();
    // The log already holds a load of this DLL from the first switch, so only the lines added
    // after this point are searched.
    ASSERT_TRUE(p.Command(qvx::IDM_LANGUAGE0 + 1));
    Sleep(300);
    auto after = p.LogLines();
    for (size_t i = before; i < after.size(); i++)
        EXPECT_EQ(std::string::npos, after[i].find("load library")) << after[i];
    ExitThroughMenu(p);
}

TEST(Program, AFailedLanguageLoadKeepsTheOldStringsAndMenu) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // Present (so it is offered) but no DLL at all.
    ASSERT_TRUE(qvxdrv::WriteText(dir + "wyldeut.dll", "this is not a library"));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni("Language=wylengl32.dll\r\n")));
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    ASSERT_TRUE(p.Command(qvx::IDM_LANGUAGE0 + 1));
    std::string err = p.AnswerNextBox(IDOK, kWait);
    // The Windows error maps to the program's own load message, with the file.
    EXPECT_EQ("Cannot Load Application: Executable file invalid wyldeut.dll", err);
    // After the failure the window must still have a menu and the INIT file must still name the
    // old DLL, so a failed switch changes neither the screen nor the next start.
    EXPECT_NE(nullptr, GetMenu(p.mainWindow()));
    char lang[64] = "";
    GetPrivateProfileStringA("INIT", "Language", "", lang, sizeof lang, (dir + "qvx.ini").c_str());
    EXPECT_STREQ("wylengl32.dll", lang);  // not recorded
    // The old DLL still serves the exit question's text.
    ExitThroughMenu(p);
    for (const std::string& l : p.LogLines()) EXPECT_EQ(std::string::npos, l.find("free library 0\n"));
}

}  // namespace

namespace {

TEST(Program, StartsWithoutAnyLanguageDll) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // The default DLL is in the folder by now, so it has to be removed after the setup and before
    // Start.
    ASSERT_TRUE(DeleteFileA((dir + "wylengl32.dll").c_str()));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni()));
    ASSERT_TRUE(p.Start());
    // The text of this box cannot come from the language DLL, which is the very file that is
    // missing, so the program must have it built in.
    EXPECT_EQ("Cannot Load Application: File not found wylengl32.dll", p.AnswerNextBox(IDOK, kWait));
    HWND w = p.WaitMainWindow(kWait);
    ASSERT_NE(nullptr, w) << "the program goes on without strings and menus";
    EXPECT_EQ(nullptr, GetMenu(w));
    ASSERT_TRUE(p.WaitLog("message loop"));
    // There is no menu to pick Exit from, so the window is closed directly.
    PostMessageA(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

// The special-symbol font beside the program is added and made; without
// the file the program starts all the same.
TEST(Program, SpecialSymbolFontIsAddedWhenPresent) {
    // Each round gets its own folder, so the font copied for the first cannot be found by the
    // second.
    for (bool withFont : {true, false}) {
        std::string dir = qvxdrv::FreshDir(TestName() + (withFont ? "-font" : "-nofont"));
        Program p(dir);
        if (withFont) {
            ASSERT_TRUE(qvxdrv::CopyBinFile("qvxspec.ttf", dir + "qvxspec.ttf"));
        }
        ASSERT_TRUE(StartOnSample(p));
        std::string log = qvxdrv::ReadText(p.logPath());
        // The attempt is logged in both rounds; only the line that says the font was made depends
        // on the file.
        EXPECT_NE(std::string::npos, log.find("loading greek font")) << withFont;
        EXPECT_EQ(withFont, log.find("Greekfont created = 1") != std::string::npos) << withFont;
        ExitThroughMenu(p);
    }
}

// A formatter section that cannot be read stops start-up with message 70.
TEST(Program, BadFormatterSectionStopsWithMessage70) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    std::string ini = SampleIni();
    size_t at = ini.find("\r\nb=bold\r\n");
    // The sample must contain this exact line. Otherwise there would be nothing to spoil, and
    // replace would throw on the position it was given.
    ASSERT_NE(std::string::npos, at);
    // The 10 characters replaced are the six of b=bold and the line ends before and after it, so
    // the lines around it stay whole.
    ini.replace(at, 10, "\r\nb=boldest\r\n");
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", ini));
    ASSERT_TRUE(p.Start());
    EXPECT_EQ("The display tables could not be read from the INIT file.", p.AnswerNextBox(IDOK, kWait));
    ASSERT_TRUE(p.EndsWith(0, kWait));
}

TEST(Program, RegionalSettingsChangeSwitchesTheLanguageWithoutWritingTheIni) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(qvxdrv::CopyBinFile("wylengl32.dll", dir + "wyldeut.dll"));
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni()));
    // The language setting belongs to the user's own profile, so it is read before the test
    // changes it and put back later.
    char old[64] = "";
    GetProfileStringA("intl", "sLanguage", "", old, sizeof old);
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait));
    ASSERT_TRUE(p.WaitLog("message loop"));
    WriteProfileStringA("intl", "sLanguage", "deu");
    // All sections changed (lParam NULL) counts as "intl".
    EXPECT_TRUE(p.Send(WM_WININICHANGE, 0, 0));
    // The old value returns right after the message, so the program must have read the new one
    // while handling it. If there was no value before, the null deletes the key instead of leaving
    // an empty one.
    WriteProfileStringA("intl", "sLanguage", old[0] ? old : nullptr);
    EXPECT_TRUE(p.WaitLog("load library wyldeut.dll"));
    char lang[64] = "";
    GetPrivateProfileStringA("INIT", "Language", "", lang, sizeof lang, (dir + "qvx.ini").c_str());
    // A switch that comes from Windows is not recorded, unlike one picked from the menu: the INIT
    // file still has no Language key, and the next start follows Windows again.
    EXPECT_STREQ("", lang);
    ExitThroughMenu(p);
}

TEST(Program, ExcludeTaskBarMaximisesAndScrollsWhenNarrowed) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni("ExcludeTaskBar=yes\r\n")));
    ASSERT_TRUE(p.Start());
    HWND w = p.WaitMainWindow(kWait);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(p.WaitLog("message loop"));
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL);
    // The window is restored before it is resized, so that the narrow size applies to an ordinary
    // window and not to a maximised one.
    ShowWindow(w, SW_RESTORE);
    SetWindowPos(w, nullptr, 0, 0, 300, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(300);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL) << "narrow: a horizontal scroll bar";
    // A page to the right: the last tenth, position x hidden width / 10.
    long right = 0, bottom = 0;
    // The full client size is taken from the log. A line that does not match leaves the values
    // alone, and a later match replaces an earlier one, so the last size logged is used.
    for (const std::string& l : p.LogLines())
        std::sscanf(l.c_str(), "cd.c  - main client %ld x %ld", &right, &bottom);
    ASSERT_GT(right, 300);
    RECT client;
    GetClientRect(w, &client);
    // The hidden width is the full width less what now shows, with the width of a vertical scroll
    // bar added. With a full width of 1280, a client width of 284 and a bar of 17, it is 1280 -
    // 284 + 17 = 1013.
    long hidden = right - client.right + GetSystemMetrics(SM_CXVSCROLL);
    // The order counts, since each step starts where the last one ended: a page right goes to
    // position 10 and a line left goes back to 9. With a hidden width of 1013, the offsets are
    // 1013 and 9 x 1013 / 10 = 911, rounded down.
    for (auto [code, position] : {std::pair<int, int>{SB_PAGERIGHT, 10}, {SB_LINELEFT, 9}}) {
        ASSERT_TRUE(p.Send(WM_HSCROLL, MAKEWPARAM(code, 0), 0));
        char line[96];
        std::snprintf(line, sizeof line, "scroll horizontal position %d extent %ld offset %ld", position,
                      hidden, position * hidden / 10);
        EXPECT_TRUE(p.WaitLog(line)) << line;
    }
    // The window is made wide again to check that the scroll bar goes away by itself once it is no
    // longer needed.
    SetWindowPos(w, nullptr, 0, 0, 1280, 1000, SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(300);
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL) << "wide again: no scroll bar";
    ExitThroughMenu(p);
}

// The language DLL's menus, accelerators and captions agree with what the
// program looks for in them.
class LanguageDll : public ::testing::Test {
protected:
    void SetUp() override {
        h = LoadLibraryA((qvxdrv::BinDir() + "wylengl32.dll").c_str());
        ASSERT_NE(nullptr, h);
    }
    void TearDown() override {
        // TearDown runs even when SetUp has failed, so the handle may be null here.
        if (h) FreeLibrary(h);
    }
    // Gives a string of the DLL, or an empty one if the DLL does not have it. Text longer than 255
    // characters is cut to fit the buffer.
    std::string Str(int id) {
        char buf[256];
        int n = LoadStringA(h, UINT(id), buf, sizeof buf);
        return n > 0 ? std::string(buf, size_t(n)) : "";
    }
    // Reads by position because a popup has no command id to be found by. A separator, or a
    // position past the end, gives an empty string.
    static std::string Caption(HMENU m, int pos) {
        char buf[128];
        int n = GetMenuStringA(m, UINT(pos), buf, sizeof buf, MF_BYPOSITION);
        return n > 0 ? std::string(buf, size_t(n)) : "";
    }
    // Gives the position of the item with this caption, or -1. Capitals do not matter, but the
    // whole caption must match, the & of its access key included.
    static int Find(HMENU m, const std::string& caption) {
        for (int i = 0; i < GetMenuItemCount(m); i++)
            if (lstrcmpiA(Caption(m, i).c_str(), caption.c_str()) == 0) return i;
        return -1;
    }
    std::vector<ACCEL> Accels(int id) {
        HACCEL a = LoadAcceleratorsA(h, MAKEINTRESOURCEA(id));
        std::vector<ACCEL> v;
        if (!a) return v;
        // The first call, without a buffer, only returns the number of entries; the second fills
        // the vector made to that size. A table that is not in the DLL gives an empty vector.
        v.resize(size_t(CopyAcceleratorTableA(a, nullptr, 0)));
        CopyAcceleratorTableA(a, v.data(), int(v.size()));
        return v;
    }
    HMODULE h = nullptr;
};

TEST_F(LanguageDll, MainMenuCaptionsAreTheSteeringStrings) {
    HMENU m = LoadMenuA(h, MAKEINTRESOURCEA(1400));
    ASSERT_NE(nullptr, m);
    // The main menu and the string table are separate resources that must carry the same captions.
    // Changing one of these texts in only one of the two places makes the lookup fail here.
    EXPECT_GE(Find(m, Str(1160)), 0) << "Help popup captioned " << Str(1160);
    EXPECT_GE(Find(m, Str(1263)), 0) << "Search popup";
    EXPECT_GE(Find(m, Str(1222)), 0) << "Options popup";
    // Position 0 holds the language popup; its caption contains string 1147.
    HMENU file = GetSubMenu(m, 0);
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(file); i++)
        if (GetSubMenu(file, i) && Caption(file, i).find(Str(1147)) != std::string::npos) {
            found = true;
            // Windows gives 0 as the id of a separator and -1 for a popup or a position that does
            // not exist. The check therefore also fails if the language popup stands first.
            EXPECT_EQ(0u, GetMenuItemID(file, i - 1)) << "a separator stands above it";
            EXPECT_EQ(12, GetMenuItemCount(GetSubMenu(file, i)));
        }
    EXPECT_TRUE(found);
    // A menu that was loaded but never attached to a window is not freed by Windows, so the test
    // destroys it; its popups go with it.
    DestroyMenu(m);
    HMENU v = LoadMenuA(h, MAKEINTRESOURCEA(1401));
    ASSERT_NE(nullptr, v);
    EXPECT_GE(Find(v, Str(1160)), 0);
    EXPECT_GE(Find(v, Str(1256)), 0);
    EXPECT_GE(Find(v, "&Format"), 0);
    EXPECT_GE(Find(v, "&Report"), 0);
    DestroyMenu(v);
}

TEST_F(LanguageDll, AcceleratorTables) {
    // An entry matches only with exactly the modifiers asked for, so Ctrl+Shift+P does not count
    // as Ctrl+P. FNOINVERT is masked out because it has no effect on which keys match.
    auto has = [](const std::vector<ACCEL>& t, WORD key, BYTE mods, WORD cmd) {
        for (const ACCEL& a : t)
            if (a.key == key && (a.fVirt & ~FNOINVERT) == (mods | FVIRTKEY) && a.cmd == cmd)
                return true;
        return false;
    };
    auto main = Accels(1), view = Accels(2);
    ASSERT_FALSE(main.empty());
    ASSERT_FALSE(view.empty());
    // The same key gives a different command in each table: F1 is 64 in the main one and 183 in
    // the view one. That is why the table in use has to follow the window with the focus.
    EXPECT_TRUE(has(main, VK_F1, 0, 64));
    EXPECT_TRUE(has(main, 'P', FCONTROL, 111));
    EXPECT_TRUE(has(view, VK_F1, 0, 183));
    EXPECT_TRUE(has(view, 'P', FCONTROL, 100));
    EXPECT_TRUE(has(view, 'C', FCONTROL, 123));
    EXPECT_TRUE(has(view, VK_LEFT, FALT, 424));
    // Backspace is the record display's own key (previous hit), not table 2's.
    for (const ACCEL& a : view) EXPECT_NE(VK_BACK, a.key) << a.cmd;
}

}  // namespace

#include "support/win32/host_win32.h"
#include "shell/language.h"
#include "shell/win32/shellwin.h"

namespace {

// The language routines in this process, on windows of its own.
class ShellLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        // The language routines work on global handles, so the fixture points them at its own
        // module and main window. The view window is made too, but its global stays unset until a
        // test wants it.
        old = qvx::SetHost(&host);
        qvx::hInst = GetModuleHandleA(nullptr);
        main = CreateWindowA("STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, qvx::hInst, nullptr);
        view = CreateWindowA("STATIC", "view", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, qvx::hInst, nullptr);
        ASSERT_NE(nullptr, main);
        qvx::hMainWnd = main;
    }
    void TearDown() override {
        // The language is freed while the windows still exist and the globals still name them,
        // because freeing has to take the menus off those windows. Destroying a window first would
        // destroy its attached menu with it.
        qvx::freelanguage();
        qvx::hMainWnd = nullptr;
        qvx::hViewWnd = nullptr;
        DestroyWindow(main);
        DestroyWindow(view);
        qvx::SetHost(old);
    }
    qvx::Win32Host host;
    qvx::Host* old = nullptr;
    HWND main = nullptr, view = nullptr;
};

TEST_F(ShellLanguage, FreeingDetachesMenusBeforeDestroyingThem) {
    ASSERT_TRUE(qvx::loadlanguage(0, TRUE));
    ASSERT_NE(nullptr, qvx::hMainMenu);
    EXPECT_EQ(qvx::hMainMenu, GetMenu(main));
    qvx::hViewWnd = view;
    qvx::hViewMenu = LoadMenuA(qvx::hLangInst, MAKEINTRESOURCEA(1401));
    ASSERT_TRUE(SetMenu(view, qvx::hViewMenu));
    // The handles are kept in locals so that IsMenu can be asked about the old menus after
    // freeing, whatever the globals hold by then.
    HMENU mainMenu = qvx::hMainMenu, viewMenu = qvx::hViewMenu;
    qvx::freelanguage();
    // Both halves matter: the windows must have no menu left, and the old handles must no longer
    // name menus. A menu destroyed while still attached would leave its window with a dead handle.
    EXPECT_EQ(nullptr, GetMenu(main));
    EXPECT_EQ(nullptr, GetMenu(view));
    EXPECT_FALSE(IsMenu(mainMenu));
    EXPECT_FALSE(IsMenu(viewMenu));
    EXPECT_EQ(nullptr, qvx::hLangInst);
    EXPECT_EQ(nullptr, qvx::LangModule());
    // The windows still work without a menu.
    EXPECT_TRUE(SetWindowTextA(view, "still here"));
}

TEST_F(ShellLanguage, AFailedLoadKeepsTheLoadedDll) {
    ASSERT_TRUE(qvx::loadlanguage(0, TRUE));
    HINSTANCE before = qvx::hLangInst;
    HMENU menu = qvx::hMainMenu;
    {
        // The answerer must be in place before the call, since a failed load shows a message box
        // and does not return until it is answered.
        qvxdrv::InProcessBoxAnswer answer(IDOK);
        // Language 5 ("wylfinn.dll") is not there.
        EXPECT_FALSE(qvx::loadlanguage(5, TRUE));
        EXPECT_EQ("Cannot Load Application: File not found wylfinn.dll", answer.Text());
    }
    // The DLL, the menu and the window's link to it are all as before, so a new language must load
    // fully before the old one is given up.
    EXPECT_EQ(before, qvx::hLangInst);
    EXPECT_EQ(menu, qvx::hMainMenu);
    EXPECT_EQ(menu, GetMenu(main));
    EXPECT_EQ(before, qvx::LangModule());
    char buf[64];
    EXPECT_GT(LoadStringA(qvx::hLangInst, 1115, buf, sizeof buf), 0);
}

}  // namespace

namespace {

// Holds the window and the command id of each command received. It is emptied before each key
// press, so a size of 1 means that the key gave exactly one command.
std::vector<std::pair<HWND, unsigned>> g_commands;

// Only the low word is the command id; for a command from an accelerator the high word holds 1,
// which would spoil the comparison.
LRESULT CALLBACK RecordCommands(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) g_commands.push_back({w, LOWORD(wp)});
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(ShellLanguage, AcceleratorTableFollowsTheFocus) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordCommands;
    wc.hInstance = qvx::hInst;
    wc.lpszClassName = "QvxAccelProbe";
    RegisterClassA(&wc);
    HWND m = CreateWindowA("QvxAccelProbe", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                           200, nullptr, nullptr, qvx::hInst, nullptr);
    HWND v = CreateWindowA("QvxAccelProbe", "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                           200, nullptr, nullptr, qvx::hInst, nullptr);
    ASSERT_TRUE(m && v);
    // Both globals are pointed at the probe windows, because the STATIC windows of the fixture do
    // not record the commands they receive.
    qvx::hMainWnd = m;
    qvx::hViewWnd = v;
    ASSERT_TRUE(qvx::loadlanguage(0, FALSE));
    qvx::loadaccelerators();
    ASSERT_TRUE(qvx::hMainAccel && qvx::hViewAccel);
    auto pressF1 = [](HWND target) {
        g_commands.clear();
        // The key is posted and not sent, so that it comes out of the queue and through
        // loopmessage, where accelerators are handled. The last argument is built as for a real
        // key: a repeat count of 1 and the scan code from bit 16 up.
        PostMessageA(target, WM_KEYDOWN, VK_F1, 1 | (MapVirtualKeyA(VK_F1, 0) << 16));
        MSG msg;
        DWORD t0 = GetTickCount();
        // Other messages waiting in the queue are handled on the way. The loop ends once the key
        // has gone through loopmessage, or after two seconds if it never arrives, so a lost key
        // fails the test instead of hanging it.
        while (GetTickCount() - t0 < 2000) {
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                Sleep(10);
                continue;
            }
            bool key = msg.message == WM_KEYDOWN;
            qvx::loopmessage(msg);
            if (key) break;
        }
    };
    SetActiveWindow(v);
    SetFocus(v);
    // The table is chosen by the focus, so the test stops here if Windows did not grant it; the
    // checks after this would mean nothing.
    ASSERT_EQ(v, GetFocus());
    pressF1(v);
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(v, g_commands[0].first);
    EXPECT_EQ(183u, g_commands[0].second);  // table 2: the record window's help
    // A child of the record window with the focus: table 2 still.
    HWND child = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, v, nullptr, qvx::hInst, nullptr);
    ASSERT_NE(nullptr, child);
    SetFocus(child);
    ASSERT_EQ(child, GetFocus());
    pressF1(child);
    ASSERT_EQ(1u, g_commands.size());
    // The key went to the edit, but the command must reach the record window that owns it.
    EXPECT_EQ(v, g_commands[0].first);
    EXPECT_EQ(183u, g_commands[0].second);
    SetActiveWindow(m);
    SetFocus(m);
    ASSERT_EQ(m, GetFocus());
    pressF1(m);
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(m, g_commands[0].first);
    EXPECT_EQ(64u, g_commands[0].second);  // table 1: the main window's help
    // Freeing comes before the windows are destroyed, as in TearDown. The main window global then
    // goes back to the fixture's own window, because TearDown frees the language once more and
    // must not meet a destroyed one.
    qvx::freelanguage();
    qvx::hViewWnd = nullptr;
    qvx::hMainWnd = main;
    DestroyWindow(v);
    DestroyWindow(m);
    qvx::hMainAccel = qvx::hViewAccel = nullptr;
}

}  // namespace

#include "shell/startup.h"
#include "support/expand.h"
#include "textdb/hittitle.h"
#include "textdb/zbtree.h"

namespace {

// Start-up with the front screen asked for and its data set not there: the
// front screen asks for the data disc and, cancelled, start-up stops before
// anything is opened or allocated.
TEST(Program, SelectSearchModeWithoutADataSetStops) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    std::string ini = SampleIni("SelectSearchMode=Yes\r\n");
    // The search includes the line end before the key, so only a line that starts with Text is
    // found; adding 2 steps over that line end. The replacement stops before the next one, which
    // keeps the following line separate.
    size_t text = ini.find("\r\nText=") + 2;
    ini.replace(text, ini.find("\r\n", text) - text, "Text=" + dir + "none\\dict");
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", ini));
    ASSERT_TRUE(p.Start());
    HWND fs = p.WaitWindow("FrontScreenDlgClass", kWait);
    ASSERT_NE(nullptr, fs);
    // Choosing a button on the front screen makes the program look for its data, which brings up
    // the request for the disc. Cancelling that must end the program with code 0.
    Program::Answer(fs, 320);
    EXPECT_EQ("Attention: Incorrect CD in drive. Please replace current CD with 'Disk 2: Data disk' and continue.",
              p.AnswerNextBox(IDCANCEL, kWait));
    ASSERT_TRUE(p.EndsWith(0, kWait));
    std::string missing;
    EXPECT_TRUE(qvxdrv::InOrder(p.LogLines(), {"main window created", "user cancelled", "false from select",
                                               "start-up stopped: front screen", "free library 0"},
                                &missing))
        << missing;
    // The log is searched whole after the program has ended, so this shows that the bit lists were
    // not allocated at any point.
    for (const std::string& l : p.LogLines()) EXPECT_EQ(std::string::npos, l.find("bit lists allocated"));
}

// A path too long for its buffer is refused while the INIT file is read,
// before the language DLL is loaded: the box still has its whole text.
TEST(Program, ATooLongPathReadBeforeTheLanguageDllShowsItsText) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // The path is 3 + 200 = 203 characters long, well over the limit of 143 that the message
    // gives.
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni("HelpFile=c:\\" + std::string(200, 'h') + "\r\n")));
    ASSERT_TRUE(p.Start());
    EXPECT_EQ("A setting of the INIT file is longer than 143 characters and is not used: HelpFile",
              p.AnswerNextBox(IDOK, kWait));
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait)) << "start-up goes on without the setting";
    ExitThroughMenu(p);
}

// The expanded-symbol table of the INIT file is loaded at start-up.
TEST(Program, StartUpLoadsTheExpandedSymbols) {
    std::string dir = qvxdrv::FreshDir(TestName());
    Program p(dir);
    // The two sections belong together by number: entry 1 pairs alpha with &agr; and entry 2 pairs
    // beta with &bgr;. The log must count both.
    ASSERT_TRUE(qvxdrv::WriteText(dir + "qvx.ini", SampleIni() +
                                                       "[SGML Expanded Symbols]\r\nEntries=2\r\n1=alpha\r\n2=beta\r\n"
                                                       "[SGML Symbols]\r\n1=&agr;\r\n2=&bgr;\r\n"));
    ASSERT_TRUE(p.Start());
    ASSERT_NE(nullptr, p.WaitMainWindow(kWait)) << p.boxSeen();
    EXPECT_TRUE(p.WaitLog("expanded symbols: 2"));
    ExitThroughMenu(p);
}

// The classes the program registers at start-up, in this process: each
// carries its icon from the program's resources.
TEST(ProgramClasses, EachClassCarriesItsIcon) {
    HINSTANCE h = GetModuleHandleA(nullptr);
    const char* const names[] = {"ZUZOD", "VIEW", "FrontScreenDlgClass"};
    // A class name can be registered only once for a module, and another test in this process may
    // have done it already. If the name is not registered, this call simply fails, which does no
    // harm.
    for (const char* n : names) UnregisterClassA(n, h);
    ASSERT_NE(nullptr, LoadIconA(h, "cd_icon"));
    ASSERT_NE(nullptr, LoadIconA(h, "page_icon"));
    HINSTANCE lang = qvx::hLangInst;
    // The classes are registered with no language library set, and the handle goes back at the
    // end. The icons must then come from the program's own resources.
    qvx::hLangInst = nullptr;
    ASSERT_NE(0, qvx::registerclasses(h));
    for (const char* n : names) {
        HWND w = CreateWindowA(n, "icon", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, h, nullptr);
        ASSERT_NE(nullptr, w) << n;
        EXPECT_NE(0, GetClassLongPtrA(w, GCLP_HICON)) << n;
        // The window goes before its class, because Windows refuses to unregister a class that
        // still has a window.
        DestroyWindow(w);
        UnregisterClassA(n, h);
    }
    qvx::hLangInst = lang;
}

// The Huffman model is taken from the program's folder, whatever the
// current folder: a compressed store reads from another folder.
TEST(ProgramPaths, TheHuffmanModelComesFromTheProgramsFolder) {
    qvxtest::ScopedPortableHost host;
    // The data, the program and the current folder are three different places, so the test can
    // tell which of them the model was read from.
    std::string data = qvxdrv::FreshDir(TestName() + "-data");
    std::string prog = qvxdrv::FreshDir(TestName() + "-program");
    std::string elsewhere = qvxdrv::FreshDir(TestName() + "-elsewhere");
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    ASSERT_TRUE(qvxtools::ParseDataSet("[dataset]\nbase = h\ntype = wyl-talvo\ncompress = huff\ntitle = NAME\n"
                                       "[index NAME]\nsizes = 60 1 1\ntype = B\n"
                                       "[record]\nNAME = Benzene\n[record]\nNAME = Toluene\n",
                                       &d, &err))
        << err;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, data, &b, &err)) << err;
    // The model is moved and not copied, so the data folder no longer has one. A reader that
    // looked beside the data would find nothing.
    ASSERT_TRUE(MoveFileA((data + "comptext.dat").c_str(), (prog + "comptext.dat").c_str()));
    // Only the folder part of this path matters here: it is where the model is to be looked for.
    qvx::setprogrampaths((prog + "qvx.exe").c_str());
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    // The current folder belongs to the whole process, so the old one is saved first and set again
    // at the end.
    SetCurrentDirectoryA(elsewhere.c_str());
    ASSERT_TRUE(qvx::loadengineinit(b.iniFile));
    ASSERT_EQ(1, qvx::opentextdataset());
    ASSERT_EQ(1, qvx::opentitlesource());
    char title[64] = "";
    // Records count from 0 in this call, so 1 is the second record, Toluene. Its title comes out
    // right only if the model was found and the compressed text was expanded.
    EXPECT_EQ(1, qvx::readrecordtitle(title, qvx::nTitleIndex, 1, 41, 0));
    EXPECT_STREQ("Toluene", title);
    qvx::closetitlesource();
    qvx::closetextdataset();
    SetCurrentDirectoryA(cwd);
    qvx::SetExpandModelDir("");
}

}  // namespace
