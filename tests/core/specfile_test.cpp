/*
 * Builds small data sets from description text, opens them and compares the global tables the open
 * leaves behind, such as DbSpec, HighlightLists and cDataType, with expected values. Most tests go
 * through BuildAndOpen; the refusals build first, then load the INI file and open by hand, so that
 * they can look at the failed result. Because the tables are global, values must be checked before
 * the next open replaces them, and an edition can even carry over from one open to the next. A
 * scoped host gathers the message boxes, so a test can also require silence or a certain text. The
 * last test reads count files directly, without a data set.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "builtset.h"

namespace {

using namespace qvx;
using qvxtest::BuildAndOpen;
using qvxtest::SmallSet;

// The index list read from fixed columns, every type code and a short line.
TEST(SpecFile, IndexListColumnsAndTypeCodes) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        const char* decl;  // the index's description lines
        const char* name;
        // A code has to match whole: FP02 gives type 5 with parameter 2 and S100 gives 9 with 100,
        // while WORD, b and S12 all end as type 1 with parameter 0.
        int type, param;
    } cases[] = {
        {"type = N", "IX1", 0, 0},
        {"type = L", "IX2", 2, 0},
        {"type = B", "IX3", 3, 0},
        {"type = FP02", "IX4", 5, 2},
        {"type = F", "IX5", 1, 0},          // F without decimal digits
        {"type = S100", "IX6", 9, 100},
        {"type = WADJ", "IX7", 17, 0},
        {"type = WORD", "IX8", 1, 0},
        {"type = b", "IX9", 1, 0},          // lower case is not a code
        {"type = FX1Z", "IX10", 1, 0},
        {"type = S12", "IX11", 1, 0},        // S needs three digits
        // 48 characters: skipped; 49: read (type code F, P, 0, 2 at 45..48).
        {"line = SHORT                           40    2    1 FP0", "", 0, 0},
        {"line = LONGER                          40    2    1 FP02", "LONGER", 5, 2},
        {"line = TRAILING  BLANKS                 1    1    1 N   x", "TRAILING  BLANKS", 0, 0},
    };
    std::string desc = "[dataset]\nbase = t\n";
    // Counts the sections as they are named, IX1 first, and is then the number of indexes
    // expected. The names in the table must therefore follow its order.
    int n = 0;
    for (const Case& c : cases)
        desc += "[index IX" + std::to_string(++n) + "]\nsizes = 40 2 1\n" + c.decl + "\n";
    ASSERT_EQ(1, BuildAndOpen(desc));
    ASSERT_EQ(n, indexcount());
    // A skipped line keeps its slot: the twelfth case leaves aIndex[11] with an empty name, and
    // LONGER is still found at aIndex[12], named by its own line and not by its section IX13.
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].decl);
        EXPECT_STREQ(cases[i].name, DbSpec.aIndex[i].szName);
        EXPECT_EQ(cases[i].type, DbSpec.aIndex[i].nIndexType[0]);
        EXPECT_EQ(cases[i].param, DbSpec.aIndex[i].nTypeParam[0]);
    }
    // First size 40, second 2, third 1: 1 x 40 x 4 + 5.
    EXPECT_GE(DbSpec.lMaxRecordLen, 165);
    // Neither an unknown type code nor a line that is too short raises a message; both are passed
    // over in silence.
    EXPECT_TRUE(h->boxes.empty());
}

// An index size of 0 becomes 19, and both 120 and -3 become 90. The browse size is then raised to
// the index size if it is smaller: 25 with 10 gives 25 and 25, while 12 with 30 keeps both.
TEST(SpecFile, KeySizeBounds) {
    qvxtest::ScopedPortableHost h;
    struct Case {
        const char* index;
        const char* browse;
        int wantIndex, wantBrowse;
    } cases[] = {
        {"0", "0", 19, 19}, {"120", "5", 90, 90}, {"25", "10", 25, 25}, {"-3", "40", 90, 90}, {"12", "30", 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::string extra = std::string("[spec]\nset [INDEX] indexkeysize = ") + c.index +
                            "\nset [INDEX] browsekeysize = " + c.browse + "\n";
        ASSERT_EQ(1, BuildAndOpen(SmallSet(1, extra)));
        EXPECT_EQ(c.wantIndex, DbSpec.nDefaultIndexKeySize);
        EXPECT_EQ(c.wantBrowse, DbSpec.nDefaultBrowseKeySize);
    }
}

TEST(SpecFile, PerIndexSections) {
    qvxtest::ScopedPortableHost h;
    // Index A sets nearly everything, B and C leave out or misstate values, so that the fallbacks
    // show. The data set's own sizes of 25 are the defaults for an index that gives no usable
    // size.
    std::string desc =
        "[dataset]\nbase = t\nindexkeysize = 25\nbrowsekeysize = 25\n"
        "[index A]\nsizes = 10 1 1\ntype = N\nindexkeysize = 30\nindexkeysize1 = 30\nbrowsefile = 3\n"
        "signed = -500\nkeepcase = yes\nreverse = YES\nfieldtype = ref\nalternative = C\n"
        "attribute = 123456789ABCDEFGHIJ\nbrowsekeysize = 10\n"
        "[index B]\nsizes = 10 1 1\ntype = N\nindexkeysize1 = 120\nbrowsefile = 0\nsigned = 500\n"
        "indexfile = 9\nbrowsebtkeysize = 0\n"
        "[index C]\nsizes = 10 1 1\ntype = N\nindexkeysize = 0\nreorder = 4\nbrowsebtkeysize = 14\n"
        "[spec]\nset [BrowseUpr] 2 = 1\nset [BrowseUpr] 3 = yes\n"
        "[init]\nset [INIT] MAX_BROWSE_BTREE = 17\n";
    ASSERT_EQ(1, BuildAndOpen(desc));
    const IndexSpec& a = DbSpec.aIndex[0];
    const IndexSpec& b = DbSpec.aIndex[1];
    const IndexSpec& c = DbSpec.aIndex[2];
    EXPECT_EQ(30, a.nIndexKeySize);
    EXPECT_EQ(0, a.nIndexKeySize1);  // equal to the key size
    // The description counts index files from 1 and the table from 0, so browsefile = 3 is stored
    // as 2.
    EXPECT_EQ(2, a.nBrowseFile);
    // The sign is dropped: -500 here and 500 in index B are stored alike.
    EXPECT_EQ(500, a.lSignedOffset);
    EXPECT_EQ(1u, a.bKeepCase);
    EXPECT_EQ(1u, a.bReverse);
    EXPECT_EQ(1, a.bRefField);
    // The alternative is given by name and stored as a position, C being 2. Without one the value
    // is -1, as B shows, because 0 is a valid position.
    EXPECT_EQ(2, a.nAlternativeIndex);
    // Of the 19 characters given, the first 15 are kept.
    EXPECT_STREQ("123456789ABCDEF", a.szAttribute);
    EXPECT_EQ(30, a.nBrowseKeySize);  // at least the key size
    EXPECT_EQ(25, b.nIndexKeySize);
    // The limit of 90 holds for this size too, so 120 is cut. It differs from the key size of 25
    // and so is not reset to 0 as in index A.
    EXPECT_EQ(90, b.nIndexKeySize1);
    // A browse file of 0 names no index, so B falls back to its own position, 1. C gives none and
    // gets its own position, 2, in the same way.
    EXPECT_EQ(1, b.nBrowseFile);
    EXPECT_EQ(1, b.nIndexFile);  // 9 is beyond the last index
    EXPECT_EQ(500, b.lSignedOffset);
    // B has a BrowseUpr entry of 1 and C one of yes; both end with the flag at 0.
    EXPECT_EQ(0u, b.bKeepCase);
    EXPECT_EQ(-1, b.nAlternativeIndex);
    // A size of 0 takes MAX_BROWSE_BTREE, here 17; the 14 that index C gives is kept.
    EXPECT_EQ(17, b.nBrowseBtKeySize);
    // An explicit 0 counts as no size, so the data set's 25 applies.
    EXPECT_EQ(25, c.nIndexKeySize);
    EXPECT_EQ(4, c.nReorderBrowseTerms);
    EXPECT_EQ(14, c.nBrowseBtKeySize);
    EXPECT_EQ(0u, c.bKeepCase);
    EXPECT_EQ(2, c.nBrowseFile);
    EXPECT_EQ(2, c.nIndexFile);
    EXPECT_EQ(0, c.bRefField);
}

// The special fields by tag, per edition; editions by [DATA] "Type".
TEST(SpecFile, EditionsAndSpecialFields) {
    qvxtest::ScopedPortableHost h;
    // Makes a description with one plain index per name. The place of a name in the list, counted
    // from 0, is the index number expected in the checks below.
    auto set = [](const char* type, const std::vector<const char*>& names) {
        std::string s = std::string("[dataset]\nbase = t\ntype = ") + type + "\n";
        for (const char* n : names) s += std::string("[index ") + n + "]\nsizes = 10 1 1\ntype = N\n";
        return s;
    };
    ASSERT_EQ(1, BuildAndOpen(set("wyl-talvo", {"TITL", "002MONO", "$$$ALL3", "CASM"})));
    EXPECT_EQ(1, cDataType);
    EXPECT_EQ(1, DbSpec.anSpecial[kSp002MONO]);
    EXPECT_EQ(2, DbSpec.anSpecial[kSpALL3]);
    EXPECT_EQ(-1, DbSpec.anSpecial[kSpTITL]);  // an edition-2 tag
    EXPECT_EQ(-1, DbSpec.anSpecial[kSpCASM]);
    EXPECT_EQ(2, DbSpec.anAllIndex[0]);        // "$$$ALL3" also fills slot 0
    EXPECT_EQ(2, DbSpec.anAllIndex[3]);

    // The type is matched without regard to case: this one is in capitals, the one before in small
    // letters and the next one mixed.
    ASSERT_EQ(1, BuildAndOpen(set("WYL-BLIV", {"TITLE", "MOLF", "TOCN", "SURN", "CASM", "casm", "RTAG", "$$$ALL2"})));
    EXPECT_EQ(2, cDataType);
    EXPECT_EQ(-1, DbSpec.anSpecial[kSpTITL]);  // "TITLE" is not "TITL"
    EXPECT_EQ(1, DbSpec.anSpecial[kSpMOLF]);
    EXPECT_EQ(3, DbSpec.anSpecial[kSpSURN]);
    // CASM is at 4 and casm at 5; the slot holds the first of them.
    EXPECT_EQ(4, DbSpec.anSpecial[kSpCASM]);
    EXPECT_EQ(6, DbSpec.anSpecial[kSpRTAG]);
    EXPECT_EQ(7, DbSpec.anSpecial[kSpALL2]);
    EXPECT_EQ(2, DbSpec.nTocnIndex);
    EXPECT_EQ(3, DbSpec.aIndex[2].nIndexType[0]);  // TOCN gets both browse lists
    EXPECT_EQ(0, DbSpec.aIndex[1].nIndexType[0]);

    ASSERT_EQ(1, BuildAndOpen(set("Wyl-Gaz", {"NAME", "casrn"})));
    EXPECT_EQ(3, cDataType);
    // In this edition the tag casrn fills the CASM slot, although it is in small letters.
    EXPECT_EQ(1, DbSpec.anSpecial[kSpCASM]);
    EXPECT_EQ(-1, DbSpec.anSpecial[kSpNAME]);
    // The open before this one left 2 here, so -1 also shows that the value is reset when a set
    // has no such index.
    EXPECT_EQ(-1, DbSpec.nTocnIndex);

    // An unknown type leaves the edition; the catalogue type sets its flag.
    ASSERT_EQ(1, BuildAndOpen(set("morvanecat", {"TOCN"})));
    // The 3 comes from the open just before, so these blocks depend on their order.
    EXPECT_EQ(3, cDataType);
    EXPECT_EQ(1u, bCatalogue);
    // The set does have a TOCN index, but with edition 3 still in force it is not recorded.
    EXPECT_EQ(-1, DbSpec.nTocnIndex);
    ASSERT_EQ(1, BuildAndOpen(set("wyl-talvox", {"A"})));
    // The type is compared whole: wyl-talvox does not pass for wyl-talvo, so the edition stays 3.
    // The catalogue flag, in contrast, is cleared by this open.
    EXPECT_EQ(3, cDataType);
    EXPECT_EQ(0u, bCatalogue);
}

// A list of 101 numbers keeps its first 100 and the row still ends in 0.
TEST(SpecFile, AFullHighlightListEndsInZero) {
    qvxtest::ScopedPortableHost h;
    std::string many;
    // The numbers run 2, 3, 1 and repeat. The 100th is 2 and the 101st would be 3, so a number too
    // many could not be mistaken for the closing 0.
    for (int k = 1; k <= 101; ++k) many += (k > 1 ? "," : "") + std::to_string(k % 3 + 1);
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, "[spec]\nset [HIGHLIGHT] 2 = " + many + "\n")));
    // Column 0 holds the index's own number, 2 for the second row; the listed numbers follow from
    // column 1.
    EXPECT_EQ(2, HighlightLists[1][0]);
    EXPECT_EQ(2, HighlightLists[1][1]);
    EXPECT_EQ(100 % 3 + 1, HighlightLists[1][kHighlightListed]) << "the 100th number";
    EXPECT_EQ(0, HighlightLists[1][kHighlightListed + 1]);
}

TEST(SpecFile, TocHighlightAndSymbolTables) {
    qvxtest::ScopedPortableHost h;
    std::string extra =
        "[spec]\nset [TOC] Entries = 9\n"
        "set [TOC] 1 = Alpha\nset [TOC] 2 = B\nset [TOC] 3 = N\nset [TOC] 4 = P\nset [TOC] 5 = V\n"
        "set [TOC] 6 = X\nset [TOC] 7 = Z\n"
        "set [HIGHLIGHT] 3 = 3,7\n"
        "set [TRANSLATE DISPLAY SYMBOLS] 65 = &alpha;\n"
        "set [TRANSLATE FONT SYMBOLS] 1 = <i>,</i>,\n"
        "set [TRANSLATE FONT SYMBOLS] 2 = <b>\n";
    ASSERT_EQ(1, BuildAndOpen(SmallSet(3, extra)));
    // Each entry gives its first letter, so Alpha becomes A. Six letters are kept: the Z of entry
    // 7 is left out even though Entries says 9.
    EXPECT_STREQ("ABNPVX", DbSpec.szTocLetters);
    const int32_t want3[] = {3, 3, 7, 0};
    for (int e = 0; e < 4; ++e) EXPECT_EQ(want3[e], HighlightLists[2][e]);
    // An index without a list still has its own number in front, followed at once by the closing
    // 0.
    EXPECT_EQ(1, HighlightLists[0][0]);
    EXPECT_EQ(0, HighlightLists[0][1]);
    // Symbol numbers count from 1 and rows from 0, so entry 65 is row 64.
    EXPECT_STREQ("&alpha;", DisplaySymbols[64]);
    // The comma parts the opening text from the closing one. Entry 2 has no comma, so its closing
    // text is empty.
    EXPECT_STREQ("<i>", FontSymbols[0][0]);
    EXPECT_STREQ("</i>", FontSymbols[0][1]);
    EXPECT_STREQ("<b>", FontSymbols[1][0]);
    EXPECT_STREQ("", FontSymbols[1][1]);
}

// Bad descriptions each refuse the data set with their message.
TEST(SpecFile, RefusedDataSets) {
    struct Case {
        const char* extra;
        const char* box;  // start of the expected message
        // When this is null, the test requires that the message says nothing about a folder that
        // does not exist.
        const char* also = nullptr;  // and a part of it
    } cases[] = {
        {"[spec]\nset [INDEX] number = 0\n", "The data set has no indexes"},
        // A data folder that is not there is named; a file missing in a folder that is, is not.
        {"[init]\nset [INIT] SpecFile = /qvx-no-such-folder/sub/x.spc\n", "The data set has no indexes",
         " The folder /qvx-no-such-folder/sub does not exist."},
        {"[init]\nset [INIT] SpecFile = /tmp/qvx-no-such-file.spc\n", "The data set has no indexes: [INDEX] \"number\" is missing or 0."},
        {"[spec]\nset [INDEX] number = 500\n", "The data set has more than 100 indexes"},
        {"[spec]\nset [INDEX] number = 101\n", "The data set has more than 100 indexes"},
        {"[init]\nset [INIT] Text = \n", "The INIT file names no specification file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // A new host for each case, so that boxes[0] is this case's first message and not one left
        // by an earlier case.
        qvxtest::ScopedPortableHost h;
        qvxtools::BuiltDataSet built = qvxtest::BuildSet(SmallSet(2, c.extra));
        loadengineinit(built.iniFile);
        EXPECT_EQ(0, opentextdataset());
        ASSERT_FALSE(h->boxes.empty());
        // rfind with position 0 returns 0 only if the text begins with the expected words; what
        // follows them is free.
        EXPECT_EQ(0u, h->boxes[0].text.rfind(c.box, 0)) << h->boxes[0].text;
        if (c.also) EXPECT_NE(std::string::npos, h->boxes[0].text.find(c.also)) << h->boxes[0].text;
        else EXPECT_EQ(std::string::npos, h->boxes[0].text.find("does not exist")) << h->boxes[0].text;
        // A refusal leaves no half-open set: the count is 0 even where the specification named 500
        // indexes.
        EXPECT_EQ(0, indexcount());
        EXPECT_EQ(0u, bDataSetOpen);
    }
}

// 100 indexes are the most the tables hold.
TEST(SpecFile, HundredIndexesOpen) {
    qvxtest::ScopedPortableHost h;
    ASSERT_EQ(1, BuildAndOpen(SmallSet(100)));
    // The upper limit is inclusive: 100 opens here, and 101 is refused in the test above.
    EXPECT_EQ(100, indexcount());
    EXPECT_STREQ("F100", DbSpec.aIndex[99].szName);
    EXPECT_EQ(100, SearchFields[0].nRows);
    // The display table has one row more than there are indexes, the search table exactly one for
    // each.
    EXPECT_EQ(101, DisplayFields[0].nRows);
}

TEST(SpecFile, MissingIndexLinesAndTestIndex) {
    qvxtest::ScopedPortableHost h;
    // Index 2's line is missing; the test index file does not exist.
    std::string extra = "[spec]\nset [INDEX] number = 3\n[dataset]\ntestindex = 1\n";
    // The open succeeds in spite of both gaps. The single box below is about the index file; the
    // missing line is not reported.
    ASSERT_EQ(1, BuildAndOpen(SmallSet(2, extra)));
    EXPECT_EQ(3, indexcount());
    EXPECT_STREQ("", DbSpec.aIndex[2].szName);
    EXPECT_EQ(0, DbSpec.aIndex[2].nIndexType[0]);
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_EQ(0u, h->boxes[0].text.rfind("An index file of the data set cannot be opened", 0));
    EXPECT_FALSE(testindexopen());
}

TEST(SpecFile, RecordCountFile) {
    qvxtest::ScopedPortableHost h;
    std::string dir = qvxtest::MakeTestDir();
    struct Case {
        // Built with an explicit length, because the bytes contain zeros that would end a plain C
        // string.
        std::string bytes;
        int want, reason;
    } cases[] = {
        {std::string("\x03\x00\x00\x00\xff", 5), 3, kCountOk},
        {std::string("\x01\x02\x03", 3), 0, kCountShort},
        {std::string("\x00\x00\x00\x80", 4), 0, kCountTooLarge},
        {std::string("\xf8\xff\xff\x7f", 4), 0x7FFFFFF8, kCountOk},
    };
    for (const Case& c : cases) {
        // The reader is given the name without its ending and finds set.ndx. The first four bytes
        // are the count, lowest byte first: 03 00 00 00 is 3 and the fifth byte is ignored, while
        // 00 00 00 80 is 0x80000000 and refused.
        qvxtest::WriteFile(dir + "set.ndx", c.bytes);
        // Starts at a value that no case expects, so a reason that was never written makes the
        // check fail.
        int reason = -1;
        EXPECT_EQ(c.want, readrecordcountfile(dir + "set", &reason));
        EXPECT_EQ(c.reason, reason);
    }
    int reason = -1;
    EXPECT_EQ(0, readrecordcountfile(dir + "none", &reason));
    EXPECT_EQ(kCountNoFile, reason);
    EXPECT_EQ(0, readrecordcountfile("", &reason));
}

}  // namespace
