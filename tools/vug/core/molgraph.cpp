#include "tools/vug/core/molgraph.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "structures/cttable.h"
#include "tools/lib/elements.h"

namespace vug {

int MolGraph::BondBetween(int a, int b) const {
    if (a < 0 || size_t(a) >= adj.size()) return -1;
    for (const auto& e : adj[size_t(a)])
        if (e.first == b) return e.second;
    return -1;
}

void Adjacency::Build(size_t atoms, const std::vector<MolBond>& bonds) {
    start_.assign(atoms + 1, 0);
    for (const MolBond& b : bonds) {
        ++start_[size_t(b.a) + 1];
        ++start_[size_t(b.b) + 1];
    }
    for (size_t a = 0; a < atoms; ++a) start_[a + 1] += start_[a];
    edges_.resize(2 * bonds.size());
    // start_[a] as atom a's next place: filled, it holds where atom a + 1
    // begins, and moved up one each, where atom a does.
    for (size_t k = 0; k < bonds.size(); ++k) {
        edges_[size_t(start_[size_t(bonds[k].a)]++)] = {bonds[k].b, int(k)};
        edges_[size_t(start_[size_t(bonds[k].b)]++)] = {bonds[k].a, int(k)};
    }
    for (size_t a = atoms; a > 0; --a) start_[a] = start_[a - 1];
    start_[0] = 0;
}

void MolGraph::Index() { adj.Build(atoms.size(), bonds); }

BondKind BondKindOfDrawn(int kind) {
    switch (kind & 0x0F) {
    case 0: return kAromatic;
    case 1: case 7: case 8: case 9: case 10: case 11: return kSingle;
    case 2: return kDouble;
    case 3: return kTriple;
    default: return kAnyBond;
    }
}

void ReadAtomLabel(const std::string& text, int z, int8_t* hydrogens, int8_t* charge) {
    int heavy = 0, heavyZ = 0, h = 0, sign = 0, size = 0;
    bool group = false, lastH = false;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '+' || c == '-') break;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            int v = 0;
            while (j < n && std::isdigit(static_cast<unsigned char>(text[j])) && v < 100) v = v * 10 + (text[j++] - '0');
            bool signsOnly = j < n;
            for (size_t k = j; k < n; ++k) signsOnly = signsOnly && (text[k] == '+' || text[k] == '-');
            // A hydrogen count is one digit; digits before the closing sign
            // are the charge's size ("NH42+").
            if (lastH) {
                h += text[i] - '0' - 1;
                ++i;
                lastH = false;
                continue;
            }
            if (signsOnly) {
                size = v;
                i = j;
                break;
            }
            group = true;
            i = j;
            continue;
        }
        if (!std::isupper(static_cast<unsigned char>(c))) {
            group = true;
            ++i;
            continue;
        }
        const qvxtools::Element* e = nullptr;
        if (i + 1 < n && std::islower(static_cast<unsigned char>(text[i + 1]))) e = qvxtools::FindElement(text.substr(i, 2));
        if (e) {
            i += 2;
        } else {
            e = qvxtools::FindElement(text.substr(i, 1));
            ++i;
        }
        lastH = false;
        if (!e) {
            group = true;
        } else if (e->z == 1) {
            ++h;
            lastH = true;
        } else {
            ++heavy;
            heavyZ = e->z;
        }
    }
    int signs = 0;
    for (; i < n && (text[i] == '+' || text[i] == '-'); ++i) {
        const int s = text[i] == '+' ? 1 : -1;
        if (sign && s != sign) {
            group = true;
            sign = 0;
            break;
        }
        sign = s;
        ++signs;
    }
    if (i < n) group = true;
    *hydrogens = !group && heavy == 1 && heavyZ == z ? int8_t(std::min(h, 15)) : kHUnknown;
    const int mag = sign ? (size ? size : signs) : 0;
    *charge = int8_t(std::min(mag, 15) * sign);
}

namespace {

// The normal valences of the elements a valence fills, lowest first.
std::vector<int> Valences(int z) {
    switch (z) {
    case 5: return {3};
    case 6: return {4};
    case 7: case 15: return {3, 5};
    case 8: return {2};
    case 16: return {2, 4, 6};
    case 9: case 17: case 35: case 53: return {1};
    default: return {};
    }
}

bool LonePairDonor(int z) { return z == 8 || z == 16 || z == 34; }

// The bond orders of atom i, a run of aromatic bonds one more than their
// count but at an O, S or Se; and the number of its aromatic bonds.
int BondOrders(const MolGraph& g, int i, int* aromaticBonds) {
    int sum = 0, aromatic = 0;
    for (const auto& e : g.adj[size_t(i)]) {
        const uint8_t k = g.bonds[size_t(e.second)].kind;
        if (k == kAromatic) ++aromatic;
        else sum += k == kDouble ? 2 : k == kTriple ? 3 : 1;
    }
    if (aromaticBonds) *aromaticBonds = aromatic;
    return sum + aromatic + (aromatic && !LonePairDonor(g.atoms[size_t(i)].z) ? 1 : 0);
}

// A normal valence of atom a moved by its charge.
int ChargedValence(const MolAtom& a, int v) {
    return a.z == 6 ? v - std::abs(a.charge) : a.z == 5 ? v - a.charge : v + a.charge;
}

}  // namespace

int ValenceHydrogens(const MolGraph& g, int i) {
    const MolAtom& a = g.atoms[size_t(i)];
    int aromatic = 0;
    const int sum = BondOrders(g, i, &aromatic);
    for (int v : Valences(a.z)) {
        v = ChargedValence(a, v);
        // An aromatic atom takes no higher valence to fit its ring bonds.
        if (aromatic) return std::max(0, v - sum);
        if (v >= sum) return v - sum;
    }
    return 0;
}

std::vector<std::vector<int>> Rings(const MolGraph& g, int maxAtoms) {
    std::vector<std::vector<int>> rings;
    std::vector<int> path;
    const int n = g.AtomCount();
    // Rings from their lowest atom s, its second atom below its last.
    for (int s = 0; s < n; ++s) {
        path.assign(1, s);
        struct Frame {
            int at, next;
        };
        std::vector<Frame> stack{{s, 0}};
        while (!stack.empty()) {
            Frame& f = stack.back();
            const auto& nb = g.adj[size_t(f.at)];
            if (size_t(f.next) >= nb.size()) {
                stack.pop_back();
                path.pop_back();
                continue;
            }
            const int v = nb[size_t(f.next++)].first;
            if (v == s) {
                if (path.size() >= 3 && path[1] < path.back()) rings.push_back(path);
                continue;
            }
            if (int(path.size()) == maxAtoms || v < s || std::find(path.begin(), path.end(), v) != path.end()) continue;
            path.push_back(v);
            stack.push_back({v, 0});
        }
    }
    return rings;
}

namespace {

constexpr int kRingMax = 8;

// The pi electrons atom i gives an aromatic ring; -1 when it cannot be in one.
int PiElectrons(const MolGraph& g, int i, const std::vector<bool>& ringBond) {
    const MolAtom& a = g.atoms[size_t(i)];
    int doubles = 0, ringDoubles = 0, aromatic = 0, outerZ = 0;
    for (const auto& e : g.adj[size_t(i)]) {
        const uint8_t k = g.bonds[size_t(e.second)].kind;
        if (k == kTriple || k == kAnyBond) return -1;
        if (k == kAromatic) ++aromatic;
        if (k != kDouble) continue;
        ++doubles;
        if (ringBond[size_t(e.second)]) ++ringDoubles;
        else outerZ = g.atoms[size_t(e.first)].z;
    }
    const int degree = int(g.adj[size_t(i)].size());
    const int h = std::max<int>(0, a.hydrogens);
    // Past its lowest normal valence (a phosphazene's P, a sulfone's S):
    // no pi electron for a ring.
    const std::vector<int> valences = Valences(a.z);
    if (!aromatic && !valences.empty() && BondOrders(g, i, nullptr) + h > ChargedValence(a, valences[0])) return -1;
    // An outer C=O, C=N, C=S, or the N+=O of an N-oxide drawn so, takes the
    // atom's pi electron.
    const bool outerPull = (a.z == 6 && (outerZ == 7 || outerZ == 8 || outerZ == 16)) ||
                           (a.z == 7 && a.charge == 1 && outerZ == 8);
    if (doubles > 1) return -1;
    if (ringDoubles == 1) return 1;
    if (doubles == 1) return outerPull ? 0 : -1;
    if (aromatic) {
        if (LonePairDonor(a.z) && (a.charge == 0 ? degree == 2 : a.charge == 1 && degree + h == 3)) return 2;
        if ((a.z == 7 || a.z == 15) && degree + h == 3 && a.charge == 0) return 2;
        if ((a.z == 7 || a.z == 15) && degree + h == 2 && a.charge == -1) return 2;
        if (a.z == 6 && a.charge && degree + h == 3) return a.charge < 0 ? 2 : 0;
        return 1;
    }
    switch (a.z) {
    case 6: return a.charge == -1 ? 2 : a.charge == 1 ? 0 : -1;
    case 7: case 15:
        if (a.charge == 0 && degree + h == 3) return 2;
        return a.charge == -1 && degree + h == 2 ? 2 : -1;
    // O, S, Se with two bonds, or as an onium with three (a furan bound
    // to a metal through its O).
    case 8: case 16: case 34: return (a.charge == 0 ? degree == 2 : a.charge == 1 && degree + h == 3) ? 2 : -1;
    case 5: return a.charge == 0 && degree + h == 3 ? 0 : -1;
    default: return -1;
    }
}

bool Huckel(int electrons) { return electrons >= 2 && (electrons - 2) % 4 == 0; }

}  // namespace

void Aromatise(MolGraph& g) {
    g.Index();
    for (int i = 0; i < g.AtomCount(); ++i)
        if (g.atoms[size_t(i)].hydrogens == kHByValence) g.atoms[size_t(i)].hydrogens = int8_t(ValenceHydrogens(g, i));
    const std::vector<std::vector<int>> rings = Rings(g, kRingMax);
    std::vector<bool> ringBond(g.bonds.size(), false);
    for (const auto& r : rings)
        for (size_t k = 0; k < r.size(); ++k) ringBond[size_t(g.BondBetween(r[k], r[(k + 1) % r.size()]))] = true;
    std::vector<int> pi(g.atoms.size());
    for (int i = 0; i < g.AtomCount(); ++i) pi[size_t(i)] = PiElectrons(g, i, ringBond);
    // Per ring: its electrons, -1 when an atom gives none or when the ring
    // mixes aromatic bonds with others (it was judged as it was written or
    // drawn; so a second run finds nothing new).
    std::vector<int> sum(rings.size(), 0);
    for (size_t r = 0; r < rings.size(); ++r) {
        int aromaticBonds = 0;
        for (size_t k = 0; k < rings[r].size(); ++k) {
            const int a = rings[r][k];
            sum[r] = sum[r] < 0 || pi[size_t(a)] < 0 ? -1 : sum[r] + pi[size_t(a)];
            aromaticBonds += g.bonds[size_t(g.BondBetween(a, rings[r][(k + 1) % rings[r].size()]))].kind == kAromatic;
        }
        if (aromaticBonds && aromaticBonds != int(rings[r].size())) sum[r] = -1;
    }
    std::vector<bool> aromatic(rings.size(), false);
    for (size_t r = 0; r < rings.size(); ++r) aromatic[r] = sum[r] >= 0 && Huckel(sum[r]);
    auto mark = [&](const std::vector<int>& r, int skip) {
        for (size_t k = 0; k < r.size(); ++k) {
            const int b = g.BondBetween(r[k], r[(k + 1) % r.size()]);
            if (b != skip) g.bonds[size_t(b)].kind = kAromatic;
            g.atoms[size_t(r[k])].aromatic = true;
        }
    };
    // Two rings fused on one bond whose outline holds 4n+2 electrons when
    // they do not both on their own: azulene (neither; the shared bond stays
    // as drawn), indolizine (its five-ring alone; the six-ring turns too).
    std::vector<std::pair<size_t, int>> outlines;  // ring, the bond left out
    for (size_t r = 0; r < rings.size(); ++r)
        for (size_t s = r + 1; s < rings.size(); ++s) {
            if ((aromatic[r] && aromatic[s]) || sum[r] < 0 || sum[s] < 0) continue;
            std::vector<int> shared;
            int sharedPi = 0;
            for (int a : rings[r])
                if (std::find(rings[s].begin(), rings[s].end(), a) != rings[s].end()) {
                    shared.push_back(a);
                    sharedPi += pi[size_t(a)];
                }
            if (shared.size() != 2 || !Huckel(sum[r] + sum[s] - sharedPi)) continue;
            const int bond = g.BondBetween(shared[0], shared[1]);
            if (bond < 0) continue;
            if (!aromatic[r]) outlines.push_back({r, bond});
            if (!aromatic[s]) outlines.push_back({s, bond});
        }
    for (size_t r = 0; r < rings.size(); ++r)
        if (aromatic[r]) mark(rings[r], -1);
    for (const auto& o : outlines) mark(rings[o.first], o.second);
    for (const MolBond& b : g.bonds)
        if (b.kind == kAromatic) g.atoms[size_t(b.a)].aromatic = g.atoms[size_t(b.b)].aromatic = true;
}

void SeparateOxides(MolGraph& g) {
    g.Index();
    for (int i = 0; i < g.AtomCount(); ++i) {
        MolAtom& x = g.atoms[size_t(i)];
        if (x.charge != 0) continue;
        if (x.z == 7) {
            // Five bonds, or four and a hydrogen (N(=O)=O alone, O=N=O: the
            // hydrogen its valence leaves).
            const int orders = BondOrders(g, i, nullptr);
            const bool oneH = x.hydrogens == kHByValence || x.hydrogens == 1;
            if (orders != 5 && !(orders == 4 && !x.aromatic && oneH)) continue;
            for (const auto& e : g.adj[size_t(i)]) {
                MolAtom& o = g.atoms[size_t(e.first)];
                MolBond& b = g.bonds[size_t(e.second)];
                if (b.kind != kDouble || o.z != 8 || o.charge != 0 || g.adj[size_t(e.first)].size() != 1) continue;
                b.kind = kSingle;
                x.charge = 1;
                o.charge = -1;
                break;
            }
        } else if (x.z == 17 || x.z == 35 || x.z == 53) {
            // A halogen bonded to oxygens only: each X=O becomes X+ O-.
            bool oxygens = !g.adj[size_t(i)].empty();
            for (const auto& e : g.adj[size_t(i)]) oxygens = oxygens && g.atoms[size_t(e.first)].z == 8;
            if (!oxygens) continue;
            for (const auto& e : g.adj[size_t(i)]) {
                MolAtom& o = g.atoms[size_t(e.first)];
                MolBond& b = g.bonds[size_t(e.second)];
                if (b.kind != kDouble || o.charge != 0) continue;
                b.kind = kSingle;
                ++x.charge;
                o.charge = -1;
            }
        }
    }
}

MolGraph GraphOfTable(const qvx::ConnectionTable& ct) {
    MolGraph g;
    const int atno = std::min<int>(ct.atno, qvx::kCtSlots);
    std::vector<int> index(size_t(qvx::kCtSlots), -1);
    for (int i = 1; i < atno; ++i) {
        const qvx::CtAtom& a = ct.atoms[i];
        const int cls = qvx::CtAtomClass(ct, i);
        if (a.b4 < 1 || a.b4 > 118 || cls < 1 || cls > 4 || qvx::CtIsBlockType(a.type)) continue;
        MolAtom m;
        m.z = a.b4;
        if (a.type == qvx::kTypeUserLabel) {
            const char* t = qvx::NameRecordText(ct, a.b3);
            ReadAtomLabel(t ? std::string(t) : std::string(), m.z, &m.hydrogens, &m.charge);
        } else {
            if (a.b1 && !(a.b1 & 0x60)) {
                const int n = a.b1 & 0x1F;
                m.charge = int8_t((a.b1 & 0x80) ? -n : n);
            }
            // Skeletal carbons carry what their valence leaves; a shown atom
            // carries no hydrogen its label does not show.
            const bool skeletal = a.type == qvx::kTypeCarbon && !(a.b5 & qvx::kB5ShowCarbon);
            m.hydrogens = skeletal ? kHByValence : 0;
        }
        index[size_t(i)] = int(g.atoms.size());
        g.atoms.push_back(m);
    }
    std::map<std::pair<int, int>, bool> seen;
    for (int i = 1; i < atno; ++i) {
        if (index[size_t(i)] < 0) continue;
        const int n = qvx::CtIsBlockType(ct.atoms[i].type) ? 0 : ct.atoms[i].nbonds;
        for (int k = 0; k < n; ++k) {
            const int data = ct.atoms[i].data + 2 * k;
            if (!ct.atoms[i].data || data + 1 >= qvx::kCtPoolSize) break;
            const int j = ct.CtPool[data];
            if (j < 1 || j >= atno || j == i || index[size_t(j)] < 0) continue;
            const int a = index[size_t(std::min(i, j))], b = index[size_t(std::max(i, j))];
            if (seen[{a, b}]) continue;
            seen[{a, b}] = true;
            g.bonds.push_back(MolBond{a, b, BondKindOfDrawn(ct.CtPool[data + 1])});
        }
    }
    Aromatise(g);
    return g;
}

}  // namespace vug
