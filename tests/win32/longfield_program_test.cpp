// Long fields of unclosed style controls in the record window, as a user
// meets them: a description of 7,200 "<b>" that nothing closes, each before
// a break, shows with its last words and no box; the next record, whose six
// chunks each hold more open pairs than the nesting limit, says so once
// (message 85) and shows its text.
#include <gtest/gtest.h>

#include <string>

#include "qvxdriver.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string LongSet() {
    return "[dataset]\nbase = longf\ntype = wyl-talvo\nsgml = yes\ntitle = NAME\nindexes = no\n"
           "[index NAME]\nsizes = 60 1 1\ntype = N\n"
           "[index DESC]\nsizes = 250 1 120\ntype = N\n"
           "[mask display 1 ini]\ntitle = Full entry\n"
           "row NAME 0 0 14 0 16 0 44 : Name\nrow DESC 0 0 14 0 16 0 44 : Description\n"
           "set [COLOURFIELD] 02 = 8\n"
           "[record]\nNAME = Unclosed\nDESC = " + Times("<b><p><p>", 7200) + "the end of it\n"
           "[record]\nNAME = Packed\nDESC = " + Times(Times("<b>", 600) + "word<p><p>", 6) + "last\n";
}

TEST(LongFieldsProgram, UnclosedControlsShowAtOnceAndSayItOnce) {
    const std::string ini = qvxdrv::BuildDataSetIni(LongSet(), "longfields-set");
    ASSERT_FALSE(ini.empty());
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "1", kWait);
    ASSERT_NE(nullptr, view) << "no record window";
    std::string text = qvxdrv::WaitRecordText(p, view, "the end of it");
    EXPECT_NE(std::string::npos, text.find("Unclosed")) << text.substr(0, 200);
    EXPECT_NE(std::string::npos, text.find("the end of it")) << text.substr(0, 200);
    EXPECT_EQ(nullptr, p.WaitBox(1000)) << "a box came";
    qvxdrv::SaveShot(view, "longfield_unclosed");

    ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
    HWND box = p.WaitBoxText("too many controls open", kWait);
    ASSERT_NE(nullptr, box) << "no message 85";
    qvxdrv::SaveShot(box, "longfield_message85");
    ASSERT_TRUE(Program::Answer(box, IDOK));
    ASSERT_TRUE(Program::WaitGone(box));
    EXPECT_EQ(nullptr, p.WaitBox(2000)) << "a second box";
    text = qvxdrv::WaitRecordText(p, view, "last");
    EXPECT_NE(std::string::npos, text.find("Packed")) << text.substr(0, 200);
    EXPECT_NE(std::string::npos, text.find("word")) << text.substr(0, 200);
    EXPECT_NE(std::string::npos, text.find("last")) << text.substr(0, 200);
    qvxdrv::SaveShot(view, "longfield_packed");
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
