// The mask chooser and the browse-list choice run for real from the language
// DLL's templates, driven from a second thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "builtset.h"
#include "qvxdriver.h"
#include "support/win32/host_win32.h"
#include "textdb/masks.h"
#include "textdb/win32/maskchoice.h"

namespace {

using DialogDriver = qvxdrv::InProcessDialog;

// Each test gets its own data set whose display masks are numbered 1 and 3, so a mask's line in
// the list and its number differ from the second line on.
class MaskChoice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.LoadLanguageDll());
        // The previous host is kept so that TearDown can put it back before the fixture's own host
        // is destroyed; otherwise the global would point at a dead object.
        old = qvx::SetHost(&host);
        std::string masks =
            "[mask display 1 ini]\ntitle = First\nrow 1 : A\n"
            "[mask display 3 ini]\ntitle = Third\nrow 2 : B\n"
            "[mask search 1 ini]\nrow 1 : Names\n";
        std::string desc = qvxtest::SmallSet(2, masks);
        // Only the first "type = N" is changed, and both strings are 8 characters long, so the
        // rest of the description keeps its place.
        desc.replace(desc.find("type = N"), 8, "type = B");
        ASSERT_EQ(1, qvxtest::BuildAndOpen(desc));
    }
    void TearDown() override { qvx::SetHost(old); }

    qvx::Win32Host host;
    qvx::Host* old = nullptr;
};

TEST_F(MaskChoice, ChooserListsMasksAndReturnsTheChoice) {
    std::vector<std::string> lines;
    {
        DialogDriver d(
            [&](HWND dlg) {
                HWND list = GetDlgItem(dlg, 317);
                LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < n; ++i) {
                    char buf[128] = "";
                    SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
                    lines.push_back(buf);
                }
                char title[64] = "";
                GetWindowTextA(dlg, title, sizeof title);
                // The caption goes in after the list lines, which is why it is the last of the
                // three expected strings.
                lines.push_back(title);
                // List box lines count from 0 while the chooser's result counts from 1: index 1 is
                // "Third" and comes back as 2, not as mask number 3. LB_SETCURSEL sends the dialog
                // no LBN_SELCHANGE.
                SendMessageA(list, LB_SETCURSEL, 1, 0);
            },
            IDOK);
        EXPECT_EQ(2, qvx::runmaskchooser(nullptr, qvx::kMaskDisplay));
    }
    EXPECT_EQ((std::vector<std::string>{"First", "Third", "Choose Display Mask"}), lines);
    EXPECT_STREQ("Third", qvx::szDisplayMaskTitle);
    {
        DialogDriver d([](HWND) {}, IDCANCEL);
        EXPECT_EQ(0, qvx::runmaskchooser(nullptr, qvx::kMaskSearch));
    }
}

// Another display mask (line 2: mask 3, as mask 2 does not exist) becomes
// current with its title read again; choosing the current one changes nothing.
TEST_F(MaskChoice, ChooseMaskDialogTakesTheChoice) {
    ASSERT_EQ(1, qvx::nDisplayMask);
    {
        DialogDriver d([](HWND dlg) { SendDlgItemMessageA(dlg, 317, LB_SETCURSEL, 1, 0); }, IDOK);
        EXPECT_EQ(1, qvx::choosemaskdialog(nullptr, qvx::kMaskDisplay));
    }
    EXPECT_EQ(3, qvx::nDisplayMask);
    EXPECT_STREQ("Third", qvx::szDisplayMaskTitle);
    // Starts at a value no list line has, so the check for 1 below also fails if the callback
    // never ran.
    int selected = -1;
    {
        DialogDriver d([&](HWND dlg) { selected = int(SendDlgItemMessageA(dlg, 317, LB_GETCURSEL, 0, 0)); }, IDOK);
        EXPECT_EQ(0, qvx::choosemaskdialog(nullptr, qvx::kMaskDisplay));
    }
    EXPECT_EQ(1, selected) << "the current mask's line";
    EXPECT_EQ(3, qvx::nDisplayMask);
    {
        DialogDriver d([](HWND) {}, IDCANCEL);
        EXPECT_EQ(0, qvx::choosemaskdialog(nullptr, qvx::kMaskDisplay));
    }
    // No driver is set up here, so a dialog that did open would find nobody to answer it.
    EXPECT_EQ(0, qvx::choosemaskdialog(nullptr, 5)) << "no such kind: no dialog";
    // The current mask is a global that outlives this test, so mask 1 and its title are restored.
    qvx::nDisplayMask = 1;
    qvx::readdisplaymasktitle();
}

TEST_F(MaskChoice, BrowseListChoice) {
    qvx::nCurrentIndex = 1;
    std::string label;
    {
        DialogDriver d(
            [&](HWND dlg) {
                char buf[128] = "";
                GetDlgItemTextA(dlg, 501, buf, sizeof buf);
                label = buf;
            },
            IDOK);
        EXPECT_EQ(1, qvx::runbrowselistchoice(nullptr));
    }
    EXPECT_EQ("Names", label);
    {
        DialogDriver d(
            [](HWND dlg) {
                SendMessageA(GetDlgItem(dlg, 322), BM_CLICK, 0, 0);
            },
            IDOK);
        EXPECT_EQ(3, qvx::runbrowselistchoice(nullptr));
    }
    {
        DialogDriver d([](HWND) {}, IDCANCEL);
        // Cancel gives -1 here, where the mask choosers give 0.
        EXPECT_EQ(-1, qvx::runbrowselistchoice(nullptr));
    }
}

}  // namespace
