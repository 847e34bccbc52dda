// The formatter's tables from INI text, the page records the program writes
// into, the lexer, and the special-symbol bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sgmllex.h"
#include "platform/sgmltables.h"
#include "sgmlfixture.h"
#include "support/greek.h"

namespace {

using qvx::ListGlobal;

TEST(SgmlTables, DefaultSectionsLoad) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    // Lookup ignores case for keys, as the mixed spellings here show. A control and its end form
    // are separate rows with their own arguments: HT carries 64 and /ht carries 65.
    const qvx::SgmlControlEntry* c = qvx::SgmlFindControl(&t.controls, "HT");
    ASSERT_TRUE(c);
    EXPECT_EQ(qvx::kSgmlFnUser, c->function);
    EXPECT_EQ(64, c->arg);
    ASSERT_TRUE(qvx::SgmlFindControl(&t.controls, "/ht"));
    EXPECT_EQ(65, qvx::SgmlFindControl(&t.controls, "/ht")->arg);
    EXPECT_EQ(32000, qvx::SgmlFindControl(&t.controls, "ac")->arg);
    EXPECT_EQ(qvx::kSgmlFnFooter, qvx::SgmlFindControl(&t.controls, "footer")->function);
    // An unknown name gives a null pointer, so a result must be tested before its fields are read.
    EXPECT_FALSE(qvx::SgmlFindControl(&t.controls, "nosuch"));

    // An entity of the glyph kind names a face and one byte in it. Two names may share a glyph:
    // alpha and f1c97 both end at byte 0xE1, while f1c44 lies in the text face and scolon holds
    // plain text instead of a glyph.
    const qvx::SgmlEntityEntry* a = qvx::SgmlFindEntityEntry(&t.entities, "alpha");
    ASSERT_TRUE(a);
    EXPECT_EQ(qvx::kSgmlEntityGlyph, a->kind);
    EXPECT_EQ(qvx::kSgmlSymbolFace, a->face);
    EXPECT_EQ(0xE1, a->byte);
    const qvx::SgmlEntityEntry* f = qvx::SgmlFindEntityEntry(&t.entities, "f1c97");
    ASSERT_TRUE(f);
    EXPECT_EQ(0xE1, f->byte);
    EXPECT_EQ(qvx::kSgmlTextFace, qvx::SgmlFindEntityEntry(&t.entities, "f1c44")->face);
    EXPECT_STREQ(";", qvx::SgmlFindEntityEntry(&t.entities, "scolon")->text);

    ASSERT_EQ(2, t.fonts.count);
    EXPECT_STREQ("qvxspec", qvx::SgmlFontAt(&t.fonts, 1)->face);
    EXPECT_EQ(2, qvx::SgmlFontAt(&t.fonts, 1)->charset);
    EXPECT_EQ(1, qvx::SgmlPageCount(&t.pages));
    // The angle brackets are part of the page name, so a lookup has to include them.
    EXPECT_TRUE(qvx::SgmlFindPage(&t.pages, "<PRINT PAGE>"));
    EXPECT_EQ(0u, t.options.flags);
}

// A missing section or one bad line fails the load and leaves the table empty.
TEST(SgmlTables, BadSectionsFail) {
    qvxtest::ScopedPortableHost host;
    struct Case {
        const char* section;
        const char* text;  // the section, header included; "" leaves it out
    };
    // Each limit is tried just outside its range. A control name of 33 characters, an entity text
    // of 32, an entity byte of 256, entity faces 0 and 17, 17 fonts and 65 pages all fail. So do
    // missing fields, an argument on a function that takes none, and Entries=2 with only one line
    // behind it. A page line needs sixteen values after the flags, and a -1 or an x among them
    // rejects the whole section.
    const Case cases[] = {
        {"SGML Controls", ""},
        {"SGML Controls", "[SGML Controls]\r\nb=boldish\r\n"},
        {"SGML Controls", "[SGML Controls]\r\nht=user,0\r\n"},
        {"SGML Controls", "[SGML Controls]\r\nht=user,70000\r\n"},
        {"SGML Controls", "[SGML Controls]\r\nht=user\r\n"},
        {"SGML Controls", "[SGML Controls]\r\nb=bold,1\r\n"},
        {"SGML Controls", "[SGML Controls]\r\nb=\r\n"},
        {"SGML Controls", "[SGML Controls]\r\nabcdefghijabcdefghijabcdefghijabc=bold\r\n"},
        {"SGML Entities", ""},
        {"SGML Entities", "[SGML Entities]\r\nalpha=2\r\n"},
        {"SGML Entities", "[SGML Entities]\r\nalpha=2,256\r\n"},
        {"SGML Entities", "[SGML Entities]\r\nalpha=0,65\r\n"},
        {"SGML Entities", "[SGML Entities]\r\nalpha=17,65\r\n"},
        {"SGML Entities", "[SGML Entities]\r\nalpha=x,65\r\n"},
        {"SGML Entities", "[SGML Entities]\r\nlong=T,abcdefghijabcdefghijabcdefghijab\r\n"},
        {"SGML Fonts", ""},
        {"SGML Fonts", "[SGML Fonts]\r\nEntries=0\r\n"},
        {"SGML Fonts", "[SGML Fonts]\r\nEntries=17\r\n"},
        {"SGML Fonts", "[SGML Fonts]\r\nEntries=2\r\n1=Arial,10,8,0\r\n"},
        {"SGML Fonts", "[SGML Fonts]\r\nEntries=1\r\n1=Arial,0,8,0\r\n"},
        {"SGML Fonts", "[SGML Fonts]\r\nEntries=1\r\n1=Arial,10,8\r\n"},
        {"SGML Fonts", "[SGML Fonts]\r\nEntries=1\r\n1=Arial,10,8,256\r\n"},
        {"SGML Pages", ""},
        {"SGML Pages", "[SGML Pages]\r\nEntries=1\r\n1=<print page>,0,1,1\r\n"},
        {"SGML Pages", "[SGML Pages]\r\nEntries=1\r\n1=<print page>,0,1,1,1,1,1,1,1,1,1,1,1,-1,0,0,0,0\r\n"},
        {"SGML Pages", "[SGML Pages]\r\nEntries=1\r\n1=<print page>,0,1,1,1,1,1,1,1,1,1,1,1,x,0,0,0,0\r\n"},
        {"SGML Pages", "[SGML Pages]\r\nEntries=2\r\n1=<print page>,0,1,1,1,1,1,1,1,1,1,1,1,1,0,0,0,0\r\n"},
        {"SGML Pages", "[SGML Pages]\r\nEntries=65\r\n"},
    };
    for (const Case& c : cases) {
        qvxtest::SgmlTables t;
        // Only the section under test is swapped. The default sections load by themselves, as
        // DefaultSectionsLoad shows, so a failure here comes from the replaced text.
        std::string text = qvxtest::SgmlIniReplacing(c.section, c.text);
        EXPECT_FALSE(t.Load(text)) << c.text;
        std::string sec = c.section;
        // Picks the table that the replaced section fills. Only that one has to be empty after the
        // failure; nothing is checked about the other three.
        const ListGlobal& failed = sec == "SGML Controls" ? t.controls
                                   : sec == "SGML Entities" ? t.entities
                                   : sec == "SGML Fonts"    ? t.fonts
                                                            : t.pages;
        EXPECT_EQ(0, failed.count) << c.text;
    }
}

// A control listed twice (in any case): the first line wins, as the profile
// reader reads it.
TEST(SgmlTables, FirstKeyOfANameWins) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load(qvxtest::SgmlIniReplacing("SGML Controls",
                                                 "[SGML Controls]\r\nB=italic\r\nb=bold\r\n\r\n")));
    // The second line adds no row and does not overwrite the first, so B=italic followed by b=bold
    // leaves one row, italic.
    ASSERT_EQ(1, t.controls.count);
    EXPECT_EQ(qvx::kSgmlFnItalic, qvx::SgmlFindControl(&t.controls, "b")->function);
}

// The program writes margins at fixed byte offsets of the page record.
TEST(SgmlTables, PageRecordOffsets) {
    qvx::SgmlPageRecord r{};
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&r);
    // The sixteen doubles are not evenly spaced: 96 is followed by 112, and 192 by 208. The record
    // therefore can't be treated as a plain array, and moving or resizing a field breaks writers
    // that use these offsets.
    const int offsets[] = {64, 72, 80, 88, 96, 112, 128, 136, 144, 152, 160, 176, 184, 192, 208, 232};
    for (int off : offsets) {
        // Every slot gets a different value, 8.0 at offset 64 up to 29.0 at offset 232, so an
        // accessor that reads a neighbouring slot shows up.
        double v = off / 8.0;
        std::memcpy(bytes + off, &v, sizeof v);
        EXPECT_EQ(v, qvx::SgmlPageValue(r, off)) << off;
    }
    // The flags are a 32-bit word at offset 256, after the last of the doubles.
    uint32_t flags = qvx::kSgmlPageInches;
    std::memcpy(bytes + 256, &flags, sizeof flags);
    EXPECT_EQ(qvx::kSgmlPageInches, r.flags);
    // 1 inch at 300 dpi; 2.54 cm likewise.
    qvx::SgmlPageValue(r, qvx::kSgmlPageLeft) = 1.0;
    EXPECT_EQ(300, qvx::SgmlPagePixels(r, qvx::kSgmlPageLeft, 300));
    // With the inches flag clear, the same field counts as centimetres: 2.54 / 2.54 * 300 gives
    // 300 pixels. Changing the flag without converting the stored margins changes the page size.
    r.flags = 0;
    qvx::SgmlPageValue(r, qvx::kSgmlPageLeft) = 2.54;
    EXPECT_EQ(300, qvx::SgmlPagePixels(r, qvx::kSgmlPageLeft, 300));
}

// The pages come from the ".pag" file when it has them, else from the INIT
// file; saved margins go back where they were read from.
TEST(SgmlTables, PagesAreSavedWhereTheyWereRead) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    std::string ini = dir + "qvx.ini", pag = dir + "qvx.pag";
    const std::string page = "[SGML Pages]\r\nEntries=1\r\n1=<print page>,0,2,2,2,2,2,2,2,2,2,2,2,2,0.5,0.5,0,0\r\n";
    // Both files start with the same page, so any difference afterwards tells which one was
    // written.
    qvxtest::WriteFile(ini, "[INIT]\r\nDebug=no\r\n" + page);
    qvxtest::WriteFile(pag, page);

    ListGlobal pages;
    ASSERT_EQ(1, qvx::QvxSgmlLoadPages(nullptr, pag.c_str(), 0, &pages));
    qvx::SgmlPageRecord r{};
    ASSERT_EQ(1, qvx::QvxSgmlGetPage(&pages, "<print page>", &r));
    qvx::SgmlPageValue(r, qvx::kSgmlPageLeft) = 3.25;
    qvx::SgmlPageValue(r, qvx::kSgmlPageTop) = 1.5;
    r.flags |= qvx::kSgmlPageInches;
    // The record is matched to its row by the name inside it, so it must come from QvxSgmlGetPage
    // or have its name filled in first.
    ASSERT_EQ(1, qvx::QvxSgmlSetPage(&pages, &r));
    // The INIT path is passed although the pages came from the ".pag" file. The list remembers its
    // source, and that decides where the save goes.
    ASSERT_EQ(1, qvx::QvxSgmlSavePages(&pages, ini.c_str()));

    ListGlobal again;
    ASSERT_EQ(1, qvx::QvxSgmlLoadPages(nullptr, pag.c_str(), 0, &again));
    qvx::SgmlPageRecord back{};
    ASSERT_EQ(1, qvx::QvxSgmlGetPage(&again, "<print page>", &back));
    // The whole record is compared, gaps between the fields included, which works because both
    // records start zeroed. The margins 3.25, 1.5 and 0.5 are exact in binary, so the trip through
    // text loses nothing.
    EXPECT_EQ(0, std::memcmp(&r, &back, sizeof r));
    // The INIT file still has flags 0 and a first margin of 2, so the save did not touch it.
    EXPECT_NE(std::string::npos, qvxtest::ReadFile(ini).find("1=<print page>,0,2,"));
    EXPECT_NE(std::string::npos, qvxtest::ReadFile(ini).find("Debug=no"));

    // Read from the INIT file, they are saved into it.
    ListGlobal fromIni;
    ASSERT_EQ(1, qvx::QvxSgmlLoadPages(nullptr, ini.c_str(), 0, &fromIni));
    ASSERT_EQ(1, qvx::QvxSgmlSetPage(&fromIni, &r));
    ASSERT_EQ(1, qvx::QvxSgmlSavePages(&fromIni, ini.c_str()));
    // The flags are written as a decimal number, 32 for inches, and the left margin follows them
    // as the first value.
    EXPECT_NE(std::string::npos, qvxtest::ReadFile(ini).find("1=<print page>,32,3.25,"));

    // An unknown page name changes nothing in the list and returns 0; pages are not added by
    // setting them.
    qvx::SgmlPageRecord other{};
    std::strcpy(other.name, "no such page");
    EXPECT_EQ(0, qvx::QvxSgmlSetPage(&pages, &other));
    EXPECT_EQ(0, qvx::QvxSgmlGetPage(&pages, "no such page", &other));
    // A list whose load failed has no source to save to, so saving it returns 0 as well.
    ListGlobal none;
    EXPECT_EQ(0, qvx::QvxSgmlLoadPages(nullptr, (dir + "missing.pag").c_str(), 0, &none));
    EXPECT_EQ(0, qvx::QvxSgmlSavePages(&none, ini.c_str()));
}

TEST(SgmlTables, PageLineRoundTrip) {
    qvx::SgmlPageRecord r{};
    // The line holds the name, the flags and sixteen values, in an order that differs from what
    // the field names suggest: left is the 1st, right the 6th, top the 11th, bottom the 12th and
    // the header gap the 13th.
    ASSERT_TRUE(qvx::SgmlParsePageLine("<print page>,32,1,2,3,4,5,6,7,8,9,10,11,12,0.125,14,15,16", &r));
    EXPECT_EQ(1.0, qvx::SgmlPageValue(r, qvx::kSgmlPageLeft));
    EXPECT_EQ(6.0, qvx::SgmlPageValue(r, qvx::kSgmlPageRight));
    EXPECT_EQ(11.0, qvx::SgmlPageValue(r, qvx::kSgmlPageTop));
    EXPECT_EQ(12.0, qvx::SgmlPageValue(r, qvx::kSgmlPageBottom));
    EXPECT_EQ(0.125, qvx::SgmlPageValue(r, qvx::kSgmlPageHeaderGap));
    EXPECT_EQ(16.0, qvx::SgmlPageValue(r, qvx::kSgmlPageLength4));
    char line[512];
    // Values are written without trailing zeros, 1 and not 1.0, so a parsed line comes back
    // character for character.
    qvx::SgmlFormatPageLine(r, line, sizeof line);
    EXPECT_STREQ("<print page>,32,1,2,3,4,5,6,7,8,9,10,11,12,0.125,14,15,16", line);
    // An empty name is refused, and so is a value of 1001, even in the last field.
    EXPECT_FALSE(qvx::SgmlParsePageLine(",0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", &r));
    EXPECT_FALSE(qvx::SgmlParsePageLine("p,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1001", &r));
}

TEST(SgmlTables, FormatOptions) {
    qvxtest::ScopedPortableHost host;
    std::string dir = qvxtest::MakeTestDir();
    struct {
        const char* text;
        int result;
        uint32_t flags;
    } cases[] = {
        {"[SGML Format]\r\nFlags=2\r\n", 1, 2},
        {"[SGML Format]\r\nFlags=x\r\n", 0, 0},
        {"[INIT]\r\n", 0, 0},
    };
    for (const auto& c : cases) {
        qvxtest::WriteFile(dir + "f.ini", c.text);
        qvx::SgmlOptions o;
        // The struct is filled with junk first, so the zeros checked below must have been written
        // by the load itself, also when it returns 0.
        std::memset(&o, 0xAB, sizeof o);
        EXPECT_EQ(c.result, qvx::QvxSgmlLoadFormat((dir + "f.ini").c_str(), 0, &o)) << c.text;
        EXPECT_EQ(c.flags, o.flags) << c.text;
        EXPECT_EQ(0u, o.reserved[8]);
    }
}

// What the entity calls of accented characters answer.
TEST(SgmlTables, EntityGlyphs) {
    qvxtest::ScopedPortableHost host;
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load());
    qvx::SgmlGlyph g{};
    // The name may be given with its '&' and ';' or bare, as with amp below.
    EXPECT_EQ(1, qvx::QvxSgmlFindEntity(nullptr, &t.entities, &g, "&alpha;"));
    EXPECT_EQ(qvx::kSgmlSymbolFace, g.face);
    EXPECT_EQ(0xE1, g.byte);
    EXPECT_EQ(1, qvx::QvxSgmlFindEntity(nullptr, &t.entities, &g, "amp"));
    EXPECT_EQ(qvx::kSgmlEntityText, g.kind);
    EXPECT_EQ(0, qvx::QvxSgmlFindEntity(nullptr, &t.entities, &g, "&nosuch;"));
    qvx::SgmlFormatContext X = t.Context(100);
    qvx::SgmlGlyph ref{};
    uint32_t size = 0;
    // The glyph is looked up again because the calls above used g for amp and then for a name that
    // isn't found.
    ASSERT_EQ(1, qvx::QvxSgmlFindEntity(nullptr, &t.entities, &g, "&alpha;"));
    ASSERT_EQ(1, qvx::QvxSgmlMeasureEntity(&X, &ref, &g, &size));
    // Two sizes are packed into one 32-bit number, 8 in the low half and 16 in the high half, that
    // is 0x00100008. The measured glyph is also copied to ref.
    EXPECT_EQ(8u, size & 0xFFFF);
    EXPECT_EQ(16u, size >> 16);
    EXPECT_EQ(0, std::memcmp(&ref, &g, sizeof g));
}

// Writes the tokens of a text as short codes, so that a case is one readable string: T for text, S
// for symbol text, B with its length for blanks, N, I, E for an entity and C for a control, with a
// slash before an end control.
std::string Tokens(const std::string& text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        qvx::SgmlToken t = qvx::SgmlNextToken(text, pos);
        if (!out.empty()) out += ' ';
        switch (t.kind) {
            case qvx::SgmlTokKind::Text: out += (t.symbol ? "S(" : "T(") + text.substr(t.pos, t.len) + ")"; break;
            case qvx::SgmlTokKind::Blank: out += "B" + std::to_string(t.len); break;
            case qvx::SgmlTokKind::NoBreak: out += "N"; break;
            case qvx::SgmlTokKind::Invisible: out += "I"; break;
            case qvx::SgmlTokKind::Entity: out += "E(" + std::string(t.name) + ")"; break;
            case qvx::SgmlTokKind::Control:
                out += std::string(t.end ? "/" : "") + "C(" + std::string(t.name) +
                       (t.params.empty() ? "" : "=" + std::string(t.params)) + ")";
                break;
            default: out += "?"; break;
        }
        // Each token must start where the previous one ended and must not be empty, so the tokens
        // cover the text without a gap or an overlap.
        EXPECT_EQ(pos, t.pos);
        EXPECT_GT(t.len, 0u);
        pos = t.pos + t.len;
    }
    return out;
}

TEST(SgmlLexer, Tokens) {
    // A '<' opens a control only if a name follows directly and a '>' closes it before a line
    // break; otherwise it stays text, as does a 600-character name. Entity names may have 31
    // characters but not 32. A CR LF pair is one blank of length 2, while two CRs are two blanks.
    // In <print page> the word after the name is not reported as parameters.
    struct {
        std::string in, out;
    } cases[] = {
        {"ab<b>c</b>", "T(ab) C(b) T(c) /C(b)"},
        {"<data=4,1,6>x", "C(data=4,1,6) T(x)"},
        {"a < b > c", "T(a) B1 T(<) B1 T(b) B1 T(>) B1 T(c)"},
        {"x<b", "T(x<b)"},
        {"<1>< b>", "T(<1><) B1 T(b>)"},
        {"<b\r\n>", "T(<b) B2 T(>)"},
        {"&amp;&a b;&;&x", "E(amp) T(&a) B1 T(b;&;&x)"},
        {"a\r\rb\n\tc", "T(a) B1 B1 T(b) B1 B1 T(c)"},
        {std::string("a\x1E\x1F\x0E\x15\x7F\xFF" "b", 8), "T(a) N N I I I I T(b)"},
        {"\xE1\xE2z\xC1", "S(\xE1\xE2) T(z) S(\xC1)"},
        {"<print page>", "C(print)"},
        {"</ht>&f1c97;", "/C(ht) E(f1c97)"},
        {"<" + std::string(600, 'a') + ">", "T(<" + std::string(600, 'a') + ">)"},
        {"&" + std::string(31, 'a') + ";&" + std::string(32, 'a') + ";",
         "E(" + std::string(31, 'a') + ") T(&" + std::string(32, 'a') + ";)"},
    };
    // The message shows only the first 30 characters because some inputs run to hundreds.
    for (const auto& c : cases) EXPECT_EQ(c.out, Tokens(c.in)) << c.in.substr(0, 30);
}

TEST(SgmlLexer, ParamNumbers) {
    // The 9s show which slots get written. The call returns the number of fields, 5, though only 4
    // fit, so a caller must not use the result as an index limit for the array. A field that is no
    // number, or is empty, gives 0.
    int32_t v[4] = {9, 9, 9, 9};
    EXPECT_EQ(5, qvx::SgmlParamNumbers("12, -3,x,,99999999999", v, 4));
    EXPECT_EQ(12, v[0]);
    EXPECT_EQ(-3, v[1]);
    EXPECT_EQ(0, v[2]);
    EXPECT_EQ(0, v[3]);
    EXPECT_EQ(0, qvx::SgmlParamNumbers("", v, 4));
}

TEST(SpecialSymbols, Bytes) {
    // The cases sit on both sides of each edge: 140 to 153, 161 to 186, 193 to 218 and 225 to 250,
    // with 221 standing alone.
    struct {
        int byte;
        bool special;
    } cases[] = {{139, false}, {140, true}, {153, true}, {154, false}, {160, false}, {161, true},
                 {186, true},  {187, false}, {192, false}, {193, true}, {218, true}, {219, false},
                 {220, false}, {221, true},  {222, false}, {224, false}, {225, true}, {250, true},
                 {251, false}, {65, false}};
    for (const auto& c : cases) {
        char b = static_cast<char>(c.byte);
        EXPECT_EQ(c.special ? 1 : 0, qvx::isgreekchar(&b)) << c.byte;
    }
    EXPECT_EQ(0, qvx::isgreekchar(nullptr));
}

TEST(SpecialSymbols, FoldToPlain) {
    // Folding covers fewer bytes than isgreekchar accepts: 161 becomes 'A' and 186 'Z', but 225
    // stays as it is. Some targets are themselves high bytes, such as 160 to 209.
    struct {
        int in, out;
    } cases[] = {{161, 'A'}, {186, 'Z'}, {154, 's'}, {160, 209}, {187, 187}, {30, ' '}, {31, ' '},
                 {141, 130}, {142, 131}, {143, 132}, {144, 134}, {157, 154}, {158, 159}, {129, 135},
                 {127, 136}, {159, 195}, {225, 225}, {'a', 'a'}};
    for (const auto& c : cases) {
        char s[2] = {static_cast<char>(c.in), 0};
        // The return value is 1 even when nothing was changed, so it does not tell whether a byte
        // was folded.
        EXPECT_EQ(1, qvx::greektoplain(s));
        // Plain char may be signed, so the byte is compared as unsigned; otherwise 209 could read
        // as -47.
        EXPECT_EQ(c.out, static_cast<unsigned char>(s[0])) << c.in;
    }
}

}  // namespace
