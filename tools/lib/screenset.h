// A generated data set for timing the program's screens: the records of a
// search set (tools/lib/searchset.h: the same names, so a name prefix finds
// the same records) written as dictionary entries the record window
// composes and paints as it does the sample's: a name, synonyms, a
// formula, a registry number, weight, melting and boiling points, a
// description of several sentences and a reference, with SGML display masks
// ("Book", "Short entry", "Full entry").
#pragma once

#include <string>

#include "tools/lib/searchset.h"

namespace qvxtools {

// The data-set description (the builder's .qds text) of the set; base
// name "screens", so its INIT file is DIR/screens.ini. Without `sgml` the
// records are shown in the plain-text view.
std::string ScreenSetDescription(const SearchSet& set, unsigned seed, bool sgml = true);
// Builds the set into `dir` with every index (the description one term a
// record, not a full-text index: 100,000 records of words would not fit a
// 32-bit builder).
bool BuildScreenSet(const SearchSet& set, unsigned seed, const std::string& dir, std::string* error,
                    bool sgml = true);

}  // namespace qvxtools
