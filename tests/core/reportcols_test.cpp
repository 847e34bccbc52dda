/*
 * Checks how column lists, header text, separator, border and cell texts are read from section
 * text. Each test first creates a ScopedPortableHost, then calls reportfix::Open, which builds a
 * small data set with the fields Name, Formula and Weight plus [STRUCTURE] and writes the given
 * section to a preferences file. Only then can a loader run, and its results land in globals such
 * as ReportColumns and iSortPrimary, which the expectations read. These globals outlive a case, so
 * a test that depends on a starting value sets or frees it first.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "print/reportcols.h"
#include "print/reportsort.h"
#include "reportfixture.h"

namespace {

using namespace qvx;

std::vector<std::string> Headings(const ColumnList& l) {
    std::vector<std::string> v;
    for (const ReportColumn& c : l.columns) v.push_back(c.szHeading);
    return v;
}

// The column keys of the report section: where the list ends, what is left
// out, headings, and which columns define the sort keys.
TEST(ReportColumns, SectionKeys) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        const char* section;
        std::vector<std::string> headings;
        // The sort columns are given as field numbers counted from 0 (Name 0, Formula 1, Weight
        // 2), with -1 for none; structure is a position in the loaded list. In the last case Mass
        // is dropped and Weight stands at position 0, yet secondary is 2.
        int primary, secondary, primaryDesc, secondaryDesc, structure;
        int boxes;
    } cases[] = {
        {"", {}, -1, -1, 0, 0, -1, 0},
        {"Field1=\r\nField2=Name,Arial,10,1440,0,0\r\n", {}, -1, -1, 0, 0, -1, 0},
        {"Field1=Name,Arial,10,1440,0,0\r\nField2=formula,Arial,10,1440,0,0\r\n"
         "Field4=Weight,Arial,10,1440,0,0\r\n",
         {"Name", "formula"}, -1, -1, 0, 0, -1, 0},
        {"Field1=Name,Arial,10,1440,0\r\nField2=Weight,Arial,10,1440,512,0,Mass, in g/mol\r\n",
         {"Mass, in g/mol"}, -1, -1, 0, 0, -1, 0},
        {"Field1=[structure],Arial,10,2880,0,1\r\nField2=Name,Arial,10,1440,0,2\r\n",
         {"[structure]", "Name"}, -1, 0, 0, 0, 0, 0},
        {"Field1=Name,Arial,10,1440,0,1\r\nField2=Formula,Arial,10,1440,0,3\r\n"
         "Field3=Weight,Arial,10,1440,0,4\r\n",
         {"Name", "Formula", "Weight"}, 1, 2, 1, 1, -1, 0},
        {"Field1=Mass,Arial,10,1440,0,1\r\nField2=Weight,Arial,10,1440,0,2\r\n",
         {"Weight"}, -1, 2, 0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        reportfix::Open("", c.section);
        // The host lives through all the cases, so boxes of an earlier one would be counted again.
        h->boxes.clear();
        // An empty list still returns 1, as the first two cases show.
        ASSERT_EQ(1, loadreportcolumns(0));
        EXPECT_EQ(c.headings, Headings(ReportColumns));
        // The sixth part picks the key: 1 and 3 primary, 2 and 4 secondary, with 3 and 4
        // descending. A later column replaces an earlier one: Name with 1, then Formula with 3,
        // leaves primary 1, descending. A 1 on the structure column sets no key.
        EXPECT_EQ(c.primary, iSortPrimary);
        EXPECT_EQ(c.secondary, iSortSecondary);
        EXPECT_EQ(c.primaryDesc, int(bSortPrimaryDesc));
        EXPECT_EQ(c.secondaryDesc, int(bSortSecondaryDesc));
        EXPECT_EQ(c.structure, ReportColumns.structureColumn);
        // Must stop the test on a mismatch, since boxes[0] is read next.
        ASSERT_EQ(size_t(c.boxes), h->boxes.size());
        if (c.boxes) {
            EXPECT_EQ("Mass", h->boxes[0].text);
            EXPECT_EQ("Unknown Field", h->boxes[0].caption);
        }
    }
}

TEST(ReportColumns, ColumnValues) {
    qvxtest::ScopedPortableHost h;
    reportfix::Open("", "Field1=Weight, Times New Roman ,12,2160,576,0\r\nIgnoreCase=1\r\n");
    ASSERT_EQ(1, loadreportcolumns(0));
    ASSERT_EQ(1u, ReportColumns.columns.size());
    const ReportColumn& c = ReportColumns.columns[0];
    EXPECT_EQ(2, c.iField);
    // The blanks around the face name in the section are trimmed, those inside it kept.
    EXPECT_STREQ("Times New Roman", c.szFace);
    EXPECT_EQ(12u, c.nPoints);
    EXPECT_EQ(2160u, c.nWidth);
    EXPECT_EQ(576u, c.fStyle);
    EXPECT_EQ(1u, bIgnoreCase);
    // Argument 1 fills LayoutColumns from the same section and 0 fills ReportColumns; freeing one
    // list must leave the other alone.
    EXPECT_EQ(1, loadreportcolumns(1));
    EXPECT_EQ(1u, LayoutColumns.columns.size());
    freereportcolumns(0);
    EXPECT_TRUE(ReportColumns.columns.empty());
    EXPECT_EQ(1u, LayoutColumns.columns.size());
}

// Widths are bounded when the section is read, the same on every system
// (a 32-bit long stops at 2147483647, a 64-bit one does not).
TEST(ReportColumns, WidthsBoundedWhenRead) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        const char* width;
        uint32_t twips;
    } cases[] = {{"0", 0}, {"-500", 0}, {"21", 21}, {"14400", 14400}, {"4294967295", kMaxColumnWidth},
                 {"99999999999999999999", kMaxColumnWidth}, {"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        reportfix::Open("", std::string("Field1=Name,Arial,10,") + c.width + ",0,0\r\n");
        ASSERT_EQ(1, loadreportcolumns(0));
        ASSERT_EQ(1u, ReportColumns.columns.size());
        // Negative or non-numeric widths become 0. 4294967295 must give the maximum: wrapped to a
        // signed 32-bit value it would be -1 and end up as 0.
        EXPECT_EQ(c.twips, ReportColumns.columns[0].nWidth);
    }
}

// Each column keeps the number of the key it came from, also after a key
// left out (an unknown name, too few parts).
TEST(ReportColumns, KeyNumbersSurviveSkippedKeys) {
    qvxtest::ScopedPortableHost h;
    reportfix::Open("", "Field1=Name,Arial,10,1440,0,0\r\nField2=Bogus,Arial,10,1440,0,0\r\n"
                        "Field3=Formula,Arial,10,1440,0,0\r\nField4=Weight,Arial\r\n"
                        "Field5=Weight,Arial,10,1440,0,0\r\n");
    ASSERT_EQ(1, loadreportcolumns(0));
    std::vector<int> keys;
    for (const ReportColumn& c : ReportColumns.columns) keys.push_back(c.nKey);
    // A dragged column is written back under its key number, so counting positions instead (1, 2,
    // 3) would overwrite another column's key.
    EXPECT_EQ((std::vector<int>{1, 3, 5}), keys);
}

// The hit-list sections of the INIT file: five parts, no sort, the unknown
// name left out, read once until freed.
TEST(ReportColumns, HitListSections) {
    qvxtest::ScopedPortableHost h;
    reportfix::Open("[init]\n"
                    "set [REPORTLIST] Field1 = Name,Arial,10,1440,0\n"
                    "set [REPORTLIST] Field2 = Nothing,Arial,10,1440,0\n"
                    "set [REPORTLIST] Field3 = Formula,Arial,10,1440,512,1,ignored\n"
                    "set [REPORTLIST] SubsFontSize = 7\n"
                    "set [PRINTREPORTLIST] Field1 = Weight,Arial,8,720,0\n",
                    "Field1=Name,Arial,10,1440,0,1\r\n");
    // Lists already loaded are not read again, so one left by an earlier test would hide this INIT
    // text.
    freehitlistcolumns();
    ASSERT_EQ(1, loadreportcolumns(0));
    EXPECT_EQ(0, iSortPrimary);
    ASSERT_EQ(1, getreportcolumns(1));
    // The report load set the primary sort to field 0; loading the screen hit list clears it.
    EXPECT_EQ(-1, iSortPrimary);
    ASSERT_EQ((std::vector<std::string>{"Name", "Formula"}), Headings(ScreenHitListColumns));
    // The sixth part, 1 here, would be a sort key in the report section but is ignored in a hit
    // list.
    EXPECT_EQ(0u, ScreenHitListColumns.columns[1].nSort);
    EXPECT_EQ(512u, ScreenHitListColumns.columns[1].fStyle);
    EXPECT_EQ(7, nSubsFontSize);
    // Follows SubsFontSize of [REPORTLIST], before the print list has been loaded.
    EXPECT_EQ(7, nPrintSubsFontSize);
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_EQ("Nothing", h->boxes[0].text);
    ASSERT_EQ(1, getreportcolumns(0));
    EXPECT_EQ((std::vector<std::string>{"Weight"}), Headings(PrintHitListColumns));
    EXPECT_EQ(1, getreportcolumns(1));
    // A second reading would meet the unknown name again and add a second box.
    EXPECT_EQ(1u, h->boxes.size());  // not read again
    freehitlistcolumns();
    EXPECT_FALSE(ScreenHitListColumns.loaded);
}

TEST(ReportColumns, HeaderDates) {
    qvxtest::ScopedPortableHost h;
    reportfix::PinClock(h.get(), 2002, 3, 7);
    struct Case {
        const char* header;
        std::string out;
    } cases[] = {
        {"Compounds <dd/mm/yy>", "Compounds 07/03/02"},
        {"<mm/dd/yy> list", "03/07/02 list"},
        {"<mm/dd/yy> <dd/mm/yy>", "<mm/dd/yy> 07/03/02"},
        {"<dd/mm/yy><dd/mm/yy>", "07/03/02<dd/mm/yy>"},
        {"No date", "No date"},
        {"", ""},
        {"123456789012345678901234567890123456789012345678901234567890xyz",
         "123456789012345678901234567890123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        reportfix::Open("", std::string("Header=") + c.header + "\r\n");
        // One date mark is replaced per header, and <dd/mm/yy> goes first: <mm/dd/yy> stays as
        // text when both are present, as does a second <dd/mm/yy>. Longer text is cut to 60
        // characters.
        EXPECT_EQ(c.out, readheadertext("Header"));
    }
}

TEST(ReportColumns, SeparatorAndBorder) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        const char* section;
        std::string separator;
        int border;
    } cases[] = {
        {"", "|", 3},
        {"Separator=TAB\r\nBorder=5\r\n", "\t", 5},
        {"Separator=tab\r\n", "tab", 3},
        {"Separator=--\r\n", "--", 3},
        {"Separator=;;;;;;\r\n", ";;;;", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        reportfix::Open("", c.section);
        // Without this the 5 read in the second case could carry over into the third, which has no
        // Border key.
        nReportBorder = 3;
        readreportborder();
        // Only TAB in capitals means a tab character; other text is taken as it stands, up to four
        // characters, so six semicolons give four.
        EXPECT_EQ(c.separator, readseparator());
        EXPECT_EQ(c.border, nReportBorder);
    }
}

// Cell texts: codes of the stored markup, symbol folding, control bytes.
TEST(ReportColumns, CellText) {
    qvxtest::ScopedPortableHost h;
    reportfix::Open("[record]\nF1 = \\xA1lpha  \nF2 = H<d>2</d>O\n", "");
    ASSERT_EQ(1, getcachedrecord(0, 0));
    bFoldSymbols = 0;
    // The two blanks after the stored text are trimmed.
    EXPECT_EQ("\xA1lpha", getcolumntext(0, 0));
    // The literal is split because a hex escape takes in every hex digit after it: \x82 followed
    // directly by d or 2 would be read as one longer escape.
    EXPECT_EQ("H\x82" "d\x82" "2\x82/d\x82O", getcolumntext(0, 1));
    bFoldSymbols = 1;
    EXPECT_EQ("Alpha", getcolumntext(0, 0));
    bFoldSymbols = 0;
    // A field without text in this record, a negative number and one past the field table all give
    // an empty text.
    EXPECT_EQ("", getcolumntext(0, 2));
    EXPECT_EQ("", getcolumntext(0, -1));
    EXPECT_EQ("", getcolumntext(0, 100));
}

}  // namespace
