// The line form of a structure drawing that `qvxq structure` prints and
// tests compare:
//   structure S TITLE
//   object I TYPE CLASS X Y B1 B2 B3 B4 B5 LABEL   LABEL "-" when none shows
//   bond I K NEIGHBOUR TYPE                       each bond of a run
//   namerec N TEXT                                each name record
//   text I TEXT                                   each text item's whole text
//   end
// A structure record without a drawing prints "structure S TITLE" and
// "nodrawing".
#pragma once

#include <string>

#include "structures/cttable.h"
#include "structures/labelgeom.h"

namespace qvxtools {

std::string PrintStructure(const qvx::ConnectionTable& ct, long s);
std::string PrintNoDrawing(const qvx::ConnectionTable& ct, long s);
// Loads structure record s of the open library into the current drawing:
// kStrucLoaded, kStrucNoDrawing or kStrucFailed (structures/strucdb.h).
int LoadStructureRecord(long s, const qvx::StrucMetrics& m);
// Loads structure record s of the open library into the current drawing and
// prints it; `loaded` says whether the load gave a drawing or none (false:
// it failed, and "" is returned).
std::string LoadAndPrintStructure(long s, const qvx::StrucMetrics& m, bool* loaded);

}  // namespace qvxtools
