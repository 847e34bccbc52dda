// Search form files: writing and reading them, the caption rules, forms of
// database 2, the default form at start, and the typed texts that follow
// their index when the search mask changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builtset.h"
#include "config/ini.h"
#include "search/connectors.h"
#include "search/searchstate.h"
#include "support/host.h"

namespace {

using namespace qvx;
using Strings = std::vector<std::string>;

// Name (1), Formula (2), Weight (3) and a row whose caption begins like
// another's, before it (4).
const char kMasks[] =
    "[mask search 1 ini]\nrow 4 : Name and synonyms\nrow 1 : Name\nrow 2 : Formula\nrow 3 : Weight\n";

class SearchForms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(qvxtest::SmallSet(4, kMasks), &built));
        ASSERT_EQ(4, buildmaskindexnames());
        h->messages.clear();
    }
    void TearDown() override { nCurrentDatabase = 1; }

    Strings Rows() const {
        Strings r;
        for (int i = 0; i < searchfieldcount(); ++i)
            r.push_back(std::to_string(searchfieldindex(i) + 1) + " " + searchfieldlabel(i));
        return r;
    }
    std::vector<int> MessageNumbers() {
        std::vector<int> n;
        for (const ShownMessage& m : h->messages) n.push_back(m.number);
        return n;
    }

    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet built;
};

TEST_F(SearchForms, CaptionsMatchExactlyFirst) {
    struct Case {
        const char* caption;
        int index;
    } cases[] = {
        {"Name", 1},                 // exact, though "Name and synonyms" comes first
        {"Name and synonyms", 4},
        {"Form", 2},                 // the prefix rule
        {"Na", 4},                   // the first entry it begins
        {"", -1},                    // an empty caption matches nothing
        {"Colour", -1},
        {"name", -1},                // case counts
    };
    for (const Case& c : cases) EXPECT_EQ(c.index, searchformindex(c.caption)) << c.caption;
}

TEST_F(SearchForms, SavedFormReadsBack) {
    const std::string path = built.dir + "/mine.frm";
    ASSERT_EQ(1, writesearchform(nullptr, path, {"Weight", "Colour", "Name"}));
    EXPECT_EQ((std::vector<int>{193}), MessageNumbers()) << "an unknown caption is left out";
    EXPECT_EQ(0u, qvxtest::ReadFile(path).find("[MASK]\r\n"));
    const Strings values = readsearchform(path);
    EXPECT_EQ((Strings{"03 Weight", "01 Name"}), values) << "keys 1 and 2, without a gap";
    EXPECT_EQ("Weight", searchformcaption(values[0]));
    EXPECT_EQ("", searchformcaption("01"));

    h->messages.clear();
    EXPECT_EQ(2, applysearchformvalues(nullptr, values));
    EXPECT_EQ((Strings{"3 Weight", "1 Name"}), Rows());
    EXPECT_TRUE(h->messages.empty());

    // A folder that does not exist: message 80 with the path.
    EXPECT_EQ(0, writesearchform(nullptr, built.dir + "/no/such/dir/x.frm", {"Name"}));
    ASSERT_FALSE(h->messages.empty());
    EXPECT_EQ(80, h->messages.back().number);
    EXPECT_NE(std::string::npos, h->messages.back().text.find("x.frm"));
}

TEST_F(SearchForms, LoadingRefusesFieldsTheDataSetLacks) {
    const Strings values = {"00 Pseudo", "07 Seven", "02 Formula", "x1 Bad", "04 Name and synonyms"};
    EXPECT_EQ(2, applysearchformvalues(nullptr, values));
    EXPECT_EQ((Strings{"2 Formula", "4 Name and synonyms"}), Rows());
    EXPECT_EQ((std::vector<int>{193, 193, 193}), MessageNumbers());
}

TEST_F(SearchForms, DefaultFormOfEachDatabase) {
    const std::string path = built.dir + "/default.frm";
    ASSERT_EQ(1, writesearchform(nullptr, path, {"Formula", "Weight"}));
    struct Case {
        int database;
        const char* key;
    } cases[] = {{1, "DefaultSearchForm"}, {2, "DefaultSearchForm2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        nCurrentDatabase = c.database;
        EXPECT_EQ(std::string(c.key), searchformkey("DefaultSearchForm"));
        EXPECT_EQ(std::string(c.database == 2 ? "MaskPath2" : "MaskPath"), searchformkey("MaskPath"));
        resetsearchmask(1);
        ASSERT_EQ(4, searchfieldcount());
        EXPECT_EQ(0, loaddefaultsearchform()) << "none set";
        host().ProfileWrite("INIT", c.key, path.c_str(), szIniFile);
        EXPECT_EQ(2, loaddefaultsearchform());
        EXPECT_EQ((Strings{"2 Formula", "3 Weight"}), Rows());
        host().ProfileWrite("INIT", c.key, nullptr, szIniFile);
    }
    // A missing form, or one without a usable row, keeps the mask.
    nCurrentDatabase = 1;
    qvxtest::WriteFile(built.dir + "/bad.frm", "[MASK]\r\n1=09 Nine\r\n");
    for (const std::string& form : {built.dir + "/missing.frm", built.dir + "/bad.frm"}) {
        resetsearchmask(1);
        host().ProfileWrite("INIT", "DefaultSearchForm", form.c_str(), szIniFile);
        EXPECT_EQ(0, loaddefaultsearchform()) << form;
        EXPECT_EQ((Strings{"4 Name and synonyms", "1 Name", "2 Formula", "3 Weight"}), Rows()) << form;
    }
}

TEST_F(SearchForms, TypedTextsFollowTheirIndex) {
    // Rows now: Name and synonyms (4), Name (1), Formula (2), Weight (3).
    ASSERT_EQ(1, savesavetext({"", "benz*", "C6H6", "100 - 110"}));
    ASSERT_EQ(3, applysearchformcaptions({"Weight", "Name", "Name and synonyms"}));
    Strings texts;
    ASSERT_EQ(1, restoresavetext(&texts));
    EXPECT_EQ((Strings{"100 - 110", "benz*", ""}), texts) << "Formula's text is dropped";
    // They are put back once only.
    ASSERT_EQ(1, restoresavetext(&texts));
    EXPECT_EQ((Strings{"", "", ""}), texts);
    // Texts dropped are not put back.
    resetsearchmask(1);
    ASSERT_EQ(1, savesavetext({"a", "b", "c", "d"}));
    freesavetext(1);
    ASSERT_EQ(1, restoresavetext(&texts));
    EXPECT_EQ((Strings{"", "", "", ""}), texts);
}

// Connectors follow their field when the search mask dialog changes the
// rows, as the typed texts do; a connector whose field is gone is counted,
// and a row that covered a second index and now does not is named.
TEST(SearchMaskConnectors, FollowTheirFieldThroughTheDialog) {
    qvxtest::ScopedPortableHost h;
    qvxtools::BuiltDataSet built;
    // Name also searches index 4 (the synonyms), then Formula and Weight.
    ASSERT_EQ(1, qvxtest::BuildAndOpen(
                     qvxtest::SmallSet(4, "[mask search 1 ini]\nrow 1 : Name\nrow2@01 4 : Name\nrow 2 : Formula\n"
                                          "row 3 : Weight\n"),
                     &built));
    ASSERT_EQ(3, buildmaskindexnames());
    ASSERT_GT(SearchFields[0].aRows[0].aIndex[1], 0) << "the Name row covers two indexes";
    ghMaskOps = GlobalBlockAlloc(kMaskOpsSize);
    const struct {
        Strings captions;
        std::vector<int> codes;  // of the new rows
        int lost;
    } cases[] = {
        {{"Formula", "Weight"}, {kConnOr, kConnNot}, 0},             // a row removed above the OR
        {{"Weight", "Name", "Formula"}, {kConnNot, kConnAnd, kConnOr}, 0},
        {{"Name", "Weight"}, {kConnAnd, kConnNot}, 1},               // the OR's field is gone
        {{"Name"}, {kConnAnd}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions[0] + " ...");
        resetsearchmask(1);
        ASSERT_EQ(3, searchfieldcount());
        const unsigned char before[] = {kConnAnd, kConnOr, kConnNot};
        for (int r = 0; r < kMaskOpsSize; ++r) ghMaskOps->data()[r] = r < 3 ? before[r] : kConnAnd;
        const RowConnectors saved = saverowconnectors();
        ASSERT_EQ(int(c.captions.size()), applysearchformcaptions(c.captions));
        EXPECT_EQ(c.lost, restorerowconnectors(saved));
        std::vector<int> codes;
        for (int r = 0; r < searchfieldcount(); ++r) codes.push_back(ghMaskOps->data()[r]);
        EXPECT_EQ(c.codes, codes);
        EXPECT_EQ(kConnAnd, ghMaskOps->data()[searchfieldcount()]) << "rows past the mask start as AND";
        const bool nameKept = std::find(c.captions.begin(), c.captions.end(), "Name") != c.captions.end();
        EXPECT_EQ(nameKept ? Strings{"Name"} : Strings{}, rowslosingasecondindex(saved));
    }
    // The same mask again keeps everything, the second index included.
    resetsearchmask(1);
    const RowConnectors saved = saverowconnectors();
    EXPECT_EQ(0, restorerowconnectors(saved));
    EXPECT_TRUE(rowslosingasecondindex(saved).empty());
    ghMaskOps.reset();
}

}  // namespace
