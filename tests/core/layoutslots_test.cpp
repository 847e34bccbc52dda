/*
 * Checks the editing of a report's columns, held in a fixed row of kLayoutSlots slots, from
 * loading through changes to saving. Column definitions come as text from a KeySection, are parsed
 * and matched to fields by name, and fill the slots from the front; the rest get defaults. Widths
 * are kept in twips, 1440 to the inch, and the chosen unit matters just for text going in or out.
 * store, insert, remove and move change the slots, and savereportlayout turns them back into keys.
 * The last test derives the printable width from page, margins and resolution.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/layoutslots.h"

namespace {

using qvx::KeySection;
using qvx::KeyValue;
using qvx::ReportLayout;

ReportLayout Layout(const KeySection& s) {
    ReportLayout l;
    // The last number is the field's default width in inches, which presetwidth shows as "3.00"
    // for the structure.
    l.fields = {{"Name", 0, 2}, {"Formula", 1, 1}, {"CAS Number", 0, 1}, {"[STRUCTURE]", 0, 3}};
    l.wordFace = "Garamond";
    l.wordPoints = 11;
    std::vector<qvx::ReportColumn> cols;
    for (int n = 1; n <= qvx::kLayoutSlots; ++n) {
        std::string def = s.get("Field" + std::to_string(n)), name;
        // An empty definition ends the list, while one that cannot be parsed is passed over and
        // later ones still load.
        if (def.empty()) break;
        qvx::ReportColumn c;
        if (!qvx::parsecolumndef(def.c_str(), 6, &c, &name)) continue;
        c.iField = l.findfield(name);
        cols.push_back(c);
    }
    l.load(cols, s.get("Units"));
    return l;
}

KeySection ThreeColumns() {
    KeySection s;
    // The parts are field, face, points, width in twips, style, sort and an optional heading. The
    // lower-case "name" still finds the field "Name".
    s.set("Field1", "name,Arial,10,2880,128,1,Compound");
    s.set("Field2", "Formula,Courier New,9,1440,256,0");
    s.set("Field3", "CAS Number,Arial,9,1440,512,2");
    return s;
}

// Trailing empty slots are dropped, but an empty one between columns stays as "", so the tests can
// see gaps.
std::vector<std::string> Entries(const ReportLayout& l) {
    std::vector<std::string> e;
    for (int i = 0; i < qvx::kLayoutSlots; ++i) e.push_back(l.entry(i));
    while (!e.empty() && e.back().empty()) e.pop_back();
    return e;
}

std::vector<KeyValue> Saved(const ReportLayout& l, const KeySection& s) {
    // The old section is passed in so that saving can find keys left from a longer layout and
    // empty them.
    return l.savereportlayout([&](const std::string& k) { return s.get(k); }, false);
}

TEST(LayoutSlots, LoadFillsEmptySlots) {
    ReportLayout l = Layout(ThreeColumns());
    EXPECT_EQ((std::vector<std::string>{"Name", "Formula", "CAS Number"}), Entries(l));
    EXPECT_TRUE(l.inch);
    EXPECT_EQ(0, l.current);
    // The first slot after the three loaded columns: field -1 marks it free, and it takes the word
    // face and size with a width of one inch.
    const qvx::LayoutSlot& e = l.slots[3];
    EXPECT_EQ(-1, e.field);
    EXPECT_EQ("Garamond", e.face);
    EXPECT_EQ(11, e.points);
    EXPECT_EQ(1440, e.width);
    EXPECT_EQ(15, e.style);
    EXPECT_EQ(0, e.sort);
    EXPECT_EQ("Compound", l.slots[0].heading);

    KeySection cm = ThreeColumns();
    for (const char* u : {"cm", "CM", "Cm"}) {
        cm.set("Units", u);
        EXPECT_FALSE(Layout(cm).inch) << u;
    }
    // Anything but "cm" in some mix of case means inches.
    cm.set("Units", "centimetres");
    EXPECT_TRUE(Layout(cm).inch);
}

// Widths typed into the edit, in inches and centimetres.
TEST(LayoutSlots, WidthsStrictlyBetween20And14400Twips) {
    // The text is converted to twips and the fraction dropped: 0.015 * 1440 = 21.6 gives 21, and
    // 25.39 / 2.54 * 1440 = 14394.3 gives 14394. Both limits are excluded, so 10 inches, exactly
    // 14400, is refused.
    struct Case {
        bool inch;
        const char* text;
        bool accepted;
        long twips;  // the width afterwards (2880 before)
    } cases[] = {
        {true, "0.01", false, 2880},  // 14 twips
        {true, "0.0138", false, 2880},  // 19.9 twips
        {true, "0.015", true, 21},
        {true, "9.99", true, 14385},
        {true, "10", false, 2880},
        {true, "", true, 1440},  // an empty edit is 1.0
        {true, "  ", true, 1440},
        {true, "abc", false, 2880},
        {true, "-3", false, 2880},
        {false, "2.54", true, 1440},
        {false, "25.39", true, 14394},
        {false, "25.41", false, 2880},
        {false, "", true, 566},  // 1.0 cm
    };
    for (const Case& c : cases) {
        ReportLayout l = Layout(ThreeColumns());
        l.setunit(c.inch);
        EXPECT_EQ(c.accepted, l.store(0, c.text, "Name", 0, 1)) << c.text;
        // A refused text must leave the old width of 2880 in place.
        EXPECT_EQ(c.twips, l.slots[0].width) << c.text;
    }
}

TEST(LayoutSlots, FieldChoiceAlignmentAndSortParity) {
    ReportLayout l = Layout(ThreeColumns());
    // A field for an empty entry presets its default width; a filled one keeps its own.
    EXPECT_EQ("3.00", l.presetwidth(3, "[structure]"));
    // Slot 0 already has a field, so no width is offered and the user's own one survives a change
    // of field.
    EXPECT_EQ("", l.presetwidth(0, "Formula"));
    EXPECT_EQ("", l.presetwidth(3, "Colour"));
    l.setunit(false);
    EXPECT_EQ("7.62", l.presetwidth(3, "[STRUCTURE]"));
    // The slot still holds 2880 twips; the unit changes the text alone: 2 * 2.54 = 5.08.
    EXPECT_EQ("5.08", l.widthtext(0));
    l.setunit(true);
    EXPECT_EQ("2.00", l.widthtext(0));

    ASSERT_TRUE(l.store(3, "3.00", "[STRUCTURE]", 2, 0));
    EXPECT_EQ(3, l.slots[3].field);
    EXPECT_EQ(15 | qvx::kStyleRight, l.slots[3].style);
    EXPECT_EQ(2, ReportLayout::alignment(l.slots[3].style));

    // Primary descending on slot 2 takes the primary from slot 0; the
    // secondary of slot 2 went with it.
    ASSERT_TRUE(l.store(2, "1.00", "CAS Number", 1, 3));
    // Odd sort values are the primary key and even ones the secondary, and a level has one holder.
    // Giving slot 2 the value 3 clears the 1 in slot 0.
    EXPECT_EQ(0, l.slots[0].sort);
    EXPECT_EQ(3, l.slots[2].sort);
    EXPECT_EQ(qvx::kStyleCentre, l.slots[2].style & 0x300);
    ASSERT_TRUE(l.store(1, "1.00", "Formula", 0, 4));
    // 4 is a secondary value, so the primary in slot 2 stays. The 2 stored next takes the
    // secondary away from slot 1.
    EXPECT_EQ(3, l.slots[2].sort);
    EXPECT_EQ(4, l.slots[1].sort);
    ASSERT_TRUE(l.store(0, "2.00", "Name", 0, 2));
    EXPECT_EQ(0, l.slots[1].sort);
    EXPECT_EQ(2, l.slots[0].sort);
    EXPECT_EQ(128, l.slots[0].style);
    // The four columns add up: 2 + 1 + 1 + 3 = 7 inches, or 17.78 cm.
    EXPECT_EQ("Report Width 7.00", l.reportwidthtext());
    l.setunit(false);
    EXPECT_EQ("Report Width 17.78", l.reportwidthtext());
}

TEST(LayoutSlots, DeleteInsertAndMove) {
    KeySection s = ThreeColumns();
    ReportLayout l = Layout(s);
    // Deleting the first of three moves the other two up; saving writes two
    // keys and empties the third.
    l.remove(0);
    EXPECT_EQ((std::vector<std::string>{"Formula", "CAS Number"}), Entries(l));
    EXPECT_EQ(-1, l.slots[14].field);
    // The old section still has Field3. It must be written empty, or the next load would bring the
    // removed column back as a third one.
    std::vector<KeyValue> out = Saved(l, s);
    EXPECT_EQ((std::vector<KeyValue>{{"Units", "inch"},
                                     {"Field1", "Formula,Courier New,9,1440,256,0"},
                                     {"Field2", "CAS Number,Arial,9,1440,512,2"},
                                     {"Field3", ""},
                                     {"IgnoreCase", "0"}}),
              out);

    EXPECT_TRUE(l.insert(1));
    EXPECT_EQ((std::vector<std::string>{"Formula", "", "CAS Number"}), Entries(l));
    EXPECT_EQ(1440, l.slots[1].width);
    // Refused although slots are free: nothing can be pushed on from the last position.
    EXPECT_FALSE(l.insert(14));  // the last position

    l.current = 0;
    EXPECT_FALSE(l.move(-1));
    // The slot changes places with its neighbour and current goes with it, so repeated moves carry
    // the same column along.
    EXPECT_TRUE(l.move(+1));
    EXPECT_EQ(1, l.current);
    EXPECT_EQ((std::vector<std::string>{"", "Formula", "CAS Number"}), Entries(l));
    l.current = 14;
    EXPECT_FALSE(l.move(+1));

    // With all 15 in use nothing is inserted.
    ReportLayout full = Layout(s);
    for (int i = 0; i < qvx::kLayoutSlots; ++i) full.store(i, "1", "Name", 0, 0);
    EXPECT_FALSE(full.insert(0));
    EXPECT_EQ(15u, Entries(full).size());
    // Freeing the last slot gives the insertion room to push the others up by one.
    full.remove(14);
    EXPECT_TRUE(full.insert(0));
}

TEST(LayoutSlots, HeadingKeptWhileTheFieldStays) {
    KeySection s = ThreeColumns();
    ReportLayout l = Layout(s);
    // The name matches without regard to case, so this counts as the same field and keeps the
    // heading. The width becomes 2.5 * 1440 = 3600.
    ASSERT_TRUE(l.store(0, "2.50", "name", 0, 1));  // the same field, another width
    std::vector<KeyValue> out = Saved(l, s);
    EXPECT_EQ((KeyValue{"Field1", "Name,Arial,10,3600,128,1,Compound"}), out[1]);
    // With another field the old heading would be wrong, so it is dropped; face, size and style
    // stay with the slot.
    ASSERT_TRUE(l.store(0, "2.50", "Formula", 0, 1));
    out = Saved(l, s);
    EXPECT_EQ((KeyValue{"Field1", "Formula,Arial,10,3600,128,1"}), out[1]);
    // A heading moves with its slot.
    ReportLayout m = Layout(s);
    m.current = 0;
    m.move(+1);
    EXPECT_EQ("Compound", m.slots[1].heading);
}

TEST(LayoutSlots, PrintableWidth) {
    KeySection s;
    // The lambda reads s by reference, so the margins set further down reach the later calls.
    auto get = [&](const std::string& k) { return s.get(k); };
    // A4 at 600 dpi: 4960 pixels, the printable area 4760.
    EXPECT_DOUBLE_EQ(3760.0 / 600, qvx::printablewidthinches(4960, 4760, 600, get));
    EXPECT_EQ("Printable Width 6.3", qvx::printablewidthtext(3760.0 / 600, true));
    EXPECT_EQ("Printable Width 15.9", qvx::printablewidthtext(3760.0 / 600, false));
    s.set("Units", "CM");
    s.set("Left", "2.54");
    s.set("Right", "");  // "1.0" cm: 236 pixels
    // 2.54 cm is 600 pixels and the empty right margin counts as 1 cm, 236 pixels: 4960 - 836 =
    // 4124.
    EXPECT_DOUBLE_EQ(4124.0 / 600, qvx::printablewidthinches(4960, 4760, 600, get));
    s.set("Units", "Inch");
    s.set("Left", "0");
    s.set("Right", "0");
    EXPECT_DOUBLE_EQ(4760.0 / 600, qvx::printablewidthinches(4960, 4760, 600, get));  // at most the area
    // A resolution of zero gives width 0 instead of a division by zero.
    EXPECT_EQ(0, qvx::printablewidthinches(4960, 4760, 0, get));
}

}  // namespace
