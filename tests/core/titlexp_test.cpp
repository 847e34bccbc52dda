/*
 * Checks the exchange between abbreviated journal titles and full ones, from a single title up to
 * fields of a built data set. An index file maps each abbreviation to a place in a title text
 * file, and both must be opened with opentitlefiles before a lookup can change a text. The
 * expansions look an abbreviation up in the index, while the way back walks the entries and
 * compares full titles. The fixture writes a small pair of files for each test, and one test takes
 * its files from the data set builder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "textdb/titlexp.h"
#include "textdb/flatstore.h"
#include "minimap.h"
#include "recfixture.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "config/ini.h"
#include "textdb/specfile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/isamwrite.h"

namespace {

// Holds the title text in tdt_ and the matching index entries in keys_ and writes both to a test
// directory. keys_ stays available so that a test can add an entry and write the index again.
class TitleExpansion : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        st_->cDataType = 2;
        // The extension given here is not the one used: the files are written, and then found, as
        // journals.tdx and journals.tdt. Names without an extension work as well, as the last test
        // shows.
        st_->szRefTitlExpandIndexFile = dir_ + "journals.ref";
        // Entries of the title text file, each u32 length + text.
        Add("J. Am. Chem. Soc.", "Journal of the American Chemical Society");
        Add("Angew. Chem.", "Angewandte Chemie");
        Add("Nature", "Nature");
        Add("Long", std::string(300, 'L'));  // too long: not used
        Add("Chem. Rev.", "Chemical Reviews");
        qvxtest::WriteFile(dir_ + "journals.tdt", tdt_);
        qvxtools::IsamTreeSpec spec;
        spec.keyLength = 24;
        std::string error;
        ASSERT_TRUE(qvxtools::WriteIsamIndex(dir_ + "journals.tdx", spec, keys_, &error)) << error;
    }
    // The title files are held open in globals, so they are closed after each test, also when it
    // has failed halfway.
    void TearDown() override { qvx::closetitlefiles(); }
    void Add(const std::string& abbr, const std::string& full) {
        // The data word is the position of the entry's length field counted from 1, so it must be
        // taken before anything is appended. The first entry gets 1; with 4 bytes of length and 40
        // of text the second gets 45.
        keys_.push_back({abbr, uint32_t(tdt_.size() + 1)});
        recfix::Put32(tdt_, uint32_t(full.size()));
        tdt_ += full;
    }
    recfix::ScopedState st_;
    qvxtest::ScopedPortableHost host_;
    std::string dir_, tdt_;
    std::vector<qvxtools::IsamEntry> keys_;
};

// A title that is found is replaced; one that is not just loses its trailing blanks. The 300
// character title is treated as not found.
TEST_F(TitleExpansion, OneTitle) {
    ASSERT_EQ(1, qvx::opentitlefiles());
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"J. Am. Chem. Soc.   ", "Journal of the American Chemical Society"},
        {"Nature", "Nature"},
        {"Unknown J.  ", "Unknown J."},  // blanks go even when not found
        {"Long", "Long"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        qvx::expandtitle(t);
        EXPECT_EQ(c.out, t) << c.in;
    }
    // The buffer form cuts to its size.
    char buf[16];
    std::strcpy(buf, "Chem. Rev.");
    // The size includes the ending zero: "Chemical Reviews" has 16 characters, so 15 of them fit.
    qvx::expandtitle(buf, sizeof buf);
    EXPECT_STREQ("Chemical Review", buf);
}

// Each line is handled by itself: the title is what follows the ')', or the whole line when there
// is none. A leading blank is part of the looked-up text, so " J. Am. Chem. Soc." is not found and
// just loses its trailing blanks.
TEST_F(TitleExpansion, ReferenceTexts) {
    ASSERT_EQ(1, qvx::opentitlefiles());
    std::string t = "Smith, J. (1999) J. Am. Chem. Soc.  \r\nChem. Rev.\r\n(2001)Nature";
    qvx::expandtitles(t, 4096);
    EXPECT_EQ("Smith, J. (1999) J. Am. Chem. Soc.\r\nChemical Reviews\r\n(2001)Nature", t);
    // A ')' makes the rest of the line the title, here with a leading blank.
    std::string u = "(1) Chem. Rev.\r\n(2)Chem. Rev.";
    qvx::expandtitles(u, 4096);
    EXPECT_EQ("(1) Chem. Rev.\r\n(2)Chemical Reviews", u);
    // Growth is cut at the caller's bound.
    std::string v = "Chem. Rev.\r\nChem. Rev.";
    // For a string the bound counts characters, line ends included: 16 + 2 + 2 = 20.
    qvx::expandtitles(v, 20);
    EXPECT_EQ("Chemical Reviews\r\nCh", v);
    char buf[20];
    std::strcpy(buf, "Chem. Rev.");
    qvx::expandtitles(buf, sizeof buf);
    EXPECT_STREQ("Chemical Reviews", buf);
}

// Expansion needs both the title field, here number 3, and mode 2 or 3. Otherwise the abbreviation
// stays and the text comes out with one blank at its end.
TEST_F(TitleExpansion, TitleFieldForms) {
    ASSERT_EQ(1, qvx::opentitlefiles());
    st_->special["TITL"] = 3;
    const struct {
        int field, mode;
        const char* in;
        const char* out;
    } cases[] = {
        {3, 2, "(1999)Chem. Rev.", "(1999)Chemical Reviews"},
        {3, 3, "(1999)Chem. Rev.", "(1999)Chemical Reviews"},
        {3, 0, "(1999)Chem. Rev.", "(1999)Chem. Rev. "},
        {2, 2, "(1999)Chem. Rev.", "(1999)Chem. Rev. "},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        qvx::flatfieldform(t, c.field, 4095, c.mode);
        EXPECT_EQ(c.out, t) << c.field << " " << c.mode;
    }
    std::string t = "(1)Chem. Rev.";
    // The cut is made after the expansion: "(1)" and the nine characters of "Chemical " make 12.
    qvx::flatfieldform(t, 3, 12, 2);  // bounded like the caller's buffer
    EXPECT_EQ("(1)Chemical ", t);
}

// Case and trailing blanks do not matter. With exact set the whole title must agree; without it
// the given text may be just the beginning of a title, but not longer than the title. A failed
// search returns 0 and leaves the text as it was.
TEST_F(TitleExpansion, FullTitleToAbbreviation) {
    ASSERT_EQ(1, qvx::opentitlefiles());
    const struct {
        const char* in;
        int exact, result;
        const char* out;
    } cases[] = {
        {"journal of the american chemical society  ", 1, 1, "J. Am. Chem. Soc."},
        {"Journal of the American", 1, 0, "Journal of the American"},
        {"Journal of the American", 0, 1, "J. Am. Chem. Soc."},
        {"chemical", 0, 1, "Chem. Rev."},
        {"Angewandte Chemie International", 0, 0, "Angewandte Chemie International"},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(c.result, qvx::findtitleabbrev(t, c.exact)) << c.in;
        EXPECT_EQ(c.out, t) << c.in;
    }
    // A key whose data word is -1 is passed over; the walk goes on after it.
    qvx::closetitlefiles();
    // "Acta" sorts before the other keys, so the search for "Chemical Reviews" has to get past it.
    // Expanding "Acta" itself leaves it unchanged.
    keys_.push_back({"Acta", 0xFFFFFFFFu});
    qvxtools::IsamTreeSpec spec;
    spec.keyLength = 24;
    std::string error;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(dir_ + "journals.tdx", spec, keys_, &error)) << error;
    ASSERT_EQ(1, qvx::opentitlefiles());
    std::string t = "Chemical Reviews";
    EXPECT_EQ(1, qvx::findtitleabbrev(t, 1));
    EXPECT_EQ("Chem. Rev.", t);
    t = "Acta";
    qvx::expandtitle(t);
    EXPECT_EQ("Acta", t);
}


// The same lookups through the real record path: the field is read from record 2, and the mode
// passed to GetFieldData decides between the full title and the abbreviation.
TEST(TitleExpansionBuilt, JournalsFromTheDataSetBuilder) {
    recfix::ScopedState st;
    qvxtest::ScopedPortableHost host;
    qvxtools::BuiltDataSet built;
    recfix::BuildMiniMap(&built);
    ASSERT_EQ(2, int(qvx::cDataType));
    ASSERT_EQ(1, qvx::opentitlefiles());
    ASSERT_EQ(1, qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile));
    int titl = qvx::DbSpec.anSpecial[qvx::kSpTITL];
    ASSERT_EQ(1, titl);
    char buf[80];
    ASSERT_EQ(1, qvx::readflat(2));
    EXPECT_EQ(1, qvx::GetFieldData(2, titl, buf, sizeof buf, 2));
    EXPECT_STREQ("(2001)Journal of the American Chemical Society", buf);
    EXPECT_EQ(1, qvx::GetFieldData(2, titl, buf, sizeof buf, 0));
    EXPECT_STREQ("(2001)J. Am. Chem. Soc. ", buf);
    // 40 bytes hold 39 characters: "(2001)" and the first 33 of the title, up to the blank before
    // "Society".
    EXPECT_EQ(1, qvx::GetFieldData(2, titl, buf, 40, 3));  // cut to the buffer
    EXPECT_STREQ("(2001)Journal of the American Chemical ", buf);
    std::string t = "chemical reviews";
    EXPECT_EQ(1, qvx::findtitleabbrev(t, 1));
    EXPECT_EQ("Chem. Rev.", t);
    qvx::closeflatfiles(1);
    qvx::closetitlefiles();
    qvx::closetextdataset();
    EXPECT_TRUE(host->boxes.empty());
}

// With data type 1 opening succeeds and both directions leave the text alone, with 1 as the result
// of the search, so callers need no special case. With type 2 a missing file makes the open fail
// with one box that names it.
TEST_F(TitleExpansion, OtherEditionsAndMissingFiles) {
    st_->cDataType = 1;
    EXPECT_EQ(1, qvx::opentitlefiles());
    std::string t = "Chem. Rev.";
    qvx::expandtitle(t);
    EXPECT_EQ("Chem. Rev.", t);
    EXPECT_EQ(1, qvx::findtitleabbrev(t, 1));
    EXPECT_EQ("Chem. Rev.", t);

    st_->cDataType = 2;
    st_->szRefTitlExpandIndexFile = dir_ + "none";
    EXPECT_EQ(0, qvx::opentitlefiles());
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_NE(std::string::npos, host_->boxes[0].text.find("none.tdx"));
    std::remove((dir_ + "journals.tdt").c_str());
    st_->szRefTitlExpandIndexFile = dir_ + "journals";
    // The index is there this time and the text file is missing. The handle must be null
    // afterwards, so that no half-open pair remains.
    EXPECT_EQ(0, qvx::opentitlefiles());
    ASSERT_EQ(2u, host_->boxes.size());
    EXPECT_NE(std::string::npos, host_->boxes[1].text.find("journals.tdt"));
    EXPECT_EQ(nullptr, qvx::hTitleIndexFile);
    t = "Chem. Rev.  ";
    qvx::expandtitle(t);  // closed: nothing happens
    EXPECT_EQ("Chem. Rev.  ", t);
}

}  // namespace
