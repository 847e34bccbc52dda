// Term lookup and the postings reader against a brute-force scan of the
// builder's input: every generated term must give exactly the records that
// hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "isam/lio.h"
#include "testutil.h"
#include "textdb/keyform.h"
#include "textdb/lookup.h"
#include "textdb/postings.h"
#include "textdb/rowsyntax.h"
#include "tools/lib/dataset_index.h"

namespace {

using namespace qvx;
using qvxtools::IndexBuildOptions;

// The writer and the reader must agree on this: SetUpTestSuite fills this many term lists per
// index, and Run passes the same number as record count and bitmap size.
constexpr int kRecords = 2000;

// A 32-bit xorshift generator with fixed seeds, so a failing query comes back in the next run. The
// state must not start at zero, because it would then stay zero. Adding or removing a draw changes
// the terms and queries drawn after it.
struct Rng {
    uint32_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    std::string Word(const std::string& alphabet, int minLen, int maxLen) {
        int n = minLen + Below(maxLen - minLen + 1);
        std::string w;
        for (int i = 0; i < n; ++i) w += alphabet[static_cast<size_t>(Below(static_cast<int>(alphabet.size())))];
        return w;
    }
};

// What a query asks, in the brute force's own terms.
enum class Kind { Exact, Prefix, Positions, Suffix, SuffixOne, Contains, Glob, Rel, Range, All };

// Carries a search both as text for the real lookup and as a kind for Brute, so the two must be
// set to agree. rel stays 0 unless kind is Rel. A none query must come back empty, while a refused
// one must make the lookup return -1 and has no records compared.
struct Query {
    std::string text;    // as typed
    int rel = 0;         // relational code
    std::string upper;   // range: the upper term
    Kind kind = Kind::Exact;
    bool none = false;   // by the rules the term has no hits
    bool refused = false;
};

// One index of the data set: how it files terms and how the brute force reads them.
struct IndexCase {
    const char* name;
    int fileNo;
    IndexBuildOptions build;
    std::string alphabet;
    int minLen, maxLen, perRecord;
    std::function<std::string(Rng&)> make;                 // a field term
    std::function<long(const std::string&)> canon;  // numeric indexes: the value compared
    bool direct = true;
    // The four lists run in step: subscript r is record r + 1, and the second subscript is the
    // same term in each. values is filled only when canon is set, so test canon before reading it.
    std::vector<std::vector<std::string>> terms;  // per record
    std::vector<std::vector<std::string>> upper;  // the terms in the index's case
    std::vector<std::vector<std::string>> filed;  // those cut to the key size
    std::vector<std::vector<long>> values;        // canon of each term
};

// Matches with one remembered star instead of recursion: sp is the last '*' and st the text
// position where its match ends. On a mismatch the star takes one more character and matching
// resumes after it. With A*C on ABCC the star first takes B and C matches, but one C is left over,
// so the star takes BC and the last C matches.
bool glob(const std::string& p, const std::string& t) {
    size_t pi = 0, ti = 0, sp = std::string::npos, st = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && p[pi] == t[ti]))) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi] == '*') {
            sp = pi++;
            st = ti;
        } else if (sp != std::string::npos) {
            pi = sp + 1;
            ti = ++st;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Trailing stars may match nothing, but a '?' left over still fails: AB* accepts AB, AB? does
    // not.
    return pi == p.size();
}

bool starts(const std::string& s, const std::string& p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }
bool ends(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

int sign(long a, long b) { return a < b ? -1 : a > b; }

// Records that hold a term matching the query, by the index's rules.
std::vector<long> Brute(const IndexCase& ic, const Query& q) {
    std::vector<long> out;
    if (q.none || q.refused) return out;
    const KeyIndex& ix = ic.build.ix;
    size_t ks = static_cast<size_t>(ix.keySize);
    auto caps = [&](const std::string& s) { return ix.keepCase ? s : capitals(s); };
    std::string Q = caps(q.text), U = caps(q.upper);
    std::string Qcut = Q.substr(0, std::min(ks, Q.size()));
    // Qhead drops the closing '*' of a prefix and Qtail the opening wildcard of a suffix, so ABC*
    // and *ABC both give ABC.
    std::string Qhead = Q.empty() ? Q : Q.substr(0, Q.size() - 1), Qtail = Q.size() > 1 ? Q.substr(1) : Q;
    long qv = 0, uv = 0;
    if (ic.canon && q.kind != Kind::Prefix && q.kind != Kind::Positions) {
        qv = ic.canon(q.text);
        if (q.kind == Kind::Range) uv = ic.canon(q.upper);
    }
    for (size_t r = 0; r < ic.terms.size(); ++r) {
        bool hit = false;
        for (size_t w = 0; w < ic.terms[r].size() && !hit; ++w) {
            const std::string& full = ic.upper[r][w];  // the whole term
            const std::string& c = ic.filed[r][w];  // as filed
            long v = ic.canon ? ic.values[r][w] : 0;
            switch (q.kind) {
            case Kind::All: hit = true; break;
            // A numeric index compares values, so 12 and 12.00 are the same key in the decimal
            // index. A text index compares the filed form with the query cut to the same length.
            case Kind::Exact: hit = ic.canon ? v == qv : c == Qcut; break;
            case Kind::Prefix:
                // On a numeric index the star must stand for at least one digit: 12* takes 120 but
                // not 12. On a text index AB* takes AB as well.
                hit = starts(c, Qhead) && (ic.canon ? c.size() > Qhead.size() : true);
                break;
            case Kind::Positions: {
                size_t n = Q.find('?');
                hit = starts(c, Q.substr(0, n)) && c.size() == Q.size();
                break;
            }
            // Tested on the whole term, not the filed form, so a 15-character name still ends in
            // its own last letters although its key is cut to 12.
            case Kind::Suffix: hit = ends(full, Qtail); break;
            case Kind::SuffixOne: hit = full.size() == Q.size() && ends(full, Qtail); break;
            case Kind::Contains: {
                // ',' + reversed, cut to the key size: the last ks - 1 characters.
                std::string tailPart = full.size() + 1 > ks ? full.substr(full.size() - (ks - 1)) : full;
                // The substring drops the star at both ends. With key size 12 a 15-character term
                // is searched only in its last 11 characters, so a match that begins in the first
                // four is no hit.
                hit = tailPart.find(Q.substr(1, Q.size() - 2)) != std::string::npos;
                break;
            }
            case Kind::Glob: hit = glob(Q, c); break;
            case Kind::Rel: {
                int k = ic.canon ? sign(v, qv) : keycompare(c, Q);
                hit = (q.rel == kRelLess && k < 0) || (q.rel == kRelLessEq && k <= 0) ||
                      (q.rel == kRelGreater && k > 0) || (q.rel == kRelGreaterEq && k >= 0);
                break;
            }
            case Kind::Range: {
                // A numeric range written high to low is the range it names.
                int lo = ic.canon ? sign(v, std::min(qv, uv)) : keycompare(c, Q);
                int hi = ic.canon ? sign(v, std::max(qv, uv)) : keycompare(c, U);
                // Both ends are included. On a text index the bounds are not swapped, so B to A
                // asks for a term at or above B and at or below A and finds none.
                hit = lo >= 0 && hi <= 0;
                break;
            }
            }
        }
        if (hit) out.push_back(static_cast<long>(r + 1));
    }
    return out;
}

enum class Mode { Plain, Compressed, Direct };

struct Oracle {
    std::string dir, base;
    std::vector<IndexCase> cases;
    int failures = 0;

    std::vector<long> Run(const IndexCase& ic, const Query& q, Mode mode, int* rc) {
        char ext[8];
        const char* treeExt = mode == Mode::Plain ? ".a%02d" : mode == Mode::Compressed ? ".d%02d" : ".n%02d";
        std::snprintf(ext, sizeof ext, treeExt, ic.fileNo);
        LioFile* tree = lioopen((base + ext).c_str(), 0);
        EXPECT_NE(tree, nullptr) << base + ext;
        if (!tree) return {};
        std::snprintf(ext, sizeof ext, mode == Mode::Compressed ? ".e%02d" : ".b%02d", ic.fileNo);
        PostingsInput in;
        if (mode != Mode::Direct) {
            EXPECT_TRUE(in.Open(base + ext));
        }
        // The lookup works through globals, so settings, quick lists, term information and
        // operator are put back before the query. Otherwise what an earlier query or another index
        // left behind could affect this one.
        gLookupSettings = LookupSettings();
        gLookupSettings.edition = ic.build.edition;
        gLookupSettings.casIndex = ic.build.casIndex;
        gLookupSettings.recordCount = kRecords;
        freequicklists();
        growquicklists(0);
        clearterminfo();
        setquickoperator(kOpAnd);
        int bQuick = mode != Mode::Direct;
        // Only a split key needs the postings during the term lookup, because the tree holds just
        // the first part of the key and the rest has to come from there.
        PostingsInput* leftover = ic.build.ix.SplitKey() && bQuick ? &in : nullptr;
        long hits = 0;
        std::string t = q.text;
        if (q.kind == Kind::Range) {
            // A range takes two calls, lower bound then upper, with startrangehit cleared first.
            // The second is skipped after a refusal, so that its result cannot overwrite the -1.
            startrangehit = 0;
            *rc = lookupterm(t, ic.build.ix, kRelLower, &hits, tree, bQuick, leftover);
            std::string u = q.upper;
            if (*rc != -1) *rc = lookupterm(u, ic.build.ix, kRelUpper, &hits, tree, bQuick, leftover);
        } else {
            *rc = lookupterm(t, ic.build.ix, q.rel, &hits, tree, bQuick, leftover);
        }
        std::vector<long> got;
        PostingBits bits;
        if (*rc == -1) {
            // refused
        } else if (bQuick) {
            // Describes the postings to the reader and must agree with the options WriteIndexFiles
            // was given: a split index carries key tails, the others here carry filler because
            // their edition is 2. The truncation flags come from globals and are read after the
            // lookup.
            PostingsLayout layout;
            layout.tails = ic.build.ix.SplitKey();
            layout.filler = !layout.tails && ic.build.edition != 1;
            layout.compressed = mode == Mode::Compressed ? ic.build.compressMethod : 0;
            layout.reverse = ic.build.ix.reverse;
            layout.indexKeySize = ic.build.ix.keySize;
            layout.bothTrunc = bBothTrunc != 0;
            layout.leftTrunc = bLeftTrunc != 0;
            bits.Reset(kRecords);
            EXPECT_EQ(unravelquicklists(in, layout, 0, nullptr, bits), 1) << q.text << " error " << nUnravelError;
        } else {
            // Without postings the records are already in LookupBits, so the count the lookup
            // reported can be checked against the bits.
            bits = LookupBits;
            EXPECT_EQ(hits, bits.Count());
        }
        for (long i = 0; i < bits.count; ++i)
            if (bits.Test(i)) got.push_back(i + 1);
        lioclose(tree);
        return got;
    }

    // Compares the complete record lists, so a missing record and a surplus one both count. A
    // refused query is judged by rc alone. After 20 reports further mismatches are only counted,
    // and the tests still fail on the total.
    void Check(const IndexCase& ic, const Query& q, Mode mode) {
        int rc = 0;
        std::vector<long> got = Run(ic, q, mode, &rc);
        std::vector<long> want = Brute(ic, q);
        if (q.refused) {
            EXPECT_EQ(rc, -1) << ic.name << " " << q.text;
            return;
        }
        if (got != want) {
            if (++failures <= 20)
                ADD_FAILURE() << ic.name << " mode " << static_cast<int>(mode) << " term '" << q.text << "'"
                              << (q.kind == Kind::Range ? " - '" + q.upper + "'" : "") << " rel " << q.rel
                              << ": got " << got.size() << " records, want " << want.size();
        }
    }
};

// Favours terms that exist. A record without terms yields a fresh one, which need not be in the
// index; that also avoids Below(0), a division by zero.
std::string Pick(Rng& g, const IndexCase& ic) {
    const auto& rec = ic.terms[static_cast<size_t>(g.Below(kRecords))];
    if (rec.empty()) return ic.make(g);
    return rec[static_cast<size_t>(g.Below(static_cast<int>(rec.size())))];
}

// Works through nine query forms in turn, so 300 rounds give each form 33 or 34 tries before those
// with a leading quote are dropped. The none and refused marks set here state the lookup's limits,
// which Brute takes as given.
std::vector<Query> TextQueries(Rng& g, const IndexCase& ic, int n) {
    std::vector<Query> qs;
    const KeyIndex& ix = ic.build.ix;
    size_t ks = static_cast<size_t>(ix.keySize), eff = static_cast<size_t>(ix.EffectiveKeySize());
    // Split keys: terms up to INDEXKEYSIZE, compared by the keys' whole values.
    size_t bound = ix.SplitKey() ? ks : eff;
    auto add = [&](Query q) { qs.push_back(q); };
    Query all;
    all.text = "*";
    all.kind = Kind::All;
    add(all);
    for (int i = 0; i < n; ++i) {
        std::string t = Pick(g, ic);
        if (g.Below(5) == 0) t = ic.make(g);  // most likely not a key
        Query q;
        switch (i % 9) {
        case 0:  // exact, also longer than the key size
            q.text = t;
            // Brute would cut the query to the key size and find the shortened key, so this mark
            // is what says that an over-long exact term finds nothing.
            if (t.size() > ks && !ix.SplitKey()) q.none = true;
            break;
        case 1: {  // trailing '*'
            std::string p = t.substr(0, 1 + static_cast<size_t>(g.Below(static_cast<int>(std::min(t.size(), bound)))));
            q.text = p + "*";
            q.kind = Kind::Prefix;
            // The star counts towards the length: with key size 10, a ten-character prefix plus
            // '*' makes 11 and must find nothing.
            if (q.text.size() > ks && !ix.SplitKey()) q.none = true;
            break;
        }
        case 2: {  // '?' positions
            size_t keep = 1 + static_cast<size_t>(g.Below(static_cast<int>(std::min<size_t>(t.size(), 6))));
            int more = 1 + g.Below(3);
            q.text = t.substr(0, keep) + std::string(static_cast<size_t>(more), '?');
            q.kind = Kind::Positions;
            if (q.text.size() > ks) q.none = true;
            break;
        }
        case 3: case 4: {  // left truncation and inner wildcards
            size_t keep = std::min<size_t>(t.size(), 1 + static_cast<size_t>(g.Below(6)));
            std::string suffix = t.substr(t.size() - keep);
            int form = g.Below(4);
            if (form == 0) {
                q.text = "*" + suffix;
                q.kind = Kind::Suffix;
                if (suffix.size() + 2 > ks) q.none = true;
            } else if (form == 1) {
                q.text = "?" + suffix;
                q.kind = Kind::SuffixOne;
                if (suffix.size() + 2 > ks) q.none = true;
            } else if (form == 2) {
                q.text = "*" + suffix + "*";
                q.kind = Kind::Contains;
            } else {
                // Head and tail may overlap in the term they come from, so that term need not
                // match: ABC can give ABC*BC, which ABC itself fails.
                std::string head = t.substr(0, std::min<size_t>(t.size(), 1 + static_cast<size_t>(g.Below(3))));
                std::string tail = t.size() > 2 ? t.substr(t.size() - 1 - static_cast<size_t>(g.Below(2))) : "X";
                q.text = head + (g.Below(2) ? "*" : "?") + tail;
                if (g.Below(3) == 0) q.text = head + "?*" + tail;
                q.kind = Kind::Glob;
            }
            // Leading and inner wildcards need the reversed keys, so an index built without them
            // must refuse all four forms.
            if (!ix.reverse) q.refused = true;
            break;
        }
        case 5: case 6: {  // relational
            static const int rels[] = {kRelLess, kRelLessEq, kRelGreater, kRelGreaterEq};
            // Cut to what the index compares, as longer text could be ordered by characters the
            // filed keys do not hold.
            q.text = t.substr(0, std::min(t.size(), bound));
            q.rel = rels[g.Below(4)];
            q.kind = Kind::Rel;
            break;
        }
        case 7: {  // ranges
            std::string u = Pick(g, ic);
            q.text = t.substr(0, std::min(t.size(), bound));
            q.upper = u.substr(0, std::min(u.size(), bound));
            q.kind = Kind::Range;
            break;
        }
        default: {  // keys that differ only in the last character
            q.text = t;
            if (!q.text.empty()) q.text.back() = ic.alphabet[static_cast<size_t>(g.Below(static_cast<int>(ic.alphabet.size())))];
            if (q.text.size() > ks && !ix.SplitKey()) q.none = true;
            break;
        }
        }
        // A leading quote is taken off the term (and a closing one).
        if ((!q.text.empty() && q.text[0] == '\'') || (!q.upper.empty() && q.upper[0] == '\'')) continue;
        add(q);
    }
    return qs;
}

// Writes the index files once for the suite; both tests only read them and the term lists. The
// tests split the cases by position, text indexes at 0 to 3 and numeric ones from 4, so a new text
// case has to go before the numeric ones, and the limit in TextIndexes has to move with it.
class OracleTest : public ::testing::Test {
protected:
    static Oracle* o;
    static void SetUpTestSuite() {
        o = new Oracle;
        o->dir = qvxtest::MakeTestDir();
        o->base = o->dir + "/ora";
        Rng g{20261219u};
        // fileNo must be unique, since it alone tells the files of one index from those of another
        // under the common base.
        auto words = [](const char* name, int fileNo, const char* alphabet, int keySize, bool reverse,
                        bool keepCase, int minLen, int maxLen) {
            IndexCase c;
            c.name = name;
            c.fileNo = fileNo;
            c.alphabet = alphabet;
            c.minLen = minLen;
            c.maxLen = maxLen;
            c.perRecord = 3;
            c.build.ix.keySize = keySize;
            c.build.ix.reverse = reverse;
            c.build.ix.keepCase = keepCase;
            c.build.edition = 2;
            std::string a = alphabet;
            // Captures by value because the function is kept in the case and called after words
            // has returned.
            c.make = [a, minLen, maxLen](Rng& r) { return r.Word(a, minLen, maxLen); };
            return c;
        };
        // Names with reverse indexing: hyphens, apostrophes, mixed case, a byte above 127.
        o->cases.push_back(words("NAME", 0, "ABCDEabcd-'\xe9", 12, true, false, 1, 15));
        // Case-sensitive words.
        o->cases.push_back(words("CASE", 1, "aAbBcC", 10, false, true, 1, 12));
        // Split keys: five characters in the tree, the rest in the postings.
        IndexCase split = words("SPLIT", 2, "ABC", 16, false, false, 2, 16);
        split.build.ix.keySize1 = 5;
        split.build.compressMethod = 2;
        o->cases.push_back(split);
        // Full text with word positions.
        IndexCase full = words("FULL", 3, "ABCDE", 14, false, false, 1, 9);
        full.build.ix.type = 16;
        full.build.positions = true;
        full.perRecord = 6;
        o->cases.push_back(full);
        // Numbers right-justified.
        IndexCase num = words("NUM", 4, "0123456789", 8, false, false, 1, 5);
        num.make = [](Rng& r) { return std::to_string(r.Below(r.Below(2) ? 100000 : 300)); };
        num.canon = [](const std::string& s) { return std::stol(s); };
        num.perRecord = 2;
        o->cases.push_back(num);
        // Signed decimals: two decimals, SIGNED -50.
        IndexCase dec = words("MP", 5, "0123456789", 10, false, false, 1, 6);
        dec.build.ix.type = 4 | 1;
        dec.build.ix.param = 2;
        dec.build.ix.signedOffset = 50;
        dec.make = [](Rng& r) {
            char b[32];
            int k = r.Below(25001) - 5000;
            // The minus is written separately because the whole part loses it for small values:
            // for k = -5, -5 / 100 is 0, and the text becomes -0.05.
            std::snprintf(b, sizeof b, "%s%d.%02d", k < 0 ? "-" : "", std::abs(k) / 100, std::abs(k) % 100);
            return std::string(b);
        };
        // Rounds instead of truncating: 0.29 * 100 comes out just below 29 in floating point and
        // would be cut to 28. 12.5 and 12.50 both give 1250.
        dec.canon = [](const std::string& s) { return std::lround(std::stod(s) * 100); };
        dec.perRecord = 1;
        o->cases.push_back(dec);
        // Years as offset integers (parameter 19).
        IndexCase year = words("YEAR", 6, "0123456789", 6, false, false, 1, 3);
        year.build.ix.type = 8 | 1;
        year.build.ix.param = 19;
        year.make = [](Rng& r) { return std::to_string(r.Below(121)); };
        year.canon = [](const std::string& s) { return std::stol(s); };
        year.perRecord = 1;
        o->cases.push_back(year);
        // Registry numbers, filed without hyphens.
        IndexCase cas = words("CASM", 7, "0123456789", 12, false, false, 1, 1);
        cas.build.casIndex = true;
        cas.make = [](Rng& r) {
            return std::to_string(50 + r.Below(3000)) + "-" + std::to_string(10 + r.Below(90)) + "-" +
                   std::to_string(r.Below(10));
        };
        // The last two parts have fixed widths of two digits and one, so without hyphens the
        // numbers still sort part by part: 50-10-3 becomes 50103, below 50-11-0 as 50110.
        cas.canon = [](const std::string& s) { return std::stol(removehyphens(s)); };
        cas.perRecord = 1;
        o->cases.push_back(cas);

        for (IndexCase& c : o->cases) {
            c.terms.resize(kRecords);
            for (int r = 0; r < kRecords; ++r) {
                int n = g.Below(c.perRecord + 1);
                if (r == 0 || r == kRecords - 1) n = 1;  // the first and last records hold terms
                for (int i = 0; i < n; ++i) c.terms[static_cast<size_t>(r)].push_back(c.make(g));
            }
            c.upper.resize(kRecords);
            c.values.resize(kRecords);
            c.filed.resize(kRecords);
            for (int r = 0; r < kRecords; ++r)
                for (const std::string& t : c.terms[static_cast<size_t>(r)]) {
                    // The folded term goes in first, because the filed form is cut from upper's
                    // last entry.
                    c.upper[static_cast<size_t>(r)].push_back(c.build.ix.keepCase ? t : capitals(t));
                    c.filed[static_cast<size_t>(r)].push_back(
                        c.upper[static_cast<size_t>(r)].back().substr(0, static_cast<size_t>(c.build.ix.keySize)));
                    if (c.canon) c.values[static_cast<size_t>(r)].push_back(c.canon(t));
                }
            std::string err;
            ASSERT_TRUE(qvxtools::WriteIndexFiles(o->base, c.fileNo, c.build, c.terms, &err)) << c.name << err;
        }
    }
    static void TearDownTestSuite() {
        // Run clears the lookup's lists at the start of a query, so those of the last one are
        // still held here.
        freequicklists();
        freeterminfo();
        delete o;
        o = nullptr;
    }
};
Oracle* OracleTest::o = nullptr;

TEST_F(OracleTest, TextIndexes) {
    Rng g{777u};
    for (size_t i = 0; i < 4; ++i) {
        const IndexCase& ic = o->cases[i];
        std::vector<Query> qs = TextQueries(g, ic, 300);
        // The first and last keys in byte order, as exact and range terms.
        std::vector<std::string> all;
        for (const auto& r : ic.terms)
            for (const auto& t : r) all.push_back(ic.build.ix.keepCase ? t : capitals(t));
        // Sorted with keycompare, the order Brute uses for relations and ranges, so front and back
        // are the lowest and highest keys. The list is not empty, because the first record is
        // given a term.
        std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return keycompare(a, b) < 0; });
        const KeyIndex& ix = ic.build.ix;
        size_t bound = static_cast<size_t>(ix.SplitKey() ? ix.keySize : ix.EffectiveKeySize());
        for (const std::string& k : {all.front(), all.back()}) {
            if (k[0] == '\'') continue;  // a leading quote is taken off
            Query q;
            q.text = k.substr(0, std::min(k.size(), bound));
            qs.push_back(q);
            Query r;
            r.kind = Kind::Range;
            r.text = q.text;
            r.upper = q.text;
            qs.push_back(r);
        }
        // Ranges wholly below the first key, wholly above the last one, reversed.
        for (auto lohi : {std::make_pair(std::string(" "), std::string("!")),
                          std::make_pair(std::string("\xff"), std::string("\xff\xff")),
                          std::make_pair(std::string("B"), std::string("A"))}) {
            Query r;
            r.kind = Kind::Range;
            r.text = lohi.first;
            r.upper = lohi.second;
            qs.push_back(r);
        }
        for (const Query& q : qs) {
            o->Check(ic, q, Mode::Plain);
            o->Check(ic, q, Mode::Compressed);
            if (ic.direct) o->Check(ic, q, Mode::Direct);
        }
    }
    EXPECT_EQ(o->failures, 0);
}

TEST_F(OracleTest, NumericIndexes) {
    Rng g{4242u};
    for (size_t i = 4; i < o->cases.size(); ++i) {
        const IndexCase& ic = o->cases[i];
        std::vector<Query> qs;
        // k % 4 picks the source of the value and k % 5 the form; as 4 and 5 share no factor, 20
        // rounds cover each pairing once.
        for (int k = 0; k < 200; ++k) {
            Query q;
            q.text = k % 4 == 0 ? ic.make(g) : Pick(g, ic);
            switch (k % 5) {
            case 0: case 1: break;
            case 2: case 3: {
                static const int rels[] = {kRelLess, kRelLessEq, kRelGreater, kRelGreaterEq};
                q.rel = rels[g.Below(4)];
                q.kind = Kind::Rel;
                break;
            }
            default:
                q.kind = Kind::Range;
                q.upper = Pick(g, ic);
                break;
            }
            qs.push_back(q);
        }
        if (std::string(ic.name) == "NUM") {
            // Truncation over right-justified numbers.
            for (const char* p : {"12*", "1*", "9*", "12?", "3??", "0*", "99999*"}) {
                Query q;
                q.text = p;
                q.kind = std::string(p).find('?') != std::string::npos ? Kind::Positions : Kind::Prefix;
                qs.push_back(q);
            }
            Query big;
            // One above the largest number that can be drawn, so nothing is found.
            big.text = "100000";
            qs.push_back(big);
        }
        if (std::string(ic.name) == "MP") {
            for (const char* v : {"-50", "-50.00", "0", "12", "12.5", "-0.01", "200"}) {
                Query q;
                q.text = v;
                qs.push_back(q);
                // The same object is changed and added again; the list holds copies, so the exact
                // query added before keeps its settings. From -50, the lowest value, this takes
                // each record that has a term.
                q.rel = kRelGreaterEq;
                q.kind = Kind::Rel;
                qs.push_back(q);
            }
        }
        for (const Query& q : qs) {
            o->Check(ic, q, Mode::Plain);
            o->Check(ic, q, Mode::Compressed);
            o->Check(ic, q, Mode::Direct);
        }
    }
    EXPECT_EQ(o->failures, 0);
}

}  // namespace
