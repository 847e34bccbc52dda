/*
 * Reads a SMILES-like line into a MolGraph, writes a graph back as such a line, and lays a graph
 * out as a drawing. Reading is one left-to-right pass over the text that stops at the first error,
 * then separates oxides and aromatises. Writing takes two passes over a depth-first tree, because
 * an atom's ring numbers must be known when the atom is written. Drawing places atoms in units of
 * one bond length, rings before chains, and then scales them into the table. Reader and writer
 * share the same tables of bare atoms, lower-case letters and default bonds, so a change to one
 * side must be matched on the other.
 */
#include "tools/vug/core/queryline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "structures/cttable.h"
#include "tools/lib/elements.h"

namespace vug {

namespace {

// Returns false so that a caller can report and leave in one statement. The column is an index
// from 0, and a null why drops the message.
bool Fail(std::string* why, size_t col, const std::string& what) {
    if (why) *why = "column " + std::to_string(col) + ": " + what;
    return false;
}

// The elements that may stand without brackets. Atom() refuses a bare symbol outside this set and
// AtomText() brackets it, so both directions agree.
bool Organic(int z) {
    switch (z) {
    case 5: case 6: case 7: case 8: case 9: case 15: case 16: case 17: case 35: case 53: return true;
    default: return false;
    }
}

// Atomic number of an aromatic lower-case letter, 0 for none.
int AromaticLetter(char c) {
    switch (c) {
    case 'b': return 5;
    case 'c': return 6;
    case 'n': return 7;
    case 'o': return 8;
    case 'p': return 15;
    case 's': return 16;
    default: return 0;
    }
}

// Falls back to "C" for a number the element table lacks, so the result is never null and Lower()
// can read its first letter.
const char* ElementSymbol(int z) {
    const qvxtools::Element* e = qvxtools::ElementOfNumber(z);
    return e ? e->symbol : "C";
}

// 0 can mean "not a bond symbol" because the bond kinds start at 1.
int BondOfSymbol(char c) {
    switch (c) {
    case '-': return kSingle;
    case '=': return kDouble;
    case '#': return kTriple;
    case ':': return kAromatic;
    case '~': return kAnyBond;
    case '/': case '\\': return kSingle;  // the double bond's sides are not kept
    default: return 0;
    }
}

// Good for one Run(): the cursor and the open rings are not reset. Each method that reads text
// leaves the cursor after what it took, or returns false once the reason is set.
class Parser {
public:
    Parser(const std::string& s, MolGraph* g, std::string* why) : s_(s), g_(*g), why_(why) {}

    bool Run() {
        g_ = MolGraph();
        size_t end = 0;
        while (end < s_.size() && !std::isspace(static_cast<unsigned char>(s_[end]))) ++end;
        s_.resize(end);
        if (s_.empty()) return Fail(why_, 0, "empty query");
        // prev is the atom the next bond starts from, -1 at the start of a fragment. bond is a
        // kind read but not yet used, 0 for none.
        int prev = -1, bond = 0;
        std::vector<int> branches;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (BondOfSymbol(c)) {
                // Refuses both "=C", with nothing to bond from, and "C==C", with a bond still
                // waiting.
                if (prev < 0 || bond) return Fail(why_, i_, "a bond must follow an atom");
                bond = BondOfSymbol(c);
                ++i_;
            } else if (c == '(') {
                if (prev < 0 || bond) return Fail(why_, i_, "a branch must follow an atom");
                // The branch point is kept so that ')' can return to it. In "CC(O)N" atom 1 is
                // pushed, O bonds to it, and after ')' N bonds to atom 1 as well.
                branches.push_back(prev);
                ++i_;
            } else if (c == ')') {
                if (branches.empty()) return Fail(why_, i_, "no branch to close");
                if (bond) return Fail(why_, i_, "a bond leads nowhere");
                prev = branches.back();
                branches.pop_back();
                ++i_;
            } else if (c == '.') {
                // Open ring numbers are not checked here, so "C1.C1" is accepted and its two atoms
                // are bonded through the ring number.
                if (prev < 0 || bond || !branches.empty()) return Fail(why_, i_, "a fragment must end with an atom");
                prev = -1;
                ++i_;
            } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '%') {
                if (prev < 0) return Fail(why_, i_, "a ring number must follow an atom");
                const size_t at = i_;
                int n = 0;
                if (c == '%') {
                    // The length test comes first, so both digits are known to exist before they
                    // are read.
                    if (i_ + 2 >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_ + 1])) ||
                        !std::isdigit(static_cast<unsigned char>(s_[i_ + 2])))
                        return Fail(why_, i_, "'%' takes two digits");
                    n = (s_[i_ + 1] - '0') * 10 + (s_[i_ + 2] - '0');
                    i_ += 3;
                } else {
                    n = c - '0';
                    ++i_;
                }
                auto open = rings_.find(n);
                if (open == rings_.end()) {
                    // The first sight of a number stores the atom and any bond symbol before it;
                    // the second makes the bond and frees the number for use again.
                    rings_[n] = {prev, bond};
                } else {
                    const int other = open->second.first, obond = open->second.second;
                    // The symbol may stand at either end, or at both if they agree: "C=1CCC1" and
                    // "C1CCC=1" give the same double bond. With none at either end AddBond() picks
                    // the kind.
                    if (bond && obond && bond != obond) return Fail(why_, at, "the ring's two bonds differ");
                    if (!AddBond(other, prev, bond ? bond : obond, at)) return false;
                    rings_.erase(open);
                }
                // prev stays as it is, so in "C12" both numbers belong to the same atom.
                bond = 0;
            } else {
                const size_t at = i_;
                MolAtom a;
                if (!Atom(&a)) return false;
                if (g_.atoms.size() >= size_t(kQueryMaxAtoms))
                    return Fail(why_, at, "more than " + std::to_string(kQueryMaxAtoms) + " atoms");
                g_.atoms.push_back(a);
                atomAt_.push_back(at);
                // The atom must be in the graph before AddBond() runs, which reads the aromatic
                // flags of both ends.
                const int now = int(g_.atoms.size()) - 1;
                if (prev >= 0 && !AddBond(prev, now, bond, at)) return false;
                prev = now;
                bond = 0;
            }
        }
        if (bond) return Fail(why_, s_.size(), "a bond leads nowhere");
        if (!branches.empty()) return Fail(why_, s_.size(), "a branch is not closed");
        if (!rings_.empty()) return Fail(why_, s_.size(), "ring " + std::to_string(rings_.begin()->first) + " is not closed");
        // Reached by a line ending in '.', which set prev back to -1.
        if (prev < 0) return Fail(why_, s_.size(), "the line ends without an atom");
        // The library holds nitro groups, N-oxides and halogen oxides
        // charge-separated.
        SeparateOxides(g_);
        // A lower-case atom outside an aromatic ring stays an aromatic atom:
        // it matches an atom of a ring the library found aromatic.
        Aromatise(g_);
        return true;
    }

private:
    // Also catches ring numbers that make no ring: "C11" bonds an atom to itself, and "C1C1" bonds
    // one pair twice.
    bool AddBond(int a, int b, int kind, size_t at) {
        if (a == b) return Fail(why_, at, "an atom bonded to itself");
        for (const MolBond& e : g_.bonds)
            if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) return Fail(why_, at, "two bonds between one pair");
        if (g_.bonds.size() >= size_t(kQueryMaxBonds))
            return Fail(why_, at, "more than " + std::to_string(kQueryMaxBonds) + " bonds");
        // A bond left out between two lower-case atoms is added as aromatic, even between two
        // rings. The link of a biphenyl has to be typed, as in c1ccccc1-c1ccccc1, to be added as
        // single.
        if (!kind) kind = g_.atoms[size_t(a)].aromatic && g_.atoms[size_t(b)].aromatic ? kAromatic : kSingle;
        // The lower index goes first whichever end came first: in "C(CC1)1" the ring closes from
        // atom 2 back to atom 0 and is stored as 0, 2.
        g_.bonds.push_back(MolBond{std::min(a, b), std::max(a, b), uint8_t(kind)});
        return true;
    }

    // Bare atoms keep kHByValence, which Aromatise() fills later; Bracket() sets its own count.
    bool Atom(MolAtom* a) {
        const char c = s_[i_];
        if (c == '[') return Bracket(a);
        if (int z = AromaticLetter(c)) {
            a->z = uint8_t(z);
            a->aromatic = true;
            ++i_;
            return true;
        }
        std::string sym(1, c);
        // Cl and Br are the two symbols of two letters allowed bare. In other pairs the letters
        // are separate atoms: "Cn" is a carbon and an aromatic nitrogen.
        if ((c == 'C' && Next('l')) || (c == 'B' && Next('r'))) sym += s_[i_ + 1];
        const qvxtools::Element* e = qvxtools::FindElement(sym);
        if (!e || !Organic(e->z)) return Fail(why_, i_, std::string("unexpected '") + c + "'");
        a->z = uint8_t(e->z);
        i_ += sym.size();
        return true;
    }

    bool Next(char c) const { return i_ + 1 < s_.size() && s_[i_ + 1] == c; }

    // The parts are read in one fixed order: symbol, chirality, hydrogens, charge. One out of
    // place, as in "[N+H]", ends at the missing ']'.
    bool Bracket(MolAtom* a) {
        const size_t open = i_++;
        if (i_ >= s_.size()) return Fail(why_, open, "'[' is not closed");
        const char c = s_[i_];
        // An aromatic letter is taken alone, so "[se]" reads as s and then fails on the 'e'.
        if (int z = AromaticLetter(c)) {
            a->z = uint8_t(z);
            a->aromatic = true;
            ++i_;
        } else {
            const qvxtools::Element* e = nullptr;
            // Two letters are tried before one; otherwise "[Cl]" would be read as carbon with a
            // stray 'l'.
            if (i_ + 1 < s_.size() && std::islower(static_cast<unsigned char>(s_[i_ + 1])))
                e = qvxtools::FindElement(s_.substr(i_, 2));
            if (e) {
                i_ += 2;
            } else {
                e = qvxtools::FindElement(s_.substr(i_, 1));
                if (!e) return Fail(why_, i_, "no element here");
                ++i_;
            }
            a->z = uint8_t(e->z);
        }
        while (i_ < s_.size() && s_[i_] == '@') ++i_;  // chirality is not kept
        a->bracket = true;
        // Replaces kHByValence, so that an atom in brackets without an H has none rather than what
        // its valence leaves.
        a->hydrogens = 0;
        if (i_ < s_.size() && s_[i_] == 'H') {
            ++i_;
            a->hydrogens = 1;
            // Takes one digit: "[CH4]" gives 4 and "[CH0]" gives 0.
            if (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) a->hydrogens = int8_t(s_[i_++] - '0');
        }
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
            const char sign = s_[i_];
            int n = 0;
            // A digit after the sign gives the size, as in "+3"; otherwise equal signs are
            // counted, as in "+++".
            if (i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
                // The test on n ends the loop once the number is too large, so a long run of
                // digits cannot overflow: "+999" stops at 99 and is refused below.
                ++i_;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])) && n <= 15) n = n * 10 + (s_[i_++] - '0');
            } else {
                while (i_ < s_.size() && s_[i_] == sign) ++n, ++i_;
            }
            if (n < 1 || n > 15) return Fail(why_, i_, "a charge of 1 to 15");
            a->charge = int8_t(sign == '+' ? n : -n);
        }
        if (i_ >= s_.size() || s_[i_] != ']') return Fail(why_, i_, "']' expected");
        ++i_;
        return true;
    }

    std::string s_;
    MolGraph& g_;
    std::string* why_;
    // Also the column in messages. It fits the caller's line because Run() cuts text from the end
    // alone.
    size_t i_ = 0;
    std::map<int, std::pair<int, int>> rings_;  // number -> {atom, bond}
    std::vector<size_t> atomAt_;                // column of each atom
};

// Written in lower case: an aromatic atom of b c n o p s.
bool Lower(const MolAtom& a) { return a.aromatic && AromaticLetter(char(std::tolower(static_cast<unsigned char>(ElementSymbol(a.z)[0])))) == a.z; }

// Brackets where the atom was written so, or where what its valence leaves
// is not what it carries.
std::string AtomText(const MolGraph& g, int i) {
    const MolAtom& a = g.atoms[size_t(i)];
    std::string sym = ElementSymbol(a.z);
    const bool lower = Lower(a);
    if (lower) sym[0] = char(std::tolower(static_cast<unsigned char>(sym[0])));
    // A negative count says nothing definite about hydrogens, so it does not call for brackets. A
    // pyrrole-type n carries one hydrogen where its valence leaves none, and so becomes "[nH]".
    const bool valence = a.hydrogens < 0 || a.hydrogens == ValenceHydrogens(g, i);
    if (Organic(a.z) && !a.charge && !a.bracket && valence) return sym;
    std::string t = "[" + sym;
    if (a.hydrogens > 0) t += a.hydrogens == 1 ? "H" : "H" + std::to_string(a.hydrogens);
    // A charge of one is a bare sign, a larger one a sign and a number: -1 gives "-", +2 gives
    // "+2".
    if (a.charge) t += (a.charge > 0 ? "+" : "-") + (std::abs(a.charge) > 1 ? std::to_string(std::abs(a.charge)) : "");
    return t + "]";
}

std::string BondText(const MolGraph& g, int bond) {
    const MolBond& b = g.bonds[size_t(bond)];
    // Must mirror the default in AddBond(). It asks how the atoms are written, not whether they
    // are aromatic: aromatic selenium has no lower-case form here, so its aromatic bonds need the
    // ':'.
    const int def = Lower(g.atoms[size_t(b.a)]) && Lower(g.atoms[size_t(b.b)]) ? kAromatic : kSingle;
    if (b.kind == def) return "";
    // Indexed by BondKind, from '-' at 1 to '~' at 5.
    static const char kSym[] = "?-=#:~";
    return std::string(1, kSym[b.kind]);
}

// Two digits need the '%', or 12 would read back as rings 1 and 2.
std::string RingNumber(int n) { return n < 10 ? std::to_string(n) : "%" + std::to_string(n); }

}  // namespace

bool ParseQueryLine(const std::string& line, MolGraph* out, std::string* why) {
    // Parsed into a local graph, so *out keeps its old value when the line is refused.
    MolGraph g;
    Parser p(line, &g, why);
    if (!p.Run()) return false;
    *out = std::move(g);
    return true;
}

std::string WriteQueryLine(const MolGraph& gin) {
    MolGraph g = gin;
    g.Index();
    const int n = g.AtomCount();
    // Pass 1: the depth-first tree, lowest neighbour first; the other bonds
    // close rings, opened at the atom reached first.
    std::vector<int> order, parentBond(static_cast<size_t>(n), -1);
    std::vector<bool> seen(size_t(n), false), tree(g.bonds.size(), false);
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    std::vector<int> roots;
    // Where each atom's scan of its neighbours resumes. The list is rebuilt on every return to the
    // atom but sorts the same way, so the position still holds.
    std::vector<size_t> next(static_cast<size_t>(n), 0);
    for (int s = 0; s < n; ++s) {
        if (seen[size_t(s)]) continue;
        roots.push_back(s);
        std::vector<int> stack{s};
        seen[size_t(s)] = true;
        order.push_back(s);

        while (!stack.empty()) {
            const int at = stack.back();
            std::vector<std::pair<int, int>> nb(g.adj[size_t(at)].begin(), g.adj[size_t(at)].end());
            std::sort(nb.begin(), nb.end());
            bool went = false;
            while (next[size_t(at)] < nb.size()) {
                const auto e = nb[next[size_t(at)]++];
                // Reached already: this is the bond back to the parent, or one that closes a ring
                // and stays unmarked in tree.
                if (seen[size_t(e.first)]) continue;
                seen[size_t(e.first)] = true;
                tree[size_t(e.second)] = true;
                parentBond[size_t(e.first)] = e.second;
                children[size_t(at)].push_back(e.first);
                order.push_back(e.first);
                stack.push_back(e.first);
                went = true;
                break;
            }
            if (!went) stack.pop_back();
        }
    }
    // Ring bonds at each atom, opens and closes in the order they are met.
    std::vector<std::vector<int>> rings(static_cast<size_t>(n));
    for (size_t k = 0; k < g.bonds.size(); ++k) {
        if (tree[k]) continue;
        // Listed at both ends: the end written first opens the number and the other closes it.
        rings[size_t(g.bonds[k].a)].push_back(int(k));
        rings[size_t(g.bonds[k].b)].push_back(int(k));
    }
    std::vector<int> rank(static_cast<size_t>(n), 0);
    for (size_t k = 0; k < order.size(); ++k) rank[size_t(order[k])] = int(k);
    for (int a = 0; a < n; ++a) {
        auto other = [&](int b) { return rank[size_t(g.bonds[size_t(b)].a == a ? g.bonds[size_t(b)].b : g.bonds[size_t(b)].a)]; };
        // An atom reached earlier has a lower rank, so numbers that close at this atom come before
        // those that open, and a number just freed can be used again at once.
        std::sort(rings[size_t(a)].begin(), rings[size_t(a)].end(), [&](int x, int y) { return other(x) < other(y); });
    }
    std::map<int, int> digitOf;  // bond -> ring number
    // Entry 0 stays unused, since the search starts at 1.
    std::vector<bool> used(100, false);
    std::string out;
    // Pass 2: atoms in tree order, branches but the last in parentheses.
    struct Frame {
        int at;
        size_t child;
    };
    for (size_t r = 0; r < roots.size(); ++r) {
        if (r) out += '.';
        std::vector<Frame> stack{{roots[r], 0}};
        auto emit = [&](int at) {
            out += AtomText(g, at);
            for (int b : rings[size_t(at)]) {
                auto it = digitOf.find(b);
                if (it == digitOf.end()) {
                    int d = 1;
                    while (d < 100 && used[size_t(d)]) ++d;
                    used[size_t(d)] = true;
                    digitOf[b] = d;
                    // The bond symbol is written at the opening end alone; the parser accepts it
                    // from either.
                    out += BondText(g, b) + RingNumber(d);
                } else {
                    out += RingNumber(it->second);
                    used[size_t(it->second)] = false;
                    digitOf.erase(it);
                }
            }
        };
        emit(roots[r]);
        while (!stack.empty()) {
            Frame& f = stack.back();
            const auto& ch = children[size_t(f.at)];
            if (f.child >= ch.size()) {
                stack.pop_back();
                if (!stack.empty()) {
                    Frame& up = stack.back();
                    // The parent's index is already past this child. If children remain, the child
                    // was not the last and had a '(' to close: children O and N give "C(O)N".
                    if (up.child < children[size_t(up.at)].size()) out += ')';
                }
                continue;
            }
            // The index is moved on before the push below, which may move the frames and leave f
            // dangling.
            const int c = ch[f.child++];
            if (f.child < ch.size()) out += '(';
            out += BondText(g, parentBond[size_t(c)]);
            emit(c);
            stack.push_back({c, 0});
        }
    }
    return out;
}

namespace {

// A position in bond lengths; DrawQuery() scales it to drawing units.
struct Point {
    double x = 0, y = 0;
};

constexpr double kPi = 3.14159265358979323846;

// The cycles of the graph, one per bond that closes one, each the path of
// the depth-first tree between its ends.
std::vector<std::vector<int>> Cycles(const MolGraph& g) {
    const int n = g.AtomCount();
    // A depth of -1 marks an atom not reached yet.
    std::vector<int> parent(size_t(n), -1), depth(size_t(n), -1);
    std::vector<bool> tree(g.bonds.size(), false);
    for (int s = 0; s < n; ++s) {
        if (depth[size_t(s)] >= 0) continue;
        depth[size_t(s)] = 0;
        std::vector<int> stack{s};
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (const auto& e : g.adj[size_t(at)]) {
                if (depth[size_t(e.first)] >= 0) continue;
                depth[size_t(e.first)] = depth[size_t(at)] + 1;
                parent[size_t(e.first)] = at;
                tree[size_t(e.second)] = true;
                stack.push_back(e.first);
            }
        }
    }
    std::vector<std::vector<int>> cycles;
    for (size_t k = 0; k < g.bonds.size(); ++k) {
        if (tree[k]) continue;
        int a = g.bonds[k].a, b = g.bonds[k].b;
        std::vector<int> left, right;
        // The ends can lie on different arms of the tree, so the deeper one climbs until they
        // meet. In a triangle with tree bonds 0-1 and 0-2, bond 1-2 gives left 1, right 2, meeting
        // at 0: the cycle 1, 0, 2.
        while (a != b) {
            if (depth[size_t(a)] >= depth[size_t(b)]) {
                left.push_back(a);
                a = parent[size_t(a)];
            } else {
                right.push_back(b);
                b = parent[size_t(b)];
            }
        }
        left.push_back(a);
        // The right arm is reversed so that neighbours in the list are bonded, the last one to the
        // first by the closing bond.
        left.insert(left.end(), right.rbegin(), right.rend());
        cycles.push_back(left);
    }
    // Small cycles are laid out first, and ties go by atom numbers so that one graph gives one
    // drawing.
    std::sort(cycles.begin(), cycles.end(), [](const std::vector<int>& x, const std::vector<int>& y) {
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return cycles;
}

// Places atoms outward from the first atom of each fragment. It keeps a reference to the graph,
// which must be indexed and outlive it.
class Layout {
public:
    explicit Layout(const MolGraph& g) : g_(g), at_(g.atoms.size()), placed_(g.atoms.size(), false) {
        cycles_ = Cycles(g);
    }

    std::vector<Point> Run() {
        const int n = g_.AtomCount();
        double left = 0;
        for (int s = 0; s < n; ++s) {
            if (placed_[size_t(s)]) continue;
            const size_t first = done_.size();
            Put(s, Point{0, 0});
            // done_ serves as a queue that Grow() lengthens during the loop, hence the index in
            // place of iterators. The place in the queue is passed as depth, and its parity sets
            // the zig-zag.
            for (size_t q = first; q < done_.size(); ++q) Grow(done_[q], int(q - first));
            // The fragment goes right of the ones before it.
            double minX = 1e18, maxX = -1e18;
            for (size_t q = first; q < done_.size(); ++q) {
                minX = std::min(minX, at_[size_t(done_[q])].x);
                maxX = std::max(maxX, at_[size_t(done_[q])].x);
            }
            for (size_t q = first; q < done_.size(); ++q) at_[size_t(done_[q])].x += left - minX;
            // Leaves a gap of 1.5 bond lengths: three lone atoms stand at x 0, 1.5 and 3.
            left += maxX - minX + 1.5;
        }
        return at_;
    }

private:
    void Put(int a, Point p) {
        at_[size_t(a)] = p;
        placed_[size_t(a)] = true;
        done_.push_back(a);
    }

    // Angles in radians from atom a towards its placed neighbours.
    std::vector<double> PlacedDirections(int a) const {
        std::vector<double> d;
        for (const auto& e : g_.adj[size_t(a)])
            if (placed_[size_t(e.first)])
                d.push_back(std::atan2(at_[size_t(e.first)].y - at_[size_t(a)].y, at_[size_t(e.first)].x - at_[size_t(a)].x));
        return d;
    }

    // Places the missing atoms of a cycle on a regular polygon. Atom a must be in the cycle and
    // placed; other placed atoms stay where they are.
    void Ring(const std::vector<int>& cyc, int a) {
        const size_t n = cyc.size();
        const size_t ia = size_t(std::find(cyc.begin(), cyc.end(), a) - cyc.begin());
        const double step = 2 * kPi / double(n);
        // Two placed neighbours on the ring: build on that edge.
        for (int dir : {1, -1}) {
            // Adding n first lets a dir of -1 wrap as an unsigned number and still land on the
            // atom before a.
            const int b = cyc[(ia + n + size_t(dir)) % n];
            if (!placed_[size_t(b)]) continue;
            const Point pa = at_[size_t(a)], pb = at_[size_t(b)];
            const Point mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
            double nx = -(pb.y - pa.y), ny = pb.x - pa.x;
            const double len = std::hypot(nx, ny);
            // Two atoms on one spot give the edge no direction, so the way for a single placed
            // atom is used.
            if (len < 1e-9) break;
            nx /= len;
            ny /= len;
            // Away from the atoms already around the edge.
            double sx = 0, sy = 0;
            for (int v : {a, b})
                for (const auto& e : g_.adj[size_t(v)])
                    if (placed_[size_t(e.first)] && e.first != a && e.first != b) {
                        sx += at_[size_t(e.first)].x - mid.x;
                        sy += at_[size_t(e.first)].y - mid.y;
                    }
            // The normal is turned from the side where the neighbours lie, so a fused ring falls
            // on the free side of the shared edge.
            if (sx * nx + sy * ny > 0) nx = -nx, ny = -ny;
            // Distance from the centre to a side of length 1, as r below is to a corner: about
            // 0.87 and 1 for a six-ring.
            const double apothem = 0.5 / std::tan(kPi / double(n));
            const Point c{mid.x + nx * apothem, mid.y + ny * apothem};
            const double r = 0.5 / std::sin(kPi / double(n));
            const double angB = std::atan2(pb.y - c.y, pb.x - c.x), angA = std::atan2(pa.y - c.y, pa.x - c.x);
            double turn = angA - angB;
            while (turn > kPi) turn -= 2 * kPi;
            while (turn < -kPi) turn += 2 * kPi;
            // The turn from b to a, brought within half a circle, tells which way round leads on
            // past a and away from b.
            const double s = turn > 0 ? step : -step;
            for (size_t k = 1; k < n; ++k) {
                // Walks from a away from b: k = 1 is a's other neighbour on the ring and k = n - 1
                // is b itself.
                const int v = cyc[(ia + n * 2 + size_t(-dir) * k) % n];
                if (!placed_[size_t(v)]) Put(v, Point{c.x + r * std::cos(angA + s * double(k)), c.y + r * std::sin(angA + s * double(k))});
            }
            return;
        }
        // Only `a` placed: the ring's centre away from a's placed bonds.
        std::vector<double> d = PlacedDirections(a);
        double away = 0;
        if (!d.empty()) {
            double sx = 0, sy = 0;
            for (double t : d) sx += std::cos(t), sy += std::sin(t);
            // Opposite bonds cancel out and have no mean direction, so the centre is then set at a
            // right angle to the first of them.
            away = (std::hypot(sx, sy) < 1e-9 ? d[0] + kPi / 2 : std::atan2(sy, sx)) + kPi;
        }
        const double r = 0.5 / std::sin(kPi / double(n));
        const Point c{at_[size_t(a)].x + r * std::cos(away), at_[size_t(a)].y + r * std::sin(away)};
        const double angA = away + kPi;
        for (size_t k = 1; k < n; ++k) {
            const int v = cyc[(ia + k) % n];
            if (!placed_[size_t(v)]) Put(v, Point{c.x + r * std::cos(angA + step * double(k)), c.y + r * std::sin(angA + step * double(k))});
        }
    }

    // Rings go first; otherwise their atoms would be fanned out below like chain atoms and the
    // polygon would be lost.
    void Grow(int a, int depth) {
        for (const auto& cyc : cycles_) {
            if (std::find(cyc.begin(), cyc.end(), a) == cyc.end()) continue;
            bool open = false;
            for (int v : cyc) open = open || !placed_[size_t(v)];
            if (open) Ring(cyc, a);
        }
        std::vector<int> fresh;
        for (const auto& e : g_.adj[size_t(a)])
            if (!placed_[size_t(e.first)]) fresh.push_back(e.first);
        if (fresh.empty()) return;
        std::sort(fresh.begin(), fresh.end());
        std::vector<double> d = PlacedDirections(a);
        std::vector<double> angles;
        if (d.empty()) {
            // The first atom of a fragment has nothing to lean on: three neighbours go to -30, 90
            // and 210 degrees.
            for (size_t k = 0; k < fresh.size(); ++k) angles.push_back(-kPi / 6 + 2 * kPi * double(k) / double(fresh.size()));
        } else if (d.size() == 1 && fresh.size() == 1) {
            // A turn of 120 degrees from the bond behind, on alternate sides; turning to one side
            // each time would curl a chain into a hexagon.
            angles.push_back(d[0] + (depth % 2 ? 2 * kPi / 3 : -2 * kPi / 3));
        } else {
            // Spread over the widest gap between the bonds already drawn.
            std::sort(d.begin(), d.end());
            double best = 0, from = 0;
            for (size_t k = 0; k < d.size(); ++k) {
                // The last gap runs round to the first bond. With bonds at 0 and 120 degrees the
                // gaps are 120 and 240, and one new atom goes into the middle of the second, at
                // 240.
                const double next = k + 1 < d.size() ? d[k + 1] : d[0] + 2 * kPi;
                if (next - d[k] > best) best = next - d[k], from = d[k];
            }
            for (size_t k = 0; k < fresh.size(); ++k) angles.push_back(from + best * double(k + 1) / double(fresh.size() + 1));
        }
        for (size_t k = 0; k < fresh.size(); ++k)
            Put(fresh[k], Point{at_[size_t(a)].x + std::cos(angles[k]), at_[size_t(a)].y + std::sin(angles[k])});
    }

    const MolGraph& g_;
    std::vector<Point> at_;
    std::vector<bool> placed_;
    std::vector<int> done_;
    std::vector<std::vector<int>> cycles_;
};

// The drawing's codes differ from BondKind: aromatic is 0 there, and any bond is written as 4, one
// of several codes read as any.
int DrawnKind(uint8_t kind) {
    switch (kind) {
    case kDouble: return 2;
    case kTriple: return 3;
    case kAromatic: return 0;
    case kAnyBond: return 4;
    default: return 1;
    }
}

}  // namespace

bool DrawQuery(const MolGraph& gin, qvx::ConnectionTable& ct) {
    MolGraph g = gin;
    g.Index();
    qvx::newdrawing(ct);
    // Atom i goes into slot i + 1. The table has been emptied by now, so a refusal does not keep
    // the old drawing.
    if (g.AtomCount() + 1 > qvx::kCtSlots - 1) return false;
    const std::vector<Point> at = Layout(g).Run();
    // Starting from 0 gives the true minimum, since the leftmost atom is at x 0 and each
    // fragment's first atom at y 0.
    double minX = 0, minY = 0;
    for (const Point& p : at) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    std::vector<bool> ring(g.bonds.size(), false);
    for (const auto& cyc : Cycles(g))
        for (size_t k = 0; k < cyc.size(); ++k) {
            const int b = g.BondBetween(cyc[k], cyc[(k + 1) % cyc.size()]);
            if (b >= 0) ring[size_t(b)] = true;
        }
    for (int i = 0; i < g.AtomCount(); ++i) {
        const MolAtom& m = g.atoms[size_t(i)];
        qvx::CtAtom& a = ct.atoms[i + 1];
        a = qvx::CtAtom();
        const qvxtools::Element* e = qvxtools::ElementOfNumber(m.z);
        a.type = uint8_t(m.z == 6 ? qvx::kTypeCarbon : e ? e->type : qvx::kTypeCarbon);
        // A carbon without bonds needs its symbol shown, as no bond end marks its place.
        a.b5 = m.z == 6 ? (g.adj[size_t(i)].empty() ? qvx::kB5ShowCarbon : 0) : qvx::kB5Element;
        a.b4 = m.z;
        // Sign and size, not two's complement: -1 is stored as 0x81 and +2 as 0x02.
        a.b1 = uint8_t(m.charge < 0 ? 0x80 | -m.charge : m.charge);
        // The leftmost atom lands at 24, and one a bond length to its right at 56.
        a.x = int32_t(std::lround((at[size_t(i)].x - minX) * kQueryBondLength)) + 24;
        a.y = int32_t(std::lround((at[size_t(i)].y - minY) * kQueryBondLength)) + 24;
    }
    ct.atno = uint16_t(g.AtomCount() + 1);
    for (size_t k = 0; k < g.bonds.size(); ++k) {
        const MolBond& b = g.bonds[k];
        const int type = DrawnKind(b.kind) | (ring[k] ? qvx::kBondRing : 0);
        // Entered once from each end, as each atom's run holds its own bonds. On failure the table
        // keeps what was added so far.
        if (qvx::AddBond(ct, b.a + 1, b.b + 1, type) < 0 || qvx::AddBond(ct, b.b + 1, b.a + 1, type) < 0) return false;
    }
    return true;
}

}  // namespace vug
