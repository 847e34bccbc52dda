/*
 * Checks how symbol bytes in a text are replaced by the strings of a global table, how picture
 * references are rewritten for database 2, how control bytes are cleaned from a field, and how
 * font symbols follow the open data set. The translation works on the string in place and takes
 * its direction from globals: the current database, the print switches and the image path. The
 * fixture therefore sets the table before each of its tests and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builtset.h"
#include "display/symtrans.h"
#include "recfixture.h"
#include "config/ini.h"
#include "testutil.h"
#include "textdb/specfile.h"

namespace {

class SymbolTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        // The text for byte c is at index c - 1. The entry for '&' is there to catch a second
        // pass: it would turn an inserted "&alpha;" into "AMPalpha;".
        std::memset(qvx::DisplaySymbols, 0, sizeof qvx::DisplaySymbols);
        std::strcpy(qvx::DisplaySymbols[0xE1 - 1], "&alpha;");
        std::strcpy(qvx::DisplaySymbols['&' - 1], "AMP");
        std::strcpy(qvx::DisplaySymbols['A' - 1], "x");
        st_->nCurrentDatabase = 1;
        dir_ = qvxtest::MakeTestDir();
    }
    void TearDown() override {
        std::memset(qvx::DisplaySymbols, 0, sizeof qvx::DisplaySymbols);
        // DatabaseTwoPictureReferences changes both switches, so they go back to 1 here.
        qvx::bPrintText = qvx::bPrintPictures = 1;
    }
    recfix::ScopedState st_;
    qvxtest::ScopedPortableHost host_;
    std::string dir_;
};

TEST_F(SymbolTranslation, BytesBecomeTheirTextsOnce) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"[\xE1]-A", "[&alpha;]-x"},      // a one-character text needs no room
        {"\xE1\xE1", "&alpha;&alpha;"},   // the '&' of an inserted text stays
        {"a & b", "a AMP b"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(1, qvx::translatesymbols(t, 0));
        EXPECT_EQ(c.out, t);
    }
    // The length leaves out the terminator. Byte 0 has no entry, since its index would be -1, and
    // must give 0.
    EXPECT_EQ(7u, qvx::symbollength(0xE1));
    EXPECT_EQ(0u, qvx::symbollength('b'));
    EXPECT_EQ(0u, qvx::symbollength(0));
}

TEST_F(SymbolTranslation, LongChunksStayWholeAndAreLogged) {
    std::string t(7000, '\xE1');
    qvxtest::ScopedLog log(dir_);
    qvx::translatesymbols(t, 0);
    EXPECT_EQ(7000u * 7, t.size());
    EXPECT_NE(std::string::npos, log.Text().find("sgml talvo data ptr exceeds 8000 len=49000"));
}

TEST_F(SymbolTranslation, DatabaseTwoPictureReferences) {
    st_->nCurrentDatabase = 2;
    std::snprintf(qvx::InitSettings.szImagePath, sizeof qvx::InitSettings.szImagePath, "%s", dir_.c_str());
    // Only pic12 exists on disk. That is why references to pic5 come out as 0, while pic12 gives
    // 13.
    qvxtest::WriteFile(dir_ + "pic12.WMF", "wmf");
    struct Case {
        int bPrint, bText, bPictures;
        const char* in;
        const char* out;
        int number;
    } cases[] = {
        {0, 1, 1, "a<metafile>pic12</metafile>b", "a<i>See Diagram</i>b", 13},
        {1, 1, 1, "a<metafile>pic12   </metafile>b", "a<metafile>13</metafile>b", 13},
        {1, 1, 1, "a<metafile>pic5</metafile>b", "a<metafile>0</metafile>b", 0},
        {1, 1, 0, "a<metafile>pic12</metafile>b", "ab", 13},
        {1, 0, 1, "a<metafile>pic12</metafile>b<metafile>pic5</metafile>c", "<metafile>13</metafile><metafile>0</metafile>", 0},
        {0, 1, 1, "a<metafile>pic12 and no end", "a<metafile>pic12 and no end", 0},
        {0, 1, 1, "<indent>\r\n<p></indent><indent>\r\n<p></indent>x", "<indent>\r\n<p></indent>x", 0},
        {0, 1, 1, "\xE1", "\xE1", 0},  // the symbol bytes are not translated in database 2
    };
    // The number left behind is that of the last reference: the fifth case meets pic12 and then
    // pic5 and ends at 0. With text off only the references remain, and with pictures off only the
    // text does.
    for (const Case& c : cases) {
        qvx::bPrintText = c.bText;
        qvx::bPrintPictures = c.bPictures;
        std::string t = c.in;
        EXPECT_EQ(1, qvx::translatesymbols(t, c.bPrint));
        EXPECT_EQ(c.out, t) << c.in;
        EXPECT_EQ(c.number, qvx::lmononumber) << c.in;
    }
    // The unclosed pic12 reference comes after the last pic5, so finding pic5 here shows that it
    // set no file name.
    EXPECT_NE(std::string::npos, std::string(qvx::szMFFile).find("pic5.WMF"));
}

TEST(CleanFieldText, DropsAndBlanksControlBytes) {
    // The literal is split because a hex escape runs on over hex digits: \x09 followed directly by
    // b would be read as one escape. The two control bytes between b and c leave a single blank,
    // and nothing remains at either end.
    char text[] = "\x07 a\x09" "b\x1c\x86" "c\x1f\x08 ";
    qvx::cleanfieldtext(text);
    EXPECT_STREQ("a b c", text);
}

TEST(FontSymbols, ClearedWhenTheNextDataSetOpens) {
    recfix::ScopedState state;
    qvxtest::ScopedPortableHost host;
    // The setting's numbers count from 1 and the table from 0, so 3 fills FontSymbols[2]. Font 4
    // gives one text only, and its second stays empty.
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(1, "[spec]\nset [TRANSLATE FONT SYMBOLS] 3 = <i>,</i>,\n"
                                                           "set [TRANSLATE FONT SYMBOLS] 4 = <b>\n")));
    EXPECT_STREQ("<i>", qvx::FontSymbols[2][0]);
    EXPECT_STREQ("</i>", qvx::FontSymbols[2][1]);
    EXPECT_STREQ("<b>", qvx::FontSymbols[3][0]);
    EXPECT_STREQ("", qvx::FontSymbols[3][1]);
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(1)));
    EXPECT_STREQ("", qvx::FontSymbols[2][0]);
    EXPECT_STREQ("", qvx::FontSymbols[3][0]);
}

}  // namespace
