// The stand-in structure program's matcher against a plain backtracking
// oracle, query lines there and back, and drawings of queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "vugserverend.h"

namespace {

using namespace vug;

MolGraph Line(const std::string& s) {
    MolGraph g;
    std::string why;
    EXPECT_TRUE(ParseQueryLine(s, &g, &why)) << s << ": " << why;
    return g;
}

// The oracle's own reading of two atoms: element and aromaticity; exact:
// charge and known hydrogens equal; substructure: a query charge taken
// as it is, a bracket atom's hydrogens as a least number.
bool OracleAtoms(const MolAtom& q, const MolAtom& t, bool exact) {
    if (q.z != t.z || q.aromatic != t.aromatic) return false;
    if (exact) {
        if (q.charge != t.charge) return false;
        return q.hydrogens < 0 || t.hydrogens < 0 || q.hydrogens == t.hydrogens;
    }
    if (q.charge != 0 && q.charge != t.charge) return false;
    return !q.bracket || q.hydrogens <= 0 || t.hydrogens < 0 || t.hydrogens >= q.hydrogens;
}

bool OracleBonds(uint8_t q, uint8_t t) { return q == t || q == kAnyBond || t == kAnyBond; }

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
            if (used[size_t(c)] || !OracleAtoms(q.atoms[size_t(i)], t.atoms[size_t(c)], exact)) continue;
            bool ok = true;
            for (const MolBond& b : q.bonds) {
                const int other = b.a == i ? b.b : b.b == i ? b.a : -1;
                if (other < 0 || other > i) continue;
                const int tb = t.BondBetween(c, map[size_t(other)]);
                if (tb < 0 || !OracleBonds(b.kind, t.bonds[size_t(tb)].kind)) ok = false;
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

// The graph with every atom's hydrogens unknown (a query's drawing shows none).
MolGraph WithoutHydrogens(MolGraph g) {
    for (MolAtom& a : g.atoms) a.hydrogens = kHUnknown;
    return g;
}

// A connected molecule of n atoms: a random tree and a few ring bonds.
MolGraph RandomMolecule(std::mt19937& rng, int n) {
    static const int kZ[] = {6, 6, 6, 7, 8};
    MolGraph g;
    for (int i = 0; i < n; ++i) {
        MolAtom a;
        a.z = uint8_t(kZ[rng() % 5]);
        if (rng() % 12 == 0) a.charge = int8_t(rng() % 2 ? 1 : -1);
        if (rng() % 6 == 0) {
            a.bracket = true;
            a.hydrogens = int8_t(rng() % 4);
        }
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

// Hückel rings of five and seven atoms, fused systems, outer C=O, and the
// rings that are not aromatic.
TEST(VugMatcher, HuckelRings) {
    struct Case {
        const char* kekule;
        const char* aromatic;  // nullptr: the ring stays as drawn
    } cases[] = {
        {"C1=COC=C1", "c1ccoc1"},
        {"C1=CNC=C1", "c1cc[nH]c1"},
        {"C1=CSC=C1", "c1ccsc1"},
        {"C1=CC=C2C(=C1)C=CN2", "c1ccc2[nH]ccc2c1"},
        {"C1=CN=CN1", "c1cnc[nH]1"},
        {"CN1C=NC2=C1C(=O)N(C)C(=O)N2C", "Cn1cnc2c1c(=O)n(C)c(=O)n2C"},
        {"O=C1C=CC=CN1", "O=c1cccc[nH]1"},
        {"O=C1OC2=CC=CC=C2C=C1", "O=c1oc2ccccc2cc1"},
        {"[CH-]1C=CC=C1", "[cH-]1cccc1"},
        {"C1=CC=C2C=CC=C2C=C1", "c1ccc2cccc-2cc1"},  // azulene: its outline
        // Five-rings aromatic alone, whose outline with the six-ring is too.
        {"C1=CN2N=NN=C2C=C1", "c1ccn2nnnc2c1"},
        {"CC(=O)C1=CC(=C2C=CC=CN12)C(C)=O", "CC(=O)c1cc(C(C)=O)n2ccccc12"},
        // Onium O and S of three bonds give their lone pair (a furan on a metal).
        {"C1=CC=C[O+]1C", "C[o+]1cccc1"},
        {"C1=CC=C[S+]1C", "C[s+]1cccc1"},
        // A pyridine N-oxide drawn with N+=O and a carbanion.
        {"CCC1=C[N+](=O)[C-](C)C=C1", "CCc1cc[c-](C)[n+](=O)c1"},
        {"C1=CCC=C1", nullptr},
        {"O=C1OC(=O)C=C1", nullptr},
        {"C1=CC=CC=CC=C1", nullptr},
        {"C=C1C=CC=C1", nullptr},
        {"O=C1NC(=O)C2=CC=CC=C12", "O=C1NC(=O)c2ccccc12"},  // phthalimide: the benzene only
        // Atoms past their lowest valence: a phosphazene's P, a thiophene dioxide's S.
        {"ClP1(Cl)=NP(Cl)(Cl)=NP(Cl)(Cl)=N1", nullptr},
        {"O=S1(=O)C=CC=C1", nullptr},
        // A pyridine N-oxide written pentavalent: charge-separated, aromatic.
        {"O=N1=CC=CC=C1", "[O-][n+]1ccccc1"},
    };
    for (const Case& c : cases) {
        const MolGraph k = Line(c.kekule);
        bool anyAromatic = false;
        for (const MolAtom& a : k.atoms) anyAromatic = anyAromatic || a.aromatic;
        if (!c.aromatic) {
            EXPECT_FALSE(anyAromatic) << c.kekule;
            continue;
        }
        const MolGraph a = Line(c.aromatic);
        EXPECT_TRUE(Matches(a, k, true) && Matches(k, a, true)) << c.kekule << " is " << WriteQueryLine(k);
        EXPECT_EQ(WriteQueryLine(k), WriteQueryLine(Line(WriteQueryLine(k)))) << c.kekule;
    }
    // Aliphatic queries no longer reach into the rings.
    for (const char* q : {"C=C", "N", "S", "OC", "C=N"})
        for (const char* t : {"c1ccoc1", "c1cc[nH]c1", "c1ccsc1", "c1ccc2[nH]ccc2c1", "c1ncc[nH]1"})
            EXPECT_FALSE(Matches(Line(q), Line(t), false)) << q << " in " << t;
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
    // Each structure holds its own cycles, read from any atom either way.
    for (int round = 0; round < 200; ++round) {
        const MolGraph t = RandomMolecule(rng, 3 + int(rng() % 9));
        EXPECT_TRUE(PassesScreen(MakeScreen(t, true), MakeScreen(t, false), true)) << WriteQueryLine(t);
    }
    // Cycles: a ring is found in rings only, of its size and labels.
    struct Case {
        const char* query;
        const char* target;
        bool passes;
    } cases[] = {
        {"C1CCCCC1", "CC1CCCCC1C", true},
        {"C1CCCCC1", "CCCCCCCC", false},
        {"C1CCCCC1", "C1CCCCCC1", false},
        {"C1CCOCC1", "C1CCCCC1OC", false},
        {"C1CCC2C(C1)CCC1C2CCC2CCCC21", "CC12CCC3C(CCC4CC(O)CCC34C)C1CCC2O", true},
        {"c1ccncc1", "c1ccccc1CN", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassesScreen(MakeScreen(Line(c.query), true), MakeScreen(Line(c.target), false), false), c.passes)
            << c.query << " in " << c.target;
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
        // Lower case outside a ring: aromatic atoms all the same.
        {"c", "c", 1, 0},
        {"c-c", "c-c", 2, 1},
        {"Cc", "Cc", 2, 1},
        {"c[OH]", "c[OH]", 2, 1},
        {"c1~c~c~c~c~c1", "c1~c~c~c~c~c1", 6, 6},
        // A pentavalent nitrogen's N=O read charge-separated.
        {"CN(=O)=O", "C[N+]([O-])=O", 4, 3},
        {"c1ccccc1N(=O)=O", "c1ccccc1[N+]([O-])=O", 9, 9},
        {"c1ccn(=O)cc1", "c1cc[n+]([O-])cc1", 7, 7},
        {"CN(C)(C)=O", "C[N+](C)(C)[O-]", 5, 4},
        {"N(=O)O", "N(=O)O", 3, 2},
        {"N(=O)=O", "[NH+]([O-])=O", 3, 2},
        {"O=N=O", "[O-][NH+]=O", 3, 2},
        {"[N](=O)=O", "[N](=O)=O", 3, 2},
        {"O=NN=O", "O=NN=O", 4, 3},
        // A halogen among oxygens only, each X=O read X+ O-.
        {"OCl(=O)(=O)=O", "O[Cl+3]([O-])([O-])[O-]", 5, 4},
        {"O=Cl(=O)O", "[O-][Cl+2]([O-])O", 4, 3},
        {"O=I(=O)[O-]", "[O-][I+2]([O-])[O-]", 4, 3},
        {"OCl", "OCl", 2, 1},
        {"CCl(=O)=O", "CCl(=O)=O", 4, 3},
        {"O=F", "O=F", 2, 1},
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
                         "[C", "[Xx]", "[C+16]", "C%1", "C1CC1=1", "CC(=)C", "C(C)(", "c1ccccc1(", "[CH"};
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
        SeparateOxides(g);  // as a line reads a pentavalent N=O or a halogen oxide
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
        EXPECT_TRUE(Matches(WithoutHydrogens(GraphOfTable(ct)), WithoutHydrogens(g), true)) << line;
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

// One search's matcher goes from target to target, stopped mid-match by
// small budgets, and still answers each as the oracle does.
TEST(VugLibrary, SearchAgreesWithTheOracleTargetByTarget) {
    std::mt19937 rng(17);
    Library lib;
    std::vector<MolGraph> targets;
    for (int k = 0; k < 120; ++k) {
        targets.push_back(RandomMolecule(rng, 3 + int(rng() % 8)));
        lib.Add(targets.back());
    }
    for (int round = 0; round < 40; ++round) {
        const MolGraph q = RandomMolecule(rng, 1 + int(rng() % 4));
        for (bool exact : {false, true}) {
            std::vector<uint32_t> want;
            for (size_t k = 0; k < targets.size(); ++k)
                if (Oracle(q, lib.Entry(k).graph, exact)) want.push_back(uint32_t(k));
            LibrarySearch s;
            s.Start(lib, q, exact);
            const long budget = 1 + long(rng() % 5);
            while (!s.Step(budget)) {
            }
            EXPECT_EQ(s.Hits(), want) << WriteQueryLine(q) << " exact " << exact;
        }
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

// The sample built once: its description and the library of its drawings.
class VugSample : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        desc_ = new qvxtools::DataSetDescription;
        ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), desc_, &error)) << error;
        ASSERT_FALSE(qvxtest::SampleVugBase().empty());
        lib_ = new vug::Library;
        ASSERT_TRUE(lib_->Open(qvxtest::SampleVugBase(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete lib_;
        delete desc_;
        lib_ = nullptr;
        desc_ = nullptr;
    }
    static std::vector<std::string> Titles(const std::string& line, bool exact) {
        std::vector<std::string> out;
        for (uint32_t r : vug::SearchLibrary(*lib_, Line(line), exact)) out.push_back(lib_->Entry(r).title);
        std::sort(out.begin(), out.end());
        return out;
    }
    static qvxtools::DataSetDescription* desc_;
    static vug::Library* lib_;
};
qvxtools::DataSetDescription* VugSample::desc_ = nullptr;
vug::Library* VugSample::lib_ = nullptr;

// Every drawing of the sample, read by the stand-in from each framing of
// the library, is the graph of its record's SMILES: atoms, bonds,
// aromaticity, charges and hydrogens.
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
        for (size_t r = 0; r < d.structures.size(); ++r) {
            const std::string& smiles = d.structures[r].smiles;
            ASSERT_FALSE(smiles.empty()) << r;
            vug::MolGraph g;
            ASSERT_TRUE(vug::ParseQueryLine(smiles, &g, &error)) << smiles << ": " << error;
            const vug::MolGraph& drawn = lib.Entry(r).graph;
            EXPECT_TRUE(lib.Entry(r).drawn) << r;
            EXPECT_TRUE(vug::Matches(g, drawn, true) && vug::Matches(drawn, g, true))
                << strucs << " " << r << " " << smiles << " drawn as " << vug::WriteQueryLine(drawn);
        }
    }
    vug::Library none;
    EXPECT_FALSE(none.Open(qvxtest::MakeTestDir() + "/missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

namespace {

void ExpectSameLibrary(const vug::Library& a, const vug::Library& b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (size_t r = 0; r < a.Count(); ++r) {
        const vug::LibraryEntry &x = a.Entry(r), &y = b.Entry(r);
        ASSERT_EQ(x.drawn, y.drawn) << r;
        EXPECT_EQ(x.title, y.title) << r;
        EXPECT_EQ(x.title, a.Title(r)) << r;
        EXPECT_EQ(y.title, b.Title(r)) << r;
        EXPECT_EQ(vug::WriteQueryLine(x.graph), vug::WriteQueryLine(y.graph)) << r;
        ASSERT_EQ(x.graph.atoms.size(), y.graph.atoms.size()) << r;
        for (size_t k = 0; k < x.graph.atoms.size(); ++k)
            EXPECT_EQ(x.graph.atoms[k].hydrogens, y.graph.atoms[k].hydrogens) << r << " atom " << k;
        EXPECT_EQ(x.screen.count, y.screen.count) << r;
        EXPECT_EQ(x.screen.bits, y.screen.bits) << r;
        EXPECT_EQ(x.screen.atoms, y.screen.atoms) << r;
        EXPECT_EQ(x.screen.bonds, y.screen.bonds) << r;
    }
}

// The sample built into a fresh folder.
void BuildSample(qvxtools::BuiltDataSet* b) {
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), b, &error)) << error;
}

void Poke(const std::string& path, long at, char byte) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_TRUE(f) << path;
    std::fseek(f, at, at < 0 ? SEEK_END : SEEK_SET);
    std::fputc(byte, f);
    std::fclose(f);
}

}  // namespace

// The search cache beside the library gives what the drawings give, and is
// left aside once the library's files or the cache itself are not what it
// was made from: changed, truncated, damaged, of another version.
TEST(VugLibrary, SearchCacheAnswersToItsFiles) {
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    for (const char* strucs : {"plain", "zlib"}) {
        qvxtools::DataSetDescription one = d;
        one.settings.emplace_back("strucs", strucs);
        const std::string dir = qvxtest::MakeTestDir();
        qvxtools::BuiltDataSet b;
        ASSERT_TRUE(qvxtools::BuildDataSet(one, dir, &b, &error)) << error;
        vug::Library drawn;
        ASSERT_TRUE(drawn.Open(b.base, &error)) << error;
        EXPECT_FALSE(drawn.FromCache());
        ASSERT_TRUE(drawn.WriteCache(&error)) << error;
        vug::Library cached;
        ASSERT_TRUE(cached.Open(b.base, &error)) << error;
        EXPECT_TRUE(cached.FromCache()) << strucs;
        ExpectSameLibrary(drawn, cached);
        // Screens read where they lie in the cache turn away what the entries' screens do.
        for (const char* q : {"c1ccccc1", "C(=O)[OH]", "[NH4+]", "C1CCCCC1", "c1ccncc1", "CCO", "O=C(O)c1ccccc1C(=O)O"})
            for (bool exact : {false, true})
                EXPECT_EQ(vug::SearchLibrary(cached, Line(q), exact), vug::SearchLibrary(drawn, Line(q), exact))
                    << q << (exact ? " exact" : "");
        qvx::ConnectionTable ct;
        EXPECT_TRUE(cached.LoadDrawing(1, ct));
        {
            // A structure added to a copy of the library taken from the
            // cache joins the entries made from it; the library copied stays.
            vug::Library grown = cached, more = drawn;
            grown.Add(Line("CCO"), "added");
            more.Add(Line("CCO"), "added");
            ExpectSameLibrary(more, grown);
            EXPECT_EQ(vug::SearchLibrary(grown, Line("CCO"), true), vug::SearchLibrary(more, Line("CCO"), true));
            EXPECT_EQ(cached.Count() + 1, grown.Count());
            ExpectSameLibrary(drawn, cached);
        }

        std::string bytes;
        {
            std::ifstream in(b.base + ".vgs", std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        auto restore = [&] {
            std::ofstream out(b.base + ".vgs", std::ios::binary | std::ios::trunc);
            out << bytes;
        };
        auto expectDrawn = [&](const std::string& what) {
            vug::Library lib;
            ASSERT_TRUE(lib.Open(b.base, &error)) << what << ": " << error;
            EXPECT_FALSE(lib.FromCache()) << strucs << ": " << what;
            ExpectSameLibrary(drawn, lib);
            restore();
        };
        // Damaged anywhere: header, version, an entry, the end.
        for (long at : {0L, 8L, 40L, long(bytes.size() / 2), -1L}) {
            Poke(b.base + ".vgs", at, char(bytes[size_t(at < 0 ? long(bytes.size()) + at : at)] ^ 0x10));
            expectDrawn("byte " + std::to_string(at));
        }
        for (size_t keep : {size_t(0), size_t(3), size_t(30), bytes.size() / 3, bytes.size() - 1}) {
            std::filesystem::resize_file(b.base + ".vgs", keep);
            expectDrawn("cut to " + std::to_string(keep));
        }
        // The library rewritten after the cache was made.
        const std::string dat = b.base + (std::string(strucs) == "plain" ? ".dat" : ".daz");
        const uintmax_t size = std::filesystem::file_size(dat);
        std::string datBytes;
        {
            std::ifstream in(dat, std::ios::binary);
            datBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        Poke(dat, long(size) - 1, char(datBytes.back() ^ 0x01));
        {
            vug::Library lib;
            ASSERT_TRUE(lib.Open(b.base, &error)) << error;
            EXPECT_FALSE(lib.FromCache()) << strucs;
        }
        // Nothing beside the library to open: no cache makes one.
        std::filesystem::remove(b.base + ".vgs");
        std::filesystem::remove(b.base + (std::string(strucs) == "plain" ? ".idx" : ".idz"));
        vug::Library none;
        EXPECT_FALSE(none.Open(b.base, &error));
    }
}

// A cache whose check agrees but whose records do not hold together (a
// block out of the file or out of its place, counts past the end, a bond to
// an atom not there) is refused, not read past its end.
TEST(VugLibrary, SearchCacheOfBadRecordsIsRefused) {
    qvxtools::BuiltDataSet b;
    ASSERT_NO_FATAL_FAILURE(BuildSample(&b));
    std::string error;
    vug::Library drawn;
    ASSERT_TRUE(drawn.OpenDrawings(b.base, &error)) << error;
    vug::WaitForSettledFiles(b.base);
    ASSERT_TRUE(drawn.WriteCache(&error)) << error;
    std::string bytes;
    {
        std::ifstream in(b.base + ".vgs", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The layout: header 64 bytes (record count at 12), then a record of 144
    // bytes a structure (block at 128, atoms 132, bonds 134, drawn 136,
    // title 137, element counts 138), then the blocks (title, counts of 3
    // bytes, atoms of 4, bonds of 5), then the check of all before it.
    const size_t records = 64, size = 144;
    // A drawn structure with bonds, the next one drawn too.
    size_t r = 0;
    while (r + 1 < drawn.Count() &&
           !(drawn.Entry(r).drawn && !drawn.Entry(r).graph.bonds.empty() && drawn.Entry(r + 1).drawn))
        ++r;
    ASSERT_LT(r + 1, drawn.Count());
    auto get = [](const std::string& s, size_t at, int n) {
        uint32_t v = 0;
        for (int k = 0; k < n; ++k) v |= uint32_t(uint8_t(s[at + size_t(k)])) << (8 * k);
        return v;
    };
    auto put = [](std::string& s, size_t at, uint32_t v, int n) {
        for (int k = 0; k < n; ++k) s[at + size_t(k)] = char(v >> (8 * k));
    };
    const size_t first = records + r * size, second = first + size;
    const uint32_t block0 = get(bytes, first + 128, 4), block1 = get(bytes, second + 128, 4);
    const uint32_t atoms0 = get(bytes, first + 132, 2);
    const size_t bonds0 = block0 + uint8_t(bytes[first + 137]) + 3 * uint8_t(bytes[first + 138]) + 4 * atoms0;
    ASSERT_EQ(get(bytes, first + 134, 2), drawn.Entry(r).graph.bonds.size());
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"as written", [](std::string&) {}},
        {"a block far past the end", [&](std::string& s) { put(s, first + 128, 0xFFFFFF00u, 4); }},
        {"a block just past the end", [&](std::string& s) { put(s, first + 128, uint32_t(s.size() + 4), 4); }},
        {"a block within the records", [&](std::string& s) { put(s, first + 128, uint32_t(records), 4); }},
        {"two records on one block", [&](std::string& s) { put(s, second + 128, block0, 4); }},
        {"a block one byte on", [&](std::string& s) { put(s, second + 128, block1 + 1, 4); }},
        {"atoms past the end", [&](std::string& s) { put(s, first + 132, 0xFFFF, 2); }},
        {"a bond to an atom not there", [&](std::string& s) { put(s, bonds0 + 2, atoms0, 2); }},
        {"an element past the counts", [&](std::string& s) { s[block0 + uint8_t(s[first + 137])] = char(200); }},
        {"more records than the file holds", [&](std::string& s) { put(s, 12, uint32_t(drawn.Count() + 1), 4); }},
        {"a record count past any", [&](std::string& s) { put(s, 12, 0xFFFFFFFFu, 4); }},
        {"a record neither drawn nor not", [&](std::string& s) { s[first + 136] = 2; }},
        {"an undrawn record with a block",
         [&](std::string& s) {
             for (size_t k = 128; k < size; ++k) s[first + k] = 0;
             put(s, first + 128, block0, 4);
         }},
        {"the file cut before the check", [&](std::string& s) { s.resize(records + 4); }},
    };
    for (const Case& c : cases) {
        std::string s = bytes.substr(0, bytes.size() - 4);
        c.change(s);
        // Signed again: only the records' own checks can refuse it.
        const uint32_t check = vug::CacheCheck(reinterpret_cast<const unsigned char*>(s.data()), s.size());
        for (int k = 0; k < 4; ++k) s.push_back(char(check >> (8 * k)));
        std::ofstream(b.base + ".vgs", std::ios::binary | std::ios::trunc) << s;
        vug::Library lib;
        ASSERT_TRUE(lib.Open(b.base, &error)) << c.what << ": " << error;
        EXPECT_EQ(std::string(c.what) == "as written", lib.FromCache()) << c.what;
        ExpectSameLibrary(drawn, lib);
    }
}

// The library files are read for their CRC-32s only when their times are
// not those the cache was made with: a file touched but the same is still
// the cache's, one changed (its time with it) or of another size is not,
// and one whose size and time agree is not read at all, unless that time
// lay close before the files were read for the cache.
TEST(VugLibrary, SearchCacheChecksTheFilesByTimeThenCrc) {
    namespace fs = std::filesystem;
    qvxtools::BuiltDataSet b;
    ASSERT_NO_FATAL_FAILURE(BuildSample(&b));
    std::string error;
    // Made an hour ago: the times of files changed now are other times.
    const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string dat = b.base + ".dat", idx = b.base + ".idx";
    for (const std::string& f : {dat, idx}) fs::last_write_time(f, past);
    vug::Library drawn;
    ASSERT_TRUE(drawn.OpenDrawings(b.base, &error)) << error;
    ASSERT_TRUE(drawn.WriteCache(&error)) << error;
    // Opened from the cache (its graphs made when asked for), the library
    // writes the same entries again.
    auto entries = [&] {
        std::ifstream in(b.base + ".vgs", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.size() < 68 ? std::string() : all.substr(64, all.size() - 68);  // header, stamp, check
    };
    {
        const std::string written = entries();
        vug::Library cached;
        ASSERT_TRUE(cached.Open(b.base, &error)) << error;
        ASSERT_TRUE(cached.FromCache());
        ASSERT_TRUE(cached.WriteCache(&error)) << error;
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, entries());
    }
    std::string datBytes;
    {
        std::ifstream in(dat, std::ios::binary);
        datBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string idxBytes;
    {
        std::ifstream in(idx, std::ios::binary);
        idxBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(datBytes.empty() || idxBytes.empty());
    const char last = datBytes.back();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool fromCache;
    } cases[] = {
        {"as written", [] {}, true},
        {"touched, the same bytes", [&] { fs::last_write_time(dat, fs::file_time_type::clock::now()); }, true},
        {"a byte changed, the same size", [&] { Poke(dat, -1, char(last ^ 0x01)); }, false},
        {"a byte changed, its time put back",
         [&] {
             Poke(dat, -1, char(last ^ 0x01));
             fs::last_write_time(dat, past);
         },
         true},
        {"a byte more", [&] { std::ofstream(dat, std::ios::binary | std::ios::app) << 'x'; }, false},
        {"the index changed", [&] { Poke(idx, 0, char(idxBytes[0] ^ 0x01)); }, false},
    };
    for (const Case& c : cases) {
        c.change();
        vug::Library lib;
        ASSERT_TRUE(lib.Open(b.base, &error)) << c.what << ": " << error;
        EXPECT_EQ(c.fromCache, lib.FromCache()) << c.what;
        // Back as the cache was made.
        std::ofstream(dat, std::ios::binary | std::ios::trunc) << datBytes;
        std::ofstream(idx, std::ios::binary | std::ios::trunc) << idxBytes;
        for (const std::string& f : {dat, idx}) fs::last_write_time(f, past);
    }
    // Written just before the cache was made: a change in the same tick of
    // the clock would keep the time, so the time alone is not trusted; once
    // the files have settled before the cache is made, it is (the same
    // change, its time kept, goes unread).
    for (bool settled : {false, true}) {
        std::ofstream(dat, std::ios::binary | std::ios::trunc) << datBytes;
        const fs::file_time_type now = fs::file_time_type::clock::now();
        fs::last_write_time(dat, now);
        if (settled) vug::WaitForSettledFiles(b.base);
        ASSERT_TRUE(drawn.WriteCache(&error)) << error;
        Poke(dat, -1, char(last ^ 0x01));
        fs::last_write_time(dat, now);
        vug::Library lib;
        ASSERT_TRUE(lib.Open(b.base, &error)) << error;
        EXPECT_EQ(settled, lib.FromCache()) << settled;
    }
}

// No two compounds of the sample share a constitution (stereo marks aside),
// so each SMILES finds its own record and nothing else.
TEST_F(VugSample, EachFoundByItsOwnSmilesOnly) {
    ASSERT_EQ(lib_->Count(), desc_->structures.size());
    for (size_t r = 0; r < desc_->structures.size(); ++r) {
        const std::string& smiles = desc_->structures[r].smiles;
        EXPECT_EQ(vug::SearchLibrary(*lib_, Line(smiles), true), (std::vector<uint32_t>{uint32_t(r)})) << smiles;
    }
}

// Substructure queries and what a chemist finds with them in the sample.
TEST_F(VugSample, SubstructureQueries) {
    using V = std::vector<std::string>;
    const V kNitro = {"2,4,6-Trinitrotoluene", "Ammonium nitrate", "Nitric acid", "Nitrobenzene", "Nitromethane",
                      "Picric acid", "Potassium nitrate", "Silver nitrate"};
    struct Case {
        const char* line;
        V want;
    } cases[] = {
        // Five-ring and fused heteroaromatics, by their own SMILES and Kekulé.
        {"c1ccoc1", {"Furan"}},
        {"C1=COC=C1", {"Furan"}},
        {"o:c", {"Furan"}},
        {"c1ccsc1", {"Thiophene"}},
        {"c1cc[nH]c1", {"Indole", "Pyrrole"}},
        {"[nH]:c", {"Indole", "Pyrrole"}},
        {"c1ccc2[nH]ccc2c1", {"Indole"}},
        {"c1ncnc1", {"Caffeine"}},
        {"O=c:n", {"Caffeine"}},
        {"n:c", {"Caffeine", "Indole", "Melamine", "Nicotine", "Pyridine", "Pyrrole", "Quinine", "Quinoline"}},
        {"c1ccncc1", {"Nicotine", "Pyridine", "Quinine", "Quinoline"}},
        {"c1ccc2ccccc2c1", {"Anthracene", "Naphthalene", "Phenanthrene", "Pyrene"}},
        {"c1cc[cH-]c1", {"Ferrocene"}},
        {"[CH-]1C=CC=C1", {"Ferrocene"}},
        {"C1CCCCC1", {"Camphor", "Cholesterol", "Cyclohexane", "Testosterone"}},
        // Ions: charged and uncharged forms.
        {"[OH-]", {"Potassium hydroxide", "Sodium hydroxide"}},
        {"[NH4+]", {"Ammonium nitrate"}},
        {"[Cl-]", {"Calcium chloride", "Potassium chloride", "Sodium chloride"}},
        {"[Ca+2]", {"Calcium carbonate", "Calcium chloride"}},
        {"[O-2]", {"Magnesium oxide"}},
        {"[N-]", {"Nitrous oxide"}},
        {"[C-]", {"Carbon monoxide", "Potassium cyanide", "Sodium cyanide"}},
        {"[C-]#N", {"Potassium cyanide", "Sodium cyanide"}},
        {"[N+]", {"2,4,6-Trinitrotoluene", "Ammonium nitrate", "Nitric acid", "Nitrobenzene", "Nitromethane",
                  "Nitrous oxide", "Picric acid", "Potassium nitrate", "Silver nitrate"}},
        {"[O-][N+]([O-])=O", {"Ammonium nitrate", "Potassium nitrate", "Silver nitrate"}},
        {"N(=O)O", {"2,4,6-Trinitrotoluene", "Ammonium nitrate", "Nitric acid", "Nitrobenzene", "Nitromethane",
                    "Picric acid", "Potassium nitrate", "Silver nitrate"}},
        // Hydrogens in brackets as a least number.
        {"[SH]", {"Hydrogen sulfide"}},
        {"[SH2]", {"Hydrogen sulfide"}},
        {"S", {"Carbon disulfide", "Dimethyl sulfoxide", "Hydrogen sulfide", "Saccharin", "Sulfur", "Sulfur dioxide",
               "Sulfuric acid"}},
        {"[CH3]O", {"Cocaine", "Dimethyl ether", "Methanol", "Methyl acetate", "Methyl tert-butyl ether", "Quinine",
                    "Vanillin"}},
        {"[NH2]c:c", {"Aniline"}},
        {"Nc:c", {"2,4,6-Trinitrotoluene", "Aniline", "Nitrobenzene", "Paracetamol", "Picric acid"}},
        {"Nc:n", {"Melamine"}},
        // Substituents on aromatic atoms (the phenols, the aryl methyl ethers,
        // the aryl aldehydes, N-methyl on an aromatic N), nitro both ways.
        {"c[OH]", {"Catechol", "Hydroquinone", "Morphine", "Paracetamol", "Phenol", "Picric acid", "Resorcinol",
                   "Salicylic acid", "Vanillin"}},
        {"cO[CH3]", {"Quinine", "Vanillin"}},
        {"c[CH]=O", {"Benzaldehyde", "Vanillin"}},
        {"[CH3]n", {"Caffeine"}},
        {"c-c", {"Biphenyl"}},
        {"cS(=O)(=O)c", {}},
        {"c1ccccc1N(=O)=O", {"2,4,6-Trinitrotoluene", "Nitrobenzene", "Picric acid"}},
        {"c1ccccc1[N+](=O)[O-]", {"2,4,6-Trinitrotoluene", "Nitrobenzene", "Picric acid"}},
        // The nitro group alone, either way.
        {"[N+](=O)[O-]", kNitro},
        {"N(=O)=O", kNitro},
        {"O=N=O", kNitro},
    };
    for (const Case& c : cases) {
        V want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Titles(c.line, false), want) << c.line;
    }
    // Big answers: their size, and no aromatic ring atom among them.
    struct Count {
        const char* line;
        size_t hits;
    } counts[] = {{"c1ccccc1", 42}, {"C1=CC=CC=C1", 42}, {"c1~c~c~c~c~c1", 42}, {"c", 50}, {"C=C", 17}, {"N", 35}, {"OC", 49}, {"[O-]", 12}, {"C(=O)[OH]", 16}};
    const V heteroaromatics = {"Caffeine", "Furan", "Indole", "Pyridine", "Pyrrole", "Quinoline", "Thiophene"};
    for (const Count& c : counts) {
        const V got = Titles(c.line, false);
        EXPECT_EQ(got.size(), c.hits) << c.line;
        if (c.line[0] == 'c' || c.line[1] == '1') continue;
        for (const std::string& h : heteroaromatics)
            EXPECT_FALSE(std::binary_search(got.begin(), got.end(), h)) << c.line << " hits " << h;
    }
}

// Exact: the whole structure with its charges and hydrogens.
TEST_F(VugSample, ExactQueries) {
    using V = std::vector<std::string>;
    struct Case {
        const char* line;
        V want;
    } cases[] = {
        {"[S]", {"Sulfur"}},
        {"S", {"Hydrogen sulfide"}},
        {"[SH2]", {"Hydrogen sulfide"}},
        {"[P]", {"Phosphorus"}},
        {"P", {}},
        {"O", {"Water"}},
        {"[Na]", {"Sodium"}},
        {"[Na+].[OH-]", {"Sodium hydroxide"}},
        {"[OH-].[Na+]", {"Sodium hydroxide"}},
        {"[Na+].[O-]", {}},
        {"[NH4+].[O-][N+](=O)[O-]", {"Ammonium nitrate"}},
        {"N.[O-][N+](=O)[O-]", {}},
        {"C1=CC=CO1", {"Furan"}},
        {"CN1C=NC2=C1C(=O)N(C)C(=O)N2C", {"Caffeine"}},
        {"[C-]#[O+]", {"Carbon monoxide"}},
        {"[C]#[O]", {}},
        {"[N]=O", {"Nitric oxide"}},
        {"N=O", {}},
        {"[H][H]", {"Hydrogen"}},
        {"CC(C)O", {"2-Propanol"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Titles(c.line, true), c.want) << c.line;
}

TEST(VugLabels, ReadLikeThePainterShowsThem) {
    struct Case {
        const char* text;
        int z, h, charge;
    } cases[] = {
        {"OH", 8, 1, 0},       {"HO", 8, 1, 0},    {"OH-", 8, 1, -1},   {"NH4+", 7, 4, 1}, {"H3N+", 7, 3, 1},
        {"NH42+", 7, 4, 2},    {"O2-", 8, 0, -2},  {"Fe2+", 26, 0, 2},  {"N--", 7, 0, -2}, {"SH2", 16, 2, 0},
        {"ClH", 17, 1, 0},     {"H2C", 6, 2, 0},   {"CH4", 6, 4, 0},    {"S", 16, 0, 0},   {"CO2H", 6, vug::kHUnknown, 0},
        {"COO-", 6, vug::kHUnknown, -1}, {"OH", 7, vug::kHUnknown, 0}, {"", 8, vug::kHUnknown, 0},
        {"N+-", 7, vug::kHUnknown, 0},
    };
    for (const Case& c : cases) {
        int8_t h = 99, charge = 99;
        vug::ReadAtomLabel(c.text, c.z, &h, &charge);
        EXPECT_EQ(h, c.h) << c.text;
        EXPECT_EQ(charge, c.charge) << c.text;
    }
}

}  // namespace
