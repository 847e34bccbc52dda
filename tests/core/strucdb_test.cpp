// The structure database reader: index records, run positions, stored
// coordinates, loading drawings in the three framings, and files that break
// the format.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "structures/ctcoord.h"
#include "structures/strucdb.h"
#include "strucfixture.h"
#include "support/expand.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;
using qvxtest::OpenStrucSet;
using qvxtest::PrintStruc;
using qvxtest::StrucSet;

// A stored coordinate is two bytes, low byte first, with the sign in bit 15 and the magnitude in
// the other 15 bits. 0x05 0x81 is magnitude 0x0105, or 261, with the sign set, so -261. It is not
// two's complement: 0xFF 0xFF is -32767, and 0x00 0x80 is a negative zero that has to read as
// plain 0.
TEST(StrucCoord, SignAndMagnitude) {
    const struct {
        uint8_t lo, hi;
        int v;
    } cases[] = {{0x05, 0x01, 261}, {0x05, 0x81, -261}, {0x00, 0x80, 0}, {0xFF, 0x7F, 32767}, {0xFF, 0xFF, -32767}};
    for (const auto& c : cases) {
        uint8_t p[2] = {c.lo, c.hi};
        EXPECT_EQ(decodecoord(p), c.v);
        uint8_t q[2];
        encodecoord(c.v, q);
        // The round trip is compared by value, not by bytes, because zero has two stored forms.
        EXPECT_EQ(decodecoord(q), c.v);
    }
    uint8_t q[2];
    // 40000 does not fit in 15 bits. It has to be held at 32767, since letting it run into bit 15
    // would turn a far right position into a negative one.
    encodecoord(40000, q);
    EXPECT_EQ(decodecoord(q), 32767);
}

TEST(StrucCoord, BondWordAndAttributeBytes) {
    ConnectionTable ct;
    newdrawing(ct);
    ct.atno = 3;
    // The word packs the bond count with two sets of flags. 0x0453 has bits 0, 1, 4, 6 and 10 set:
    // the low nibble gives 3 bonds, bits 4 and 6 become 0x05 in A, and bit 10 becomes bit 0 of B.
    ct.atoms[1].nbonds = 0x0453;
    unpackbondword(ct, 1);
    EXPECT_EQ(ct.atoms[1].nbonds, 3);
    EXPECT_EQ(ct.wBondFlagsA[1], 0x05);
    EXPECT_EQ(ct.wBondFlagsB[1], 0x01);
    const uint8_t more[4] = {0x01, 0x01, 0x02, 0x80};
    // The attribute bytes are shifted left by the current bond count and ORed into the masks, so
    // flags of later bonds land above those already held. With 3 bonds, 0x01 becomes 0x08 and
    // turns A from 0x05 into 0x0D, 0x02 becomes 0x10 and turns B into 0x11, and 0x80 becomes 0x400
    // in D. The count therefore has to be right before this call.
    addbondattrs(ct, 1, more);
    EXPECT_EQ(ct.wBondFlagsC[1], 0x08);
    EXPECT_EQ(ct.wBondFlagsA[1], 0x0D);
    EXPECT_EQ(ct.wBondFlagsB[1], 0x11);
    EXPECT_EQ(ct.wBondFlagsD[1], 0x400);
    ct.atoms[1].nbonds = 12;  // bits shifted past 15 are lost
    // 0x80 shifted by 12 would be bit 19, so D has to stay at 0x400 and must not wrap into low
    // bits that belong to other bonds.
    addbondattrs(ct, 1, more);
    EXPECT_EQ(ct.wBondFlagsD[1], 0x400);
    uint8_t words[20];
    for (int k = 0; k < 20; ++k) words[k] = uint8_t(k);
    // Ten little-endian words go to consecutive objects. Starting at 191, the last word, bytes
    // 0x12 and 0x13, lands on object 200 as 0x1312. Starting at 192 would reach object 201, so the
    // call has to refuse and return 0.
    EXPECT_EQ(storemaskc(ct, 191, words), 1);
    EXPECT_EQ(ct.wBondFlagsC[200], 0x1312);
    EXPECT_EQ(storemaskc(ct, 192, words), 0);
}

// The expected values fit one rule: with v the first three bytes, low byte first, and n the low
// seven bits of the fourth, the entry is (v >> (24 - n)) + 2^(n-1) - 1. For 0, 0, 128, 1 that is
// 0x800000 >> 23 = 1, plus 1 - 1, giving 1. The two failures stay distinct: -1 is a position whose
// seek fails, -2 a shift above 24. HostileFilesFailCleanly expects a message box for the first and
// none for the second.
TEST(StrucIdx, RunPositions) {
    const struct {
        uint8_t b[4];
        int64_t entry;
    } cases[] = {
        {{0, 0, 128, 1}, 1},
        {{0, 0, 128, 0x81}, 1},  // bit 7 of the shift byte is ignored
        {{1, 0, 0, 24}, 1 + (1 << 23) - 1},
        {{0xFF, 0xFF, 0xFF, 24}, 0xFFFFFF + (1 << 23) - 1},
        {{0, 0, 0, 1}, 0},
        {{0, 0, 0, 0}, -1},  // before the file: the seek fails
        {{0, 0, 0, 25}, -2},
        {{0, 0, 0, 0x7F}, -2},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeRunPosition(c.b), c.entry) << int(c.b[3]);
    // Under that rule the ranges of neighbouring shifts overlap, so one entry can have more than
    // one packed form. The check is that decoding undoes encoding, not that particular bytes come
    // out.
    for (uint32_t e : {0u, 1u, 2u, 3u, 7u, 100u, 4095u, 4096u, 123457u, 0xFFFFFDu}) {
        uint8_t b[4];
        EncodeRunPosition(e, b);
        EXPECT_EQ(DecodeRunPosition(b), int64_t(e));
    }
}

TEST(StrucIdx, RecordFields) {
    uint8_t rec[128] = {};
    rec[kSiCount] = 3;
    std::memset(rec + kSiName, 'N', 40);  // no terminator: cut to 40
    std::memcpy(rec + kSiTitle, "Acetic acid                   ", 30);
    std::memcpy(rec + kSiTitle2, "ignored   ", 10);
    // Empty fields between bars keep their place: R1 is label 0, the long text is label 1 cut to
    // 12 characters, labels 2 and 3 are empty, and X is label 4. Skipping empty fields would
    // renumber the labels after them.
    std::memcpy(rec + kSiLabels, "|R1|R2-very-long-text|||X|", 26);
    rec[kSiGrid] = 5;
    StrucIdxInfo info;
    // The second title field holds text here, but bit 0x80 of kSiTitleMore is clear, so that text
    // must not show up in the title. Trailing blanks of the padded field are dropped.
    ParseStrucIdxRecord(rec, false, &info);
    EXPECT_EQ(info.nEntries, 3);
    EXPECT_EQ(info.title, "Acetic acid");
    EXPECT_EQ(info.name, std::string(40, 'N'));
    EXPECT_EQ(info.nGridUnit, 5);
    EXPECT_EQ(info.labels[0], "R1");
    EXPECT_EQ(info.labels[1], "R2-very-long");
    EXPECT_EQ(info.labels[4], "X");
    std::memcpy(rec + kSiTitle, "A title of thirty characters..", 30);
    // With the bit set, the ten further bytes are joined directly to the first thirty, with no
    // blank put between, and the padding is trimmed from the joined text.
    rec[kSiTitleMore] = 0x80;
    std::memcpy(rec + kSiTitle2, "and ten   ", 10);
    EXPECT_EQ(StrucIdxTitle(rec), "A title of thirty characters..and ten");
    // Entry counts: 0 and 255 no drawing, flag bit 0 no drawing, flags above 7 count as 0.
    const struct {
        uint8_t count, flags;
        int entries;
    } counts[] = {{0, 0, 0}, {255, 0, 0}, {1, 0, 1}, {254, 0, 254}, {3, 1, 0}, {3, 9, 3}, {3, 6, 3}};
    for (const auto& c : counts) {
        rec[kSiCount] = c.count;
        rec[kSiFlags] = c.flags;
        ParseStrucIdxRecord(rec, false, &info);
        EXPECT_EQ(info.nEntries, c.entries) << int(c.count) << " " << int(c.flags);
    }
    CtPut32(rec + kSiPosition, 123456);
    // With the second argument true, the position written by CtPut32 has to come back unchanged as
    // a plain 32-bit number, not in the packed form that RunPositions tests.
    ParseStrucIdxRecord(rec, true, &info);
    EXPECT_EQ(info.position, 123456);
}

TEST(StrucIdx, CountsRecordsOfTheIndexFile) {
    std::string dir = qvxtest::MakeTestDir();
    // The library is a global shared by the tests, so it is reset here before its path is set; a
    // compression setting left by an earlier test would change which index file is looked for.
    strucLibrary = StrucLibrary();
    strucLibrary.szStructures = dir + "lib";
    EXPECT_EQ(CountIdxRecords(), 0);  // missing
    qvxtest::WriteFile(dir + "lib.idx", std::string(1000, '\0'));
    // Records are 128 bytes, and 1000 / 128 is 7 with 104 bytes over. The partial record at the
    // end is not counted, and the result is also kept in lStrucCount.
    EXPECT_EQ(CountIdxRecords(), 7);
    EXPECT_EQ(lStrucCount, 7);
    strucLibrary.cStrucsCompressed = 4;
    EXPECT_EQ(CountIdxRecords(), 0);  // compressed libraries are .idz
}

// Three records, the middle one without a structure, so structure numbers 0 to 2 still match the
// records and number 1 has no drawing. The 37 character title spills into the second title field,
// the 42 character text needs four chained pieces of 12, and the two charged atoms make the reader
// add a label each. "bond 4 1" runs from the higher atom number to the lower, and "bond 1 5" is
// reversed.
const char kEthanolPlus[] =
    "[record]\nF1 = one\n"
    "[structure]\n"
    "title = Ethanol and a title over thirty chars\n"
    "name = 64-17-5\n"
    "atom 1 C 100 100\n"
    "atom 2 C 128 84 show\n"
    "atom 3 O 156 100 H=1 label=OH@0\n"
    "atom 4 N 100 140 charge=+1\n"
    "atom 5 Cl 60 140 charge=-2\n"
    "text 10 200 A text item of more than twelve characters\n"
    "bond 1 2 single\n"
    "bond 2 3 double ring other\n"
    "bond 4 1 wedge\n"
    "bond 1 5 hash reverse\n"
    "[record]\nF1 = two\n"
    "[record]\nF1 = three\n"
    "[structure]\n"
    "title = Helium\n"
    "atom 1 He 0 0\n";

// An atom with more bonds than an entry holds.
std::string Star(int n) {
    // Atom 1 is the centre and atoms 2 to n + 1 hang on it. An entry takes six bonds itself, so
    // Star(20) leaves 14 of the centre's bonds to be read from continuation entries.
    std::string s = "[record]\nF1 = star\n[structure]\ntitle = Star\natom 1 C 0 0\n";
    for (int i = 2; i <= n + 1; ++i) s += "atom " + std::to_string(i) + " C " + std::to_string(i * 10) + " 5\n";
    for (int i = 2; i <= n + 1; ++i) s += "bond 1 " + std::to_string(i) + " single\n";
    return s;
}

TEST(StrucLoad, DrawingsAsDescribedInEachFraming) {
    qvxtest::ScopedPortableHost host;
    std::string body = std::string(kEthanolPlus) + Star(20);
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::ParseDataSet(StrucSet("plain", body), &d, &error)) << error;
    // Three drawings are described, but the index holds four records, because the record without a
    // structure still gets one. That shifts the numbering: helium is d.structures[1] but index
    // record 2.
    ASSERT_EQ(d.structures.size(), 3u);
    std::string plain;
    for (const char* strucs : {"plain", "huff", "zlib"}) {
        SCOPED_TRACE(strucs);
        qvxtools::BuiltDataSet b;
        ASSERT_EQ(OpenStrucSet(StrucSet(strucs, body), qvxtest::MethodOf(strucs), &b), 4);
        std::string all;
        for (long s = 0; s < 4; ++s) all += PrintStruc(s);
        // The first framing in the list sets the reference text, so "plain" has to stay first for
        // the others to be compared with the uncompressed file.
        if (plain.empty()) plain = all;
        EXPECT_EQ(all, plain);  // the framings print alike
        EXPECT_TRUE(host->boxes.empty()) << host->boxes[0].text;
        // PrintStruc also loads the drawing into the current structure, which
        // ExpectDrawingAsDescribed then inspects. Each comparison therefore has to follow the
        // PrintStruc of its own structure, before another one is loaded.
        std::string firstTwo = PrintStruc(0);
        qvxtest::ExpectDrawingAsDescribed(d.structures[0], "ethanol");
        EXPECT_NE(firstTwo.find("structure 0 Ethanol and a title over thirty"), std::string::npos);
        // A record without a drawing counts as loaded, so it prints "nodrawing" and not "FAILED".
        EXPECT_EQ(PrintStruc(1), "structure 1 \nnodrawing\n");
        PrintStruc(2);
        qvxtest::ExpectDrawingAsDescribed(d.structures[1], "helium");
        PrintStruc(3);
        qvxtest::ExpectDrawingAsDescribed(d.structures[2], "star");
        EXPECT_EQ(CurrentStructure().atoms[1].nbonds, 20);
    }
}

TEST(StrucLoad, ChargeLabelsArePlacedBesideTheirOwners) {
    qvxtest::ScopedPortableHost host;
    ASSERT_EQ(OpenStrucSet(StrucSet("plain", kEthanolPlus), 0), 3);
    PrintStruc(0);
    const ConnectionTable& ct = CurrentStructure();
    int plusAt = 0, minusAt = 0;
    // Labels are told apart by b1, the number of the atom they belong to. Objects are numbered
    // from 1, so a 0 left in either variable means that label was not found.
    for (int i = 1; i < ct.atno; ++i)
        if (ct.atoms[i].type == kTypeLabel) (ct.atoms[i].b1 == 4 ? plusAt : minusAt) = i;
    ASSERT_TRUE(plusAt && minusAt);
    // atno is one past the last object. The two labels are the last objects, in the order of their
    // owners, so the one for atom 4 is at atno - 2 and the one for atom 5 at atno - 1.
    EXPECT_EQ(plusAt, ct.atno - 2);
    const CtAtom& plus = ct.atoms[plusAt];
    const CtAtom& minus = ct.atoms[minusAt];
    EXPECT_EQ(plus.b2, 1);
    EXPECT_EQ(plus.b3, 34);
    EXPECT_EQ(chargelabeltext(ct, plusAt), "+");
    EXPECT_EQ(minus.b1, 5);
    EXPECT_EQ(minus.b3, 31);
    EXPECT_EQ(chargelabeltext(ct, minusAt), "2-");
    // Upper right of "N" with the fixed measures: x = 100 - 4 + 8 + 2, top
    // y = 140 - 18, stored as (left + dx, top + dy) from the owner.
    EXPECT_EQ(plus.x, 100 - 4 + 8 + 2 + 4 - 100);
    // In numbers, x is 106 + 4 - 100 = 10 and y is 122 + 8 - 140 = -10. Label places are relative
    // to the owner, and y grows downward, so a negative y lies above the atom.
    EXPECT_EQ(plus.y, 140 - 16 - 2 + 8 - 140);
}

// Hostile files: each breaks one bound; the load fails, logged, with an
// empty drawing, or (no drawing) quietly.
TEST(StrucLoad, HostileFilesFailCleanly) {
    auto atom = [](int n, const char* more = "") {
        return "atom " + std::to_string(n) + " C " + std::to_string(10 * n) + " 0 " + more + "\n";
    };
    std::string many;
    // A drawing holds at most 200 objects, so the 201st entry has to stop the load. The pool case
    // below uses exactly 200, so that it meets the full pool and not this limit.
    for (int i = 1; i <= 201; ++i) many += "entry 02000000 06 00 0000 0A00 0A00 000000000000 000000000000\n";
    std::string masks, names;
    for (int i = 0; i < 11; ++i) masks += "entry CF000000 0100 0000 0000 0000 0000 0000 0000 0000 0000 0000\n";
    for (int i = 0; i < 11; ++i) names += "entry D6 41414141 " + std::string(38, '0') + "\n";
    std::string pool;  // 200 atoms with 6 bonds each: 2400 bytes of runs
    // The bond counts and object numbers are valid here, so the bytes needed for the runs are the
    // limit that is hit: 200 atoms with 6 bonds of 2 bytes each. Unlike the other bad runs, this
    // one has to show a message.
    for (int i = 0; i < 200; ++i) pool += "entry 02000000 06 00 0600 0A00 0A00 010203040506 010101010101\n";
    const struct {
        const char* what;
        std::string body;
        int result;      // 1 loaded, 0 failed, -1 no drawing
        int message;     // expected box: message number, -1 the read box, -2 the expand box, 0 none
        const char* framing;
    } cases[] = {
        {"no entries", atom(1) + "count = 0\n", -1, 0, "plain"},
        {"no-drawing flag", atom(1) + "flags = 1\n", -1, 0, "plain"},
        {"flags above 7 count as 0", atom(1) + "flags = 9\n", 1, 0, "plain"},
        {"shift above 24", atom(1) + "position = 00000019\n", 0, 0, "plain"},
        {"shift 0: before the file", atom(1) + "position = 00000000\n", 0, 141, "plain"},
        {"more bonds first", "entry DB0000000000 0100 0101" + std::string(28, '0') + "\n" + atom(1), 0, 0, "plain"},
        {"nine more bonds", atom(1) + "entry DB0000000000 0900 0101" + std::string(28, '0') + "\n", 0, 0, "plain"},
        {"more bonds for a text", "text 0 0 abc\nentry DB0000000000 0100 0101" + std::string(28, '0') + "\n", 0, 0,
         "plain"},
        {"seven inline bonds", "entry 02000000 0000 0700 0A00 0A00 010101010101 010101010101\n", 0, 0, "plain"},
        {"201 objects", many, 0, 0, "plain"},
        {"eleventh mask entry", atom(1) + masks, 0, 0, "plain"},
        {"eleventh name", atom(1) + names, 0, 0, "plain"},
        {"text piece before its head", "entry FA010000 0000 0000 0000 0000 414243000000000000000000\n", 0, 0, "plain"},
        {"neighbour 9 of 1", "entry 02000000 0000 0100 0A00 0A00 090000000000 010000000000\n", 0, 0, "plain"},
        {"label without owner", atom(1) + "entry D7000100 0000 0000 0A00 0A00 000000000000 000000000000\n", 0, 0, "plain"},
        {"name record 10", "entry B900000A 0000 0000 0A00 0A00 000000000000 000000000000\n", 0, 0, "plain"},
        {"next piece not a text", "entry FA050001 9000 0C00 0000 0000 414243000000000000000000\n" + atom(2), 0, 0,
         "plain"},
        {"role of object 9", atom(1) + "entry D2000000 0952 00000000 0000000000000000000000000000\n", 0, 0, "plain"},
        {"26 list entries", atom(1) + "entry D4000000 4142434445464748494A4B4C4D4E4F5051525354\n" +
                                "entry D4010100 4142434445464748494A4B4C4D4E4F5051525354\n", 0, 0, "plain"},
        {"mapping to object 9", atom(1) + "entry D5010100 0109 00000000 0000000000000000000000000000\n", 0, 0,
         "plain"},
        {"pool full", pool, 0, 72, "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvxtest::ScopedPortableHost host;
        // The case's lines go inside one structure. "entry" lines put raw bytes into the run,
        // while "count", "flags" and "position" lines set those fields of the index record, which
        // lets a case describe a file the builder would not make from atoms and bonds.
        std::string body = "[record]\nF1 = x\n[structure]\ntitle = T\n" + c.body;
        ASSERT_EQ(OpenStrucSet(StrucSet(c.framing, body), qvxtest::MethodOf(c.framing)), 1);
        ASSERT_TRUE(OpenDatFile(0));
        ASSERT_TRUE(OpenIdxFile(0));
        // LoadStructureRun is called directly to see its three-way result, which PrintStruc
        // reduces to loaded or failed. Both files therefore have to be open and the index placed
        // on the record first.
        ASSERT_TRUE(SeekIdxRecord(0, 0));
        ConnectionTable& ct = CurrentStructure();
        ct.atno = 5;  // whatever the drawing held before
        int r = LoadStructureRun(ct, CurrentStrucMetrics());
        CloseIdxFile();
        CloseDatFile();
        EXPECT_EQ(r, c.result);
        if (r != kStrucLoaded) {
            // An atno of 1 means no objects, since numbering starts at 1. Together with the pool
            // top of 2 this shows that the earlier contents, marked by the 5 above, are not left
            // behind when a load fails or there is no drawing.
            EXPECT_EQ(ct.atno, 1);
            EXPECT_EQ(ct.CtPoolTop, 2);
        }
        if (c.message > 0) {
            ASSERT_FALSE(host->boxes.empty());
            EXPECT_EQ(host->boxes[0].text, LangString(100 + c.message));
        } else {
            EXPECT_TRUE(host->boxes.empty()) << host->boxes[0].text;
        }
    }
}

TEST(StrucLoad, BrokenDataFiles) {
    const std::string body = "[record]\nF1 = x\n[structure]\natom 1 C 0 0\natom 2 O 30 0\nbond 1 2 single\n";
    for (const char* framing : {"plain", "huff", "zlib"}) {
        SCOPED_TRACE(framing);
        qvxtest::ScopedPortableHost host;
        qvxtools::BuiltDataSet b;
        ASSERT_EQ(OpenStrucSet(StrucSet(framing, body), qvxtest::MethodOf(framing), &b), 1);
        // The path is asked for after the set is opened, because it depends on the library's base
        // name and compression method.
        std::string dat = StrucDatPath();
        std::string bytes = qvxtest::ReadFile(dat);
        // Cut short: the whole run cannot be read or expanded.
        qvxtest::WriteFile(dat, bytes.substr(0, bytes.size() - 5));
        EXPECT_EQ(PrintStruc(0), "FAILED");
        EXPECT_EQ(CurrentStructure().atno, 1);
        ASSERT_FALSE(host->boxes.empty());
        // A short plain file is noticed by the read itself, while a short compressed one is
        // reported by the expander, so the text depends on the framing although the caption is the
        // same.
        EXPECT_EQ(host->boxes.back().text, std::string(framing) == "plain"
                                               ? "error reading .DAT file"
                                               : "Error expanding data from compressed database");
        EXPECT_EQ(host->boxes.back().caption, "Read Structure");
        // Not there at all.
        host->boxes.clear();
        // The boxes were cleared just before, so the first one now belongs to the failed open and
        // not to the truncated read.
        std::remove(dat.c_str());
        EXPECT_EQ(PrintStruc(0), "FAILED");
        ASSERT_FALSE(host->boxes.empty());
        EXPECT_EQ(host->boxes[0].text, LangString(243));
    }
}

TEST(StrucLoad, OlderTextFormAndSubLabels) {
    qvxtest::ScopedPortableHost host;
    // Three chained pieces (b2 1 links to the next), then a type-152 atom.
    std::string body =
        "[record]\nF1 = x\n[structure]\n"
        "entry FA000100 0000 0000 0500 0700 414243444500000000000000\n"
        "entry FA010100 0000 0000 0000 0000 464748000000000000000000\n"
        "entry FA010000 0000 0000 0000 0000 494A4B4C0000000000000000\n"
        "entry 98001100 0000 0000 0000 0000 000000000000 000000000000\n";
    ASSERT_EQ(OpenStrucSet(StrucSet("plain", body), 0), 1);
    std::string out = PrintStruc(0);
    const ConnectionTable& ct = CurrentStructure();
    ASSERT_EQ(ct.atno, 5) << out;
    // The pieces hold ABCDE, FGH and IJKL, and the first one's b3 has to become the total length,
    // 5 + 3 + 4 = 12. The reader turns the old "linked" mark into object numbers in b1: 1 leads to
    // 2, 2 to 3, and 0 ends the chain. Bit 0x80 in b4 is set on the first piece and not on the
    // second.
    EXPECT_EQ(ct.atoms[1].b3, 12);
    EXPECT_EQ(ct.atoms[1].b4, 0x90);
    EXPECT_EQ(ct.atoms[1].b1, 2);
    EXPECT_EQ(ct.atoms[2].b4, 0x10);
    EXPECT_EQ(ct.atoms[2].b1, 3);
    EXPECT_EQ(ct.atoms[3].b1, 0);
    EXPECT_EQ(ct.atoms[1].x, 5);
    EXPECT_EQ(ct.atoms[1].y, 7);
    for (int i = 1; i <= 3; ++i) {
        // These entries store none of the three values, so the reader has to fill them in on the
        // later pieces as well as on the first.
        EXPECT_EQ(ct.atoms[i].b2, 6);
        EXPECT_EQ(ct.atoms[i].b5, 0x22);
        EXPECT_EQ(ct.atoms[i].nbonds, 12);
    }
    EXPECT_NE(out.find("text 1 ABCDEFGHIJKL"), std::string::npos) << out;
    // Byte 0x11 in the entry is 17, and the reader stores it less 3, so b2 is 14.
    EXPECT_EQ(ct.atoms[4].b2, 17 - 3);
}

TEST(StrucLoad, GroupObjectsBecomeReactionData) {
    qvxtest::ScopedPortableHost host;
    std::string body =
        "[record]\nF1 = x\n[structure]\n"
        "atom 1 C 0 0\natom 2 C 30 0\natom 3 O 90 0\nbond 1 2 single\n"
        "entry D2000000 0152 0350 00000000000000000000000000000000\n"   // roles R, P
        "entry D4000000 0708 0000 00000000000000000000000000000000\n"   // list bytes 7, 8
        "entry D5010100 0103 0000 00000000000000000000000000000000\n"   // map 1 with 3
        "entry CF000000 3412 0100 00000000000000000000000000000000\n"   // mask data
        "entry D7020200 0000 0000 0C00 0582 000000000000 000000000000\n";  // number label of atom 2
    ASSERT_EQ(OpenStrucSet(StrucSet("plain", body), 0), 1);
    PrintStruc(0);
    const ConnectionTable& ct = CurrentStructure();
    // Three atoms, three group entries and one label make objects 1 to 7. The mask entry takes no
    // number, while the role, list and mapping entries keep theirs as deleted objects 4 to 6, so
    // the label stays number 7.
    ASSERT_EQ(ct.atno, 8);
    // A type-215 entry is an object with its place, not a group block.
    EXPECT_EQ(ct.atoms[7].type, kTypeLabel);
    EXPECT_EQ(ct.atoms[7].b1, 2);
    EXPECT_EQ(ct.atoms[7].x, 12);
    // The bytes 0x05 0x82 are magnitude 0x0205, or 517, with the sign bit set.
    EXPECT_EQ(ct.atoms[7].y, -517);
    EXPECT_EQ(ct.atoms[7].data, 0);
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(ct.atoms[i].type, kTypeDeleted);
    EXPECT_EQ(CtU32(ct.ReactionBlock + 204 + 4 * 1), 1u);  // fragment of 1 and 2: R
    EXPECT_EQ(CtU32(ct.ReactionBlock + 204 + 4 * 2), 3u);  // fragment of 3: P
    EXPECT_EQ(ct.ReactionBlock[288], 7);
    EXPECT_EQ(ct.ReactionBlock[313 + 1], 8);
    EXPECT_EQ(ct.ReactionBlock[338 + 1], 1);
    // These bytes are indexed by object number: atoms 1 and 3 both carry map number 1, which pairs
    // them.
    EXPECT_EQ(ct.ReactionBlock[1], 1);
    EXPECT_EQ(ct.ReactionBlock[3], 1);
    EXPECT_TRUE(ct.bReactionData);
    EXPECT_EQ(ct.wBondFlagsC[1], 0x1234);
    EXPECT_EQ(ct.wBondFlagsC[2], 0x0001);
}

TEST(StrucLoad, BuilderRefusesWhatTheReaderRefuses) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"charge labels", [] {
             std::string s;
             // The reader adds one label object for each charged atom, so 101 atoms would become
             // 202 objects, over the limit of 200. The builder has to count those labels too.
             for (int i = 1; i <= 101; ++i) s += "atom " + std::to_string(i) + " N 0 0 charge=+1\n";
             return s;
         }()},
        {"entries", [] {
             std::string s;
             // The entry count is one byte in which 255 means no drawing, so a run of 255 entries
             // could not be recorded as such.
             for (int i = 1; i <= 255; ++i) s += "text 0 0 a\n";
             return s;
         }()},
        {"bond to itself", "atom 1 C 0 0\nbond 1 1 single\n"},
        {"atom number", "atom 2 C 0 0\n"},
        {"eleven labels", [] {
             std::string s;
             for (int i = 1; i <= 11; ++i) s += "atom " + std::to_string(i) + " O 0 0 label=OH@0\n";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        qvxtools::DataSetDescription d;
        std::string error;
        // Parsing has to succeed here, so that the refusal below is known to come from the builder
        // and its limits and not from the syntax.
        ASSERT_TRUE(qvxtools::ParseDataSet(StrucSet("plain", "[record]\nF1 = x\n[structure]\n" + c.body), &d, &error))
            << c.what << ": " << error;
        qvxtools::BuiltDataSet b;
        EXPECT_FALSE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << c.what;
    }
    // These lines are refused while parsing, before any file is built: values out of range, such
    // as a count of 256 for a one-byte field, hex data of the wrong length, a label without its @
    // part, and a title longer than the 30 + 10 bytes the index record has.
    const char* bad[] = {"atom 1 Xx 0 0\n", "atom 1 C 0 0 H=9\n", "bond 1 2 quadruple\n", "atom 1 C 0 0 label=OH\n",
                         "entry 0102\n", "position = 12\n", "count = 256\n", "title = " "a title that is longer than forty characters\n"};
    for (const char* line : bad) {
        qvxtools::DataSetDescription d;
        std::string error;
        EXPECT_FALSE(qvxtools::ParseDataSet(StrucSet("plain", std::string("[record]\nF1 = x\n[structure]\n") + line),
                                            &d, &error))
            << line;
    }
}

TEST(StrucLoad, MoreThanOneStructureMakesAMappingFile) {
    qvxtest::ScopedPortableHost host;
    std::string body =
        "[record]\nF1 = a\n[structure]\ntitle = a1\natom 1 C 0 0\n[structure]\ntitle = a2\natom 1 O 0 0\n"
        "[record]\nF1 = b\n"
        "[record]\nF1 = c\n[structure]\ntitle = c1\natom 1 N 0 0\n";
    qvxtools::BuiltDataSet b;
    // Three is the number of structures here, not of records: a has two, b none and c one. Index
    // numbers no longer equal record numbers, so the .mpg file has to carry the link between them.
    ASSERT_EQ(OpenStrucSet(StrucSet("plain", body), 0, &b), 3);
    EXPECT_EQ(StrucRecordTitle(0), "a1");
    EXPECT_EQ(StrucRecordTitle(1), "a2");
    EXPECT_EQ(StrucRecordTitle(2), "c1");
    // Asking for a number past the last structure gives an empty title.
    EXPECT_EQ(StrucRecordTitle(3), "");
    EXPECT_TRUE(qvxtest::ReadFile(b.base + ".mpg").size() > 16);
}

}  // namespace
