/*
 * Turns the records of a search set into data-set description text and builds a data set from it.
 * ScreenSetDescription writes a fixed head of settings, indexes and masks, then one record block
 * for each record; BuildScreenSet parses that text back and passes the result to the builder. What
 * the search set does not hold, such as sentences and boiling points, is drawn from one generator
 * seeded from the caller's seed. The helpers share that generator by reference, so a draw added
 * anywhere changes the values that follow it.
 */
#include "tools/lib/screenset.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "tools/lib/dataset.h"

namespace qvxtools {

namespace {

// Entries must begin with a small letter a to z, because Sentence makes the first word's capital
// by arithmetic on that letter.
const char* const kWords[] = {
    "colourless", "crystalline", "solid",     "liquid",    "soluble",    "insoluble", "water",     "ethanol",
    "ether",      "acetone",     "benzene",   "slightly",  "readily",    "forms",     "needles",   "plates",
    "prisms",     "from",        "the",       "with",      "and",        "in",        "on",        "of",
    "heating",    "cooling",     "decomposes", "sublimes",  "oxidises",   "reduces",   "salt",      "acid",
    "base",       "ester",       "ketone",    "aldehyde",  "amine",      "hydrate",   "anhydrous", "hygroscopic",
    "odour",      "faint",       "pungent",   "sweet",     "bitter",     "taste",     "toxic",     "irritant",
    "flammable",  "stable",      "unstable",  "light",     "air",        "moisture",  "storage",   "used",
    "as",         "a",           "an",        "solvent",   "reagent",    "intermediate", "dye",    "drug",
    "catalyst",   "polymer",     "monomer",   "industrial", "laboratory", "synthesis", "prepared",  "by",
    "reaction",   "distillation", "extraction", "chromatography", "yield", "purity",  "obtained",  "commercial",
    "grade",      "spectrum",    "absorption", "band",     "nm",         "density",   "refractive", "index",
    "vapour",     "pressure",    "boiling",   "melting",   "point",      "range",     "sodium",    "potassium",
    "chloride",   "sulfate",     "nitrate",   "derivative", "isomer",    "racemic",   "optically", "active",
};

// N is deduced from the array, so a table can grow without a count to maintain; the same seed then
// picks other words.
template <size_t N>
const char* Pick(std::mt19937& rng, const char* const (&a)[N]) {
    return a[rng() % N];
}

std::string Sentence(std::mt19937& rng) {
    // The draw of 0 to 9 gives 8 to 17 words.
    const int n = 8 + int(rng() % 10);
    std::string s;
    for (int i = 0; i < n; ++i) {
        std::string w = Pick(rng, kWords);
        if (i == 0) w[0] = char(w[0] - 'a' + 'A');
        s += (i ? " " : "") + w;
        // The test for the last word comes first, so that word takes no draw and no comma stands
        // before the full stop.
        if (i + 1 < n && rng() % 9 == 0) s += ",";
    }
    return s + ".";
}

// A name in the sample's case: "BENZOL" reads "Benzol".
std::string Titled(const std::string& upper) {
    // The first character stays as it is and anything but A to Z passes through, so a code such as
    // "K123" is unchanged.
    std::string s = upper;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] >= 'A' && s[i] <= 'Z') s[i] = char(s[i] - 'A' + 'a');
    return s;
}

// Writes the sign apart from the digits, since -5 / 100 is 0 and would lose it: -5 gives "-0.05",
// 1234 gives "12.34".
std::string Decimal(long hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld.%02ld", hundredths < 0 ? "-" : "", std::labs(hundredths) / 100,
                  std::labs(hundredths) % 100);
    return buf;
}

// As Decimal with one place: -5 gives "-0.5".
std::string Tenths(long t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld.%ld", t < 0 ? "-" : "", std::labs(t) / 10, std::labs(t) % 10);
    return buf;
}

}  // namespace

// The field names written in the record loop must be those of the index sections and mask rows in
// the head.
std::string ScreenSetDescription(const SearchSet& set, unsigned seed, bool sgml) {
    std::ostringstream o;
    o << "# Generated set for timing the screens: " << set.records.size() << " records\n"
      << "[dataset]\nbase = screens\ntype = wyl-talvo\nflatdata = yes\ncompress = none\nsgml = "
      << (sgml ? "yes" : "no") << "\n"
      << "partdelim = ;\nindexkeysize = 30\nbrowsekeysize = 30\nindexes = yes\ntitle = NAME\n\n"
      << "[index NAME]\nsizes = 60 1 1\ntype = B\nreverse = yes\n\n"
      << "[index SYNS]\nsizes = 60 1 8\ntype = L\n\n"
      << "[index MOLF]\nsizes = 20 1 1\ntype = N\nkeepcase = yes\n\n"
      << "[index CASM]\nsizes = 12 1 1\ntype = N\nindexkeysize = 12\n\n"
      << "[index MW]\nsizes = 10 1 1\ntype = FP02\nindexkeysize = 10\n\n"
      << "[index MP]\nsizes = 10 1 1\ntype = FP01\nsigned = 300\nindexkeysize = 10\n\n"
      << "[index BP]\nsizes = 10 1 1\ntype = FP01\nsigned = 300\nindexkeysize = 10\n\n"
      << "[index DESC]\nsizes = 250 2 2\ntype = N\n\n"
      << "[index REF]\nsizes = 200 1 2\ntype = N\n\n"
      << "[mask search 1 ini]\ntitle = Names and data\nrow NAME : Name\nrow SYNS : Synonym\n"
      << "row MOLF : Formula\nrow CASM : CAS number\nrow MW : Molecular weight\nrow DESC : Description\n\n"
      << "[mask display 1 ini]\ntitle = Full entry\n"
      << "row NAME 0 0 14 0 16 0 44 : Name\nrow SYNS 0 0 14 0 16 0 44 : Synonyms\n"
      << "row MOLF 0 0 14 0 16 0 44 : Formula\nrow CASM 0 0 14 0 16 0 44 : CAS number\n"
      << "row 0 0 0 60 : [SEPARATOR]\nrow MW 0 0 14 0 16 0 44 : Mol. weight (g/mol)\n"
      << "row MP 0 0 14 0 16 0 44 : Melting point\nrow BP 0 0 14 0 16 0 44 : Boiling point\n"
      << "row 0 0 0 60 : [SEPARATOR]\nrow DESC 0 0 14 0 16 0 44 : Description\n"
      << "row REF 0 0 14 0 0 0 60 : Reference\n"
      << "set [COLOURFIELD] 01 = 8\nset [COLOURFIELD] 02 = 8\nset [COLOURFIELD] 03 = 8\nset [COLOURFIELD] 04 = 8\n"
      << "set [COLOURFIELD] 06 = 8\nset [COLOURFIELD] 07 = 8\nset [COLOURFIELD] 08 = 8\nset [COLOURFIELD] 09 = 136\n"
      << "set [DISPLAY SPECIAL] 03 = 4\nset [DISPLAY SPECIAL] 08 = 20\n\n"
      << "[mask display 2 text]\ntitle = Short entry\nrow NAME 0 16 : Name\nrow MOLF 0 16 : Formula\n"
      << "row CASM 0 16 : CAS number\n\n"
      << "[mask display 3 ini]\ntitle = Book\n"
      << "row NAME 0 0 18 0 20 0 58 : Name\nrow SYNS 0 0 18 0 20 0 58 : Synonyms\n"
      << "row MOLF 0 0 18 0 20 0 30 : Formula\nrow CASM 0 0 18 0 20 0 30 : CAS number\n"
      << "row MW 0 0 18 0 20 0 30 : Mol. weight\nrow MP 0 0 18 0 20 0 30 : Melting point\n"
      << "row BP 0 0 18 0 20 0 30 : Boiling point\nrow DESC 0 0 18 0 20 0 58 : Description\n"
      << "row REF 0 0 18 0 20 0 58 : Reference\n"
      << "set [COLOURFIELD] 01 = 2\nset [COLOURFIELD] 09 = 1\n";
    // Unsigned arithmetic wraps at 32 bits, and the odd factor keeps different seeds different.
    std::mt19937 rng(seed * 2654435761u + 11u);
    long number = 0;
    for (const SearchSetRecord& r : set.records) {
        // Counted from 1 and used as the first part of CASM, so no two records share that value.
        ++number;
        o << "\n[record]\nNAME = " << Titled(r.name) << "\nSYNS = " << Titled(r.syn) << "\n";
        // About half of the records get a second SYNS line, which gives the field more than one
        // value to show.
        if (rng() % 2) o << "SYNS = " << Titled(r.syn) << " " << (rng() % 2 ? "hydrate" : "acid") << "\n";
        // A weight of 123 with a draw of 45 becomes 12345 hundredths, "123.45". The boiling point
        // is the melting point plus 1000 to 1999 tenths, so it lies 100.0 to 199.9 above it.
        o << "MOLF = " << r.form << "\nCASM = " << number << "-" << 10 + rng() % 90 << "-" << rng() % 10
          << "\nMW = " << Decimal(long(r.weight) * 100 + long(rng() % 100)) << "\nMP = " << Tenths(r.temp10 / 2)
          << "\nBP = " << Tenths(r.temp10 / 2 + 1000 + long(rng() % 1000)) << "\n";
        o << "DESC = ";
        // Five to nine sentences, which makes 40 to 153 words a description.
        const int sentences = 5 + int(rng() % 5);
        for (int k = 0; k < sentences; ++k) o << (k ? " " : "") << Sentence(rng);
        o << "\n";
        // The arithmetic binds tighter than the stream operator, so the edition is 1 to 12 and the
        // page 1 to 2000.
        o << "REF = " << Titled(r.code) << " Handbook of Generated Compounds, ed. " << 1 + rng() % 12 << "; p "
          << 1 + rng() % 2000 << ".\n";
    }
    return o.str();
}

// A parse failure returns before the builder is called with the directory; either step reports
// through `error`. The builder's own result is dropped here.
bool BuildScreenSet(const SearchSet& set, unsigned seed, const std::string& dir, std::string* error, bool sgml) {
    DataSetDescription d;
    if (!ParseDataSet(ScreenSetDescription(set, seed, sgml), &d, error)) return false;
    BuiltDataSet built;
    return BuildDataSet(d, dir, &built, error);
}

}  // namespace qvxtools
