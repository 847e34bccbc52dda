/*
 * Decides whether one molecule graph lies within, or equals, another, in two stages. MakeScreen
 * reduces a graph to counts and a hashed fingerprint, and PassesScreen compares two of these to
 * discard a target cheaply; a pass still needs the search. Vf2Matcher then pairs query atoms with
 * target atoms one depth at a time, in the order OrderOfQuery lays down, undoing a pair when a
 * level runs out of candidates. The labels hashed for the screen must stay no stricter than
 * AtomsMatch and BondsMatch, or true matches would be lost.
 */
#include "tools/vug/core/matcher.h"

#include <algorithm>
#include <limits>

namespace vug {

namespace {

// Stays below 256, clear of the bond labels from 1000 up: an aromatic carbon gives 6 * 2 + 1 = 13.
// Charge and hydrogens are left out because a neutral, unbracketed query atom may match a target
// atom that differs in them.
int AtomLabel(const MolAtom& a) { return (a.z & 0x7F) * 2 + (a.aromatic ? 1 : 0); }

// FNV-1a over the low two bytes of each value, so labels must stay below 65536 to remain distinct.
uint64_t Hash(const std::vector<int>& seq, bool reversed) {
    uint64_t h = 1469598103934665603ull;
    for (size_t k = 0; k < seq.size(); ++k) {
        const int v = seq[reversed ? seq.size() - 1 - k : k];
        h = (h ^ uint64_t(v & 0xFF)) * 1099511628211ull;
        h = (h ^ uint64_t((v >> 8) & 0xFF)) * 1099511628211ull;
    }
    return h;
}

// Every simple path of up to kPathAtoms atoms, as atom and bond labels.
void Paths(const MolGraph& g, bool skipAny, Screen* s) {
    std::vector<int> path, seq;
    std::vector<bool> on(g.atoms.size(), false);
    struct Walk {
        const MolGraph& g;
        bool skipAny;
        Screen* s;
        std::vector<int>& seq;
        std::vector<bool>& on;
        void Mark() {
            // Each path is walked from both of its ends; taking the smaller hash gives both
            // readings the same bit.
            const uint64_t h = std::min(Hash(seq, false), Hash(seq, true));
            const unsigned bit = unsigned(h % (64 * kFingerprintWords));
            s->bits[bit / 64] |= uint64_t(1) << (bit % 64);
        }
        void From(int a, int atoms) {
            // Marking before the length test records every shorter path too, down to the single
            // atom.
            Mark();
            if (atoms == kPathAtoms) return;
            for (const auto& e : g.adj[size_t(a)]) {
                if (on[size_t(e.first)]) continue;
                const uint8_t kind = g.bonds[size_t(e.second)].kind;
                // An any bond in the query may lie on any kind of target bond, so a path through
                // it could ask for a bit that a matching target lacks.
                if (skipAny && kind == kAnyBond) continue;
                on[size_t(e.first)] = true;
                seq.push_back(1000 + kind);
                seq.push_back(AtomLabel(g.atoms[size_t(e.first)]));
                From(e.first, atoms + 1);
                seq.pop_back();
                seq.pop_back();
                on[size_t(e.first)] = false;
            }
        }
    } walk{g, skipAny, s, seq, on};
    for (int a = 0; a < g.AtomCount(); ++a) {
        on[size_t(a)] = true;
        seq.assign(1, AtomLabel(g.atoms[size_t(a)]));
        walk.From(a, 1);
        on[size_t(a)] = false;
    }
}

// Every simple cycle of up to eight atoms, as its labels read from the
// least rotation in either direction: a query's cycle lies on a target's
// cycle of the same labels. A query cycle with an any bond sets nothing.
void Cycles(const MolGraph& g, Screen* s) {
    std::vector<int> seq, best, rot;
    for (const std::vector<int>& ring : Rings(g, 8)) {
        const size_t n = ring.size();
        seq.clear();
        bool any = false;
        for (size_t k = 0; k < n; ++k) {
            const uint8_t kind = g.bonds[size_t(g.BondBetween(ring[k], ring[(k + 1) % n]))].kind;
            any = any || kind == kAnyBond;
            seq.push_back(AtomLabel(g.atoms[size_t(ring[k])]));
            // Atom k sits at 2k and its bond to the next atom at 2k + 1, the layout the rotations
            // below index into.
            seq.push_back(1000 + kind);
        }
        if (any) continue;
        best.clear();
        for (int dir = 0; dir < 2; ++dir)
            for (size_t start = 0; start < n; ++start) {
                rot.clear();
                for (size_t k = 0; k < n; ++k) {
                    // Forward: atom, bond to the next; backward: atom, bond to the one before.
                    const size_t at = dir == 0 ? (start + k) % n : (start + n - k) % n;
                    rot.push_back(seq[2 * at]);
                    // Going backward from atom 0 of a six-ring, the bond is the one stored with
                    // atom 5, at slot 11.
                    rot.push_back(seq[dir == 0 ? 2 * at + 1 : 2 * ((at + n - 1) % n) + 1]);
                }
                if (best.empty() || rot < best) best = rot;
            }
        // The closing size mark sets a cycle's sequence apart from a path's, which ends in an atom
        // label.
        best.push_back(5000 + int(n));
        const unsigned bit = unsigned(Hash(best, false) % (64 * kFingerprintWords));
        s->bits[bit / 64] |= uint64_t(1) << (bit % 64);
    }
}

}  // namespace

Screen MakeScreen(const MolGraph& g, bool asQuery) {
    Screen s;
    s.atoms = g.AtomCount();
    s.bonds = int(g.bonds.size());
    for (const MolAtom& a : g.atoms) ++s.count[std::min<size_t>(a.z, s.count.size() - 1)];
    bool any = false;
    for (const MolBond& b : g.bonds) any = any || b.kind == kAnyBond;
    // A target's any bond matches every query bond, so no missing path can rule such a target out;
    // only the counts still can.
    if (any && !asQuery) {
        s.bits.fill(~uint64_t(0));
        return s;
    }
    Paths(g, true, &s);
    Cycles(g, &s);
    return s;
}

bool PassesScreen(const Screen& q, const Screen& t, bool exact) {
    if (exact ? (q.atoms != t.atoms || q.bonds != t.bonds) : (q.atoms > t.atoms || q.bonds > t.bonds)) return false;
    // The fingerprint first: it turns most targets away.
    uint64_t missing = 0;
    // Gathers query bits the target lacks: query 0110 against target 0010 leaves 0100, a
    // rejection.
    for (int w = 0; w < kFingerprintWords; ++w) missing |= q.bits[size_t(w)] & ~t.bits[size_t(w)];
    if (missing) return false;
    for (size_t z = 0; z < q.count.size(); ++z)
        if (exact ? q.count[z] != t.count[z] : q.count[z] > t.count[z]) return false;
    return true;
}

bool AtomsMatch(const MolAtom& q, const MolAtom& t, bool exact) {
    if (q.z != t.z || q.aromatic != t.aromatic) return false;
    // A negative count means unknown, and an unknown on either side never rejects.
    const bool known = q.hydrogens >= 0 && t.hydrogens >= 0;
    if (exact) return q.charge == t.charge && (!known || q.hydrogens == t.hydrogens);
    if (q.charge != 0 && q.charge != t.charge) return false;
    return !q.bracket || !known || t.hydrogens >= q.hydrogens;
}

bool BondsMatch(uint8_t q, uint8_t t) { return q == kAnyBond || t == kAnyBond || q == t; }

MatchOrder OrderOfQuery(const MolGraph& query) {
    MatchOrder m;
    const int nq = query.AtomCount();
    // Every atom but a fragment's first has a mapped neighbour to start from.
    std::vector<int> at(size_t(nq), -1);
    auto degree = [&](int a) { return int(query.adj[size_t(a)].size()); };
    for (;;) {
        int start = -1;
        for (int a = 0; a < nq; ++a)
            if (at[size_t(a)] < 0 && (start < 0 || degree(a) > degree(start))) start = a;
        if (start < 0) break;
        at[size_t(start)] = int(m.order.size());
        m.order.push_back(start);
        m.parent.push_back(-1);
        // The order doubles as the breadth-first queue: it grows while k moves along it. For a
        // chain 0-1-2 it becomes 1, 0, 2 with parents -1, 1, 1.
        for (size_t k = m.order.size() - 1; k < m.order.size(); ++k) {
            std::vector<int> nb;
            for (const auto& e : query.adj[size_t(m.order[k])])
                if (at[size_t(e.first)] < 0) nb.push_back(e.first);
            std::stable_sort(nb.begin(), nb.end(), [&](int x, int y) { return degree(x) > degree(y); });
            for (int v : nb) {
                if (at[size_t(v)] >= 0) continue;
                at[size_t(v)] = int(m.order.size());
                m.order.push_back(v);
                m.parent.push_back(m.order[k]);
            }
        }
    }
    return m;
}

// plan_ refers to own_, which therefore has to be declared first; a member-wise copy would still
// refer to the source's own_.
Vf2Matcher::Vf2Matcher(const MolGraph& query, const MolGraph& target, bool exact)
    : q_(query), t_(&target), exact_(exact), own_(OrderOfQuery(query)), plan_(own_) {
    Restart(target);
}

Vf2Matcher::Vf2Matcher(const MolGraph& query, const MolGraph& target, bool exact, const MatchOrder& order)
    : q_(query), t_(&target), exact_(exact), plan_(order) {
    Restart(target);
}

void Vf2Matcher::Restart(const MolGraph& target) {
    t_ = &target;
    const int nq = q_.AtomCount(), nt = t_->AtomCount();
    coreQ_.assign(size_t(nq), -1);
    coreT_.assign(size_t(nt), -1);
    // One entry more than there are query atoms, since Run also clears the slot below the last
    // level.
    next_.assign(size_t(nq) + 1, 0);
    depth_ = 0;
    state_ = kMatchMore;
    if (nq > nt || (exact_ && (nq != nt || q_.bonds.size() != t_->bonds.size()))) state_ = kMatchNone;
}

// A parent comes earlier in the order, so its coreQ_ entry is already set when this depth is
// reached.
int Vf2Matcher::CandidateCount(int depth) const {
    const int p = plan_.parent[size_t(depth)];
    return p < 0 ? t_->AtomCount() : int(t_->adj[size_t(coreQ_[size_t(p)])].size());
}

int Vf2Matcher::Candidate(int depth, int k) const {
    const int p = plan_.parent[size_t(depth)];
    return p < 0 ? k : t_->adj[size_t(coreQ_[size_t(p)])][size_t(k)].first;
}

bool Vf2Matcher::Feasible(int q, int t) const {
    if (coreT_[size_t(t)] >= 0) return false;
    if (!AtomsMatch(q_.atoms[size_t(q)], t_->atoms[size_t(t)], exact_)) return false;
    const auto& qa = q_.adj[size_t(q)];
    const auto& ta = t_->adj[size_t(t)];
    // Each query bond needs a target bond of its own, so a target atom with fewer bonds cannot
    // serve.
    if (exact_ ? qa.size() != ta.size() : qa.size() > ta.size()) return false;
    int qFree = 0, tFree = 0;
    for (const auto& e : qa) {
        const int m = coreQ_[size_t(e.first)];
        if (m < 0) {
            ++qFree;
            continue;
        }
        const int tb = t_->BondBetween(t, m);
        if (tb < 0 || !BondsMatch(q_.bonds[size_t(e.second)].kind, t_->bonds[size_t(tb)].kind)) return false;
    }
    for (const auto& e : ta) {
        const int m = coreT_[size_t(e.first)];
        // In an exact match, a target bond between mapped atoms must exist in the query as well.
        if (m < 0) ++tFree;
        else if (exact_ && q_.BondBetween(q, m) < 0) return false;
    }
    // Unmapped query neighbours will need separate free target neighbours: two against one fails
    // here, before the search goes deeper.
    return qFree <= tFree;
}

MatchState Vf2Matcher::Run(long& budget) {
    const int nq = q_.AtomCount();
    while (state_ == kMatchMore) {
        // Tested ahead of the budget, so a mapping completed by the last unit is still reported.
        if (depth_ == nq) {
            state_ = kMatchFound;
            break;
        }
        if (budget <= 0) return kMatchMore;
        const int q = plan_.order[size_t(depth_)];
        const int count = CandidateCount(depth_);
        bool deeper = false;
        while (next_[size_t(depth_)] < count && budget > 0) {
            // The index advances before the test, so a resumed or backtracked level goes on with
            // the following candidate.
            const int t = Candidate(depth_, next_[size_t(depth_)]++);
            --budget;
            if (!Feasible(q, t)) continue;
            coreQ_[size_t(q)] = t;
            coreT_[size_t(t)] = q;
            next_[size_t(++depth_)] = 0;
            deeper = true;
            break;
        }
        if (deeper) continue;
        if (next_[size_t(depth_)] < count) return kMatchMore;  // budget spent mid-level
        if (depth_ == 0) {
            state_ = kMatchNone;
            break;
        }
        // Frees the pair made one level up; next_ there already points past the failed candidate.
        const int back = plan_.order[size_t(--depth_)];
        coreT_[size_t(coreQ_[size_t(back)])] = -1;
        coreQ_[size_t(back)] = -1;
    }
    return state_;
}

// Plans the query order anew on each call; for many targets, one matcher moved on with Restart
// avoids that.
bool Matches(const MolGraph& query, const MolGraph& target, bool exact) {
    Vf2Matcher m(query, target, exact);
    long budget = std::numeric_limits<long>::max();
    return m.Run(budget) == kMatchFound;
}

}  // namespace vug
