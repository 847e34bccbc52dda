#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "builtset.h"
#include "platform/qvxword.h"
#include "print/exporttext.h"
#include "print/reportfields.h"
#include "reportfixture.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"

namespace {

using namespace qvx;
using qvxtest::BuildAndOpen;
using qvxtest::SmallSet;

// Fixed columns, short lines and long names of one [REPORT] line.
TEST(ReportFields, LinesCutIntoColumns) {
    struct Case {
        const char* line;
        unsigned field, a, kind, width;
        const char* name;
    } cases[] = {
        {"12 00 01 00 Name", 12, 0, 1, 0, "Name"},
        {"03 07 00 02 Molecular formula", 3, 7, 0, 2, "Molecular formula"},
        {"05 00 00 01 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 5, 0, 0, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"04 01", 4, 1, 0, 0, ""},
        {"4", 4, 0, 0, 0, ""},
        {"", 0, 0, 0, 0, ""},
        {"01 00 00 00 ", 1, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReportField f;
        std::memset(&f, 0x5A, sizeof f);
        parsereportfield(c.line, &f);
        EXPECT_EQ(c.field, f.nField);
        EXPECT_EQ(c.a, f.bA);
        EXPECT_EQ(c.kind, f.bKind);
        EXPECT_EQ(c.width, f.nC);
        EXPECT_STREQ(c.name, f.szName);
        EXPECT_LE(std::strlen(f.szName), 31u);
    }
}

std::string PrintMask(const std::string& report) {
    return "[mask print 1 ini]\n"
           "row F1 0 0 14 0 16 : Name\n"
           "row F2 0 0 10 0 16 : Formula\n"
           "row F3 0 0 6 0 16 : Description\n"
           "set [COLOURFIELD] 02 = 128\n"
           "set [COLOURFIELD] 03 = 8\n" +
           report;
}

// The mask loader reads the table; a missing key leaves none and says so.
TEST(ReportFields, ReadWhenThePrintMaskLoads) {
    qvxtest::ScopedPortableHost h;
    installreportfieldhook();
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, PrintMask("set [REPORT] number = 2\n"
                                                     "set [REPORT] 01 = 01 00 00 02 Name\n"
                                                     "set [REPORT] 02 = 02 00 01 01 Formula\n"))));
    ASSERT_EQ(2, nReportFields);
    EXPECT_EQ(1u, ReportFields[0].nField);
    EXPECT_STREQ("Name", ReportFields[0].szName);
    EXPECT_EQ(2u, ReportFields[0].nC);
    EXPECT_EQ(1u, ReportFields[1].bKind);
    EXPECT_STREQ("Formula", ReportFields[1].szName);
    EXPECT_TRUE(h->messages.empty());

    qvxtools::BuiltDataSet built;
    std::string dir = qvxtest::MakeTestDir();
    qvxtest::ScopedLog log(dir);
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, PrintMask("set [REPORT] number = 3\n"
                                                     "set [REPORT] 01 = 01 00 00 02 Name\n"
                                                     "set [REPORT] 03 = 02 00 01 01 Formula\n")),
                              &built));
    EXPECT_EQ(0, nReportFields);
    EXPECT_EQ(0u, ReportFields[0].nField);
    EXPECT_STREQ("", ReportFields[0].szName);
    ASSERT_FALSE(h->messages.empty());
    EXPECT_EQ(7, h->messages.back().number);
    EXPECT_NE(std::string::npos, h->messages.back().text.find(".pf1")) << h->messages.back().text;
    EXPECT_NE(std::string::npos, log.Text().find("key 02")) << log.Text();

    // A print mask without [REPORT] leaves the table empty, without a word.
    h->messages.clear();
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, PrintMask(""))));
    EXPECT_EQ(0, nReportFields);
    EXPECT_TRUE(h->messages.empty());
}

// The codes of plain field texts as exports write them.
TEST(ReportFields, ExportPlainText) {
    struct Case {
        const char* in;
        bool oneLine;
        const char* out;
    } cases[] = {
        {"H\x82" "d\x82" "2\x82/d\x82O", false, "H2O"},
        {"\x82" "bi\x82" "x\x82/bi\x82", false, "x"},
        {"a\xFF" "d\xFF" "b\xFF/d\xFF" "c", false, "a<d>b</d>c"},
        {"\xFFu\xFF\xFF/u\xFF\xFFi\xFF\xFF/i\xFF", false, "<u></u><i></i>"},
        {"line 1\r\nline 2", false, "line 1\r\nline 2"},
        {"line 1\r\nline 2", true, "line 1  line 2"},
        {"no \x82 code", false, "no \x82 code"},   // a lone 0x82 is a byte
        {"\x82toolong\x82", false, "\x82toolong\x82"},
        {"\xFFx\xFF", false, "\xFFx\xFF"},
        {"end\xFF", false, "end\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, exportplaintext(c.in, c.oneLine));
    }
}

std::string ExportText(int iPos, long lRecord, int* result) {
    std::FILE* f = std::tmpfile();
    hExportFile = f;
    nExportKind = kExportText;
    bExportWriteError = 0;
    *result = exportfieldtext(iPos, lRecord);
    hExportFile = nullptr;
    return reportfix::ReadAndClose(f);
}

// The three placements of a field in a text export, labels that reach the
// data column, the text as printed, and a field longer than any buffer the
// record length would give.
TEST(ReportFields, FieldTextLines) {
    qvxtest::ScopedPortableHost h;
    std::string longText(5000, 'x');
    std::string rows = "row F4 0 0 14 0 16 : Mol. weight (g/mol)\n"
                       "row F5 0 0 14 0 16 : Description\n"
                       "row F6 0 0 4 0 12 : A label of its own line\n"
                       "row F7 0 0 14 0 15 : Boiling point C\n"
                       "set [STRIPLEADINGTEXT] 05 = Description:\n"
                       "set [DISPLAY SPECIAL] 05 = 20\n"
                       "set [COLOURFIELD] 06 = 128\n";
    std::string records = "[record]\nF1 = Benzene\nF2 = C6H6\nF3 = A liquid\nF3 = that burns\n"
                          "F6 = C6H6\nF7 = C6H6\n"
                          "[record]\nF1 = " + longText + "\n"
                          "[record]\nF4 = 78.11\nF5 = Description: See also #Toluene(3), #Benzene\n"
                          "F5 = and #Water01(1).\nF3 = Description: See also #Toluene(3)\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(7, PrintMask(rows) + records)));
    ASSERT_EQ(1, openflatfiles(CurrentDb().szFlatPtrFile));
    struct Case {
        int pos;
        long rec;
        int result;
        std::string out;
    } cases[] = {
        {0, 0, 1, "Name            Benzene\r\n"},
        {1, 0, 1, "Formula\r\n                C6H6\r\n"},
        {2, 0, 1, "\r\nDescription     A liquid\r\n                that burns\r\n"},
        {1, 1, 0, ""},
        {0, 1, 1, "Name            " + longText + "\r\n"},
        {9, 0, 0, ""},
        // A label past the data column is followed by a blank, the text after it.
        {3, 2, 1, "Mol. weight (g/mol) 78.11\r\n"},
        {6, 0, 1, "Boiling point C C6H6\r\n"},
        // The label of its own line whole, however long.
        {5, 0, 1, "A label of its own line\r\n            C6H6\r\n"},
        // The stored leading text stripped, links as their text.
        {4, 2, 1, "Description     See also Toluene, Benzene\r\n                and Water01.\r\n"},
        // Without a special format '#' is text.
        {2, 2, 1, "\r\nDescription     Description: See also #Toluene(3)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        int r = -1;
        EXPECT_EQ(c.out, ExportText(c.pos, c.rec, &r));
        EXPECT_EQ(c.result, r);
    }
}

// A field as a document row: bold label cell, then the text; 0x80 gives the
// label a row of its own.
TEST(ReportFields, FieldWordRows) {
    qvxtest::ScopedPortableHost h;
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, PrintMask("") + "[record]\nF1 = Benzene\nF2 = C6H6\n")));
    ASSERT_EQ(1, openflatfiles(CurrentDb().szFlatPtrFile));
    std::string dir = qvxtest::MakeTestDir();
    nExportKind = kExportDocument;
    nExportLabelWidth = 2000;
    nExportValueWidth = 5000;
    ASSERT_NE(0, QvxWordCreate((dir + "f.rtf").c_str()));
    EXPECT_EQ(1, exportfieldword(0, 0));
    EXPECT_EQ(1, exportfieldword(1, 0));
    EXPECT_EQ(0, exportfieldword(2, 0));
    std::string rtf = QvxWordDocumentText();
    EXPECT_EQ(1, QvxWordClose());
    size_t name = rtf.find("Name");
    size_t benzene = rtf.find("Benzene");
    size_t formula = rtf.find("Formula");
    size_t c6h6 = rtf.find("C6H6");
    ASSERT_NE(std::string::npos, name);
    ASSERT_NE(std::string::npos, c6h6);
    EXPECT_LT(name, benzene);
    EXPECT_LT(benzene, formula);
    EXPECT_LT(formula, c6h6);
    EXPECT_NE(std::string::npos, rtf.find("\\cellx2000")) << rtf;
    EXPECT_NE(std::string::npos, rtf.find("\\cellx7000")) << rtf;
    // The formula's label row spans both columns: one \row between it and its text.
    std::string between = rtf.substr(formula, c6h6 - formula);
    EXPECT_NE(std::string::npos, between.find("\\row")) << between;
    nExportKind = kExportText;
}

}  // namespace
