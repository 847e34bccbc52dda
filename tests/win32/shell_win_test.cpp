// The shell's commands, help dialogs and waits in this process, with the
// language DLL and the program's own resources of the test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "qvxdriver.h"
#include "shell/help.h"
#include "shell/startup.h"
#include "shell/win32/shellwin.h"
#include "support/cmdids.h"
#include "support/win32/host_win32.h"
#include "testutil.h"

namespace {

using qvxdrv::InProcessBoxAnswer;
using qvxdrv::Program;

// Every command id of a menu and the popups under it.
void MenuIds(HMENU m, std::set<unsigned>& ids) {
    // Goes down into each popup and collects only real commands: a separator has id 0 and is left
    // out. The set keeps an id once, even if several menus show it.
    for (int i = 0; i < GetMenuItemCount(m); i++) {
        if (HMENU sub = GetSubMenu(m, i)) {
            MenuIds(sub, ids);
            continue;
        }
        UINT id = GetMenuItemID(m, i);
        if (id != 0 && id != UINT(-1)) ids.insert(id);
    }
}

// Gathers the ids from the resources themselves, so an item or key added to the language DLL
// without a row in the command table is caught.
TEST(CommandTableInProcess, EveryIdOfTheMenusAndAcceleratorsHasARow) {
    HMODULE dll = LoadLibraryA((qvxdrv::BinDir() + "wylengl32.dll").c_str());
    ASSERT_NE(nullptr, dll);
    std::set<unsigned> ids;
    for (int menu : {qvx::kMainMenuId, qvx::kViewMenuId}) {
        HMENU m = LoadMenuA(dll, MAKEINTRESOURCEA(menu));
        ASSERT_NE(nullptr, m) << menu;
        MenuIds(m, ids);
        // A menu that was loaded but never given to a window is not freed by the system, so it is
        // destroyed here.
        DestroyMenu(m);
    }
    // Counted before the accelerator ids join the set, so that the check below speaks for the
    // menus alone.
    size_t fromMenus = ids.size();
    for (int table : {qvx::kAccelMain, qvx::kAccelView}) {
        HACCEL a = LoadAcceleratorsA(dll, MAKEINTRESOURCEA(table));
        ASSERT_NE(nullptr, a) << table;
        // With a null buffer the call only returns the number of entries. The second call then
        // fills a vector of exactly that size.
        std::vector<ACCEL> keys(size_t(CopyAcceleratorTableA(a, nullptr, 0)));
        CopyAcceleratorTableA(a, keys.data(), int(keys.size()));
        for (const ACCEL& k : keys) ids.insert(k.cmd);
    }
    FreeLibrary(dll);
    // Guards against a walk that finds next to nothing, where the loop below would pass without
    // testing anything.
    EXPECT_GT(fromMenus, 80u);
    for (unsigned id : ids) EXPECT_NE(nullptr, qvx::maincommands().Find(id)) << "no row for " << id;
}

// The shortcut shown beside a menu item: its virtual key and FCONTROL/FALT, or vk 0.
ACCEL ShownKey(const std::string& item) {
    // "Copy\tCtrl+C" gives FCONTROL and key 'C'. A text without a tab, or with a key name not
    // known here, gives key 0, and the caller then skips the item.
    ACCEL k{};
    size_t tab = item.find('\t');
    if (tab == std::string::npos) return k;
    std::string key = item.substr(tab + 1);
    // Both prefixes are tried in this order, so "Ctrl+Alt+X" sets both flags.
    for (const char* mod : {"Ctrl+", "Alt+"}) {
        if (key.compare(0, std::strlen(mod), mod) == 0) {
            k.fVirt |= mod[0] == 'C' ? FCONTROL : FALT;
            key = key.substr(std::strlen(mod));
        }
    }
    // A shortcut with another named key needs an entry here, otherwise it comes back as 0 and is
    // not compared with the accelerators.
    struct Named {
        const char* name;
        WORD vk;
    } const names[] = {{"Esc", VK_ESCAPE}, {"PgDn", VK_NEXT}, {"PgUp", VK_PRIOR}, {"Left", VK_LEFT}, {"F1", VK_F1}};
    for (const Named& n : names)
        if (key == n.name) k.key = n.vk;
    // For capital letters and digits the virtual key code equals the character code, so the
    // character can be used as it stands.
    if (!k.key && key.size() == 1) k.key = WORD(key[0]);
    return k;
}

// Each shortcut a menu shows beside an item is the key its window's
// accelerator table gives that very command.
TEST(CommandTableInProcess, ShortcutsShownInTheMenusAreTheirAccelerators) {
    HMODULE dll = LoadLibraryA((qvxdrv::BinDir() + "wylengl32.dll").c_str());
    ASSERT_NE(nullptr, dll);
    const struct {
        int menu, table;
    } windows[] = {{qvx::kMainMenuId, qvx::kAccelMain}, {qvx::kViewMenuId, qvx::kAccelView}};
    for (const auto& w : windows) {
        HACCEL a = LoadAcceleratorsA(dll, MAKEINTRESOURCEA(w.table));
        ASSERT_NE(nullptr, a);
        std::vector<ACCEL> keys(size_t(CopyAcceleratorTableA(a, nullptr, 0)));
        CopyAcceleratorTableA(a, keys.data(), int(keys.size()));
        HMENU bar = LoadMenuA(dll, MAKEINTRESOURCEA(w.menu));
        ASSERT_NE(nullptr, bar);
        for (int i = 0; i < GetMenuItemCount(bar); i++) {
            // Null for an entry of the bar that opens no popup; the condition of the inner loop
            // then skips it.
            HMENU sub = GetSubMenu(bar, i);
            for (int j = 0; sub && j < GetMenuItemCount(sub); j++) {
                char text[128] = "";
                GetMenuStringA(sub, UINT(j), text, sizeof text, MF_BYPOSITION);
                const ACCEL shown = ShownKey(text);
                // Besides skipping items without a shortcut, this keeps 0 away from strchr below,
                // which would find the string's closing zero and count it as a match.
                if (!shown.key) continue;
                const unsigned id = GetMenuItemID(sub, j);
                // The row edits' own keys: the edit with the focus takes them.
                const bool editKey = w.menu == qvx::kMainMenuId && shown.fVirt == FCONTROL &&
                                     std::strchr("ZXCV", char(shown.key)) && (id == 20 || id == 21 || id == 23 || id == 24);
                if (editKey) continue;
                bool found = false;
                // Key, modifiers and command must all agree. The mask drops the other flags of the
                // table entry, such as FVIRTKEY, which ShownKey does not set.
                for (const ACCEL& k : keys)
                    found = found || (k.key == shown.key && (k.fVirt & (FCONTROL | FALT)) == shown.fVirt && k.cmd == id);
                EXPECT_TRUE(found) << "menu " << w.menu << ": \"" << text << "\" is not the key of " << id;
            }
        }
        DestroyMenu(bar);
    }
    FreeLibrary(dll);
}

// Compares the exact set of ids that have a handler. Giving a command its handler or taking it
// away means changing the list here too.
TEST(CommandTableInProcess, WhatTheShellServesNow) {
    std::set<unsigned> served;
    for (const qvx::CommandRow& r : qvx::maincommands().Rows())
        if (r.handler) served.insert(r.id);
    std::set<unsigned> shell = {10, 14, 57, 58, 61, 64, 65, 70, 125, 171, 172, 176, 180, 183, 184, 300, 301, 302};
    // The search screen.
    for (unsigned id : {20, 21, 23, 24, 30, 38, 39, 40, 41, 45, 46, 48, 50, 56, 234, 235, 419, 420, 422, 423, 432, 449, 450})
        shell.insert(id);
    // Forwarded to it without a command of their own: taken without a beep.
    for (unsigned id : {29, 44, 47, 1100, 1101}) shell.insert(id);
    // The hit lists and the record window.
    for (unsigned id : {59, 60, 103, 116, 123, 127, 130, 132, 136, 140, 141, 142, 163, 165, 170, 424}) shell.insert(id);
    for (unsigned id = 157; id <= 161; id++) shell.insert(id);
    for (unsigned id = 320; id <= 328; id++) shell.insert(id);
    // The history: its files, window, combination and bookmarks.
    for (unsigned id : {11, 12, 13, 27, 37, 49, 133, 134, 360}) shell.insert(id);
    // Bubble help's switches, the symbol keypad and the operator toolbox.
    for (unsigned id : {54, 55, 425, 447}) shell.insert(id);
    // The pictures: Copy Picture and the picture tool.
    for (unsigned id : {138, 426}) shell.insert(id);
    // The structure program: the hits sent to it, 415, the query and the
    // record's structure shown in it.
    for (unsigned id : {31, 415, 421, 435}) shell.insert(id);
    // Report layouts, definition files and Export Records.
    for (unsigned id : {280, 284, 286, 287}) shell.insert(id);
    // Report output: Print Hit List, Print Report, Export Report, the preview
    // and the report-style hit list's record opened.
    for (unsigned id : {112, 162, 281, 282, 288}) shell.insert(id);
    // Printing: Print, Page Setup, Print History, Print Setup of records and
    // of reports.
    for (unsigned id : {100, 102, 111, 115, 283}) shell.insert(id);
    // Equality works in both directions: a handler that is not listed fails just as a listed id
    // without a handler does.
    EXPECT_EQ(shell, served);
    // The other languages only look like commands: they stay grey.
    for (unsigned id = 303; id <= 311; id++) EXPECT_FALSE(qvx::maincommands().Available(id, true)) << id;
}

// Global because the window procedure is a plain callback. The test sets it to 0 before use.
int g_seen = 0;

LRESULT CALLBACK CountUserMessages(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Creating the window already sends messages to this procedure, so only the test's own message
    // is counted.
    if (m == WM_USER + 1) g_seen++;
    return DefWindowProcA(w, m, wp, lp);
}

TEST(MessageWait, DispatchesAndPostsTheQuitAgain) {
    // A message for a window is dispatched during the wait.
    g_seen = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountUserMessages;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvxWaitProbe";
    RegisterClassA(&wc);
    // The window has no visible style and is never shown. It only has to belong to this thread,
    // whose queue the wait empties.
    HWND w = CreateWindowA("QvxWaitProbe", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, w);
    PostMessageA(w, WM_USER + 1, 0, 0);
    DWORD t0 = GetTickCount();
    EXPECT_TRUE(qvx::messagewait().Pump(200));
    EXPECT_EQ(1, g_seen);
    // Nothing more in the queue: the wait sleeps instead of spinning.
    t0 = GetTickCount();
    EXPECT_TRUE(qvx::messagewait().Pump(200));
    // The limit is below the 200 asked for because GetTickCount moves in steps of roughly 10 to 16
    // ms and may measure the wait as shorter.
    EXPECT_GE(GetTickCount() - t0, 150u);
    // A quit ends the wait and stays for the loop that follows.
    PostQuitMessage(7);
    EXPECT_FALSE(qvx::messagewait().Pump(200));
    MSG m;
    // Finds the quit with its code 7 still in place, which shows that it was posted again.
    // PM_REMOVE takes it out, or it would end the next message loop on this thread.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, m.wParam);
    DestroyWindow(w);
}

// Help dialogs on a stand-in main window, with the English DLL's strings.
class HelpDialogs : public ::testing::Test {
protected:
    // Puts the shell's global state on a test footing: host, instance, main window and both INI
    // paths. The previous host and the Ctrl+Alt function are kept so that TearDown can put them
    // back.
    void SetUp() override {
        ASSERT_TRUE(host.LoadLanguageDll());
        old = qvx::SetHost(&host);
        qvx::hInst = GetModuleHandleA(nullptr);
        std::strcpy(qvx::szExeName, "qvx");
        // The ready-made STATIC class serves as the owner of the dialogs, so no window class has
        // to be registered.
        main = CreateWindowA("STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                             nullptr, nullptr, qvx::hInst, nullptr);
        qvx::hMainWnd = main;
        dir = qvxtest::MakeTestDir();
        // Both files lie in the test's own folder, so settings the dialogs save do not reach other
        // files.
        std::snprintf(qvx::szIniFile, sizeof qvx::szIniFile, "%s", (dir + "qvx.ini").c_str());
        std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", (dir + "prefs.ini").c_str());
        oldCtrlAlt = qvx::pfnCtrlAltDown;
    }
    void TearDown() override {
        qvx::pfnCtrlAltDown = oldCtrlAlt;
        // The global handle is cleared before the window is destroyed, so it never points to a
        // window that is gone.
        qvx::hMainWnd = nullptr;
        DestroyWindow(main);
        qvx::SetHost(old);
        // These settings are global and would otherwise carry over into the next test.
        qvx::InitSettings.szAboutFile[0] = qvx::InitSettings.szQvxAbout[0] = 0;
        qvx::InitSettings.nTables = 0;
    }
    static std::string Item(HWND dlg, int id) { return Program::Text(GetDlgItem(dlg, id)); }

    // A member, not a local of SetUp, because the shell holds a pointer to it until TearDown puts
    // the old host back.
    qvx::Win32Host host;
    qvx::Host* old = nullptr;
    HWND main = nullptr;
    std::string dir;
    bool (*oldCtrlAlt)() = nullptr;
};

TEST_F(HelpDialogs, VersionDetailsOnlyWithCtrlAndAlt) {
    char line[128];
    EXPECT_DOUBLE_EQ(1.18, qvx::versionnumber(qvx::hInst, line));
    EXPECT_STREQ("Version 1.18", line);

    // A lambda without captures turns into the plain function pointer needed here, so the test
    // does not depend on the real keyboard.
    qvx::pfnCtrlAltDown = [] { return false; };
    {
        // Set up before the call because a dialog shown in this thread would block it until
        // answered. An empty text after half a second means that no box came.
        InProcessBoxAnswer none(IDOK, 500);
        qvx::versiondetails(qvx::hInst, main, 0);
        EXPECT_EQ("", none.Text()) << "no dialog without Ctrl and Alt";
    }
    qvx::pfnCtrlAltDown = [] { return true; };
    for (int debug : {0, 1}) {
        std::string title;
        std::vector<std::string> log;
        std::string text, date;
        // The texts are copied while the dialog is open, since its controls no longer exist once
        // the call returns.
        InProcessBoxAnswer details(IDOK, "Version 1.18a", [&](HWND d) {
            title = Program::Text(d);
            log = Program::ListItems(GetDlgItem(d, 4000));
            text = Item(d, 5007);
            date = Item(d, 5000);
        });
        std::strcpy(qvx::CurrentDb().szText, "d:\\data\\chem");
        qvx::versiondetails(qvx::hInst, main, debug);
        details.Text();
        char module[MAX_PATH];
        GetModuleFileNameA(qvx::hInst, module, sizeof module);
        EXPECT_EQ(std::string(module) + " Version 1.18a", title);
        EXPECT_EQ("Using text database in d:\\data\\chem", text);
        // rfind with position 0 tests whether the text starts with this label. The date after it
        // changes from build to build and is not compared.
        EXPECT_EQ(0u, date.rfind("Date of compilation : ", 0)) << date;
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ("19/12/26 ****V1.18a", log[0]);
        EXPECT_EQ("19/12/26 ****V1.00", log.back()) << "up to the \".\" line";
        bool files = false;
        // File names in the change log are marked with "!". With debug 0 no line may have one,
        // with debug 1 at least one line must.
        for (const std::string& l : log) files = files || l.find('!') != std::string::npos;
        EXPECT_EQ(debug == 1, files) << "the file names only for the debug user";
    }
}

TEST_F(HelpDialogs, AboutTextFromAFileSizesTheBox) {
    qvxtest::WriteFile(dir + "about.txt", "QVX reads dictionaries.\r\nSecond line of the about text.\r\n");
    std::snprintf(qvx::InitSettings.szAboutFile, sizeof qvx::InitSettings.szAboutFile, "%s",
                  (dir + "about.txt").c_str());
    // Leaves the file as the source of the about text.
    qvx::InitSettings.szQvxAbout[0] = 0;
    std::string text;
    RECT box{}, ok{}, client{};
    HWND boxWnd = nullptr;
    InProcessBoxAnswer about(IDCANCEL, "", [&](HWND d) {
        boxWnd = GetDlgItem(d, 501);
        text = Item(d, 501);
        GetClientRect(d, &client);
        GetWindowRect(boxWnd, &box);
        GetWindowRect(GetDlgItem(d, IDOK), &ok);
        // GetWindowRect gives screen coordinates, while the layout is checked against the dialog's
        // client area. The 2 maps a RECT as its two corner points.
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&box), 2);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&ok), 2);
    });
    qvx::help(main);
    about.Text();
    // The box shows the file's text unchanged, followed by string 1507 and one more line break.
    EXPECT_EQ("QVX reads dictionaries.\r\nSecond line of the about text.\r\n" +
                  std::string(qvx::LangString(1507)) + "\r\n",
              text);
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(10, box.top);
    EXPECT_EQ(client.right, box.right);
    int okH = ok.bottom - ok.top;
    // The button's top stands one and a half button heights above the lower edge: with a height of
    // 24 that is 36.
    EXPECT_EQ(client.bottom - okH * 3 / 2, ok.top);
    // One pixel of difference is allowed, since halving odd widths rounds.
    EXPECT_LE(std::abs((ok.left + ok.right) / 2 - client.right / 2), 1);
    // Three lines of text: the height the measure gives for them, and more.
    EXPECT_GE(box.bottom - box.top, 3 * 8 + 14);
}

TEST_F(HelpDialogs, DocumentListOpensTheChosenDocument) {
    qvx::InitSettings.nTables = 2;
    std::strcpy(qvx::InitSettings.TableName[0], "Physical constants");
    std::strcpy(qvx::InitSettings.TableName[1], "Hazard codes");
    std::strcpy(qvx::InitSettings.TableFile[0], "c:\\none\\constants.pdf");
    std::strcpy(qvx::InitSettings.TableFile[1], "c:\\none\\hazards.pdf");
    std::vector<std::string> items;
    bool okEnabled = false;
    // The state of OK is noted before the selection is moved, so it belongs to the line the dialog
    // selected by itself. Index 1 is the second entry, "Hazard codes".
    InProcessBoxAnswer list(IDOK, "Documents", [&](HWND d) {
        HWND l = GetDlgItem(d, 360);
        items = Program::ListItems(l);
        okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
        SendMessageA(l, LB_SETCURSEL, 1, 0);
    });
    // Both answers must be waiting before choosemanual runs, because the message about the missing
    // file comes from within that same call.
    InProcessBoxAnswer missing(IDOK, "QVX", nullptr, 15000);
    qvx::choosemanual(main);
    list.Text();
    EXPECT_EQ((std::vector<std::string>{"Physical constants", "Hazard codes"}), items);
    EXPECT_TRUE(okEnabled) << "the first line is selected";
    EXPECT_EQ("The document cannot be found: c:\\none\\hazards.pdf", missing.Text());
    EXPECT_EQ(qvx::kNoHelpContext, qvx::lHelpContext);
}

// Shows the message twice: the first run moves it and closes it, the second finds it at the new
// place and ticks the box that turns it off.
TEST_F(HelpDialogs, SearchCompleteMessageKeepsItsPlaceAndCanBeTurnedOff) {
    qvx::InitSettings.bShowSearchCompleteMsg = 1;
    RECT placed{};
    InProcessBoxAnswer first(IDOK, "Search", [&](HWND d) {
        // Only the position changes; SWP_NOSIZE makes the two zeros for the size count for
        // nothing.
        SetWindowPos(d, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    });
    qvx::searchcompletemsg(main);
    first.Text();
    char coords[64] = "";
    GetPrivateProfileStringA("QVX - TextSearchPrefs", "SearchCompleteMsgCoords", "", coords,
                             sizeof coords, qvx::szPrefsIniFile);
    // The top edge is saved before the left one, so x = 123 and y = 77 become "77,123,". Only
    // these 7 characters are compared, and what follows is left open.
    EXPECT_EQ(0, std::strncmp(coords, "77,123,", 7)) << coords;
    EXPECT_EQ(1, qvx::InitSettings.bShowSearchCompleteMsg);

    InProcessBoxAnswer second(IDOK, "Search", [&](HWND d) {
        // The place is read before anything else is done to the dialog, so it is the one the
        // program chose on opening.
        GetWindowRect(d, &placed);
        CheckDlgButton(d, 320, BST_CHECKED);
    });
    qvx::searchcompletemsg(main);
    second.Text();
    EXPECT_EQ(123, placed.left) << "the place saved in the preferences file";
    EXPECT_EQ(77, placed.top);
    EXPECT_EQ(0, qvx::InitSettings.bShowSearchCompleteMsg);
    char show[16] = "";
    // The switch is saved in the program's INIT file, while the position went to the preferences
    // file.
    GetPrivateProfileStringA("INIT", "ShowSearchCompleteMsg", "", show, sizeof show, qvx::szIniFile);
    EXPECT_STREQ("No", show);
}

}  // namespace
