// Structure data sets built from descriptions, opened as the program's
// structure library, and what a drawing should hold by the description.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "builtset.h"
#include "structures/strucdb.h"
#include "support/expand.h"
#include "tools/lib/dataset.h"
#include "tools/lib/strucprint.h"

namespace qvxtest {

// One index F1 and the records and structures given.
inline std::string StrucSet(const std::string& strucs, const std::string& body) {
    return "[dataset]\nbase = t\nstrucs = " + strucs + "\n[index F1]\nsizes = 20 1 1\ntype = N\n" + body;
}

inline int MethodOf(const std::string& strucs) { return strucs == "huff" ? 1 : strucs == "zlib" ? 4 : 0; }

// Builds the set and makes its structures the library; the structure count.
inline long OpenStrucSet(const std::string& description, int method, qvxtools::BuiltDataSet* out = nullptr) {
    qvxtools::BuiltDataSet b = BuildSet(description);
    if (out) *out = b;
    qvx::strucLibrary = qvx::StrucLibrary();
    qvx::strucLibrary.szStructures = b.base;
    qvx::strucLibrary.cStrucsCompressed = method;
    qvx::SetExpandModelDir(b.dir);
    return qvx::CountIdxRecords();
}

// The printed drawing of structure s; "FAILED" when the load fails.
inline std::string PrintStruc(long s, const qvx::StrucMetrics& m = qvx::CurrentStrucMetrics()) {
    bool loaded = false;
    std::string out = qvxtools::LoadAndPrintStructure(s, m, &loaded);
    return loaded ? out : "FAILED";
}

// Compares the current drawing with what the description's structure says,
// object by object and bond by bond. Charge labels the reader adds come after
// the described objects.
void ExpectDrawingAsDescribed(const qvxtools::DsStructure& s, const std::string& where);

}  // namespace qvxtest
