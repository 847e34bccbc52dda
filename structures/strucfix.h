// The fix-ups every loaded structure gets: group objects become reaction
// data, charged atoms get charge labels, labels are placed beside their
// owners where they cover no other object.
//
// Group objects read (their 20-byte block as a zero-terminated string):
//   210, b1 b2 b3 0 0 0 (first load only)   {object, role}: "R" 1, "P" 3
//   210, b1 b2 b3 1 1 0                     {object, role} as stored
//   212, 0 0 0 (first load) or 1 1 0        bytes into the three 25-byte lists
//   213, 1 1 0 or 211, 0 0 0                {a, b}: the same mapping number
// Roles go to the u32 at 204 + 4 f of the reaction block for the object's
// fragment f (1 to 20); objects must exist; lists hold 25 entries. A group
// object that breaks these fails the load.
#pragma once

#include <string>

#include "structures/cttable.h"
#include "structures/labelgeom.h"

namespace qvx {

// 1, or 0 with the reason when the group data is bad.
int expandgroups(ConnectionTable& ct, int bFirst, std::string* why = nullptr);
// Label code of an object's charge (0 none, 33 hidden, 1 ">", 2 "<", 33 +- n).
int chargecode(const ConnectionTable& ct, int iAtom);
void addchargelabels(ConnectionTable& ct, const StrucMetrics& m);
// Updates, makes (nCode non-zero) or deletes (0) iOwner's label of kind
// nKind. Message 15 when no object slot is left.
void setatomlabel(ConnectionTable& ct, int iOwner, int nKind, int nCode, const StrucMetrics& m);
// The place of label iLabel beside iOwner from quadrant q0 (0 lower left,
// 1 upper left, 2 upper right, 3 lower right), the first quadrant where it
// covers no other object, else q0.
void placelabel(const ConnectionTable& ct, int iOwner, int iLabel, int* px, int* py, int q0,
                const StrucMetrics& m);
void replacechargelabels(ConnectionTable& ct, const StrucMetrics& m);

}  // namespace qvx
