// The print range dialog in this process, driven as a user fills it in:
// OK stays off for a range that is not one of the list, and the choice
// names the records.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "display/composer.h"
#include "print/printrange.h"
#include "print/win32/hooks.h"
#include "qvxdriver.h"
#include "support/vubit.h"
#include "support/win32/host_win32.h"
#include "textdb/dbopen.h"

namespace {

using DialogDriver = qvxdrv::InProcessDialog;

// The fixture puts its own host, a count of ten records and list 2 in place of the global ones,
// and TearDown puts the saved values back. The dialog reads its limits from these globals, so a
// test needs no data set on disk.
class PrintRangeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.LoadLanguageDll());
        old = qvx::SetHost(&host);
        savedCount = qvx::lRecordCount;
        savedList = qvx::nWhichList;
        qvx::lRecordCount = 10;
        qvx::nWhichList = 2;
        ASSERT_TRUE(qvx::AllocBits(2, 10));
        // The list holds three records, so hits 1, 2 and 3 stand for records 1, 4 and 7. The tests
        // depend on this difference between a hit number and a record number.
        for (long r : {1, 4, 7}) qvx::SetBits(2, r, r);
        qvx::lCurrentRec = 5;
    }
    void TearDown() override {
        qvx::ClearBits(2, 0, 0, 1);
        qvx::lRecordCount = savedCount;
        qvx::nWhichList = savedList;
        qvx::SetHost(old);
    }
    // Types into edit `id` as a user does (the dialog sees EN_CHANGE).
    static void Type(HWND dlg, int id, const char* text) { SetDlgItemTextA(dlg, id, text); }
    static bool Ok(HWND dlg) { return IsWindowEnabled(GetDlgItem(dlg, IDOK)) != 0; }

    qvx::Win32Host host;
    qvx::Host* old = nullptr;
    int32_t savedCount = 0;
    int savedList = 2;
};

TEST_F(PrintRangeDialog, HitsTypedChooseTheRangeAndBadOnesKeepOkOff) {
    // The bad ranges are one reversed, one starting at 0, one not a number, one too large for 32
    // bits and one ending past the third hit. The good range must stay last, because the dialog is
    // closed with OK on whatever the last step typed.
    struct Step {
        const char *from, *to;
        bool ok;
    } steps[] = {{"3", "1", false}, {"0", "2", false}, {"a", "2", false},
                 {"1", "99999999999", false}, {"2", "4", false}, {"2", "3", true}};
    bool initial[3] = {};
    std::string from, to;
    {
        // The driver must exist before the call, since printrangedialog does not return until the
        // dialog is closed. The results are checked after the block, once both are done.
        DialogDriver d(
            [&](HWND dlg) {
                initial[0] = IsDlgButtonChecked(dlg, qvx::kRangeAll) == BST_CHECKED;
                from = qvxdrv::Program::Text(GetDlgItem(dlg, 400));
                to = qvxdrv::Program::Text(GetDlgItem(dlg, 401));
                for (const Step& s : steps) {
                    Type(dlg, 400, s.from);
                    Type(dlg, 401, s.to);
                    // No step clicks the button for hits: typing in the edits alone has to move
                    // the choice there from the whole range, which was checked at first.
                    EXPECT_TRUE(IsDlgButtonChecked(dlg, qvx::kRangeHits) == BST_CHECKED) << s.from;
                    EXPECT_EQ(s.ok, Ok(dlg)) << s.from << "-" << s.to;
                }
            },
            IDOK);
        EXPECT_EQ(1, qvx::printrangedialog(nullptr, FALSE));
    }
    EXPECT_TRUE(initial[0]);
    EXPECT_EQ("1", from);
    EXPECT_EQ("3", to);
    // Hits 2 to 3 come back as record numbers: the second hit is record 4 and the third is record
    // 7.
    EXPECT_EQ(4, qvx::gPrintRange.first);
    EXPECT_EQ(7, qvx::gPrintRange.last);
    EXPECT_TRUE(qvx::gPrintRange.byHits);
}

TEST_F(PrintRangeDialog, TheCurrentRecordAndCancel) {
    {
        DialogDriver d(
            [](HWND dlg) {
                EXPECT_TRUE(IsDlgButtonChecked(dlg, qvx::kRangeCurrent) == BST_CHECKED);
                // Every button shown says what it chooses.
                for (int id = 320; id <= 324; ++id)
                    if (IsWindowVisible(GetDlgItem(dlg, id)))
                        EXPECT_FALSE(qvxdrv::Program::Text(GetDlgItem(dlg, id)).empty()) << id;
            },
            IDOK);
        EXPECT_EQ(1, qvx::printrangedialog(nullptr, TRUE));
    }
    EXPECT_TRUE(qvx::gPrintRange.currentOnly);
    // Record 5 is not in the list, so this value can come only from the current record and not
    // from a hit.
    EXPECT_EQ(5, qvx::gPrintRange.first);
    {
        DialogDriver d([](HWND) {}, IDCANCEL);
        EXPECT_EQ(0, qvx::printrangedialog(nullptr, FALSE));
    }
    // The first call left currentOnly set, so a cancelled dialog must still have cleared it.
    EXPECT_FALSE(qvx::gPrintRange.currentOnly);
}

}  // namespace
