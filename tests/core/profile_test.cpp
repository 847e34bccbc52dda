/*
 * Checks the portable INI reader and writer against the shared tables of expected results and
 * against files the tests write themselves. The fixture base class puts the shared INI files into
 * the test's folder before a test body runs, and the lookups then name files in that folder. The
 * later tests cover what surrounds a lookup: finding paths without regard to case, listing keys,
 * and noticing that a file read earlier has changed. Where readings or folder listings are kept,
 * the tests set file times by hand, so the order of writing, setting the time and reading matters
 * there.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "profile_cases.h"
#include "support/profile.h"
#include "testutil.h"

namespace {

using namespace profilecases;
using qvx::PortableProfileInt;
using qvx::PortableProfileString;
using qvx::PortableProfileStringBuf;
using qvx::PortableProfileWrite;

class Profile : public FixtureTest {};

TEST_F(Profile, ReadsAsTheProfileFunctions) {
    for (const StringCase& c : kStrings) {
        SCOPED_TRACE(std::string(c.file) + " [" + Show(c.section) + "] " + Show(c.key) +
                     " size " + std::to_string(c.size));
        char buf[512];
        // The filler makes stray writes visible: the table's largest size is 256, so buf[c.size]
        // lies inside the 512 bytes and must still hold '#' after the call.
        std::memset(buf, '#', sizeof buf);
        unsigned long n = PortableProfileStringBuf(c.section, c.key, c.def, buf, c.size, Path(c.file));
        EXPECT_EQ(c.ret, n);
        // Compares want.size() bytes rather than n, because a cut list can want one byte more than
        // the returned length: for size 10 the call returns 8 while "Key1\0key\0" is 9 bytes.
        EXPECT_EQ(c.want, std::string(buf, c.want.size()));
        if (c.size > 0) {
            // The terminator sits right after the text, or in the last byte of the buffer if the
            // text fills it: size 5 cuts "value one" to 4 characters and puts the NUL at buf[4].
            EXPECT_EQ(0, buf[c.size - 1 < n ? c.size - 1 : n]) << "not terminated";
        }
        EXPECT_EQ('#', buf[c.size]) << "wrote past the buffer";
        // The string form takes no size, so only rows with room for the whole value can be
        // compared with it. Lists are left out because that form returns their closing NULs as
        // part of the string.
        if (c.size == 256 && c.section && c.key) {
            EXPECT_EQ(c.want, PortableProfileString(c.section, c.key, c.def ? c.def : "", Path(c.file)));
        }
    }
}

// A key line without '=' keeps the blanks before a NUL byte in its name: a
// lookup of the trimmed name finds the key line after it, the one a write
// replaces (a fuzzer found the two disagreeing).
TEST_F(Profile, AKeyLineWithoutValueMatchesOnlyItsWholeName) {
    const std::string f = Path("novalue.ini");
    // The length is given because the text holds a NUL, at which a plain literal would end: 5
    // bytes of section line, 8 of the key line without '=', 7 of k="v".
    qvxtest::WriteFile(f, std::string("[A]\r\nk\t\0ile\r\nk=\"v\"\r\n", 20));
    EXPECT_EQ("v", PortableProfileString("A", "k", "d", f));
    ASSERT_TRUE(PortableProfileWrite("A", "k", "w", f));
    // If the write had changed the line holding the NUL instead, this lookup would still find the
    // old "v". The blanks and the capital K also show that names are trimmed and case folded after
    // a write.
    EXPECT_EQ("w", PortableProfileString(" a ", " K ", "d", f));
}

TEST_F(Profile, ListsEndInDoubleNul) {
    std::string l = PortableProfileString("Sec", nullptr, "", Path("rules.ini"));
    // The eleven names with a NUL each take 41 bytes, and the NUL that closes the list makes 42.
    EXPECT_EQ(std::string("Key1\0key1\0q1\0q2\0q3\0q4\0q5\0q6\0empty\0tab\0eq\0\0", 42), l);
    EXPECT_EQ(std::string("dd\0", 3), PortableProfileString("None", nullptr, "dd", Path("rules.ini")));
    char buf[10];
    PortableProfileStringBuf("Sec", nullptr, "", buf, sizeof buf, Path("rules.ini"));
    // A cut list keeps room for both closing NULs: of the 10 bytes, "Key1" and its NUL take 5,
    // which leaves 3 for "key" from the next name.
    EXPECT_EQ(std::string("Key1\0key\0\0", 10), std::string(buf, 10));
}

TEST_F(Profile, IntegersAsGetPrivateProfileInt) {
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.key);
        // Large numbers wrap at 32 bits: 99999999999 less 23 times 4294967296 gives 1215752191,
        // and 4294967295 reads as -1. An empty value (n7) gives the default -3, but text without
        // digits (n5) gives 0.
        EXPECT_EQ(c.want, PortableProfileInt("Nums", c.key, -3, Path("rules.ini")));
    }
    EXPECT_EQ(7, PortableProfileInt("Nums", "n1", 7, Path("absent.ini")));
}

TEST_F(Profile, WritesReadBackAndKeepTheRest) {
    std::string f = Path("w.ini");
    qvxtest::WriteFile(f, kWriteStart);
    for (const WriteStep& w : kWrites) {
        SCOPED_TRACE(Show(w.section) + " " + Show(w.key) + " " + Show(w.value));
        // Removing a key that is not there ("nokey") also counts as success, so every step expects
        // true.
        EXPECT_TRUE(PortableProfileWrite(w.section, w.key, w.value, f));
    }
    // Matches kReadBack by position, for its first ten entries only; the last two ask for lists
    // and are checked below the loop. "line" shows that a value is cut at its first line break.
    const char* want[] = {"", "dup", "", "v", "", "x", "v2", "", "line", "t"};
    for (size_t i = 0; i < sizeof want / sizeof want[0]; i++)
        EXPECT_EQ(want[i], PortableProfileString(kReadBack[i].section, kReadBack[i].key, "", f))
            << kReadBack[i].section << "/" << kReadBack[i].key;
    // The step with a null key removed the first [One] section whole, so the later [one], hidden
    // until then, now answers for that name with its single key z.
    EXPECT_EQ(std::string("z\0\0", 3), PortableProfileString("One", nullptr, "", f));
    EXPECT_EQ(std::string("Two\0one\0Three\0Q\0Sp\0\0", 20), PortableProfileString(nullptr, nullptr, "", f));
    // Comments, blank lines and spacing of untouched lines stay as they were.
    EXPECT_EQ(
        "; head comment\r\ntop=t\r\n\r\n[Two]\r\nx2=line\r\n[one]\r\nz=dup\r\n[Three]\r\nk=v\r\n"
        "[Q]\r\nq=\"x\"\r\ne=\r\n[Sp]\r\nkk=v2\r\n",
        qvxtest::ReadFile(f));
}

TEST_F(Profile, WriteEdgeCases) {
    struct Row {
        // Null means that the file does not exist before the write.
        const char* start;
        const char* section;
        const char* key;
        const char* value;
        // Refused writes, those with a null section or a line break in a section or key name, must
        // also leave the file's bytes as they were.
        bool ok;
        // The rows show that added lines take the file's own line ends, that a last line without
        // one is completed first, and that a new key goes before the blank lines closing its
        // section.
        const char* after;  // null: file must not exist
    } rows[] = {
        {nullptr, "New", "k", "v", true, "[New]\r\nk=v\r\n"},
        {nullptr, "New", "k", nullptr, true, nullptr},
        {nullptr, "New", nullptr, nullptr, true, nullptr},
        {"[New]\r\nk=v\r\n", "new", nullptr, nullptr, true, ""},
        {"[A]\nk=v\n\n\n[B]\ny=1", "B", "z", "2", true, "[A]\nk=v\n\n\n[B]\ny=1\nz=2\n"},
        {"[A]\nk=v\n\n\n[B]\ny=1", "A", "n", "3", true, "[A]\nk=v\nn=3\n\n\n[B]\ny=1"},
        {"\xEF\xBB\xBF[A]\r\nk=v\r\n", "a", "K", "z", true, "\xEF\xBB\xBF[A]\r\nk=z\r\n"},
        {"\xEF\xBB\xBF", "A", "k", "v", true, "\xEF\xBB\xBF[A]\r\nk=v\r\n"},
        {"k0=v0\n[A]\nk=v\n", "", "k0", "n0", true, "k0=n0\n[A]\nk=v\n"},
        {"[A]\n", "", "t", "1", true, "t=1\n[A]\n"},
        {"[A]\r\nnoeq\r\n", "A", "noeq", "1", true, "[A]\r\nnoeq=1\r\n"},
        {"[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", nullptr, true, "[A]\r\n[a]\r\nk=2\r\n"},
        {"[A]\r\nk=1\r\n", nullptr, "k", "v", false, "[A]\r\nk=1\r\n"},
        {"[A]\r\nk=1\r\n", "A\r\n[B", "k", "v", false, "[A]\r\nk=1\r\n"},
        {"[A]\r\nk=1\r\n", "A", "k\nx", "v", false, "[A]\r\nk=1\r\n"},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(i);
        // Each row has a file of its own, so a row that expects no file cannot meet one left by an
        // earlier row.
        std::string f = Path("e" + std::to_string(i++) + ".ini");
        if (r.start) qvxtest::WriteFile(f, r.start);
        EXPECT_EQ(r.ok, PortableProfileWrite(r.section, r.key, r.value, f));
        if (r.after) EXPECT_EQ(r.after, qvxtest::ReadFile(f));
        else EXPECT_FALSE(qvx::host().FileExists(f));
    }
    // A write may create a file but not the folders above it.
    EXPECT_FALSE(PortableProfileWrite("A", "k", "v", Path("no/such/dir/x.ini")));
}

TEST_F(Profile, HostileFilesReadWithoutHarm) {
    std::string huge = "[L]\r\nlong=" + std::string(300000, 'x') + "\r\nafter=1\r\n";
    // The unclosed "[L" must not count as the section, and the last line is read although no line
    // end follows it.
    std::string noClose = "[L\r\nk=1\r\n[L]\r\nafter=1";
    std::string many;
    // The wanted section comes last, so a lookup has to get past 100000 others.
    for (int i = 0; i < 100000; i++) many += "[S" + std::to_string(i) + "]\nk" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    many += "[L]\nafter=1\n";
    std::string junk;
    // A fixed seed gives the same junk bytes in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; i++) junk += char(rng());
    // The leading line end closes whatever line the junk broke off in; without it "[L]" might not
    // start a line.
    junk += "\n[L]\nafter=1\n";
    for (const std::string* bytes : {&huge, &noClose, &many, &junk}) {
        // The same path is used for all four contents, so each pass also needs the reader to drop
        // what it knew of the previous file.
        std::string f = Path("hostile.ini");
        qvxtest::WriteFile(f, *bytes);
        EXPECT_EQ("1", PortableProfileString("L", "after", "", f));
        EXPECT_EQ(1, PortableProfileInt("L", "after", 0, f));
        char small[8];
        // Eight bytes hold at most 7 characters and the NUL. Only the first file has "long"; for
        // the others the empty default normally gives 0.
        EXPECT_LE(PortableProfileStringBuf("L", "long", "", small, sizeof small, f), 7u);
        PortableProfileString(nullptr, nullptr, "", f);
        EXPECT_TRUE(PortableProfileWrite("L", "added", "2", f));
        EXPECT_EQ("2", PortableProfileString("L", "added", "", f));
        EXPECT_EQ("1", PortableProfileString("L", "after", "", f));
    }
    qvxtest::WriteFile(Path("hostile.ini"), huge);
    EXPECT_EQ(300000u, PortableProfileString("L", "long", "", Path("hostile.ini")).size());
}

TEST_F(Profile, RereadsAFileChangedBetweenReads) {
    std::string f = Path("c.ini");
    qvxtest::WriteFile(f, "[A]\nk=1\n");
    EXPECT_EQ("1", PortableProfileString("A", "k", "", f));
    // Both texts are 8 bytes and written moments apart, so the size cannot reveal the change and
    // the modification time may not either.
    qvxtest::WriteFile(f, "[A]\nk=2\n");
    EXPECT_EQ("2", PortableProfileString("A", "k", "", f));
}

#ifndef _WIN32
TEST_F(Profile, DataSetPathsMatchFilesIgnoringCase) {
    std::filesystem::create_directories(Path("Data/CHEM"));
    qvxtest::WriteFile(Path("Data/CHEM/Dict.SPC"), "x");
    EXPECT_EQ(Path("Data/CHEM/Dict.SPC"), qvx::NativeFilePath(dir_ + "data\\chem\\dict.spc"));
    // The folders are matched to their real spelling, while a last name that does not exist stays
    // as typed, ready for a new file.
    EXPECT_EQ(Path("Data/CHEM/new.ini"), qvx::NativeFilePath(dir_ + "DATA/chem/new.ini"));
    // From the first folder that is not found the rest is kept as written, with only the
    // separators changed.
    EXPECT_EQ(Path("Data/nope/x"), qvx::NativeFilePath(dir_ + "data\\nope\\x"));
    qvxtest::WriteFile(Path("Data/CHEM/Set.ini"), "[A]\r\nk=v\r\n");
    EXPECT_EQ("v", PortableProfileString("A", "k", "", dir_ + "DATA\\chem\\set.INI"));
}

// A folder's listing is kept while the folder stays as it was read: names
// found in it ignoring case, names it lacks kept as written, a name added
// later found.
TEST_F(Profile, AKeptFolderListingFindsNamesIgnoringCase) {
    namespace fs = std::filesystem;
    const std::string d = Path("Kept");
    fs::create_directories(d);
    for (const char* n : {"Dict.SPC", "dict.a00", "MASK.sf1"}) qvxtest::WriteFile(d + "/" + n, "x");
    // Set after the files are made, because adding a file to a folder renews the folder's time.
    fs::last_write_time(d, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    // The second pass can be answered from the kept listing and must give the same paths as the
    // first.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(d + "/Dict.SPC", qvx::NativeFilePath(d + "/DICT.spc"));
        EXPECT_EQ(d + "/dict.a00", qvx::NativeFilePath(d + "/Dict.A00"));
        EXPECT_EQ(d + "/MASK.sf1", qvx::NativeFilePath(d + "/mask.SF1"));
        EXPECT_EQ(d + "/dict.df2", qvx::NativeFilePath(d + "/dict.df2"));
        // The start of an existing name is not a match: Dict.SPC must not be found for it.
        EXPECT_EQ(d + "/Dict.SP", qvx::NativeFilePath(d + "/Dict.SP"));
    }
    // Adding the file changes the folder's time, so the listing that lacked dict.df2 a moment ago
    // has to be read again.
    qvxtest::WriteFile(d + "/Dict.DF2", "x");
    EXPECT_EQ(d + "/Dict.DF2", qvx::NativeFilePath(d + "/dict.df2"));
}
#endif

// The key names DataProfileKeys gives are exactly those a lookup finds, so
// a caller may look up only them.
TEST_F(Profile, ListedKeysAreTheKeysALookupFinds) {
    const std::string f = Path("keys.ini");
    qvxtest::WriteFile(f, std::string("lone=1\r\n[Mask]\r\n01=a\r\n  02  = b \r\nAb=\r\nnovalue\r\n;03=c\r\n"
                                      "04\r\n[other]\r\n05=x\r\n[MASK]\r\n06=second\r\n01=again\r\n"));
    const char* probes[] = {"01", "02", " 02 ", "ab", "AB", "Ab", "novalue", ";03", "03", "04", "05", "06",
                            "1", "07", "lone"};
    for (const char* section : {"Mask", "mask", " MASK ", "other", "none", ""}) {
        const std::set<std::string> keys = qvx::DataProfileKeys(section, f);
        for (const char* probe : probes) {
            // Listed names are in lower case and trimmed, so the probe is brought to that form
            // before it is compared; the lookup itself gets the probe as written.
            std::string lower = probe;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            while (!lower.empty() && lower.front() == ' ') lower.erase(0, 1);
            while (!lower.empty() && lower.back() == ' ') lower.pop_back();
            // The default is a byte that no value in the file contains, so getting it back can
            // only mean that the key was not found.
            const bool found = qvx::DataProfileString(section, probe, "\x01", f) != "\x01";
            if (lower[0] == ';') continue;  // a comment-like name: never listed, never probed
            EXPECT_EQ(found, keys.count(lower) == 1) << "[" << section << "] " << probe;
        }
    }
    // Lines without '=' and the ';' line are not listed, nor is 06, which stands only in the
    // second section of that name.
    EXPECT_EQ((std::set<std::string>{"01", "02", "ab"}), qvx::DataProfileKeys("MASK", f));
    EXPECT_TRUE(qvx::DataProfileKeys("none", Path("missing.ini")).empty());
}

}  // namespace

namespace {

// Files are read once and kept: a file changed on disc (its size or its
// modification time) is read again at the next lookup, one changed inside
// a snapshot at the first lookup after it.
TEST_F(Profile, AChangedFileIsReadAgain) {
    namespace fs = std::filesystem;
    const std::string f = Path("cached.ini");
    auto write = [&](const std::string& text, int secondsLater) {
        // A new file a minute old: a reading is kept only once its file is settled.
        fs::file_time_type t = fs::exists(f) ? fs::last_write_time(f)
                                             : fs::file_time_type::clock::now() - std::chrono::minutes(1);
        qvxtest::WriteFile(f, text);
        fs::last_write_time(f, t + std::chrono::seconds(secondsLater));
    };
    auto read = [&] { return PortableProfileString("S", "k", "none", f); };
    write("[S]\nk=one\n", 0);
    EXPECT_EQ("one", read());
    EXPECT_EQ("one", read());
    EXPECT_EQ(1, qvx::ProfileFileReads(f)) << "a second lookup reads the file again";
    struct Change {
        const char* text;
        int seconds;  // the modification time moved by
        const char* want;
    } changes[] = {
        {"[S]\nk=two\n", 2, "two"},     // the same size, a later time
        {"[S]\nk=three\n", 0, "three"},  // another size, the same time
        {"[S]\nk=fou\n", -2, "fou"},    // an earlier time
    };
    // With T as the first time, the file goes from 10 bytes at T to 10 at T+2, 12 at T+2 and 10 at
    // T. The last step has the size and time of the very first text, so only a comparison with the
    // latest reading tells them apart.
    for (const Change& c : changes) {
        write(c.text, c.seconds);
        EXPECT_EQ(c.want, read()) << c.text;
    }
    fs::remove(f);
    // A removed file must not be answered from its kept reading.
    EXPECT_EQ("none", read());
    write("[S]\nk=back\n", 0);
    EXPECT_EQ("back", read());
    {
        qvx::ProfileSnapshot snapshot;
        // This lookup makes the snapshot's one check of the file, so the write after it goes
        // unseen until the block ends.
        EXPECT_EQ("back", read());
        write("[S]\nk=late\n", 2);
        EXPECT_EQ("back", read()) << "inside a snapshot a file is checked once";
    }
    EXPECT_EQ("late", read());
}

}  // namespace
