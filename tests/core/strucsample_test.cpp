// The sample dictionary's structures: every drawing loads as described in
// each framing, and its atoms with their hydrogens make the record's formula.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "structures/strucdb.h"
#include "support/expand.h"
#include "strucfixture.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using namespace qvx;

// Counts the atoms of a formula such as C2H6O: C 2, H 6, and O 1 because a missing number means
// one. A symbol that occurs twice is added up. Brackets are passed over without applying their
// multiplier, so the formulas have to be written flat.
std::map<std::string, int> FormulaCounts(const std::string& f) {
    std::map<std::string, int> c;
    std::regex part("([A-Z][a-z]?)([0-9]*)");
    for (std::sregex_iterator it(f.begin(), f.end(), part), end; it != end; ++it)
        c[(*it)[1]] += (*it)[2].length() ? std::stoi((*it)[2]) : 1;
    return c;
}

// An atomic number missing from the table gives "?", which no parsed formula contains, so a gap in
// the table shows up as a failed comparison.
const char* Symbol(int z) {
    static const std::map<int, const char*> s = {
        {1, "H"},   {2, "He"},  {3, "Li"},  {5, "B"},   {6, "C"},   {7, "N"},   {8, "O"},   {9, "F"},
        {10, "Ne"}, {11, "Na"}, {12, "Mg"}, {13, "Al"}, {14, "Si"}, {15, "P"},  {16, "S"},  {17, "Cl"},
        {18, "Ar"}, {19, "K"},  {20, "Ca"}, {22, "Ti"}, {24, "Cr"}, {25, "Mn"}, {26, "Fe"}, {28, "Ni"},
        {29, "Cu"}, {30, "Zn"}, {31, "Ga"}, {34, "Se"}, {35, "Br"}, {47, "Ag"}, {50, "Sn"}, {53, "I"},
        {55, "Cs"}, {74, "W"},  {78, "Pt"}, {79, "Au"}, {80, "Hg"}, {82, "Pb"}};
    auto it = s.find(z);
    return it == s.end() ? "?" : it->second;
}

// The parsed sample is loaded once for the suite and shared through d_, while each test builds its
// own files from it.
class SampleStructures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d_, &error)) << error;
    }
    // Builds the sample with the framing and makes its structures the library.
    static void Build(const char* strucs) {
        // Works on a copy, so the framing setting does not pile up in the shared description from
        // one build to the next.
        qvxtools::DataSetDescription d = d_;
        d.settings.emplace_back("strucs", strucs);
        std::string dir = qvxtest::MakeTestDir(), error;
        qvxtools::BuiltDataSet b;
        ASSERT_TRUE(qvxtools::BuildDataSet(d, dir, &b, &error)) << error;
        // The library is global. It needs its path and method before CountIdxRecords can find the
        // index, whose extension depends on the method.
        strucLibrary = StrucLibrary();
        strucLibrary.szStructures = b.base;
        strucLibrary.cStrucsCompressed = qvxtest::MethodOf(strucs);
        SetExpandModelDir(b.dir);
        ASSERT_EQ(CountIdxRecords(), 196);
    }
    static qvxtools::DataSetDescription d_;
};
qvxtools::DataSetDescription SampleStructures::d_;

TEST_F(SampleStructures, EveryCompoundHasItsDrawing) {
    // One structure for each record, in the same order. The formula test relies on this when it
    // uses one number s for both the record and its structure.
    ASSERT_EQ(d_.structures.size(), d_.records.size());
    for (size_t i = 0; i < d_.structures.size(); ++i) {
        EXPECT_EQ(d_.structures[i].record, int(i));
        EXPECT_FALSE(d_.structures[i].smiles.empty());
        EXPECT_FALSE(d_.structures[i].items.empty());
    }
}

TEST_F(SampleStructures, AtomsAndHydrogensMakeTheFormula) {
    qvxtest::ScopedPortableHost host;
    Build("plain");
    for (size_t s = 0; s < d_.structures.size(); ++s) {
        std::string molf;
        for (const auto& f : d_.records[s].fields)
            if (f.first == "MOLF") molf = f.second;
        // Loading comes first, because the atoms counted below are read from the current structure
        // that this call fills.
        ASSERT_NE(qvxtest::PrintStruc(long(s)), "FAILED");
        const ConnectionTable& ct = CurrentStructure();
        std::map<std::string, int> counts;
        int hydrogens = 0;
        // Hydrogens given with an atom are not objects of the drawing, so they are taken from the
        // description, while the atoms themselves are counted from the loaded drawing.
        for (const qvxtools::DsStrucItem& it : d_.structures[s].items) hydrogens += it.atom.hydrogens;
        // Charge labels are objects too, but not atoms, and would spoil the count.
        for (int i = 1; i < ct.atno; ++i)
            if (ct.atoms[i].type != kTypeLabel) ++counts[Symbol(ct.atoms[i].b4)];
        // Adding 0 would still create an "H" entry in the map, and a compound without hydrogen
        // would then differ from its formula, which has no such entry.
        if (hydrogens) counts["H"] += hydrogens;
        EXPECT_EQ(counts, FormulaCounts(molf)) << d_.structures[s].title << " " << molf;
    }
}

TEST_F(SampleStructures, RoundTripInEachFraming) {
    qvxtest::ScopedPortableHost host;
    std::vector<std::string> plain;
    for (const char* strucs : {"plain", "huff", "zlib"}) {
        SCOPED_TRACE(strucs);
        Build(strucs);
        const qvxtools::DataSetDescription& d = d_;
        for (size_t s = 0; s < d.structures.size(); ++s) {
            std::string out = qvxtest::PrintStruc(long(s));
            // The first pass, with the plain framing, stores the texts in order; the later passes
            // compare with them, so "plain" has to be first in the list.
            if (plain.size() <= s) plain.push_back(out);
            else EXPECT_EQ(out, plain[s]) << d.structures[s].title;
            // Checks the drawing that PrintStruc has just loaded. Comparing texts alone would miss
            // a mistake common to all three framings.
            qvxtest::ExpectDrawingAsDescribed(d.structures[s], d.structures[s].title);
        }
        EXPECT_TRUE(host->boxes.empty());
    }
    // The model directory is global and still points to this test's last build, so it is cleared
    // for whatever runs next.
    SetExpandModelDir("");
}

}  // namespace
