// Label texts, label rectangles, bare vertices, label placement and centring.
#include <gtest/gtest.h>

#include <cstring>

#include "structures/ctcoord.h"
#include "structures/labelgeom.h"
#include "structures/strucfix.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;

// h 16, cw 8, dx 4, dy 8, pick rectangle (-6, -6, 7, 7).
const FixedStrucMetrics kM;

// Objects are numbered from 1 and atno is one past the last, so n carbons need atno = n + 1. Tests
// then change the type and bytes of the objects they care about.
void Table(ConnectionTable& ct, int n) {
    newdrawing(ct);
    ct.atno = uint16_t(n + 1);
    for (int i = 1; i <= n; ++i) ct.atoms[i].type = kTypeCarbon;
}

// In the charge byte 0x80 is the minus sign and the low bits are the count. The code is 33 plus
// the signed charge: 0x82 gives 33 - 2 = 31 and 0x0A gives 33 + 10 = 43. The arrows 0x40 and 0xC0
// have codes 1 and 2 of their own, and 0x20 gives 33 with an empty text.
TEST(StrucLabel, ChargeAndNumberTexts) {
    const struct {
        uint8_t charge;
        const char* text;
        int code;
    } cases[] = {{0x82, "2-", 31}, {0x81, "-", 32}, {0x01, "+", 34}, {0x0A, "10+", 43}, {0x40, ">", 1},
                 {0xC0, "<", 2},   {0x20, "", 33},  {0x00, "", 0}};
    for (const auto& c : cases) {
        ConnectionTable ct;
        Table(ct, 2);
        ct.atoms[1].b1 = c.charge;
        ct.atoms[2].type = kTypeLabel;
        // For a label object b1 is the number of its owner and b2 says what it shows: 1 the
        // charge, 2 the number.
        ct.atoms[2].b1 = 1;
        ct.atoms[2].b2 = 1;
        EXPECT_EQ(chargelabeltext(ct, 2), c.text) << int(c.charge);
        EXPECT_EQ(labelobjecttext(ct, 2), c.text);
        EXPECT_EQ(chargecode(ct, 1), c.code) << int(c.charge);
    }
    ConnectionTable ct;
    Table(ct, 2);
    ct.atoms[1].b1 = 1;
    ct.atoms[1].type = 160;  // never charged
    EXPECT_EQ(chargecode(ct, 1), 0);
    ct.atoms[1].type = kTypeUserLabel;
    EXPECT_EQ(chargecode(ct, 1), 0);
    // A number label has no text of its own; it prints its owner's b2, and zero prints as nothing.
    ct.atoms[1].b2 = 12;
    ct.atoms[2].type = kTypeLabel;
    ct.atoms[2].b1 = 1;
    ct.atoms[2].b2 = 2;
    EXPECT_EQ(numberlabeltext(ct, 2), "12");
    ct.atoms[1].b2 = 0;
    EXPECT_EQ(labelobjecttext(ct, 2), "");
}

// Class-2 objects hold the charge or the attachment positions in b1: an
// element atom (b5 0x20) its charge, any other its positions.
TEST(StrucLabel, ElementAtomsChargeOtherClassTwoAttach) {
    const struct {
        int type, b5;
        uint8_t b1, b2;
        int code;      // chargecode
        int nibbles[4];  // attachnibble 0..3, cw 8
    } cases[] = {
        {111, kB5Element, 0x01, 0x00, 34, {0, 0, 0, 0}},  // N+
        {130, kB5Element, 0x81, 0x12, 32, {0, 0, 0, 0}},  // Cl-, a number label in b2
        {100, 0, 0x21, 0x43, 0, {8, 16, 24, 32}},          // a group label's positions
        {kTypeUserLabel, 0, 0x21, 0x43, 0, {8, 16, 24, 32}},
        {kTypeCarbon, 0, 0x01, 0x21, 34, {0, 0, 0, 0}},    // class 1: a charge, no positions
    };
    for (const auto& c : cases) {
        ConnectionTable ct;
        Table(ct, 1);
        ct.atoms[1].type = uint8_t(c.type);
        ct.atoms[1].b5 = uint8_t(c.b5);
        ct.atoms[1].b1 = c.b1;
        ct.atoms[1].b2 = c.b2;
        EXPECT_EQ(chargecode(ct, 1), c.code) << c.type;
        // The positions are nibbles, low one first, in b1 and then b2, each times the character
        // width. 0x21 and 0x43 read as 1, 2, 3, 4 and give 8, 16, 24, 32. For Cl- the 0x12 in b2
        // is a number, so reading it as positions would shift the atom wrongly.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(attachnibble(ct, 1, k, kM), c.nibbles[k]) << c.type << " bond " << k;
        // The label moves left by the position of bond 0, which puts that character on the atom's
        // point.
        EXPECT_EQ(labelshift(ct, 1, kM), -c.nibbles[0]) << c.type;
    }
}

TEST(StrucLabel, AtomLabelTexts) {
    ConnectionTable ct;
    Table(ct, 5);
    ct.atoms[1].type = 142;  // O
    ct.atoms[1].b5 = kB5Element;
    ct.atoms[2].type = 142;  // the type's own string
    ct.atoms[3].type = kTypeUserLabel;
    ct.atoms[3].b3 = 1;
    // b3 is an index into NameRecords, and the text starts at the record's second byte.
    std::strcpy(reinterpret_cast<char*>(ct.NameRecords[1] + 1), "H2N");
    // Two records make indexes 0 and 1 valid, so the 5 given to object 4 below must yield an empty
    // text.
    ct.nNameRecords = 2;
    ct.atoms[4].type = kTypeUserLabel;
    ct.atoms[4].b3 = 5;  // past the name records: nothing
    EXPECT_EQ(atomlabeltext(ct, 1), "O");
    EXPECT_EQ(elementsymbol(ct, 2), "");
    EXPECT_EQ(atomlabeltext(ct, 2), LangString(400 + 142));
    EXPECT_EQ(atomlabeltext(ct, 3), "H2N");
    EXPECT_EQ(atomlabeltext(ct, 4), "");
    EXPECT_EQ(atomlabeltext(ct, 5), "C");
    // The type-185 text through the language layer is bounded the same way.
    ConnectionTable& cur = CurrentStructure();
    // cur refers to the shared current structure, which AtomTypeString reads for user labels, so
    // the table has to be copied there first.
    cur = ct;
    InstallNameRecordText();
    EXPECT_STREQ(AtomTypeString(kTypeUserLabel, 1), "H2N");
    // Index 2 is the first one past the two records; -1 and 200 test the range further out on both
    // sides.
    EXPECT_STREQ(AtomTypeString(kTypeUserLabel, 2), "");
    EXPECT_STREQ(AtomTypeString(kTypeUserLabel, -1), "");
    EXPECT_STREQ(AtomTypeString(kTypeUserLabel, 200), "");
    // The structure is shared by the whole process, so it is emptied again for the tests that
    // follow.
    newdrawing(cur);
}

// An atom's rectangle is the union of its text box and the pick rectangle. For the carbon the text
// spans 96 to 104 and 42 to 58, the pick rectangle 94 to 107 and 44 to 57, together {94, 42, 107,
// 58}. Without text the pick rectangle alone remains. Underlining and lowered digits add 8 below.
TEST(StrucLabel, Rectangles) {
    struct Case {
        const char* what;
        void (*set)(ConnectionTable&);
        StrucRect want;
    };
    // Object 1 at (100, 50); a carbon measures "C" (string 402).
    const Case cases[] = {
        {"carbon", [](ConnectionTable&) {}, {94, 42, 107, 58}},
        {"underlined", [](ConnectionTable& ct) { ct.atoms[1].b5 = kB5Underline; }, {94, 42, 107, 66}},
        // Type 166 covers "G" and its number as drawn, digits lowered.
        {"group label", [](ConnectionTable& ct) { ct.atoms[1].type = kTypeGroupLabel; }, {94, 42, 112, 66}},
        {"group label 12", [](ConnectionTable& ct) {
             // "G12" is three characters wide: 96 + 3 * 8 = 120.
             ct.atoms[1].type = kTypeGroupLabel;
             ct.atoms[1].b2 = 12;
         }, {94, 42, 120, 66}},
        {"user label with digit and charge", [](ConnectionTable& ct) {
             ct.atoms[1].type = kTypeUserLabel;
             // The digit is lowered by 8 and the plus raised by 8, so the box grows both ways: 34
             // to 66. Four characters reach 96 + 32 = 128.
             std::strcpy(reinterpret_cast<char*>(ct.NameRecords[0] + 1), "NH4+");
             ct.nNameRecords = 1;
         }, {94, 34, 128, 66}},
        {"attached at position 1", [](ConnectionTable& ct) {
             ct.atoms[1].type = kTypeUserLabel;
             // Low nibble 1 moves the text left by one character, from 96 to 88.
             ct.atoms[1].b1 = 0x11;
             std::strcpy(reinterpret_cast<char*>(ct.NameRecords[0] + 1), "HO");
             ct.nNameRecords = 1;
         }, {88, 42, 107, 58}},
        {"point", [](ConnectionTable& ct) { ct.atoms[1].type = kTypePoint; }, {0, 0, 0, 0}},
        {"group block", [](ConnectionTable& ct) { ct.atoms[1].type = 210; }, {0, 0, 0, 0}},
        {"label object", [](ConnectionTable& ct) {
             // A label's x and y are offsets from its owner, object 2. The "3-" is 16 wide and 16
             // high, and no pick rectangle is added.
             ct.atoms[1].type = kTypeLabel;
             ct.atoms[1].b1 = 2;
             ct.atoms[1].b2 = 1;
             ct.atoms[1].x = 10;
             ct.atoms[1].y = -10;
             ct.atoms[2].b1 = 0x83;
         }, {0 + 10 - 4, 0 - 10 - 8, 6 + 16, -18 + 16}},
        {"no text", [](ConnectionTable& ct) { ct.atoms[1].type = 0; }, {94, 44, 107, 57}},
    };
    for (const Case& c : cases) {
        ConnectionTable ct;
        Table(ct, 2);
        ct.atoms[1].x = 100;
        ct.atoms[1].y = 50;
        // The setter runs after the default position is given, so a case may replace it.
        c.set(ct);
        StrucRect r = getatomrect(ct, 1, 0, kM);
        EXPECT_TRUE(r == c.want) << c.what << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
}

TEST(StrucLabel, RectanglesLoseTheScrollOrigin) {
    struct Scrolled : FixedStrucMetrics {
        int OriginX() const override { return 30; }
        int OriginY() const override { return -5; }
    } m;
    ConnectionTable ct;
    Table(ct, 1);
    ct.atoms[1].x = 100;
    ct.atoms[1].y = 50;
    // The origin is subtracted from both axes, so a negative one moves the rectangle down: 42 -
    // (-5) = 47.
    StrucRect r = getatomrect(ct, 1, 0, m);
    EXPECT_EQ(r.left, 94 - 30);
    EXPECT_EQ(r.top, 42 + 5);
}

TEST(StrucLabel, BareVertices) {
    struct Case {
        const char* what;
        void (*set)(ConnectionTable&);
        int bare;
    };
    const Case cases[] = {
        {"between two carbons", [](ConnectionTable&) {}, 1},
        {"shown", [](ConnectionTable& ct) { ct.atoms[1].b5 = kB5ShowCarbon; }, 0},
        {"no bonds", [](ConnectionTable& ct) { FreeCtData(ct, 1); }, 0},
        {"not carbon", [](ConnectionTable& ct) { ct.atoms[1].type = 142; }, 0},
        {"only never-clip neighbours", [](ConnectionTable& ct) { ct.atoms[2].type = ct.atoms[3].type = kTypeNeverClip; }, 0},
        {"only kind-12 bonds", [](ConnectionTable& ct) {
             // Bond bytes are at the odd offsets of an atom's run. Both bonds are changed, so no
             // ordinary one is left to make the vertex bare; the low nibble of 0x4C is 12.
             uint8_t* run = CtAtomData(ct, 1);
             run[1] = run[3] = 0x4C;
         }, 0},
        {"switch off", [](ConnectionTable& ct) { ct.bBareVertices = 0; }, 0},
    };
    for (const Case& c : cases) {
        ConnectionTable ct;
        Table(ct, 3);
        AddBond(ct, 1, 2, 1);
        AddBond(ct, 1, 3, 1);
        // The bonds are in place before the setter runs, so a case starts from a vertex that is
        // bare and takes away one condition.
        c.set(ct);
        EXPECT_EQ(isbarevertex(ct, 1), c.bare) << c.what;
    }
}

TEST(StrucLabel, PlacementTriesEachQuadrant) {
    // A charged N at (100, 100) with blocking carbons in the quadrants
    // listed; the label goes to the first free one from the upper right.
    struct Case {
        // A place is free when the label's box meets no atom's rectangle. At (10, -10) the box
        // spans 106 to 130 and 82 to 98; the carbon at (112, 88) covers 106 to 119 and 80 to 96,
        // so it blocks. With no place free the label goes back to the upper right.
        const char* what;
        std::vector<std::pair<int, int>> blockers;
        int x, y;  // expected place relative to the owner
    };
    // Quadrant places (left + dx, top + dy) relative to N for the 24-wide
    // "16+": 2 upper right (10, -10), 3 lower right (10, 10), 0 lower left
    // (-26, 10), 1 upper left (-26, -10).
    const Case cases[] = {
        {"free", {}, 10, -10},
        {"upper right taken", {{112, 88}}, 10, 10},
        {"right side taken", {{112, 88}, {112, 112}}, -26, 10},
        {"all but upper left", {{112, 88}, {112, 112}, {90, 112}}, -26, -10},
        {"all four taken", {{112, 88}, {112, 112}, {90, 112}, {90, 88}}, 10, -10},
    };
    for (const Case& c : cases) {
        ConnectionTable ct;
        Table(ct, 1 + int(c.blockers.size()));
        ct.atoms[1].type = 111;
        ct.atoms[1].b5 = kB5Element;
        ct.atoms[1].b1 = 0x10;  // charge +16; attachment nibble 0 stays 0
        ct.atoms[1].x = ct.atoms[1].y = 100;
        for (size_t k = 0; k < c.blockers.size(); ++k) {
            ct.atoms[2 + k].x = c.blockers[k].first;
            ct.atoms[2 + k].y = c.blockers[k].second;
        }
        addchargelabels(ct, kM);
        // A new label is appended, so it is the last object.
        int l = ct.atno - 1;
        ASSERT_EQ(ct.atoms[l].type, kTypeLabel) << c.what;
        EXPECT_EQ(chargelabeltext(ct, l), "16+");
        EXPECT_EQ(ct.atoms[l].x, c.x) << c.what;
        EXPECT_EQ(ct.atoms[l].y, c.y) << c.what;
    }
}

TEST(StrucLabel, NoSlotForAnotherLabel) {
    qvxtest::ScopedPortableHost host;
    ConnectionTable ct;
    // 200 objects bring atno to 201, its upper limit, so the charge on the last atom finds no
    // slot. The table must stay as it is and one message box must appear.
    Table(ct, 200);
    ct.atoms[200].b1 = 1;
    addchargelabels(ct, kM);
    EXPECT_EQ(ct.atno, 201);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, LangString(115));
    // With one slot left the label is made; a second update reuses it.
    Table(ct, 199);
    ct.atoms[5].b1 = 0x83;
    addchargelabels(ct, kM);
    EXPECT_EQ(ct.atno, 201);
    ct.atoms[5].b1 = 0x81;
    setatomlabel(ct, 5, 1, chargecode(ct, 5), kM);
    EXPECT_EQ(ct.atno, 201);
    // b3 of the label keeps the charge code, 33 - 1 = 32. The label is found again by its owner
    // and kind, which is why atno has not grown.
    EXPECT_EQ(ct.atoms[200].b3, 32);
    // Code 0 means no charge: the label is marked deleted in its slot.
    setatomlabel(ct, 5, 1, 0, kM);
    EXPECT_EQ(ct.atoms[200].type, kTypeDeleted);
}

// Atoms hold absolute places and labels hold offsets from their owners. Moving an owner therefore
// carries its label along; shifting the label too would move it twice.
TEST(StrucLabel, CentringMovesAtomsNotLabels) {
    ConnectionTable ct;
    Table(ct, 3);
    ct.atoms[1].x = 10;
    ct.atoms[1].y = 10;
    ct.atoms[2].x = 50;
    ct.atoms[2].y = 30;
    ct.atoms[3].type = kTypeLabel;
    ct.atoms[3].b1 = 2;
    ct.atoms[3].b2 = 2;
    ct.atoms[3].x = 30;  // far to the right: the extent includes it
    ct.atoms[2].b2 = 7;
    StrucRect ext = structureextent(ct, kM);
    EXPECT_EQ(ext.left, 4);
    // The label "7" starts at 50 + 30 - 4 = 76 and is 8 wide, so it reaches 84, beyond the owner's
    // own right edge at 57.
    EXPECT_EQ(ext.right, 50 + 30 - 4 + 8);
    StrucRect window{0, 0, 400, 300};
    centrestructure(ct, window, ext);
    StrucRect after = structureextent(ct, kM);
    // The extent from 4 to 84 is 80 wide, so it has to end up at 160 to 240 around the window's
    // middle, 200.
    EXPECT_EQ(after.left + (after.right - after.left) / 2, 200);
    EXPECT_EQ(after.top + (after.bottom - after.top) / 2, 150);
    EXPECT_EQ(ct.atoms[3].x, 30);
}

}  // namespace
