// The stand-in structure program's matcher against a plain backtracking
// oracle, query lines there and back, and drawings of queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "structures/cttable.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/matcher.h"
#include "tools/vug/core/queryline.h"
#include "tools/lib/dataset.h"
#include "testutil.h"

namespace {

using namespace vug;

MolGraph Line(const std::string& s) {
    MolGraph g;
    std::string why;
    EXPECT_TRUE(ParseQueryLine(s, &g, &why)) << s << ": " << why;
    return g;
}

// Tries every one-to-one placement of the query's atoms, checking atoms and
// bonds as they are placed.
bool Oracle(const MolGraph& q, const MolGraph& t, bool exact) {
    const int nq = q.AtomCount(), nt = t.AtomCount();
    if (nq > nt) return false;
    if (exact && (nq != nt || q.bonds.size() != t.bonds.size())) return false;
    std::vector<int> map(size_t(nq), -1);
    std::vector<bool> used(size_t(nt), false);
    std::function<bool(int)> place = [&](int i) {
        if (i == nq) return true;
        for (int c = 0; c < nt; ++c) {
            if (used[size_t(c)] || !AtomsMatch(q.atoms[size_t(i)], t.atoms[size_t(c)], exact)) continue;
            bool ok = true;
            for (const MolBond& b : q.bonds) {
                const int other = b.a == i ? b.b : b.b == i ? b.a : -1;
                if (other < 0 || other > i) continue;
                const int tb = t.BondBetween(c, map[size_t(other)]);
                if (tb < 0 || !BondsMatch(b.kind, t.bonds[size_t(tb)].kind)) ok = false;
            }
            if (!ok) continue;
            map[size_t(i)] = c;
            used[size_t(c)] = true;
            if (place(i + 1)) return true;
            used[size_t(c)] = false;
        }
        return false;
    };
    return place(0);
}

// A connected molecule of n atoms: a random tree and a few ring bonds.
MolGraph RandomMolecule(std::mt19937& rng, int n) {
    static const int kZ[] = {6, 6, 6, 7, 8};
    MolGraph g;
    for (int i = 0; i < n; ++i) {
        MolAtom a;
        a.z = uint8_t(kZ[rng() % 5]);
        if (rng() % 12 == 0) a.charge = int8_t(rng() % 2 ? 1 : -1);
        g.atoms.push_back(a);
    }
    auto kind = [&] {
        const unsigned r = rng() % 20;
        return uint8_t(r < 12 ? kSingle : r < 16 ? kDouble : r < 17 ? kTriple : r < 19 ? kAromatic : kAnyBond);
    };
    for (int i = 1; i < n; ++i) g.bonds.push_back(MolBond{int(rng() % unsigned(i)), i, kind()});
    for (int extra = int(rng() % 3); extra > 0 && n > 2; --extra) {
        int a = int(rng() % unsigned(n)), b = int(rng() % unsigned(n));
        if (a == b) continue;
        g.Index();
        if (g.BondBetween(a, b) >= 0) continue;
        g.bonds.push_back(MolBond{std::min(a, b), std::max(a, b), kind()});
    }
    Aromatise(g);
    return g;
}

// The atoms `keep` (in that order) and the bonds among them, some dropped.
MolGraph Cut(const MolGraph& t, const std::vector<int>& keep, std::mt19937& rng, bool dropSome) {
    MolGraph q;
    std::vector<int> at(t.atoms.size(), -1);
    for (size_t k = 0; k < keep.size(); ++k) {
        at[size_t(keep[k])] = int(k);
        q.atoms.push_back(t.atoms[size_t(keep[k])]);
    }
    for (const MolBond& b : t.bonds)
        if (at[size_t(b.a)] >= 0 && at[size_t(b.b)] >= 0 && !(dropSome && rng() % 4 == 0))
            q.bonds.push_back(MolBond{at[size_t(b.a)], at[size_t(b.b)], b.kind});
    q.Index();
    return q;
}

TEST(VugMatcher, AgreesWithTheOracle) {
    std::mt19937 rng(20261219);
    int hits[2] = {0, 0};
    for (int round = 0; round < 600; ++round) {
        MolGraph t = RandomMolecule(rng, 1 + int(rng() % 9));
        MolGraph q = RandomMolecule(rng, 1 + int(rng() % 5));
        for (bool exact : {false, true}) {
            const bool want = Oracle(q, t, exact);
            EXPECT_EQ(Matches(q, t, exact), want) << "round " << round << " exact " << exact << ": "
                                                  << WriteQueryLine(q) << " in " << WriteQueryLine(t);
            hits[exact] += want;
        }
        // A target against itself with its atoms shuffled: both modes hit.
        std::vector<int> perm(t.atoms.size());
        for (size_t k = 0; k < perm.size(); ++k) perm[k] = int(k);
        std::shuffle(perm.begin(), perm.end(), rng);
        MolGraph p = Cut(t, perm, rng, false);
        EXPECT_TRUE(Matches(p, t, true)) << WriteQueryLine(t);
        EXPECT_EQ(Matches(p, t, true), Oracle(p, t, true));
    }
    EXPECT_GT(hits[0], 20);  // the rounds reach both answers
}

TEST(VugMatcher, QueriesCutFromTargetsHit) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        MolGraph t = RandomMolecule(rng, 2 + int(rng() % 8));
        std::vector<int> keep{int(rng() % t.atoms.size())};
        const size_t want = 1 + rng() % t.atoms.size();
        for (size_t k = 0; k < keep.size() && keep.size() < want; ++k)
            for (const auto& e : t.adj[size_t(keep[k])])
                if (keep.size() < want && std::find(keep.begin(), keep.end(), e.first) == keep.end()) keep.push_back(e.first);
        MolGraph q = Cut(t, keep, rng, true);
        EXPECT_TRUE(Matches(q, t, false)) << WriteQueryLine(q) << " in " << WriteQueryLine(t);
        EXPECT_TRUE(Oracle(q, t, false));
    }
}

TEST(VugMatcher, SlicesGiveTheSameAnswer) {
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        MolGraph t = RandomMolecule(rng, 3 + int(rng() % 7));
        MolGraph q = RandomMolecule(rng, 1 + int(rng() % 4));
        Vf2Matcher m(q, t, false);
        MatchState s = kMatchMore;
        int slices = 0;
        while (s == kMatchMore && slices < 100000) {
            long budget = 1;
            s = m.Run(budget);
            ++slices;
        }
        EXPECT_EQ(s == kMatchFound, Oracle(q, t, false)) << round;
    }
}

TEST(VugMatcher, AromaticRings) {
    const MolGraph benzene = Line("c1ccccc1"), kekule = Line("C1=CC=CC=C1"), pyridine = Line("C1=CC=NC=C1");
    EXPECT_TRUE(Matches(benzene, kekule, true));
    EXPECT_TRUE(Matches(kekule, benzene, true));
    EXPECT_FALSE(Matches(benzene, pyridine, false));
    EXPECT_TRUE(Matches(Line("n1ccccc1"), pyridine, true));
    EXPECT_TRUE(Matches(Line("c:n"), pyridine, false));
    // Kekulé naphthalene: the second ring turns once the first has.
    EXPECT_TRUE(Matches(Line("c1ccc2ccccc2c1"), Line("C1=CC=C2C=CC=CC2=C1"), true));
    // Single and aromatic bonds, aliphatic and aromatic atoms, differ.
    EXPECT_FALSE(Matches(Line("CC"), benzene, false));
    EXPECT_TRUE(Matches(Line("Cc:c"), Line("Cc1ccccc1"), false));
    // Cyclohexane and cyclohexene are no aromatic rings.
    EXPECT_FALSE(Matches(benzene, Line("C1CCCCC1"), false));
    EXPECT_FALSE(Matches(benzene, Line("C1=CCCCC1"), false));
    // An any bond takes every kind; charges bind only when asked for.
    EXPECT_TRUE(Matches(Line("C~O"), Line("CC=O"), false));
    EXPECT_TRUE(Matches(Line("CO"), Line("C[O-]"), false));
    EXPECT_FALSE(Matches(Line("C[O-]"), Line("CO"), false));
    EXPECT_FALSE(Matches(Line("CO"), Line("C[O-]"), true));
}

TEST(VugMatcher, ScreensNeverDropAHit) {
    std::mt19937 rng(3);
    for (int round = 0; round < 400; ++round) {
        MolGraph t = RandomMolecule(rng, 1 + int(rng() % 9));
        MolGraph q = RandomMolecule(rng, 1 + int(rng() % 4));
        for (bool exact : {false, true})
            if (Oracle(q, t, exact)) {
                EXPECT_TRUE(PassesScreen(MakeScreen(q, true), MakeScreen(t, false), exact))
                    << WriteQueryLine(q) << " in " << WriteQueryLine(t);
            }
    }
    EXPECT_FALSE(PassesScreen(MakeScreen(Line("CCN"), true), MakeScreen(Line("CCO"), false), false));
}

TEST(VugQueryLine, ParsesAndWritesBack) {
    struct Case {
        const char* line;
        const char* written;
        int atoms, bonds;
    } cases[] = {
        {"C", "C", 1, 0},
        {"CCO", "CCO", 3, 2},
        {"C1=CC=CC=C1", "c1ccccc1", 6, 6},
        {"c1ccncc1", "c1ccncc1", 6, 6},
        {"CC(=O)O", "CC(=O)O", 4, 3},
        {"C#N", "C#N", 2, 1},
        {"[NH4+].[Cl-]", "[NH4+].[Cl-]", 2, 0},
        {"[O-2]", "[O-2]", 1, 0},
        {"[Fe++]", "[Fe+2]", 1, 0},
        {"BrCCl", "BrCCl", 3, 2},
        {"C~O", "C~O", 2, 1},
        {"C%12CC%12", "C1CC1", 3, 3},
        {"c1ccc2ccccc2c1", "c1ccc2ccccc2c1", 10, 11},
        {"C1CC1 trailing words", "C1CC1", 3, 3},
        {"c1ccccc1-c2ccccc2", "c1ccccc1-c1ccccc1", 12, 13},
        {"[nH]1cccc1", "[nH]1cccc1", 5, 5},
    };
    for (const Case& c : cases) {
        MolGraph g = Line(c.line);
        EXPECT_EQ(g.AtomCount(), c.atoms) << c.line;
        EXPECT_EQ(int(g.bonds.size()), c.bonds) << c.line;
        EXPECT_EQ(WriteQueryLine(g), c.written) << c.line;
    }
}

TEST(VugQueryLine, RefusesBadLines) {
    const char* bad[] = {"", "   ", "(C)", "C(", "C)", "C=", "=C", "C1CC", "C11", "C.", ".C", "C..C", "X",
                         "[C", "[Xx]", "[C+16]", "C%1", "C1CC1=1", "c", "c-c", "Cc", "CC(=)C", "C(C)(", "c1ccccc1(", "[CH"};
    for (const char* b : bad) {
        MolGraph g;
        std::string why;
        EXPECT_FALSE(ParseQueryLine(b, &g, &why)) << b;
        EXPECT_NE(why.find("column"), std::string::npos) << b;
    }
    // Two bonds between one pair, and more atoms than a drawing holds.
    MolGraph g;
    EXPECT_FALSE(ParseQueryLine("C12CC12", &g));
    EXPECT_FALSE(ParseQueryLine(std::string(kQueryMaxAtoms + 1, 'C'), &g));
    EXPECT_TRUE(ParseQueryLine(std::string(kQueryMaxAtoms, 'C'), &g));
}

TEST(VugQueryLine, RandomGraphsGoThereAndBack) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        MolGraph g = RandomMolecule(rng, 1 + int(rng() % 12));
        const std::string line = WriteQueryLine(g);
        MolGraph back;
        std::string why;
        ASSERT_TRUE(ParseQueryLine(line, &back, &why)) << line << ": " << why;
        EXPECT_TRUE(Matches(back, g, true)) << line;
        EXPECT_EQ(WriteQueryLine(back), line);
    }
}

TEST(VugQueryLine, DrawingsKeepTheGraph) {
    for (const char* line : {"c1ccccc1", "CC(=O)Oc1ccccc1C(=O)O", "C1CC2CCC1C2", "[NH4+].[Cl-]", "C#CC=C",
                             "Cn1cnc2c1c(=O)n(C)c(=O)n2C"}) {
        MolGraph g = Line(line);
        qvx::ConnectionTable ct, again;
        ASSERT_TRUE(DrawQuery(g, ct)) << line;
        EXPECT_EQ(qvx::CheckConnectionTable(ct), "") << line;
        EXPECT_TRUE(Matches(GraphOfTable(ct), g, true)) << line;
        ASSERT_TRUE(DrawQuery(g, again));
        std::vector<uint8_t> a, b;
        qvx::WriteStrucBlob(ct, a);
        qvx::WriteStrucBlob(again, b);
        EXPECT_EQ(a, b) << line;
        // Bonded atoms a bond length apart, give or take rounding and rings.
        for (const MolBond& e : g.bonds) {
            const double d = std::hypot(double(ct.atoms[e.a + 1].x - ct.atoms[e.b + 1].x),
                                        double(ct.atoms[e.a + 1].y - ct.atoms[e.b + 1].y));
            EXPECT_GT(d, 8) << line;
        }
    }
    // Benzene is a regular hexagon.
    qvx::ConnectionTable ct;
    ASSERT_TRUE(DrawQuery(Line("c1ccccc1"), ct));
    for (int i = 1; i <= 6; ++i) {
        const int j = i % 6 + 1;
        EXPECT_NEAR(std::hypot(double(ct.atoms[i].x - ct.atoms[j].x), double(ct.atoms[i].y - ct.atoms[j].y)), 32, 1.5);
    }
}

TEST(VugLibrary, SearchInSlicesWithinAList) {
    Library lib;
    for (const char* s : {"c1ccccc1", "C1=CC=NC=C1", "CCO", "Cc1ccccc1", "C1CCCCC1"}) lib.Add(Line(s), s);
    EXPECT_EQ(SearchLibrary(lib, Line("c1ccccc1"), false), (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(SearchLibrary(lib, Line("c1ccccc1"), true), (std::vector<uint32_t>{0}));
    LibrarySearch s;
    std::vector<bool> within{false, true, true, true, false};
    s.Start(lib, Line("C"), false, &within);
    int steps = 0;
    while (!s.Step(1)) ++steps;
    EXPECT_GT(steps, 3);
    EXPECT_EQ(s.Percent(), 100);
    EXPECT_EQ(s.Hits(), (std::vector<uint32_t>{2, 3}));
    // A stop keeps what was found.
    s.Start(lib, Line("C"), false);
    while (s.Hits().empty()) s.Step(1);
    s.Stop();
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.Hits(), (std::vector<uint32_t>{2}));
}

}  // namespace

namespace {

// Every aromatic bond in an all-aromatic six-ring, no aromatic atom with a
// double bond.
bool SixRingAromatic(const vug::MolGraph& g) {
    std::vector<bool> covered(g.bonds.size(), false);
    for (const auto& ring : vug::SixRings(g)) {
        std::vector<int> bonds;
        for (size_t k = 0; k < 6; ++k) bonds.push_back(g.BondBetween(ring[k], ring[(k + 1) % 6]));
        bool all = true;
        for (int b : bonds) all = all && g.bonds[size_t(b)].kind == vug::kAromatic;
        if (all)
            for (int b : bonds) covered[size_t(b)] = true;
    }
    for (size_t k = 0; k < g.bonds.size(); ++k) {
        const vug::MolBond& b = g.bonds[k];
        if (b.kind == vug::kAromatic && !covered[k]) return false;
        if (b.kind == vug::kDouble && (g.atoms[size_t(b.a)].aromatic || g.atoms[size_t(b.b)].aromatic)) return false;
    }
    return true;
}

// Every drawing of the sample, read by the stand-in from each framing of
// the library, is the graph of its record's SMILES.
TEST(VugLibrary, SampleDrawingsAreTheirSmiles) {
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    for (const char* strucs : {"plain", "huff", "zlib"}) {
        qvxtools::DataSetDescription one = d;
        one.settings.emplace_back("strucs", strucs);
        std::string dir = qvxtest::MakeTestDir();
        qvxtools::BuiltDataSet b;
        ASSERT_TRUE(qvxtools::BuildDataSet(one, dir, &b, &error)) << error;
        vug::Library lib;
        ASSERT_TRUE(lib.Open(b.base, &error)) << error;
        ASSERT_EQ(lib.Count(), d.structures.size()) << strucs;
        int compared = 0, skipped = 0;
        for (size_t r = 0; r < d.structures.size(); ++r) {
            const std::string& smiles = d.structures[r].smiles;
            if (smiles.empty()) continue;
            vug::MolGraph g;
            ASSERT_TRUE(vug::ParseQueryLine(smiles, &g, &error)) << smiles << ": " << error;
            // Aromatic five-rings and rings with outer double bonds are drawn
            // Kekulé and stay so; the rest must agree.
            if (!SixRingAromatic(g)) {
                ++skipped;
                continue;
            }
            // Drawn labels carry their charge in their text: compare without.
            for (auto& a : g.atoms) a.charge = 0;
            vug::MolGraph drawn = lib.Entry(r).graph;
            for (auto& a : drawn.atoms) a.charge = 0;
            EXPECT_TRUE(lib.Entry(r).drawn) << r;
            EXPECT_TRUE(vug::Matches(g, drawn, true)) << strucs << " " << r << " " << smiles << " drawn as "
                                                      << vug::WriteQueryLine(lib.Entry(r).graph);
            ++compared;
        }
        EXPECT_GT(compared, 150);
        EXPECT_LT(skipped, 10);
    }
    vug::Library none;
    EXPECT_FALSE(none.Open(qvxtest::MakeTestDir() + "/missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
