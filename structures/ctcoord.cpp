/*
 * Converts stored structure data into table form and places a loaded drawing. Coordinates pass
 * between two bytes and an int, and packed bond bits are spread over the flag arrays of a
 * ConnectionTable. After a successful load the extent is measured and the atoms are shifted to the
 * window's centre.
 */
#include "structures/ctcoord.h"

#include <cstring>

#include "structures/strucdb.h"
#include "support/resource.h"

namespace qvx {

bool (*pfnStrucClientRect)(void* hWnd, StrucRect* out) = nullptr;

// The top bit of the second byte is the sign: 0x2C 0x81 gives 44 + 256 = 300, so -300.
int decodecoord(const uint8_t* p) {
    int v = p[0] + 256 * (p[1] & 0x7F);
    return (p[1] & 0x80) ? -v : v;
}

void encodecoord(int v, uint8_t* p) {
    bool neg = v < 0;
    int m = neg ? -v : v;
    if (m > kCoordMax) m = kCoordMax;
    p[0] = uint8_t(m & 0xFF);
    p[1] = uint8_t((m >> 8) | (neg && m ? 0x80 : 0));
}

// For one call per loaded atom, as a second would find only the count and zero the flags. 0x0413
// gives 3 bonds, A = 1 and B = 1.
void unpackbondword(ConnectionTable& ct, int iAtom) {
    CtAtom& a = ct.atoms[iAtom];
    uint16_t w = a.nbonds;
    a.nbonds = uint16_t(w & 0x0F);
    ct.wBondFlagsA[iAtom] = uint16_t((w >> 4) & 0x3F);
    ct.wBondFlagsB[iAtom] = uint16_t((w >> 10) & 0x3F);
}

void addbondattrs(ConnectionTable& ct, int iAtom, const uint8_t* p) {
    int n = ct.atoms[iAtom].nbonds;
    auto shifted = [n](uint8_t b) { return n < 16 ? uint16_t(uint32_t(b) << n) : uint16_t(0); };
    ct.wBondFlagsC[iAtom] |= shifted(p[0]);
    ct.wBondFlagsA[iAtom] |= shifted(p[1]);
    ct.wBondFlagsB[iAtom] |= shifted(p[2]);
    ct.wBondFlagsD[iAtom] |= shifted(p[3]);
}

// The last iFirst accepted is 191, which fills entries 191 to 200.
int storemaskc(ConnectionTable& ct, int iFirst, const uint8_t* p) {
    if (iFirst < 0 || iFirst + kSeMaskWords > kCtSlots) return 0;
    for (int k = 0; k < kSeMaskWords; ++k) ct.wBondFlagsC[iFirst + k] = CtU16(p + 2 * k);
    return 1;
}

StrucRect structureextent(const ConnectionTable& ct, const StrucMetrics& m) {
    StrucRect r;
    for (int i = 1; i < ct.atno; ++i) r = RectUnion(r, getatomrect(ct, i, 0, m));
    return r;
}

void centrestructure(ConnectionTable& ct, const StrucRect& w, const StrucRect& s) {
    int ddx = (s.left + (s.right - s.left) / 2) - (w.left + (w.right - w.left) / 2);
    int ddy = (s.top + (s.bottom - s.top) / 2) - (w.top + (w.bottom - w.top) / 2);
    for (int i = 1; i < ct.atno; ++i) {
        // Labels hold offsets from their owner, so shifting them too would move them twice.
        if (!isatomobject(ct, i) || islabeltype(ct, i)) continue;
        ct.atoms[i].x -= ddx;
        ct.atoms[i].y -= ddy;
    }
}

int loadandcentre(void* hWnd, int, int, int bCentre) {
    ConnectionTable& ct = CurrentStructure();
    const StrucMetrics& m = CurrentStrucMetrics();
    int r = LoadStructureRun(ct, m);
    if (r == kStrucFailed) ErrorBox(hWnd, 69);
    if (r != kStrucLoaded) return 0;
    StrucRect client;
    if (bCentre && pfnStrucClientRect && pfnStrucClientRect(hWnd, &client))
        centrestructure(ct, client, structureextent(ct, m));
    return 1;
}

}  // namespace qvx
