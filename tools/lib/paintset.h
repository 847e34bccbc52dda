// Drawings for the painter's tests and benchmarks: a structure of the
// sample by its title, and a generated one of fused rings with labels,
// charges, wedges and a text item.
#pragma once

#include <string>

#include "tools/lib/dataset.h"

namespace qvxtools {

// The [structure] section titled `title` of a description (the sample's
// text, say); false with the reason.
bool FindStructure(const std::string& description, const std::string& title, DsStructure* out, std::string* why);

// A row of `rings` fused hexagons (4 rings + 2 atoms, bonds of 32 pixels,
// Kekule double bonds, every ring bond marked `ring`), with a substituent
// on every other ring above (OH labels and N+ in turn) and below but the
// last two (methyls on wedges and hashes in turn), and a text item under
// it. 20 rings make 100 atoms.
DsStructure FusedRings(int rings);

}  // namespace qvxtools
