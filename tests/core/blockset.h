// A small combined-edition dictionary of record blocks, built with the
// data-set builder (which writes the RECORDS bounds and the paired controls): Water (records 1-3: the main entry, a derivative and a
// variant), Ethanol (4) and Salt (5-6, the last block; its sub-record has
// no key).
#pragma once

#include <string>

#include "builtset.h"
#include "textdb/flatstore.h"
#include "config/ini.h"

namespace blockset {

// Fields, 1-based: 1 UKEY 2 RECORDS 3 NAME 4 PROG 5 MOLF 6 MISC 7 VARD 8 DERD
// 9 SYNS 10 FULLNAME 11 CASM 12 EXNO 13 HAZD 14 RTEC 15 MORV 16 SUPP 17 ENTR
// 18 XCAS 19 DIAG 20 SREF 21 REFS (a reference field).
inline std::string Indexes() {
    std::string s;
    for (const char* n : {"UKEY", "RECORDS", "NAME", "PROG", "MOLF", "MISC", "VARD", "DERD", "SYNS",
                          "FULLNAME", "CASM", "EXNO", "HAZD", "RTEC", "MORV", "SUPP", "ENTR", "XCAS",
                          "DIAG", "SREF", "REFS"})
        s += std::string("[index ") + n + "]\nsizes = 200 1 2\ntype = N\n";
    return s + "fieldtype = REF\n";
}

inline const char* kRecords = R"(
[record]
UKEY = W1
NAME = Water
PROG = Original entry
MOLF = !old
MOLF = !older
MOLF = H2O
MISC = pure*
CASM = 7732185
SYNS = Dihydrogen monoxide
SYNS = Oxidane @s
EXNO = 1001
HAZD = Slippery when frozen
RTEC = ZC0110000
MORV = Acme #AC001xy(4)
SUPP = Bolt
ENTR = W0001
REFS = CRC Handbook
[subrecord]
UKEY = W2
DERD = Heavy water
PROG = pending
MOLF = D2O
CASM = 7789-20-0
[subrecord]
UKEY = W3
VARD = liquid
VARD = !ice
VARD = vapour
FULLNAME = Water !vapour
[record]
UKEY = E1
NAME = Ethanol@i
MOLF = C2H6O
[record]
UKEY = S1
NAME = Salt
[subrecord]
NAME = Sea salt
)";

// The description: `compress` none or zlib, then `extra` (masks ...).
inline std::string Description(const std::string& compress, const std::string& extra) {
    return "[dataset]\nbase = blocks\ntype = wyl-bliv\nsgml = yes\ntitle = NAME\n"
           "journal = Chem. Rev. = Chemical Reviews\ncompress = " + compress +
           "\n" + Indexes() + extra + kRecords;
}

// Builds and opens the set and its flat store; 1 when both opened.
inline int Open(const std::string& compress, const std::string& extra,
                qvxtools::BuiltDataSet* built = nullptr) {
    if (qvxtest::BuildAndOpen(Description(compress, extra), built) != 1) return 0;
    return qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile);
}

}  // namespace blockset
