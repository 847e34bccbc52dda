#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/rptfile.h"
#include "testutil.h"

namespace {

using qvx::KeySection;
using qvx::KeyValue;
using qvx::RptDatabases;

const std::vector<std::string> kFieldNames = {"Name", "Formula", "", "CAS Number", "[STRUCTURE]"};

// A report section as a user leaves it: five columns (one with a heading
// of its own, one unknown), page keys and keys a definition does not hold.
KeySection FiveColumnSection() {
    KeySection s;
    s.set("Field1", "name,Arial,10,2880,128,1,Compound name, with comma");
    s.set("Field2", "Formula,Courier New,9,1440,256,0");
    s.set("Field3", "Colour,Arial,9,1440,0,0");           // not a report field
    s.set("Field4", "CAS Number,Arial,9,1440,512");        // five parts
    s.set("Field5", "[structure],Arial,9,2000,0,2");
    s.set("Left", "2.5");
    s.set("Units", "cm");
    s.set("Header", "Hits of <dd/mm/yy>");
    s.set("HeadNums", "YES");
    s.set("Border", "5");
    s.set("MaxPrintRecs", "80");
    return s;
}

std::string Save(const KeySection& s, std::vector<std::string>* unknown = nullptr) {
    auto get = [&](const std::string& k) { return s.get(k); };
    std::vector<qvx::RptColumn> cols =
        qvx::rptcolumns(get, kFieldNames, [&](const std::string& n) { if (unknown) unknown->push_back(n); });
    return qvx::formatreportdefinition("compounds", cols, get, "Times New Roman", 11);
}

TEST(RptFile, SavedFileHasItsLinesInOrder) {
    std::vector<std::string> unknown;
    EXPECT_EQ(
        "Database=compounds\r\n"
        "Field1=Name,Arial,10,2880,128,1\r\n"
        "Field2=Formula,Courier New,9,1440,256,0\r\n"
        "Field3=[STRUCTURE],Arial,9,2000,0,2\r\n"
        "Left=2.5\r\nRight=1.0\r\nTop=1.0\r\nBottom=1.0\r\n"
        "Units=cm\r\nHeader=Hits of <dd/mm/yy>\r\nHeadNums=YES\r\n"
        "WordFont=Times New Roman\r\nWordPoints=11\r\n",
        Save(FiveColumnSection(), &unknown));
    EXPECT_EQ(std::vector<std::string>{"Colour"}, unknown);

    KeySection s;
    s.set("WordFont", "Garamond");
    s.set("WordPoints", "14pt");  // read as a number
    std::string out = Save(s);
    EXPECT_NE(std::string::npos, out.find("\r\nWordFont=Garamond\r\nWordPoints=14\r\n"));
    EXPECT_EQ(0u, out.find("Database=compounds\r\nLeft=1.0\r\n"));
}

TEST(RptFile, RoundTripGivesTheColumnsBackUnderTheirFieldNames) {
    KeySection before = FiveColumnSection();
    std::string file = Save(before);
    RptDatabases dbs{{"compounds"}, 1};
    std::vector<KeyValue> keys;
    ASSERT_EQ(0, qvx::readreportdefinition(file, dbs, &keys));

    KeySection after = before;
    after.set("Field6", "Name,Arial,9,1440,0,0");  // a column the file does not have
    qvx::applyreportdefinition(keys, [&](const std::string& k, const std::string& v) { after.set(k, v); });
    EXPECT_EQ("Name,Arial,10,2880,128,1", after.get("Field1"));  // the heading is gone
    EXPECT_EQ("[STRUCTURE],Arial,9,2000,0,2", after.get("Field3"));
    EXPECT_EQ("", after.get("Field4"));
    EXPECT_EQ("", after.get("Field6"));
    for (const char* k : {"Left", "Units", "Header", "HeadNums", "Border", "MaxPrintRecs"})
        EXPECT_EQ(before.get(k), after.get(k)) << k;
    EXPECT_EQ("compounds", after.get("Database"));
    // Saving again gives the same file.
    EXPECT_EQ(file, Save(after));
}

// The loader: which files are taken, and what the section holds after.
TEST(RptFile, LoaderTable) {
    const std::string kLong(300, 'x');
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
        std::vector<KeyValue> keys{{"stale", "x"}};
        EXPECT_EQ(c.message, qvx::readreportdefinition(c.file, RptDatabases{c.names, c.current}, &keys))
            << c.what;
        EXPECT_EQ(c.keys, keys) << c.what;
    }
}

TEST(RptFile, ThreeColumnsIntoFive) {
    KeySection s = FiveColumnSection();
    std::vector<KeyValue> keys;
    ASSERT_EQ(0, qvx::readreportdefinition("Field1=A\r\nField2=B\r\nField3=C\r\n", {{"compounds"}, 1}, &keys));
    qvx::applyreportdefinition(keys, [&](const std::string& k, const std::string& v) { s.set(k, v); });
    EXPECT_EQ("A", s.get("Field1"));
    EXPECT_EQ("C", s.get("Field3"));
    EXPECT_EQ("", s.get("Field4"));
    EXPECT_EQ("", s.get("Field5"));
    EXPECT_NE(nullptr, s.find("field5"));
}

TEST(RptFile, SafeSaveKeepsTheEarlierFileOnFailure) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    std::string path = dir + "report.rpt";
    qvxtest::WriteFile(path, "Database=compounds\r\nLeft=3\r\n");
    auto leftovers = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename() != "report.rpt";
        return n;
    };

    EXPECT_EQ("Unable to create file", qvx::savewholefile(dir + "no/such/report.rpt", "x"));
    EXPECT_EQ("Unable to create file", qvx::savewholefile("", "x"));
    host->saveFailsAfter = 5;
    EXPECT_EQ("Error writing file", qvx::savewholefile(path, "Database=compounds\r\nLeft=9\r\n"));
    EXPECT_EQ("Database=compounds\r\nLeft=3\r\n", qvxtest::ReadFile(path));
    EXPECT_EQ(0, leftovers());

    host->saveFailsAfter = -1;
    EXPECT_EQ("", qvx::savewholefile(path, "Database=compounds\r\n"));
    EXPECT_EQ("Database=compounds\r\n", qvxtest::ReadFile(path));
    EXPECT_EQ(0, leftovers());
    std::string back;
    EXPECT_TRUE(qvx::readwholefile(path, &back));
    EXPECT_EQ("Database=compounds\r\n", back);
    EXPECT_FALSE(qvx::readwholefile(dir + "none.rpt", &back));
}

}  // namespace
