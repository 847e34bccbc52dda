/*
 * Parses small data set descriptions, writes the sets into test directories and checks the
 * resulting files, as raw bytes or through the engine's own readers. The usual path is text
 * through ParseDataSet into a DataSetDescription, then BuildDataSet, which leaves the paths of the
 * written files in a BuiltDataSet; ReadFile, U32 and U16 then take the files apart. Outside
 * Windows a second group runs builds in a forked child whose file size is capped from a chosen
 * step on. That child sets the step and limit globals before it builds, because the step hook
 * reads them.
 */
#include "support/expand.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "builtset.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_index.h"

namespace {

using qvxtools::DataSetDescription;

// Reads a little-endian number whatever the host's byte order. The uint8_t casts come first
// because a plain char may be signed, and a byte such as 0xE1 would otherwise spread its sign over
// the higher bits. The caller makes sure that four bytes follow `at`.
uint32_t U32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint32_t U16(const std::string& s, size_t at) { return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8; }

// SYNS is repeated in the first record to show how several values share one field, and the second
// record has no NAME to show how an empty field is stored. Tests that need other settings insert
// them before the first "[index", which is still inside [dataset].
const char* kTwoRecords =
    "[dataset]\nbase = two\n"
    "[index NAME]\nsizes = 20 1 1\ntype = B\n"
    "[index SYNS]\nsizes = 20 1 4\ntype = L\n"
    "[record]\nNAME = Benzene\nSYNS = Benzol\nSYNS = Cyclohexatriene\n"
    "[record]\nSYNS = Ether\n";

TEST(Builder, BadDescriptions) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"base = x\n", "line 1: statement before any section"},
        {"[dataset]\n", "line 1: [dataset] base is missing"},
        {"[dataset]\nbase = x\n[index A]\nsizes = 1 2\n", "line 4: sizes = three numbers expected"},
        // Column 29 is both the name's last and the first size's first character.
        {"[dataset]\nbase = x\n[index A]\nsizes = 10000 2 1\n", "line 4: the first size has at most four digits"},
        {"[dataset]\nbase = x\n[index A]\n[record]\nB = 1\n", "line 5: no index named B"},
        {"[dataset]\nbase = x\n[mask find 1]\n", "line 3: mask kind"},
        {"[dataset]\nbase = x\n[mask search 10]\n", "line 3: mask number"},
        {"[dataset]\nbase = x\n[mask search 1 ini]\nrow 1 Label\n", "line 4: mask row without ':'"},
        {"[dataset]\nbase = x\n[mask search 1 text]\nrow 1 1 2 3 : L\n", "line 4: too many layout numbers"},
        // INI mask keys the reader looks at: 01 to 100.
        {"[dataset]\nbase = x\n[mask search 1 ini]\nrow2 1 : L\n", "line 4: mask key must be 1 to 100"},
        {"[dataset]\nbase = x\n[mask search 1 ini]\nrow@100 1 : L\nrow 1 : M\n", "line 5: mask key must be 1 to 100"},
        // One line a key: a second row of a key would silently replace the first.
        {"[dataset]\nbase = x\n[mask search 1 ini]\nrow 1 : L\nrow2@01 1 : L\nrow2@01 1 : L\n",
         "line 6: duplicate mask key row2@01"},
        {"[dataset]\nbase = x\n[mask search 1 ini]\nrow@03 1 : L\nrow 1 : M\nrow@04 1 : N\n",
         "line 6: duplicate mask key row@04"},
        {"[dataset]\nbase = x\n[wrong]\n", "line 3: unknown section"},
        {"[dataset]\nbase = x\n[index ABCDEFGHIJKLMNOPQRSTUVWXYZ1234]\n", "line 3: index name longer"},
        {"[dataset]\nbase = x\n[index A]\n[subrecord]\nA = 1\n", "line 4: [subrecord] before any [record]"},
    };
    for (const Case& c : cases) {
        DataSetDescription d;
        std::string error;
        EXPECT_FALSE(qvxtools::ParseDataSet(c.text, &d, &error)) << c.text;
        // rfind from position 0 can only match at the start, so the table needs to give just the
        // beginning of a message, including its line number.
        EXPECT_EQ(0u, error.rfind(c.error, 0)) << error;
    }
    // Writers refuse what the files cannot hold.
    DataSetDescription d;
    std::string error;
    // The parser accepts a mask row for an index that does not exist; the name is looked up only
    // when the set is built, so the error carries no line number.
    ASSERT_TRUE(qvxtools::ParseDataSet("[dataset]\nbase = x\n[index A]\n[mask display 1 ini]\nrow B : L\n", &d, &error));
    qvxtools::BuiltDataSet b;
    EXPECT_FALSE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error));
    EXPECT_EQ("mask row names no index: B", error);
}

TEST(Builder, PlainFlatStoreAndRecordCount) {
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(kTwoRecords);
    std::string ndx = qvxtest::ReadFile(b.base + ".ndx");
    ASSERT_EQ(4u, ndx.size());
    EXPECT_EQ(2u, U32(ndx, 0));
    std::string rdx = qvxtest::ReadFile(b.base + ".rdx"), rdt = qvxtest::ReadFile(b.base + ".rdt");
    ASSERT_EQ(8u, rdx.size());
    EXPECT_EQ(0u, U32(rdx, 0));
    std::string syns = "Benzol\r\nCyclohexatriene";
    // Each field is a two-byte length and its text. Record 1 takes 2 + 7 for "Benzene" and 2 + 23
    // for the two synonyms joined by CR LF, so record 2 starts at 34. There an empty NAME still
    // costs its length of two bytes, and "Ether" ends the file at 34 + 4 + 5 = 43.
    uint32_t second = 2 + 7 + 2 + uint32_t(syns.size());
    EXPECT_EQ(second, U32(rdx, 4));
    EXPECT_EQ(7u, U16(rdt, 0));
    EXPECT_EQ("Benzene", rdt.substr(2, 7));
    EXPECT_EQ(syns.size(), U16(rdt, 9));
    EXPECT_EQ(syns, rdt.substr(11, syns.size()));
    EXPECT_EQ(0u, U16(rdt, second));  // record 2 has no NAME
    EXPECT_EQ(5u, U16(rdt, second + 2));
    EXPECT_EQ(second + 4 + 5, rdt.size());
}

TEST(Builder, LongDataAndZlibStore) {
    std::string text = std::string(kTwoRecords);
    text.insert(text.find("[index"), "longdata = yes\ncompress = zlib\n");
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(text);
    std::string cdx = qvxtest::ReadFile(b.base + ".cdx"), cdt = qvxtest::ReadFile(b.base + ".cdt");
    ASSERT_EQ(8u, cdx.size());
    std::string ini = qvxtest::ReadFile(b.iniFile);
    EXPECT_NE(std::string::npos, ini.find("TextCompressed=zlib"));
    // Record 0: u16 expanded size + one zlib stream of the u32-length fields.
    uint32_t start = U32(cdx, 0), end = U32(cdx, 4);
    std::vector<unsigned char> x;
    ASSERT_EQ(1, qvx::ExpandString(reinterpret_cast<const unsigned char*>(cdt.data()) + start, end - start, 2,
                                   "comptext.dat", x));
    std::string out(x.begin(), x.end());
    EXPECT_EQ(7u, U32(out, 0));
    EXPECT_EQ("Benzene", out.substr(4, 7));
    // With four-byte lengths the second text begins at 4 + 7 + 4 = 15. Taking the rest of the
    // string also proves that nothing follows the last field.
    EXPECT_EQ("Benzol\r\nCyclohexatriene", out.substr(15));
}

// Records given one at a time (BuildDataSet's finish) write the count and
// the store the description's own records write; what they cannot store
// is refused.
TEST(Builder, RecordsOneAtATime) {
    for (const char* settings : {"", "compress = zlib\n", "longdata = yes\ncompress = zlib\n"}) {
        std::string text = kTwoRecords;
        text.insert(text.find("[index"), settings);
        DataSetDescription d;
        std::string error;
        ASSERT_TRUE(qvxtools::ParseDataSet(text, &d, &error)) << error;
        const std::string dir = qvxtest::MakeTestDir();
        qvxtools::BuiltDataSet whole, streamed;
        ASSERT_TRUE(qvxtools::BuildDataSet(d, dir, &whole, &error)) << error;
        std::map<std::string, std::string> want;
        // The files are read into memory now because the second build writes to the same directory
        // and replaces them. Using one directory also keeps paths written inside the files equal.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            want[e.path().filename().string()] = qvxtest::ReadFile(e.path().string());
        const std::vector<qvxtools::DsRecord> records = std::move(d.records);
        // A moved-from vector has no promised content, so it is cleared to be certain that the
        // description holds no records before the streamed build.
        d.records.clear();
        // BuildDataSet calls this in place of writing the description's own records. It supplies
        // the count up front and copies record i on request, so `records` and `d` must outlive the
        // build.
        auto finish = [&](qvxtools::BuiltDataSet* b, std::string* e) {
            return qvxtools::WriteRecordsFrom(d, records.size(), [&](size_t i, qvxtools::DsRecord* r) { *r = records[i]; },
                                              b, e);
        };
        ASSERT_TRUE(qvxtools::BuildDataSet(d, dir, &streamed, &error, finish)) << error;
        EXPECT_EQ(whole.files.size(), streamed.files.size()) << settings;
        for (const auto& f : want)
            EXPECT_TRUE(f.second == qvxtest::ReadFile(dir + f.first)) << settings << f.first << " differs";
        // The records are put back to provoke the refusal: with two sources it would be unclear
        // which records belong in the store. A count of 0 does not get round the check.
        d.records = records;
        EXPECT_FALSE(qvxtools::WriteRecordsFrom(d, 0, [](size_t, qvxtools::DsRecord*) {}, &streamed, &error));
        EXPECT_EQ("the description holds records of its own", error);
    }
    DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::ParseDataSet("[dataset]\nbase = x\ncompress = huff\n[index A]\n", &d, &error));
    qvxtools::BuiltDataSet b;
    // No BuildDataSet has run for this set, so the base path is filled in by hand.
    b.base = qvxtest::MakeTestDir() + "x";
    EXPECT_FALSE(qvxtools::WriteRecordsFrom(d, 1, [](size_t, qvxtools::DsRecord*) {}, &b, &error));
    EXPECT_EQ(0u, error.rfind("records one at a time need the flat store", 0)) << error;
}

// The columns of the files the readers take apart.
TEST(Builder, IndexAndMaskLineColumns) {
    qvxtools::BuiltDataSet b = qvxtest::BuildSet(
        "[dataset]\nbase = cols\n[index NAME]\nsizes = 40 2 1\ntype = FP02\n"
        "[mask search 1 ini]\nrow NAME 1 2 3 4 5 6 7 8 9 10 11 -1 : Name\n"
        "[mask print 1 text]\ncomment = c\nrow NAME -1 12 : Name\n");
    std::string spec = qvxtest::ReadFile(b.specFile);
    size_t at = spec.find("1=NAME");
    ASSERT_NE(std::string::npos, at);
    // The two characters of "1=" are skipped at the front and taken off the length, so the offsets
    // below count from the start of the value, as the reader counts them.
    std::string line = spec.substr(at + 2, spec.find('\r', at) - at - 2);
    ASSERT_GE(line.size(), 49u);
    // The name fills offsets 0 to 28, then come three right-aligned sizes of five characters at
    // 29, 34 and 39. Offset 44 separates them from the type code at 45.
    EXPECT_EQ("   40", line.substr(29, 5));
    EXPECT_EQ("    2", line.substr(34, 5));
    EXPECT_EQ("    1", line.substr(39, 5));
    EXPECT_EQ("FP02", line.substr(45, 4));
    std::string sf = qvxtest::ReadFile(b.base + ".sf1");
    at = sf.find("01=");
    ASSERT_NE(std::string::npos, at);
    std::string ml = sf.substr(at + 3, sf.find('\r', at) - at - 3);
    // The row's index name has become its two-digit number. Layout numbers are three wide and
    // start every four characters from 3, so the eleventh is at 3 + 10 * 4 = 43, the twelfth at 47
    // and the label at 51.
    EXPECT_EQ("01", ml.substr(0, 2));
    EXPECT_EQ("  1", ml.substr(3, 3));
    EXPECT_EQ(" 11", ml.substr(43, 3));
    EXPECT_EQ(" -1", ml.substr(47, 3));
    EXPECT_EQ("Name", ml.substr(51));
    // A text mask has no keys, and its comment becomes a line starting with ";". Only the numbers
    // given are written, so the label follows the second one instead of waiting for offset 51.
    EXPECT_EQ(";c\r\n01  -1  12 Name\r\n", qvxtest::ReadFile(b.base + ".pm1"));
}

TEST(Builder, OffsetIntegerParameterFromRawLine) {
    // The parameter of an "S" type code is the number from column 46 to 49,
    // as the specification reader reads it.
    DataSetDescription d;
    qvxtools::DsIndex x;
    x.name = "YEAR";
    x.hasRawLine = true;
    struct Case {
        // The first three cases show a leading zero, a full four digits and a code that ends
        // early. "F202" gives 2 and not 202: the digit right after F belongs to the type, and only
        // the last two are the parameter.
        const char* code;
        int param;
    } cases[] = {{"S019 ", 19}, {"S1000", 1000}, {"S100", 100}, {"F202", 2}};
    for (const Case& c : cases) {
        // The four letters and 25 blanks make 29 characters, the sizes bring it to 44 and one
        // blank to 45. The letter of the code is therefore at offset 45 and its digits start at
        // 46.
        x.rawLine = std::string("YEAR") + std::string(25, ' ') + "   10    1    1 " + c.code;
        d.indexes.assign(1, x);
        qvxtools::IndexBuildOptions o = qvxtools::IndexOptionsOf(d, 0);
        EXPECT_EQ(o.ix.param, c.param) << c.code;
    }
}

TEST(Builder, BlocksByteEscapesAndPairedControls) {
    // Only "\x" with two hex digits becomes a byte. "\x4 " has one digit, "\y" is no escape and
    // the last backslash ends the line, so those three stay as typed. The first [record] and its
    // two [subrecord] parts form one block of three records; the last record is a block of its
    // own.
    const char* text =
        "[dataset]\nbase = b\ntype = wyl-bliv\n"
        "[index NAME]\nsizes = 20 1 1\ntype = N\n[index RECORDS]\nsizes = 20 1 1\ntype = N\n"
        "[init]\nset [SGML Paired Controls] 2 = <em>,</em>\n"
        "[record]\nNAME = A\\x41\\xe1\\x4 \\y\\\n[subrecord]\nNAME = B\n[subrecord]\nRECORDS = 9-9\n"
        "[record]\nNAME = C\n";
    DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::ParseDataSet(text, &d, &error)) << error;
    ASSERT_EQ(4u, d.records.size());
    struct Case {
        size_t record;
        const char* field;
        const char* text;
    } cases[] = {
        {0, "NAME", "AA\xE1\\x4 \\y\\"}, {0, "RECORDS", "1-3"}, {1, "RECORDS", "1-3"},
        {2, "RECORDS", "9-9"},  // given: kept
        {3, "RECORDS", "4-4"},
    };
    for (const Case& c : cases) {
        std::string got;
        int n = 0;
        for (const auto& nv : d.records[c.record].fields)
            if (nv.first == c.field) {
                got = nv.second;
                ++n;
            }
        // Counting the matches shows that a range given by hand is not joined by a generated
        // second one.
        EXPECT_EQ(1, n) << c.record << " " << c.field;
        EXPECT_EQ(c.text, got) << c.record << " " << c.field;
    }
    qvxtools::BuiltDataSet b;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error)) << error;
    qvxtest::ScopedPortableHost host;
    // Setting pair 2 replaces that entry alone. The builder's other pairs stay, and the count is
    // still 11.
    EXPECT_EQ("11", host->ProfileString("SGML Paired Controls", "Entries", "", b.iniFile));
    EXPECT_EQ("<b>,</b>", host->ProfileString("SGML Paired Controls", "1", "", b.iniFile));
    EXPECT_EQ("<em>,</em>", host->ProfileString("SGML Paired Controls", "2", "", b.iniFile));
    EXPECT_EQ("<data=,</data>", host->ProfileString("SGML Paired Controls", "11", "", b.iniFile));
}

}  // namespace

#ifndef _WIN32
namespace qvxbuildfail {

// Every file under `dir` (relative name -> bytes).
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    // Relative names make the result independent of where the directory lies. Directories
    // themselves are not recorded, so an empty one left behind would not show up here.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), dir).string()] = qvxtest::ReadFile(e.path().string());
    return out;
}

// Builds in a child process where, from step `failAt` on, no file can grow
// past `gLimit` bytes: a write beyond fails as on a full disc.
const char* gFailAt = nullptr;
// Both globals get their values in the child after the fork, so the parent's copies stay unset.
rlim_t gLimit = 0;
void LimitFromStep(const char* step) {
    if (std::strcmp(step, gFailAt) != 0) return;
    // The hard limit is lowered along with the soft one, and an ordinary process cannot raise it
    // again. This is why the build needs a process of its own: the limit would otherwise hold for
    // the tests that follow.
    rlimit r{gLimit, gLimit};
    setrlimit(RLIMIT_FSIZE, &r);
}

bool BuildFailingAt(const DataSetDescription& d, const std::string& dir, const char* step, rlim_t limit) {
    // Output still waiting in buffers would be copied into the child by fork and could then be
    // printed twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // By default this signal ends the process at the first write past the limit. Ignored, it
        // lets the write return an error, which the builder has to handle as it would a full disc.
        std::signal(SIGXFSZ, SIG_IGN);
        gFailAt = step;
        gLimit = limit;
        qvxtools::buildStepHook = LimitFromStep;
        qvxtools::BuiltDataSet b;
        std::string error;
        bool ok = qvxtools::BuildDataSet(d, dir, &b, &error);
        if (!ok) std::fprintf(stderr, "build failed as meant: %s\n", error.c_str());
        // _exit leaves without running exit handlers or flushing the buffers copied from the
        // parent, so the test framework does not finish a second time in the child.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // True needs a normal exit with code 0; a child ended by a signal counts as a failed build.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Builder, FailedBuildLeavesNoIniAndKeepsTheEarlierSet) {
    DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    const std::string root = qvxtest::MakeTestDir();
    const std::string earlier = root + "earlier", empty = root + "empty";
    qvxtools::BuiltDataSet first;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, earlier, &first, &error)) << error;
    qvxtest::WriteFile(earlier + "/notes.txt", "the user's own file");
    // Taken after notes.txt is written, so the comparisons below also cover a file that the
    // builder did not make.
    const auto before = Snapshot(earlier);
    std::filesystem::create_directory(empty);
    // The first file, an index before the INIT file, and the picture store
    // after it (the INIT file and the store's index still fit in 8 KB).
    const struct {
        const char* step;
        rlim_t limit;
    } points[] = {{"spec", 16}, {"indexes", 16}, {"pictures", 8192}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.step);
        EXPECT_FALSE(BuildFailingAt(d, earlier, p.step, p.limit));
        // The same earlier set goes through the failures one after another, so anything an attempt
        // left behind would also show in the later comparisons.
        EXPECT_TRUE(Snapshot(earlier) == before);  // byte for byte, nothing added
        EXPECT_FALSE(BuildFailingAt(d, empty, p.step, p.limit));
        EXPECT_TRUE(std::filesystem::is_empty(empty));  // no INIT file, no part of a set
    }
    {
        // Equal bytes are not the whole proof: the earlier set must also open. The INIT file is
        // loaded first because it tells the engine which set to open, and the set is closed again
        // before the next build writes over it.
        qvxtest::ScopedPortableHost h;
        ASSERT_TRUE(qvx::loadengineinit(first.iniFile));
        EXPECT_EQ(1, qvx::opentextdataset());
        EXPECT_EQ(int(d.records.size()), qvx::readrecordcount());
        qvx::closetextdataset();
    }

    // A good build over the earlier one names its own folder in every file.
    qvxtools::BuiltDataSet again;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, earlier, &again, &error)) << error;
    EXPECT_EQ(first.iniFile, again.iniFile);
    for (const auto& f : Snapshot(earlier)) {
        EXPECT_EQ(std::string::npos, f.first.find(".qvxbuild")) << f.first;
        // The contents are searched as well as the names, since a path stored inside a file would
        // go on pointing at the working folder after the files had moved to their place.
        EXPECT_EQ(std::string::npos, f.second.find(".qvxbuild")) << f.first;
    }
    EXPECT_EQ(before.at("notes.txt"), Snapshot(earlier).at("notes.txt"));
    for (const std::string& f : again.files) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

}  // namespace qvxbuildfail
#endif
