/*
 * Runs typed search terms through lookupterm against small key files written for the purpose, and
 * checks what comes back: list items, key forms, message boxes or record bits. Tree writes and
 * opens a key file, while Lookup resets the shared lookup state, runs terms and hands back the
 * quick list. That state is global and Runs on one Lookup add to the same list, so a case that
 * needs a clean list makes a new Lookup. The sample dictionary test goes a step further and turns
 * the items into records through the postings file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "isam/lio.h"
#include "testutil.h"
#include "textdb/lookup.h"
#include "textdb/rowsyntax.h"
#include "tools/lib/isamwrite.h"

namespace {

using namespace qvx;

// A key tree whose data words are 1 + 10 * the key's place: the items read
// back as 10 * place.
struct Tree {
    std::string path;
    LioFile* f = nullptr;
    std::vector<std::string> keys;
    Tree(const std::vector<std::string>& k, int keyLength, const char* name) : keys(k) {
        path = qvxtest::MakeTestDir() + "/" + name;
        std::vector<qvxtools::IsamEntry> e;
        // The key at place 0 gets data word 1 and the key at place 3 gets 31, which the lookup
        // reports as 0 and 30.
        for (size_t i = 0; i < k.size(); ++i) e.push_back({k[i], static_cast<uint32_t>(1 + 10 * i)});
        qvxtools::IsamTreeSpec spec;
        spec.keyLength = keyLength;
        std::string err;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and gtest
        // does not allow that in a constructor. A failed open therefore leaves f null, which the
        // destructor checks.
        EXPECT_TRUE(qvxtools::WriteIsamIndex(path, spec, e, &err)) << err;
        f = lioopen(path.c_str(), 0);
        EXPECT_NE(f, nullptr);
    }
    ~Tree() {
        if (f) lioclose(f);
    }
    int32_t At(const std::string& key) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return static_cast<int32_t>(10 * i);
        // Places are zero or positive and the item markers in these tests run from -1 to -8, so a
        // mistyped key cannot match a real item by chance.
        return -99;
    }
};

// The host is the first member, so it is in place before the constructor body runs and goes away
// after the destructor body. The globals startrangehit and bRangeWarned are not reset here; tests
// that depend on them set them themselves.
struct Lookup {
    qvxtest::ScopedPortableHost host;
    int32_t rc = 0;
    std::string term;
    Lookup() {
        // Replaces the settings as a whole, so a test must make its own changes after constructing
        // the Lookup, or they are lost.
        gLookupSettings = LookupSettings();
        gLookupSettings.recordCount = 100;
        freequicklists();
        growquicklists(0);
        clearterminfo();
        setquickoperator(kOpAnd);
    }
    ~Lookup() {
        freequicklists();
        clearterminfo();
    }
    // With quick = 1 the result is the returned list. With quick = 0 the hits go to LookupBits as
    // records, and callers ignore the return value.
    std::vector<int32_t> Run(const std::string& t, const KeyIndex& ix, LioFile* f, int op = 0, int quick = 1) {
        term = t;
        long hits = 0;
        rc = lookupterm(term, ix, op, &hits, f, quick, nullptr);
        return Items();
    }
    static std::vector<int32_t> Items() {
        // nQuickCount marks the end of the valid items; the vector's own size is not used for
        // that.
        return std::vector<int32_t>(hQuickPointers.begin(), hQuickPointers.begin() + nQuickCount);
    }
    size_t Boxes() { return host->boxes.size(); }
    // An index past the last box gives an empty text, so a missing message fails the comparison
    // instead of reading out of bounds.
    std::string Box(size_t i) { return i < host->boxes.size() ? host->boxes[i].text : std::string(); }
};

using Items = std::vector<int32_t>;

// An item is either a plain place for one exact key or a negative marker with its places: -2 and a
// first key for everything from there on, -4 with first and last key for a closed run, and -1
// alone for no match.
TEST(Lookup, TruncationItems) {
    Tree t({"ABC", "ABCD", "ABCDE", "ABCE", "ABD", "ABXY"}, 8, "trunc.a00");
    KeyIndex ix;
    ix.keySize = 8;
    {
        Lookup l;
        EXPECT_EQ(l.Run("*", ix, t.f), (Items{-2, t.At("ABC")}));
    }
    {
        Lookup l;
        // The keys ABC to ABCE hold places 0 to 3, so the run is -4, 0, 30. The term is typed in
        // small letters and still matches, since keepCase is not set.
        EXPECT_EQ(l.Run("abc*", ix, t.f), (Items{-4, t.At("ABC"), t.At("ABCE")}));
        EXPECT_EQ(hQuickOperators[0] & 0xFF, kOpAnd);
        EXPECT_EQ((hQuickOperators[0] >> 8) & 0xFF, 1);
    }
    {
        Lookup l;  // keys of the wrong length split the run
        // Each ? stands for exactly one character, so ABC and ABD are too short and ABCDE too
        // long. The three keys left, at 10, 30 and 50, each become a run that starts and ends on
        // itself.
        EXPECT_EQ(l.Run("AB??", ix, t.f), (Items{-4, t.At("ABCD"), t.At("ABCD"), -4, t.At("ABCE"), t.At("ABCE"), -4,
                                                  t.At("ABXY"), t.At("ABXY")}));
        // The operators run parallel to the items, and entry 3 is the marker that opens the second
        // run.
        EXPECT_EQ(hQuickOperators[3] & 0xFF, kOpOr) << "further items of a term are ORed";
    }
    {
        Lookup l;
        EXPECT_EQ(l.Run("ABZ*", ix, t.f), (Items{-1})) << "no key: one item that matches nothing";
        // Same Lookup as the line above, so the second -1 is added behind the first.
        EXPECT_EQ(l.Run("ABQ", ix, t.f), (Items{-1, -1}));
    }
    {
        Lookup l;
        // A relation on a truncated term is turned down with a message but rc stays 0, unlike the
        // refused wildcards in KeyForms, which give -1.
        EXPECT_EQ(l.Run("ABC*", ix, t.f, kRelGreaterEq), Items{});
        EXPECT_EQ(l.rc, 0);
        ASSERT_EQ(l.Boxes(), 1u);
        EXPECT_NE(l.Box(0).find("truncated term"), std::string::npos);
    }
}

TEST(Lookup, RelationalAndRanges) {
    Tree t({"B", "D", "F", "H"}, 8, "rel.a00");
    KeyIndex ix;
    ix.keySize = 8;
    // The keys B, D, F, H lie at 0, 10, 20, 30. Marker -2 means from this key on and -3 up to and
    // including it, so a strict relation is settled by moving to the neighbouring key: above D
    // starts at F (20), below D ends at B (0). A term between keys, such as E, takes the nearest
    // key on the wanted side; if there is none, no item is made.
    struct Case {
        const char* term;
        int op;
        Items items;
    } cases[] = {
        {"D", kRelGreaterEq, {-2, 10}}, {"D", kRelGreater, {-2, 20}}, {"E", kRelGreater, {-2, 20}},
        {"Z", kRelGreaterEq, {}},       {"H", kRelGreater, {}},       {"D", kRelLessEq, {-3, 10}},
        {"D", kRelLess, {-3, 0}},       {"E", kRelLessEq, {-3, 10}},  {"Z", kRelLessEq, {-3, 30}},
        {"A", kRelLessEq, {}},          {"B", kRelLess, {}},          {"B", kRelLessEq, {-3, 0}},
    };
    for (const Case& c : cases) {
        Lookup l;
        EXPECT_EQ(l.Run(c.term, ix, t.f, c.op), c.items) << c.term << " " << c.op;
    }
    // A range takes two Runs, the lower end giving -7 and the upper end -8. For C to G the first
    // key not below C is D (10) and the last not above G is F (20).
    struct Range {
        const char* lo;
        const char* hi;
        Items items;
    } ranges[] = {
        {"C", "G", {-7, 10, -8, 20}},
        {"B", "H", {-7, 0, -8, 30}},
        {"A", "A", {-7, 0}},  // wholly below the first key: an unfinished item, no hits
        {"I", "J", {}},       // wholly above the last key
        {"I", "C", {}},       // the start beyond the last key: nothing for either term
    };
    for (const Range& r : ranges) {
        Lookup l;
        // Has to be zero before the lower end is run; the Lookup constructor leaves it as the
        // range before set it.
        startrangehit = 0;
        l.Run(r.lo, ix, t.f, kRelLower);
        EXPECT_EQ(l.Run(r.hi, ix, t.f, kRelUpper), r.items) << r.lo << " - " << r.hi;
    }
    // The range warning is shown and the lookup goes on; once a row (both
    // ends of a range, the row's other indexes ask nothing more).
    ix.rangeWarning = true;
    bRangeWarned = 0;
    // One Lookup serves both rows, so the box count adds up: one for the first row, none for the
    // range after it, and a second once bRangeWarned is cleared.
    Lookup l;
    EXPECT_EQ(l.Run("D", ix, t.f, kRelGreaterEq), (Items{-2, 10}));
    EXPECT_EQ(l.Boxes(), 1u);
    l.Run("B", ix, t.f, kRelLower);
    l.Run("H", ix, t.f, kRelUpper);
    EXPECT_EQ(l.Boxes(), 1u);
    bRangeWarned = 0;
    l.Run("D", ix, t.f, kRelGreaterEq);
    EXPECT_EQ(l.Boxes(), 2u) << "the next row asks again";
    bRangeWarned = 0;
}

TEST(Lookup, TrailingBlanksOnlyForExactTerms) {
    // An exact term loses its trailing blanks; a relational term keeps them.
    Tree t({"ABC", "ABC D", "ABD"}, 8, "blanks.a00");
    KeyIndex ix;
    ix.keySize = 8;
    // In byte order "ABC " falls between ABC and "ABC D". Were the blank dropped for relations
    // too, the second case would start at ABC and the third would find nothing.
    struct Case {
        int op;
        Items items;
    } cases[] = {
        {kRelNone, {t.At("ABC")}},
        {kRelGreaterEq, {-2, t.At("ABC D")}},
        {kRelLess, {-3, t.At("ABC")}},
    };
    for (const Case& c : cases) {
        Lookup l;
        EXPECT_EQ(l.Run("ABC ", ix, t.f, c.op), c.items) << c.op;
    }
}

TEST(Lookup, ByteOrderNotLocale) {
    // Hyphen, apostrophe, capitals and a byte above 127 in the B-tree's order.
    Tree t({"A'B", "A-B", "AB", "Ab", "A\xe9"}, 8, "order.a00");
    KeyIndex ix;
    ix.keySize = 8;
    // Without this Ab would be folded to AB, and the second search would stop at the key Ab
    // instead of the one after it.
    ix.keepCase = true;
    Lookup l;
    EXPECT_EQ(l.Run("A-B", ix, t.f, kRelLess), (Items{-3, t.At("A'B")}));
    Lookup m;
    // The byte 0xE9 must compare as unsigned; as a signed char it would sort before the letters.
    EXPECT_EQ(m.Run("Ab", ix, t.f, kRelGreater), (Items{-2, t.At("A\xe9")}));
}

TEST(Lookup, KeyForms) {
    // In a reversed index a left-truncated term is filed backwards behind a comma with its
    // wildcard moved to the end, so *phenol becomes an ordinary right truncation of ,LONEHP. An
    // inner wildcard cuts the kept key just after itself.
    struct Case {
        const char* term;
        const char* key;  // the key form kept in TermInfo
        // Numbers are right-justified to keySize, the wildcard included: 12* in 8 gives five
        // blanks first. Type 4 adds signedOffset and then shifts by param decimals, so 1.5 becomes
        // (1.5 + 100) * 100 = 10150 and -100 becomes 0. Type 8 puts param before a two-digit year,
        // so 85 becomes 1985.
        int keySize, type, param;
        long signedOffset;
        bool reverse;
    } cases[] = {
        {"*phenol", ",LONEHP*", 12, 0, 0, 0, true},
        {"?phenol", ",LONEHP?", 12, 0, 0, 0, true},
        {"ABC**", "ABC**", 12, 0, 0, 0, false},
        {"\"acetic acid\"", "ACETIC ACID", 12, 0, 0, 0, false},
        {"'acetic acid'", "ACETIC ACID", 12, 0, 0, 0, false},
        {"12*", "     12*", 8, 0, 0, 0, false},
        {"12?", "     12?", 8, 0, 0, 0, false},
        {"methanol-water", "METHANOL", 8, 0, 0, 0, false},
        {"1.5", "   10150", 8, 4, 2, 100, false},
        {"-100", "       0", 8, 4, 2, 100, false},
        {"85", "  1985", 6, 8, 19, 0, false},
        {"AB*CD", "AB*", 12, 0, 0, 0, true},
    };
    // One key is enough, because these cases check the key form kept in TermInfo and not the hits.
    Tree t({"A"}, 12, "forms.a00");
    for (const Case& c : cases) {
        KeyIndex ix;
        ix.keySize = c.keySize;
        ix.type = c.type;
        ix.param = c.param;
        ix.signedOffset = c.signedOffset;
        ix.reverse = c.reverse;
        Lookup l;
        l.Run(c.term, ix, t.f);
        ASSERT_EQ(TermInfo.size(), 1u) << c.term;
        EXPECT_EQ(TermInfo[0].key, c.key) << c.term;
    }
    // Without REVERSE INDEXING left truncation and inner wildcards are refused.
    // The right truncation of a refused term is still flagged.
    for (const char* term : {"*phenol", "AB*CD", "AB?CD", "AB*C*", "*phen*"}) {
        KeyIndex ix;
        Lookup l;
        EXPECT_EQ(l.Run(term, ix, t.f), Items{});
        EXPECT_EQ(l.rc, -1);
        EXPECT_EQ(bLookupRefused, 1);
        EXPECT_EQ(bRightTrunc, term[std::strlen(term) - 1] == '*' ? 1 : 0) << term;
        EXPECT_EQ(bLeftTrunc, 0) << term;
        ASSERT_EQ(l.Boxes(), 1u);
        EXPECT_NE(l.Box(0).find("wildcard"), std::string::npos);
    }
    // Terms longer than every buffer are cut, never overflow.
    KeyIndex ix;
    ix.reverse = true;
    Lookup l;
    l.Run("*" + std::string(5000, 'x') + "*y", ix, t.f);
    EXPECT_LE(TermInfo[0].typed.size(), kTermInfoText);
}

// Title hook for the tests that set findtitleabbrev. It knows one title, compared in capitals so
// that the typed case does not matter, and leaves *abbrev alone when it returns false.
bool Titles(const std::string& title, std::string* abbrev) {
    if (capitals(title) != "JOURNAL OF CHEMISTRY") return false;
    *abbrev = "J CHEM";
    return true;
}

TEST(Lookup, EditionTwoIndexes) {
    Tree t({"A"}, 20, "ref.a00");
    KeyIndex ix;
    ix.keySize = 20;
    // With refExtraByte the prefix shrinks to its first letter, so AUTH=smith is ASMITH; without
    // it only the value stays. A CAS number loses its hyphens and is right-justified to 20. In a
    // subset index the typed case decides: Vitamins gives just V, vitamins the whole word.
    struct Case {
        const char* term;
        bool extra, ref, cas, subs;
        const char* key;
    } cases[] = {
        {"AUTH=smith", true, true, false, false, "ASMITH"},
        {"AUTH=smith", false, true, false, false, "SMITH"},
        {"auth=smith", true, true, false, false, "ASMITH"},
        {"A", true, true, false, false, "A"},
        {"YEAR=1990", true, true, false, false, "Y1990"},
        {"TITL=Journal of Chemistry", true, true, false, false, "TJ CHEM"},
        {"TITL=journal of chemistry", false, true, false, false, "J CHEM"},
        {"50-00-0", false, false, true, false, "               50000"},
        {"Vitamins", false, false, false, true, "V"},
        {"vitamins", false, false, false, true, "VITAMINS"},
    };
    for (const Case& c : cases) {
        Lookup l;
        gLookupSettings.edition = 2;
        gLookupSettings.refExtraByte = c.extra;
        gLookupSettings.refIndex = c.ref;
        gLookupSettings.casIndex = c.cas;
        gLookupSettings.subsetIndex = c.subs;
        gLookupSettings.findtitleabbrev = Titles;
        l.Run(c.term, ix, t.f);
        ASSERT_EQ(TermInfo.size(), 1u) << c.term;
        EXPECT_EQ(TermInfo[0].key, c.key) << c.term;
    }
    // A title that is not expanded: no hits, no item.
    Lookup l;
    gLookupSettings.edition = 2;
    gLookupSettings.refIndex = true;
    gLookupSettings.findtitleabbrev = Titles;
    // An unknown title adds nothing at all, whereas an exact term without a key adds a -1 item.
    EXPECT_EQ(l.Run("TITL=Nothing", ix, t.f), Items{});
    EXPECT_EQ(l.rc, 0);
    // Edition 1 leaves the prefixes alone.
    Lookup m;
    // Constructing m has put the edition back to its default, so refIndex alone does not make the
    // lookup treat AUTH= as a prefix.
    gLookupSettings.refIndex = true;
    m.Run("AUTH=smith", ix, t.f);
    EXPECT_EQ(TermInfo[0].key, "AUTH=SMITH");
}

TEST(Lookup, DirectMode) {
    // Data words of a direct tree are record numbers.
    std::string path = qvxtest::MakeTestDir() + "/direct.n00";
    qvxtools::IsamTreeSpec spec;
    spec.keyLength = 8;
    // ACID is filed twice, for records 3 and 9, and a search for it has to collect both.
    spec.duplicates = true;
    std::string err;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(path, spec,
                                         {{"ACID", 3}, {"ACID", 9}, {"BASE", 4}, {"BENZENE", 5}, {"SALT", 7}}, &err));
    LioFile* f = lioopen(path.c_str(), 0);
    ASSERT_NE(f, nullptr);
    KeyIndex ix;
    ix.keySize = 8;
    auto records = [] {
        std::vector<long> v;
        // Bit i stands for record i + 1.
        for (long i = 0; i < LookupBits.count; ++i)
            if (LookupBits.Test(i)) v.push_back(i + 1);
        return v;
    };
    struct Case {
        const char* term;
        int op;
        std::vector<long> recs;
    } cases[] = {
        {"acid", 0, {3, 9}}, {"B*", 0, {4, 5}},     {"*", 0, {3, 4, 5, 7, 9}},
        {"BASE", kRelGreater, {5, 7}}, {"BASE", kRelLessEq, {3, 4, 9}}, {"Z", kRelLess, {3, 4, 5, 7, 9}},
        {"NONE", 0, {}},
    };
    for (const Case& c : cases) {
        Lookup l;
        l.Run(c.term, ix, f, c.op, 0);
        EXPECT_EQ(records(), c.recs) << c.term;
    }
    Lookup l;
    startrangehit = 0;
    // The bits are read only after the upper end has run; B to C then covers BASE and BENZENE,
    // records 4 and 5.
    l.Run("B", ix, f, kRelLower, 0);
    l.Run("C", ix, f, kRelUpper, 0);
    EXPECT_EQ(records(), (std::vector<long>{4, 5}));
    // A term that finds nothing leaves none of the records of the term
    // before it, also where the lookup returns early (a title that is not
    // expanded, a term refused).
    for (const char* nothing : {"TITL=nothing", "*ACID"}) {
        Lookup n;
        // Fills the bits first, so that the second Run on the same Lookup would show any that were
        // left over. *ACID is refused because the index is not reversed, and the title because
        // Titles does not know it.
        n.Run("acid", ix, f, 0, 0);
        ASSERT_EQ(records(), (std::vector<long>{3, 9}));
        gLookupSettings.edition = 2;
        gLookupSettings.refIndex = true;
        gLookupSettings.findtitleabbrev = Titles;
        n.Run(nothing, ix, f, 0, 0);
        EXPECT_EQ(records(), std::vector<long>{}) << nothing;
    }
    lioclose(f);
}

}  // namespace

#include "tools/lib/dataset.h"
#include "tools/lib/dataset_index.h"

namespace {

// The sample dictionary: every term of every indexed field finds exactly the
// records whose field files the same key.
TEST(Lookup, SampleDictionary) {
    // Compares two routes to the same answer. The expected records come from the builder's own key
    // for each term, the found ones from a lookup whose items are resolved through the postings in
    // the .b file that belongs to the .a key file.
    qvxtest::ScopedPortableHost host;
    qvxtools::DataSetDescription d;
    std::string err;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &err)) << err;
    qvxtools::BuiltDataSet built;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &built, &err)) << err;
    int checked = 0;
    for (size_t i = 0; i < d.indexes.size(); ++i) {
        qvxtools::IndexBuildOptions o = qvxtools::IndexOptionsOf(d, static_cast<int>(i));
        auto terms = qvxtools::IndexTermsOf(d, static_cast<int>(i));
        char ext[8];
        std::snprintf(ext, sizeof ext, ".a%02d", static_cast<int>(i));
        LioFile* f = lioopen((built.base + ext).c_str(), 0);
        if (!f) continue;  // filed into another index
        std::snprintf(ext, sizeof ext, ".b%02d", static_cast<int>(i));
        PostingsInput in;
        ASSERT_TRUE(in.Open(built.base + ext));
        std::vector<std::vector<std::string>> keys(terms.size());
        for (size_t s = 0; s < terms.size(); ++s)
            for (const std::string& u : terms[s]) {
                // keys[s] collects the first key form of each term of record s + 1; terms that
                // yield no key are left out.
                auto k = qvxtools::KeysOfTerm(u, o);
                if (!k.empty()) keys[s].push_back(k[0].btree);
            }
        // Only the terms of the first 40 records are searched, but the expected hits are gathered
        // from every record.
        for (size_t r = 0; r < terms.size() && r < 40; ++r) {
            for (const std::string& t : terms[r]) {
                // Leaves out terms the lookup would not take literally: those longer than the key,
                // those opening with a quote and those containing a wildcard.
                if (t.size() > static_cast<size_t>(o.ix.keySize) || t[0] == '\'' || t[0] == '"' ||
                    t.find_first_of("*?") != std::string::npos)
                    continue;
                std::string key = qvxtools::KeysOfTerm(t, o)[0].btree;
                std::vector<long> want;
                for (size_t s = 0; s < terms.size(); ++s)
                    if (std::find(keys[s].begin(), keys[s].end(), key) != keys[s].end())
                        want.push_back(static_cast<long>(s + 1));
                Lookup l;
                gLookupSettings.edition = o.edition;
                gLookupSettings.recordCount = static_cast<long>(terms.size());
                l.Run(t, o.ix, f);
                PostingsLayout layout;
                // The layout has to agree with how the index was built, or the postings are read
                // wrongly; edition 1 has no filler.
                layout.filler = o.edition != 1;
                layout.indexKeySize = o.ix.keySize;
                layout.reverse = o.ix.reverse;
                PostingBits bits;
                bits.Reset(static_cast<long>(terms.size()));
                // The items are not passed in but taken from the global quick list, so l must
                // still be alive here: its destructor frees that list.
                ASSERT_EQ(unravelquicklists(in, layout, 0, nullptr, bits), 1);
                std::vector<long> got;
                for (long b = 0; b < bits.count; ++b)
                    if (bits.Test(b)) got.push_back(b + 1);
                EXPECT_EQ(got, want) << d.indexes[i].name << " " << t;
                ++checked;
            }
        }
        lioclose(f);
    }
    // Many terms and whole indexes may be skipped above; this keeps the test from passing with
    // next to nothing compared.
    EXPECT_GT(checked, 100);
}

}  // namespace

#include "support/vubit.h"

namespace {

TEST(Lookup, SearchResultHooks) {
    qvxtest::ScopedPortableHost host;
    ASSERT_TRUE(AllocBits(kBitsSubset, 20));
    // Both ends are included, so 3 to 7 sets five bits, the number expected in kBitsText after
    // initsearchresult has carried the subset over.
    SetBits(kBitsSubset, 3, 7);
    EXPECT_EQ(initsearchresult(kBitsSubset), 1);
    EXPECT_EQ(GetBitsCount(kBitsText), 20);
    EXPECT_EQ(CountBits(kBitsText, 0, 19), 5);
    EXPECT_EQ(postsearchhook(kBitsText), 1);
    ClearBits(kBitsSubset, 0, 0, 1);
    ClearBits(kBitsText, 0, 0, 1);
}

}  // namespace

#include "textdb/quicklists.h"

namespace {

// REORDERBROWSETERMS 3: typed formulae meet the keys in Hill order, as the builder files them.
TEST(Lookup, HillOrderFormulae) {
    // Hill order puts carbon first, then hydrogen, then the other elements by letter. H6C6
    // therefore has to be rearranged to C6H6 before it can meet its key at place 10.
    Tree t({"C2H6O", "C6H6"}, 20, "molf.a00");
    KeyIndex ix;
    ix.keySize = 20;
    ix.keepCase = true;
    ix.hillOrder = true;
    Lookup l;
    // Set after l is constructed, since the constructor would clear it.
    gLookupSettings.hillorder = hillorderkey;
    EXPECT_EQ(l.Run("H6C6", ix, t.f), (Items{t.At("C6H6")}));
    EXPECT_EQ(TermInfo[0].key, "C6H6");
    qvxtools::IndexBuildOptions o;
    // The builder gets the same index settings as the lookup, so both sides must arrive at the
    // same key form.
    o.ix = ix;
    EXPECT_EQ(qvxtools::KeysOfTerm("OH6C2", o)[0].btree, "C2H6O");
}

}  // namespace
