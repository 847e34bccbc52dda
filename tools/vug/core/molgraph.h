// The stand-in structure program's view of a structure: a graph of atoms
// (element, charge, aromatic) and bonds of five kinds, taken from a drawing
// or a typed query line. Drawn bond kinds count as: 1, 7, 8, 9, 10, 11
// single; 2 double; 3 triple; 0 aromatic; 4, 5, 6 and 12-15 any. A six-ring
// of alternating single and double bonds (bonds already aromatic count as
// either) is aromatic, repeated until nothing changes, so a Kekulé benzene
// and a typed "c1ccccc1" are one thing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvx {
struct ConnectionTable;
}

namespace vug {

enum BondKind : uint8_t { kSingle = 1, kDouble = 2, kTriple = 3, kAromatic = 4, kAnyBond = 5 };

struct MolAtom {
    uint8_t z = 6;
    int8_t charge = 0;
    int8_t hydrogens = -1;  // as typed in brackets; -1 none given
    bool aromatic = false;
};

struct MolBond {
    int a = 0, b = 0;
    uint8_t kind = kSingle;
};

struct MolGraph {
    std::vector<MolAtom> atoms;
    std::vector<MolBond> bonds;
    // Per atom: {neighbour, bond index}; made by Index().
    std::vector<std::vector<std::pair<int, int>>> adj;

    // -1 when a and b are not bonded, else the bond's index (after Index()).
    int BondBetween(int a, int b) const;
    void Index();
    int AtomCount() const { return int(atoms.size()); }
};

// The drawn kind (low four bits of a bond type byte) as a bond kind.
BondKind BondKindOfDrawn(int kind);

// The chemical atoms of a drawing (objects with an atomic number that are
// atoms, labels of atoms included) and the bonds between them; charges from
// the charge byte of unlabelled atoms. Aromatised and indexed.
MolGraph GraphOfTable(const qvx::ConnectionTable& ct);

// Marks the aromatic six-rings; indexes the graph.
void Aromatise(MolGraph& g);

// Each simple cycle of six atoms once, as its atoms in ring order.
std::vector<std::vector<int>> SixRings(const MolGraph& g);

}  // namespace vug
