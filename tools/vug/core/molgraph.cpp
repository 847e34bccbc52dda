#include "tools/vug/core/molgraph.h"

#include <algorithm>
#include <map>

#include "structures/cttable.h"

namespace vug {

int MolGraph::BondBetween(int a, int b) const {
    if (a < 0 || size_t(a) >= adj.size()) return -1;
    for (const auto& e : adj[size_t(a)])
        if (e.first == b) return e.second;
    return -1;
}

void MolGraph::Index() {
    adj.assign(atoms.size(), {});
    for (size_t k = 0; k < bonds.size(); ++k) {
        adj[size_t(bonds[k].a)].push_back({bonds[k].b, int(k)});
        adj[size_t(bonds[k].b)].push_back({bonds[k].a, int(k)});
    }
}

BondKind BondKindOfDrawn(int kind) {
    switch (kind & 0x0F) {
    case 0: return kAromatic;
    case 1: case 7: case 8: case 9: case 10: case 11: return kSingle;
    case 2: return kDouble;
    case 3: return kTriple;
    default: return kAnyBond;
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
        if (a.type != qvx::kTypeUserLabel && a.b1) {
            const int n = a.b1 & 0x1F;
            m.charge = int8_t((a.b1 & 0x80) ? -n : n);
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

std::vector<std::vector<int>> SixRings(const MolGraph& g) {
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
            if (path.size() == 6) {
                if (v == s && path[1] < path[5]) rings.push_back(path);
                continue;
            }
            if (v <= s || std::find(path.begin(), path.end(), v) != path.end()) continue;
            path.push_back(v);
            stack.push_back({v, 0});
        }
    }
    return rings;
}

void Aromatise(MolGraph& g) {
    g.Index();
    const std::vector<std::vector<int>> rings = SixRings(g);
    std::vector<bool> done(rings.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t r = 0; r < rings.size(); ++r) {
            if (done[r]) continue;
            int bond[6];
            for (int k = 0; k < 6; ++k) bond[k] = g.BondBetween(rings[r][size_t(k)], rings[r][size_t((k + 1) % 6)]);
            bool fits = false;
            for (int phase = 0; phase < 2 && !fits; ++phase) {
                fits = true;
                for (int k = 0; k < 6 && fits; ++k) {
                    const uint8_t kind = g.bonds[size_t(bond[k])].kind;
                    const uint8_t want = (k + phase) % 2 ? kDouble : kSingle;
                    fits = kind == kAromatic || kind == want;
                }
            }
            if (!fits) continue;
            done[r] = changed = true;
            for (int k = 0; k < 6; ++k) {
                g.bonds[size_t(bond[k])].kind = kAromatic;
                g.atoms[size_t(rings[r][size_t(k)])].aromatic = true;
            }
        }
    }
    for (const MolBond& b : g.bonds)
        if (b.kind == kAromatic) g.atoms[size_t(b.a)].aromatic = g.atoms[size_t(b.b)].aromatic = true;
}

}  // namespace vug
