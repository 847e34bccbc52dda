/*
 * Checks how a report layout travels between the report section of the preferences file and a
 * definition file of its own. Saving writes the usable columns and the page keys in a fixed order;
 * loading first reads the file into a list of keys, decides whether it belongs to the open
 * database, and only then applies the list to the section. A refused file must therefore leave the
 * preferences byte for byte as they were. Some tests go through real files and the qvx globals
 * that reportfix::Open prepares, others call the reading and applying steps directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/prefs.h"
#include "print/reportfields.h"
#include "print/rptfile.h"
#include "reportfixture.h"
#include "testutil.h"

namespace {

using qvx::KeySection;
using qvx::KeyValue;
using qvx::RptDatabases;

// A report section as a user leaves it: five columns (one with a heading
// of its own, one unknown, one of five parts), page keys and keys a
// definition does not hold.
const char kFiveColumns[] =
    "Field1=name,Arial,10,2880,128,1,Compound name, with comma\r\n"
    "Field2=Formula,Courier New,9,1440,256,0\r\n"
    "Field3=Colour,Arial,9,1440,0,0\r\n"
    "Field4=Weight,Arial,9,1440,512\r\n"
    "Field5=[structure],Arial,9,2000,0,2\r\n"
    "Left=2.5\r\nUnits=cm\r\nHeader=Hits of <dd/mm/yy>\r\nHeadNums=YES\r\n"
    "Border=5\r\nMaxPrintRecs=80\r\n";

// The data set's folder (the test's own; MakeTestDir would empty it).
std::string SetDir() {
    std::string p = qvx::szPrefsIniFile;
    // Keeps the last slash, so file names can be appended directly. Without a slash, npos + 1
    // wraps to 0 and the result is empty.
    return p.substr(0, p.find_last_of('/') + 1);
}

std::string SectionKey(const char* key) {
    char buf[128];
    // The default is an empty string, so a missing key and a key with an empty value look the same
    // to the tests below.
    qvx::getinistring(nullptr, qvx::lpszReportSection, key, "", buf, sizeof buf, 0);
    return buf;
}

TEST(RptFile, SavedFileHasItsLinesInOrder) {
    qvxtest::ScopedPortableHost host;
    reportfix::Open("", kFiveColumns);
    std::string dir = SetDir();
    std::string path = dir + "five.rpt";
    // Two columns differ from the five in the section, so the size check after the save shows
    // whether the save left its own columns behind in this global.
    qvx::LayoutColumns.columns.resize(2);  // the layout dialog's copy is put back
    EXPECT_EQ("", qvx::savereportdefinitionfile(path));
    EXPECT_EQ(2u, qvx::LayoutColumns.columns.size());
    // Five columns go in and three come out, renumbered without gaps: Colour and the five-part
    // Weight are dropped, and [structure] moves from Field5 to Field3. Names take the field's own
    // spelling, the separate heading is lost, and Border and MaxPrintRecs are not written. Margins
    // the section lacks come out as 1.0.
    EXPECT_EQ(
        "Database=t\r\n"
        "Field1=Name,Arial,10,2880,128,1\r\n"
        "Field2=Formula,Courier New,9,1440,256,0\r\n"
        "Field3=[STRUCTURE],Arial,9,2000,0,2\r\n"
        "Left=2.5\r\nRight=1.0\r\nTop=1.0\r\nBottom=1.0\r\n"
        "Units=cm\r\nHeader=Hits of <dd/mm/yy>\r\nHeadNums=YES\r\n"
        "WordFont=Arial\r\nWordPoints=10\r\n",
        qvxtest::ReadFile(path));
    // Only the unknown field is reported; the column with too few parts is dropped without a box.
    ASSERT_EQ(1u, host->boxes.size());
    EXPECT_EQ("Colour", host->boxes[0].text);

    // The page keys as text; "WordPoints" read as a number.
    std::vector<qvx::ReportColumn> none;
    // Answers for two keys and gives an empty string for the rest, which brings out the defaults:
    // 1.0 for the margins, inch for the units, and Header and HeadNums written with nothing after
    // the sign. The Arial and 10 passed below do not appear, since both keys have an answer.
    auto get = [](const std::string& k) {
        return k == "WordFont" ? std::string("Garamond") : k == "WordPoints" ? std::string("14pt") : std::string();
    };
    EXPECT_EQ("Database=t\r\nLeft=1.0\r\nRight=1.0\r\nTop=1.0\r\nBottom=1.0\r\nUnits=inch\r\nHeader=\r\n"
              "HeadNums=\r\nWordFont=Garamond\r\nWordPoints=14\r\n",
              qvx::formatreportdefinition("t", none, get, "Arial", 10));
}

TEST(RptFile, RoundTripGivesTheColumnsBackUnderTheirFieldNames) {
    qvxtest::ScopedPortableHost host;
    // A usable column behind the dropped ones, naming the same field as Field1, shows that a
    // repeated field is kept and that numbering goes on past a gap.
    reportfix::Open("", std::string(kFiveColumns) + "Field6=Name,Arial,9,1440,0,0\r\n");
    std::string dir = SetDir();
    std::string path = dir + "round.rpt";
    ASSERT_EQ("", qvx::savereportdefinitionfile(path));
    std::string file = qvxtest::ReadFile(path);
    ASSERT_EQ(0, qvx::loadreportdefinitionfile(path));
    EXPECT_EQ("Name,Arial,10,2880,128,1", SectionKey("Field1"));  // the heading is gone
    EXPECT_EQ("[STRUCTURE],Arial,9,2000,0,2", SectionKey("Field3"));
    EXPECT_EQ("Name,Arial,9,1440,0,0", SectionKey("Field4"));  // after the five-part one
    // The section held six columns and the file has four, so loading must blank Field5 and Field6;
    // otherwise old columns would reappear behind the new ones.
    EXPECT_EQ("", SectionKey("Field5"));
    EXPECT_EQ("", SectionKey("Field6"));
    EXPECT_EQ("2.5", SectionKey("Left"));
    EXPECT_EQ("cm", SectionKey("Units"));
    EXPECT_EQ("Hits of <dd/mm/yy>", SectionKey("Header"));
    EXPECT_EQ("YES", SectionKey("HeadNums"));
    // Border is not in the file, and loading leaves such keys alone.
    EXPECT_EQ("5", SectionKey("Border"));
    EXPECT_EQ("t", SectionKey("Database"));
    ASSERT_EQ(1, qvx::loadreportcolumns(0));
    ASSERT_EQ(4u, qvx::ReportColumns.columns.size());
    // With no heading left in the column line, the field name serves as the heading.
    EXPECT_STREQ("Name", qvx::ReportColumns.columns[0].szHeading);
    EXPECT_EQ(1u, qvx::ReportColumns.columns[0].nSort);
    // Saving again gives the same file.
    ASSERT_EQ("", qvx::savereportdefinitionfile(path));
    EXPECT_EQ(file, qvxtest::ReadFile(path));
}

TEST(RptFile, RefusedFileLeavesTheSectionAsItWas) {
    qvxtest::ScopedPortableHost host;
    reportfix::Open("", kFiveColumns);
    std::string dir = SetDir();
    // A copy of the whole file, not only the report section, so a change anywhere in it would
    // show.
    std::string prefs = qvxtest::ReadFile(qvx::szPrefsIniFile);
    qvxtest::WriteFile(dir + "other.rpt", "Database=minerals\r\nField1=Name,Arial,9,1440,0,0\r\n");
    // 204 is the answer for a definition of another data set, -1 for a file that is not there.
    EXPECT_EQ(204, qvx::loadreportdefinitionfile(dir + "other.rpt"));
    EXPECT_EQ(-1, qvx::loadreportdefinitionfile(dir + "none.rpt"));
    EXPECT_EQ(prefs, qvxtest::ReadFile(qvx::szPrefsIniFile));
    // The refused file has only Field1, so applying it would have blanked Field5; a value here
    // shows that nothing was applied.
    EXPECT_NE("", SectionKey("Field5"));
}

// Keys no section can keep (empty, a section line) refuse the file: the
// preferences file, every other section's keys too, stays as it was.
TEST(RptFile, KeysThatWouldWriteSectionLinesAreRefused) {
    qvxtest::ScopedPortableHost host;
    reportfix::Open("", kFiveColumns);
    std::string dir = SetDir();
    // Gives the bad lines a real neighbouring section to damage: a key written as "[Vug]=x" would
    // look like the start of that section.
    qvxtest::WriteFile(qvx::szPrefsIniFile, qvxtest::ReadFile(qvx::szPrefsIniFile) + "[Vug]\r\nLabels=Yes\r\n");
    const std::string prefs = qvxtest::ReadFile(qvx::szPrefsIniFile);
    for (const char* line : {"[QVX REPORT2]=x", "=empty", "[Vug]=x", "Left]=2", " [Vug]=x"}) {
        SCOPED_TRACE(line);
        // The good line in front shows that one bad key refuses the whole file, not just its own
        // line.
        qvxtest::WriteFile(dir + "bad.rpt", std::string("Left=2\r\n") + line + "\r\n");
        EXPECT_EQ(qvx::kMsgRptNotDefinition, qvx::loadreportdefinitionfile(dir + "bad.rpt"));
        EXPECT_EQ(prefs, qvxtest::ReadFile(qvx::szPrefsIniFile));
    }
}

// The loader: which files are taken, and what the section holds after.
TEST(RptFile, LoaderTable) {
    const std::string kLong(300, 'x');
    // current counts from 1 and picks the open name; a Database line must match that name in full,
    // in upper or lower case. Without such a line the definition counts as one for database 1, and
    // a key standing before the line has the same effect, so the file is refused when database 2
    // is open. In the NUL case the length 20 (8 + 2 + 10) is needed, since the literal would
    // otherwise end at the first NUL and load as a plain "Left=2". A value of 300 characters is
    // cut to 112, and the rest of its line is discarded.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int current;
        std::string file;
        int message;                     // 0: loaded
        std::vector<KeyValue> keys;      // what was taken
    } cases[] = {
        {"own data set", {"compounds"}, 1, "Database=compounds\r\nField1=Name,Arial,9,1440,0,0\r\n", 0,
         {{"Database", "compounds"}, {"Field1", "Name,Arial,9,1440,0,0"}}},
        {"another data set", {"compounds"}, 1, "Database=minerals\r\nField1=Name,Arial,9,1440,0,0\r\n", 204, {}},
        {"empty name", {"compounds"}, 1, "Database=\r\nLeft=2\r\n", 204, {}},
        {"a prefix of the name", {"compounds"}, 1, "Database=comp\r\nLeft=2\r\n", 204, {}},
        {"the name with more after it", {"compounds"}, 1, "Database=compounds2\r\nLeft=2\r\n", 204, {}},
        {"upper case", {"compounds"}, 1, "DATABASE=COMPOUNDS\nLeft=2\n", 0,
         {{"DATABASE", "COMPOUNDS"}, {"Left", "2"}}},
        {"no Database line, database 1 open", {"compounds", "minerals"}, 1, "Left=2\r\n", 0, {{"Left", "2"}}},
        {"no Database line, database 2 open", {"compounds", "minerals"}, 2, "Left=2\r\n", 204, {}},
        {"second database named, first open", {"compounds", "minerals"}, 1, "Database=minerals\r\nLeft=2\r\n",
         204, {}},
        {"second database named and open", {"compounds", "minerals"}, 2, "Database=Minerals\r\nLeft=2\r\n", 0,
         {{"Database", "Minerals"}, {"Left", "2"}}},
        {"unknown name with two databases", {"compounds", "minerals"}, 1, "Database=other\r\nLeft=2\r\n", 204,
         {}},
        {"a key before the Database line, database 2 open", {"compounds", "minerals"}, 2,
         "Left=2\r\nDatabase=minerals\r\n", 204, {}},
        {"hand-added key", {"compounds"}, 1, "Database=compounds\r\nBorder=7\r\n", 0,
         {{"Database", "compounds"}, {"Border", "7"}}},
        {"a 300-character line is one line", {"compounds"}, 1, "Header=" + kLong + "=y\r\nLeft=2\r\n", 0,
         {{"Header", kLong.substr(0, 112)}, {"Left", "2"}}},
        {"lines without '=' are ignored", {"compounds"}, 1, "; saved by hand\r\n\r\nLeft=2\r\nnoise\r\n", 0,
         {{"Left", "2"}}},
        {"value keeps its '=' and blanks", {"compounds"}, 1, "Header=a=b \r", 0, {{"Header", "a=b "}}},
        {"NUL bytes", {"compounds"}, 1, std::string("Left=2\r\n\0\0Field1=x\r\n", 20), 182, {}},
        {"garbage", {"compounds"}, 1, "\x89PNG\r\n\x1a\n\x7f\xfe", 182, {}},
        {"empty file", {"compounds"}, 1, "", 182, {}},
    };
    for (const Case& c : cases) {
        // Starts with an entry no case expects, so the reader has to empty the list itself, also
        // when it refuses the file.
        std::vector<KeyValue> keys{{"stale", "x"}};
        EXPECT_EQ(c.message, qvx::readreportdefinition(c.file, RptDatabases{c.names, c.current}, &keys))
            << c.what;
        EXPECT_EQ(c.keys, keys) << c.what;
    }
}

TEST(RptFile, ThreeColumnsIntoFive) {
    KeySection s;
    for (int n = 1; n <= 5; ++n) s.set("Field" + std::to_string(n), "Name,Arial,9,1440,0,0");
    std::vector<KeyValue> keys;
    // The text has no Database line and is accepted because database 1 is the open one.
    ASSERT_EQ(0, qvx::readreportdefinition("Field1=A\r\nField2=B\r\nField3=C\r\n", {{"compounds"}, 1}, &keys));
    // The applying step is handed only a way to write, so the test can put a KeySection in place
    // of the preferences file.
    qvx::applyreportdefinition(keys, [&](const std::string& k, const std::string& v) { s.set(k, v); });
    EXPECT_EQ("A", s.get("Field1"));
    EXPECT_EQ("C", s.get("Field3"));
    EXPECT_EQ("", s.get("Field4"));
    EXPECT_EQ("", s.get("Field5"));
    // Field4 and Field5 are blanked, not removed: get would return an empty string in either case,
    // but find still has the key, and it finds it in lower case too.
    EXPECT_NE(nullptr, s.find("field5"));
}

TEST(RptFile, SafeSaveKeepsTheEarlierFileOnFailure) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    std::string path = dir + "report.rpt";
    qvxtest::WriteFile(path, "Database=compounds\r\nLeft=3\r\n");
    // Counts whatever lies beside report.rpt, so a work file that a save forgets to remove is
    // noticed; each comparison adds 0 or 1.
    auto leftovers = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename() != "report.rpt";
        return n;
    };

    // The result is the error text, and an empty string means success. A missing folder is not
    // created, and an empty path gives the same error.
    EXPECT_EQ("Unable to create file", qvx::savewholefile(dir + "no/such/report.rpt", "x"));
    EXPECT_EQ("Unable to create file", qvx::savewholefile("", "x"));
    host->saveFailsAfter = 5;
    EXPECT_EQ("Error writing file", qvx::savewholefile(path, "Database=compounds\r\nLeft=9\r\n"));
    // The failed save carried Left=9; finding Left=3 shows that the old file was not touched
    // before the new text was complete.
    EXPECT_EQ("Database=compounds\r\nLeft=3\r\n", qvxtest::ReadFile(path));
    EXPECT_EQ(0, leftovers());

    // Turns the forced failure off, so the same path can now be replaced.
    host->saveFailsAfter = -1;
    EXPECT_EQ("", qvx::savewholefile(path, "Database=compounds\r\n"));
    EXPECT_EQ("Database=compounds\r\n", qvxtest::ReadFile(path));
    EXPECT_EQ(0, leftovers());
    std::string back;
    EXPECT_TRUE(qvx::readwholefile(path, &back));
    EXPECT_EQ("Database=compounds\r\n", back);
    // A missing file is reported by the return value, which is how a caller can tell it from an
    // empty one.
    EXPECT_FALSE(qvx::readwholefile(dir + "none.rpt", &back));
}

}  // namespace
