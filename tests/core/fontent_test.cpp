/*
 * Checks how font entities such as "&f1c97;" are turned into single characters, in a whole buffer
 * and at one position. The answer depends on the data set type and the current database, so Use
 * sets both before the calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "textdb/fontent.h"
#include "recfixture.h"

namespace {

class FontEntities : public ::testing::Test {
protected:
    void Use(int type, int db) {
        st_->cDataType = type;
        st_->nCurrentDatabase = db;
    }
    recfix::ScopedState st_;
};

TEST_F(FontEntities, BothFormsInDatabaseTwoOfEditionOne) {
    Use(1, 2);
    char t[64] = "a&f1c97;b&f8c135;&f9c1;&f1c44";
    qvx::fontentitiestochars(t, 0);
    // The literal is split after \xE1 because a hex escape would also take the following b's as
    // digits.
    EXPECT_STREQ("a\xE1" "bb&f9c1;&f1c44", t);
    char u[64] = "&f1c97;&f8c135;&f8c176;";
    qvx::fontentitiestochars(u, 1);
    EXPECT_STREQ("\xC1\x8E\xBF", u);

    // A match gives the entity's length, 7 for "&f1c97;" and 8 for "&f1c100;"; a missing semicolon
    // gives 0.
    EXPECT_EQ(7, qvx::fontentityat(0xC1, "&f1c97;x", 1));
    EXPECT_EQ(0, qvx::fontentityat(0xE1, "&f1c97;x", 1));
    EXPECT_EQ(7, qvx::fontentityat(0xE1, "&f1c97;x", 0));
    EXPECT_EQ(8, qvx::fontentityat(0xE4, "&f1c100;", 0));
    EXPECT_EQ(0, qvx::fontentityat(0xE1, "&f1c9", 0));
    EXPECT_EQ(0, qvx::fontentityat(0x41, "&f9c1;", 0));
}

TEST_F(FontEntities, OtherDataSetsAreLeftAlone) {
    const int sets[][2] = {{1, 1}, {2, 2}, {3, 2}};
    for (const auto& s : sets) {
        Use(s[0], s[1]);
        char t[32] = "&f1c97;";
        qvx::fontentitiestochars(t, 0);
        EXPECT_STREQ("&f1c97;", t);
        EXPECT_EQ(0, qvx::fontentityat(0xE1, "&f1c97;", 0));
    }
}

}  // namespace
