// The query line: a structure typed as a SMILES-like line, and the drawing
// made from it.
//
// Grammar:
//   line    := chain ('.' chain)*
//   chain   := atom (bond? (atom | ring) | '(' bond? chain ')')*
//   atom    := organic | '[' symbol ('H' digit?)? charge? ']'
//   organic := B C N O P S F Cl Br I, or aromatic b c n o p s
//   symbol  := an element (tools/lib/elements.h), or b c n o p s aromatic
//   charge  := '+' digits? | '-' digits? | '++' ... (at most 15 either way)
//   bond    := '-' single  '=' double  '#' triple  ':' aromatic  '~' any
//              '/' '\' single (SMILES' sides of a double bond, not kept)
//   ring    := digit | '%' digit digit, opened and closed by the same number
// Hydrogens: an organic atom carries what its valence leaves (SMILES' rule;
// a lower-case atom counts its ring as one bond more, o and s not), an atom
// in brackets what it says ([S] none, [nH] one).
// Chirality marks are read and not kept. A lower-case atom is an aromatic
// atom wherever it stands: in a ring of the line or outside one (c[OH] a
// phenol's C-O, c1~c~c~c~c~c1 any aromatic six-ring of carbons), it matches
// an atom the library found aromatic (rings aromatised as in
// tools/vug/core/molgraph.h). Between two aromatic atoms the bond left out
// is aromatic, else single. A pentavalent nitrogen's N=O (N(=O)=O, O=N=O,
// an N-oxide's n=O) is read as the charge-separated [N+][O-] the library
// holds, a halogen's X=O among oxygens only (OCl(=O)(=O)=O) as [X+][O-].
// At most kQueryMaxAtoms atoms and kQueryMaxBonds bonds; blanks end the line.
#pragma once

#include <string>

#include "tools/vug/core/molgraph.h"

namespace qvx {
struct ConnectionTable;
}

namespace vug {

constexpr int kQueryMaxAtoms = 120;
constexpr int kQueryMaxBonds = 160;
constexpr int kQueryBondLength = 32;  // drawing units between bonded atoms

// The graph of a line, aromatised and indexed; false with the reason and
// the column (from 0) where the line went wrong.
bool ParseQueryLine(const std::string& line, MolGraph* out, std::string* why = nullptr);

// A line that parses back to the same graph (atoms in the order the line
// names them), lower case for aromatic atoms where it can be written so.
std::string WriteQueryLine(const MolGraph& g);

// Draws the graph into `ct` (emptied first): one object per atom at
// deterministic coordinates (rings as regular polygons, chains zig-zag,
// fragments side by side), bonds in both ends' runs, ring bonds marked.
// Hydrogens are not drawn: a heteroatom shows its symbol alone (labels
// would need name records, which a structure block does not carry).
// False when it does not fit the table.
bool DrawQuery(const MolGraph& g, qvx::ConnectionTable& ct);

}  // namespace vug
