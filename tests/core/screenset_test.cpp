// The screens benchmark's data set: its records compose into record SGML
// holding every field, in each display mask, and its names are the search
// set's (a name prefix finds the same records).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "builtset.h"
#include "composefixture.h"
#include "recfixture.h"
#include "display/composer.h"
#include "display/recblock.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "tools/lib/screenset.h"
#include "tools/lib/searchset.h"

namespace {

// Members are built from set_ down to built_ and destroyed in reverse, so the saved state, host
// and ports are in place before SetUp opens the data set, and built_ goes before them.
class ScreenSet : public ::testing::Test {
protected:
    void SetUp() override {
        set_ = qvxtools::MakeSearchSet(11, 40);
        ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtools::ScreenSetDescription(set_, 11), &built_));
        ASSERT_EQ(40, qvx::lRecordCount);
        // Starts with no entry name and with list 2 current. AllocBits takes its size from
        // lRecordCount, so the data set must be open first.
        qvx::szEntryName[0] = 0;
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::nWhichList = 2;
    }
    void TearDown() override {
        qvx::nDisplayMask = 1;
    }
    // The mask number is set before the reload that applies it. The sink gathers pieces, so it is
    // emptied before the display and its pieces are joined, which lets a wanted text span two of
    // them. The display is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string Composed(long r, int mask) {
        qvx::nDisplayMask = mask;
        qvx::reloaddisplaymask(nullptr);
        ports_.sink.view.clear();
        EXPECT_EQ(1, qvx::adl_display(r));
        std::string all;
        for (const std::string& c : ports_.sink.view) all += c;
        return all;
    }
    qvxtools::SearchSet set_;
    recfix::ScopedState state_;
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
    qvxtools::BuiltDataSet built_;
};

// "BENZOL" is shown "Benzol".
std::string Titled(std::string s) {
    // Starting at 1 keeps the first letter and leaves an empty string alone. The cast keeps bytes
    // above 127 from reaching tolower as negative values, which is undefined.
    for (size_t i = 1; i < s.size(); ++i) s[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

TEST_F(ScreenSet, EveryMaskComposesTheRecordsFields) {
    for (long r : {0L, 17L, 39L}) {
        const qvxtools::SearchSetRecord& rec = set_.records[size_t(r)];
        const std::string full = Composed(r, 1);
        // Records count from 0 but are shown from 1, so r = 17 must give "18-".
        for (const std::string& want : {Titled(rec.name), Titled(rec.syn), std::to_string(r + 1) + "-",
                                        std::to_string(rec.weight) + ".", std::string("Mol. weight"),
                                        std::string("Description"), std::string("Handbook of Generated")})
            EXPECT_NE(std::string::npos, full.find(want)) << "record " << r << " lacks " << want << ": " << full;
        // A description of several sentences.
        const size_t desc = full.find("Description");
        ASSERT_NE(std::string::npos, desc);
        size_t stops = 0;
        for (size_t at = full.find(". ", desc); at != std::string::npos; at = full.find(". ", at + 1)) ++stops;
        EXPECT_GE(stops, 4u) << full;
        EXPECT_NE(std::string::npos, Composed(r, 2).find(Titled(rec.name)));
        EXPECT_NE(std::string::npos, Composed(r, 3).find(Titled(rec.syn)));
    }
}

TEST_F(ScreenSet, WithoutSgmlThePlainViewGetsTheFields) {
    ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtools::ScreenSetDescription(set_, 11, false), &built_));
    qvx::nDisplayMask = 1;
    qvx::reloaddisplaymask(nullptr);
    // Without SGML the text is looked for in feed.text and not in sink.view, so Composed, which
    // reads the sink, does not serve here.
    ports_.feed.text.clear();
    ASSERT_EQ(1, qvx::adl_display(5));
    const qvxtools::SearchSetRecord& rec = set_.records[5];
    for (const std::string& want : {Titled(rec.name), Titled(rec.syn), std::string("6-"), std::string("Reference")})
        EXPECT_NE(std::string::npos, ports_.feed.text.find(want)) << want << ": " << ports_.feed.text;
}

TEST_F(ScreenSet, TheSameSeedGivesTheSameSet) {
    EXPECT_EQ(qvxtools::ScreenSetDescription(set_, 11), qvxtools::ScreenSetDescription(set_, 11));
    EXPECT_NE(qvxtools::ScreenSetDescription(set_, 11), qvxtools::ScreenSetDescription(set_, 12));
}

}  // namespace
