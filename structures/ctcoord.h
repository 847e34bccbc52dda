// Stored coordinates and bond attributes of structure entries, and placing
// a loaded structure: its extent and centring.
//
// Coordinate, 2 bytes, sign and magnitude, low byte first:
//   value = p[0] + 256 * (p[1] & 0x7F), negative when p[1] & 0x80
//   range -32767 .. 32767 (both zeros are 0)
//
// Bond word (u16 at byte 6 of an object entry):
//   bits 0-3 inline bonds, 4-9 wBondFlagsA bits 0-5, 10-15 wBondFlagsB bits 0-5
#pragma once

#include <cstdint>

#include "structures/cttable.h"
#include "structures/labelgeom.h"

namespace qvx {

constexpr int kCoordMax = 32767;

int decodecoord(const uint8_t* p);
// The stored form of v, clamped to the range.
void encodecoord(int v, uint8_t* p);

// nbonds holds the bond word: it becomes the count, the flag bits go to
// wBondFlagsA and wBondFlagsB.
void unpackbondword(ConnectionTable& ct, int iAtom);
// ORs p[0..3], shifted by the current bond count, into the masks C, A, B, D.
void addbondattrs(ConnectionTable& ct, int iAtom, const uint8_t* p);
// Ten u16 values from p over wBondFlagsC from entry iFirst; 0 when they
// would pass the table's end (nothing copied).
int storemaskc(ConnectionTable& ct, int iFirst, const uint8_t* p);

// The union of getatomrect over the objects.
StrucRect structureextent(const ConnectionTable& ct, const StrucMetrics& m);
// Moves the atom objects (labels follow their owners) so that the centre of
// `structRect` falls on the centre of `windowRect`.
void centrestructure(ConnectionTable& ct, const StrucRect& windowRect, const StrucRect& structRect);

// The client rectangle of a window, for centring; set by the Windows code.
extern bool (*pfnStrucClientRect)(void* hWnd, StrucRect* out);

// Loads the structure whose index record is current into the current
// drawing; a failed load shows message 69 (a record without a drawing shows
// none). With bCentre the structure is centred in hWnd's client area.
int loadandcentre(void* hWnd, int nArg, int nArg2, int bCentre);

}  // namespace qvx
