// The stand-in structure program's view of a structure: a graph of atoms
// (element, charge, hydrogens, aromatic) and bonds of five kinds, taken
// from a drawing or a typed query line. Drawn bond kinds count as: 1, 7, 8,
// 9, 10, 11 single; 2 double; 3 triple; 0 aromatic; 4, 5, 6 and 12-15 any.
//
// Hydrogens: a drawing's skeletal carbons carry what their valence leaves
// (4, less the bond orders, less the size of a charge); every atom the
// drawing shows carries what its label shows ("OH" 1, "NH4+" 4, a bare "S"
// none); a label of several heavy atoms ("CO2H") leaves them unknown.
//
// Aromaticity (Aromatise): a ring of 3 to 8 atoms is aromatic when each
// atom gives pi electrons and the ring holds 4n+2 of them; so is the
// outline of two rings fused on one bond that are not both (azulene, the
// shared bond staying as drawn; indolizine, its five-ring aromatic alone). A ring that mixes aromatic bonds with others stays
// as it was written or drawn. Electrons: an atom with a double bond inside a ring,
// or one already aromatic, 1; a pyrrole-type N or P (three bonds, or two
// and a hydrogen, or a negative charge) and O, S, Se with two single bonds
// (or three as O+, S+, Se+), 2; a carbanion 2, a carbocation 0; a carbon with an outer double bond to
// N, O or S (C=O of a pyridone or caffeine), an N+ with an outer N+=O 0; anything else (CH2, an outer
// C=C, a triple bond) makes the ring not aromatic, and so does an atom of
// more bonds than its lowest normal valence (a phosphazene's λ5 P). The bonds of an aromatic
// ring become aromatic and its atoms aromatic; outer double bonds stay. A
// Kekulé drawing and a lower-case line of one molecule are then one graph.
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

// MolAtom::hydrogens before Aromatise fills it, and where nothing says.
constexpr int8_t kHByValence = -1;
constexpr int8_t kHUnknown = -2;

struct MolAtom {
    uint8_t z = 6;
    int8_t charge = 0;
    int8_t hydrogens = kHByValence;
    // Written in brackets in a query line: its hydrogens bind a search.
    bool bracket = false;
    bool aromatic = false;
};

struct MolBond {
    int a = 0, b = 0;
    uint8_t kind = kSingle;
};

// Per atom its {neighbour, bond index} pairs, in bond order, in one array.
class Adjacency {
public:
    using Edge = std::pair<int, int>;
    struct Span {
        const Edge* first;
        const Edge* last;
        const Edge* begin() const { return first; }
        const Edge* end() const { return last; }
        size_t size() const { return size_t(last - first); }
        bool empty() const { return first == last; }
        const Edge& operator[](size_t k) const { return first[k]; }
    };
    Span operator[](size_t atom) const {
        const Edge* e = edges_.data();
        return Span{e + start_[atom], e + start_[atom + 1]};
    }
    size_t size() const { return start_.empty() ? 0 : start_.size() - 1; }
    void Build(size_t atoms, const std::vector<MolBond>& bonds);

private:
    std::vector<Edge> edges_;
    std::vector<int> start_;
};

struct MolGraph {
    std::vector<MolAtom> atoms;
    std::vector<MolBond> bonds;
    // Made by Index().
    Adjacency adj;

    // -1 when a and b are not bonded, else the bond's index (after Index()).
    int BondBetween(int a, int b) const;
    void Index();
    int AtomCount() const { return int(atoms.size()); }
};

// The drawn kind (low four bits of a bond type byte) as a bond kind.
BondKind BondKindOfDrawn(int kind);

// The chemical atoms of a drawing (objects with an atomic number that are
// atoms, labels of atoms included) and the bonds between them; charges from
// the charge byte of unlabelled atoms and from the text of labels.
// Aromatised and indexed.
MolGraph GraphOfTable(const qvx::ConnectionTable& ct);

// What a label of atom z shows: its hydrogens (kHUnknown when the label is
// not z with hydrogens) and charge ("NH4+", "H3N+", "OH-", "NH42+", "O2-").
void ReadAtomLabel(const std::string& text, int z, int8_t* hydrogens, int8_t* charge);

// The hydrogens the valence of atom i leaves (SMILES' rule: the lowest
// normal valence, moved by the charge, that holds its bonds).
int ValenceHydrogens(const MolGraph& g, int i);

// Fills the hydrogens left to the valence, marks the aromatic rings, and
// indexes the graph. Running it again changes nothing.
void Aromatise(MolGraph& g);

// The charge-separated forms the library holds, as RDKit draws them. Each
// uncharged nitrogen of five bonds (counting an aromatic bond as 1.5), or of
// four and a hydrogen (the one its valence leaves), with a double bond to an
// oxygen of no other bond gets that bond single, a charge of +1 and the
// oxygen one of -1: N(=O)=O and O=N=O as [N+](=O)[O-], an N-oxide's n=O as
// [n+][O-]. An uncharged Cl, Br or I bonded to oxygens only gets each
// double bond single, +1 for each and -1 on its oxygen: OCl(=O)(=O)=O as
// O[Cl+3]([O-])([O-])[O-]. Indexes the graph.
void SeparateOxides(MolGraph& g);

// Each simple cycle of 3 to maxAtoms atoms once, as its atoms in ring order.
std::vector<std::vector<int>> Rings(const MolGraph& g, int maxAtoms);

}  // namespace vug
