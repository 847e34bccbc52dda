// The generics dialog from the language DLL's template over a store the
// builder wrote, driven from a second thread: titles in the store's order,
// the first selected, OK and a double click give the chosen document's
// path, Cancel none.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"
#include "config/ini.h"
#include "display/generics.h"
#include "display/win32/generics_win.h"
#include "qvxdriver.h"
#include "support/win32/host_win32.h"

namespace {

// Control id of the dialog's list box; it also goes in the low word of the double-click
// notification.
constexpr int kList = 317;

// Paths compared as Windows does: the INIT file's paths are kept lower case.
std::string Lower(std::string s) {
    // Takes a length, not a terminator, and changes the by-value copy in place, so the caller's
    // string keeps its case.
    CharLowerBuffA(&s[0], DWORD(s.size()));
    return s;
}

class GenericsDialog : public ::testing::Test {
protected:
    // The host must be installed before the set is built and opened. Record 0 then has its list
    // looked up into the two globals, as the tests hand showzefgenerics only a null window.
    void SetUp() override {
        ASSERT_TRUE(host.LoadLanguageDll());
        old = qvx::SetHost(&host);
        const std::string desc = qvxtest::SmallSet(1) +
                                 "[record]\nF1 = a\ngeneric = 3 First\ngeneric = 7 Second\ngeneric = 12 Third\n"
                                 "[record]\nF1 = b\n";
        ASSERT_EQ(1, qvxtest::BuildAndOpen(desc, &built));
        ASSERT_NE(0, qvx::InitSettings.szZefGenericsFile[0]);
        ASSERT_EQ(1, qvx::findgenerics(0, &qvx::lGenericsOffset, &qvx::lGenericsSize));
    }
    // Puts the earlier host back while the fixture's own, a member, still exists.
    void TearDown() override { qvx::SetHost(old); }

    qvx::Win32Host host;
    qvx::Host* old = nullptr;
    qvxtools::BuiltDataSet built;
};

TEST_F(GenericsDialog, OkGivesTheChosenDocument) {
    std::vector<std::string> titles;
    std::string path;
    LRESULT selected = -1;
    bool okOn = false;
    {
        // The callback fills the locals by reference, and the block ends the driver before they
        // are checked.
        qvxdrv::InProcessDialog d(
            [&](HWND dlg) {
                titles = qvxdrv::Program::ListItems(GetDlgItem(dlg, kList));
                selected = SendDlgItemMessageA(dlg, kList, LB_GETCURSEL, 0, 0);
                okOn = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != 0;
                // Index 1 is "Second", document 7, hence 0007.PDF below.
                SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, 1, 0);
            },
            IDOK);
        path = qvx::showzefgenerics(nullptr);
    }
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), titles) << "the store's order";
    EXPECT_EQ(0, selected);
    EXPECT_TRUE(okOn);
    EXPECT_EQ(Lower(built.dir + "0007.PDF"), Lower(path));
    // "\0007.PDF" is 9 characters, so the path must end in exactly this name, here with case
    // compared.
    EXPECT_EQ(path.size() - 9, path.rfind("\\0007.PDF")) << path;
    int32_t off = -1, size = -1;
    EXPECT_EQ(0, qvx::findgenerics(1, &off, &size)) << "the second record has no list";
}

TEST_F(GenericsDialog, ADoubleClickActsAsOkAndCancelOpensNothing) {
    {
        qvxdrv::InProcessDialog d(
            [](HWND dlg) {
                HWND list = GetDlgItem(dlg, kList);
                SendMessageA(list, LB_SETCURSEL, 2, 0);
                // LB_SETCURSEL sends no notification, so the double click is posted by hand; index
                // 2 is "Third", document 12.
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK), LPARAM(list));
            },
            0);
        EXPECT_EQ(Lower(built.dir + "0012.PDF"), Lower(qvx::showzefgenerics(nullptr)));
    }
    {
        // Nothing is selected here, so the empty path comes from Cancel alone.
        qvxdrv::InProcessDialog d([](HWND) {}, IDCANCEL);
        EXPECT_EQ("", qvx::showzefgenerics(nullptr));
    }
}

}  // namespace
