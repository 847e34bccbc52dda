// Substructure and exact matching of a query graph against a structure.
//
// An atom matches an atom of the same element and aromaticity. Exact: the
// same charge and the same hydrogens (where both are known). Substructure:
// a charged query atom needs the same charge; a query atom written in
// brackets with hydrogens needs at least as many ([OH-] takes a hydroxide,
// not a nitro group's O-; [nH] a pyrrole N, not a pyridine's). A bond
// matches a bond of the same kind; an any bond matches every bond.
// Substructure: every query atom on its own target atom, every query bond
// on a target bond. Exact: the same, one to one over all atoms and bonds.
//
// Screens, made once per structure: element counts (the query's may not
// exceed the target's; exact: equal) and a fingerprint of the labelled
// paths of up to five atoms and of the labelled cycles of up to eight (the
// query's bits a subset of the target's; a target with an any bond sets
// every bit).
//
// The match itself is a VF2 state search: query atoms in a connected
// order, candidates from the mapped neighbour's target neighbours, cut by
// the mapped bonds and by counts of unmapped neighbours. It runs in steps,
// so a caller can stop after a budget and go on later.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/vug/core/molgraph.h"

namespace vug {

constexpr int kFingerprintWords = 16;  // 1024 bits
constexpr int kPathAtoms = 5;

struct Screen {
    std::array<uint16_t, 120> count{};
    std::array<uint64_t, kFingerprintWords> bits{};
    int atoms = 0, bonds = 0;
};
Screen MakeScreen(const MolGraph& g, bool asQuery);
// Whether the target may hold the query (true does not mean it does).
bool PassesScreen(const Screen& query, const Screen& target, bool exact);

bool AtomsMatch(const MolAtom& q, const MolAtom& t, bool exact);
bool BondsMatch(uint8_t q, uint8_t t);

enum MatchState { kMatchMore = 0, kMatchFound = 1, kMatchNone = 2 };

// The order the query's atoms are matched in, made once per query: breadth
// first from the best connected atom of each fragment.
struct MatchOrder {
    std::vector<int> order, parent;  // query atoms in match order; mapped neighbour or -1
};
MatchOrder OrderOfQuery(const MolGraph& query);

class Vf2Matcher {
public:
    // Both graphs indexed; they must outlive the matcher.
    Vf2Matcher(const MolGraph& query, const MolGraph& target, bool exact);
    // With the query's order made beforehand (it must outlive the matcher).
    Vf2Matcher(const MolGraph& query, const MolGraph& target, bool exact, const MatchOrder& order);
    Vf2Matcher(const Vf2Matcher&) = delete;
    Vf2Matcher& operator=(const Vf2Matcher&) = delete;
    // Starts again on another target, keeping what was allocated.
    void Restart(const MolGraph& target);
    // Runs until an answer or until `budget` candidate tests are spent
    // (budget is lowered by what was used). kMatchMore: call again.
    MatchState Run(long& budget);
    // The target atom of each query atom once found.
    const std::vector<int>& Mapping() const { return coreQ_; }

private:
    bool Feasible(int q, int t) const;
    int CandidateCount(int depth) const;
    int Candidate(int depth, int k) const;

    const MolGraph& q_;
    const MolGraph* t_;
    bool exact_;
    MatchOrder own_;
    const MatchOrder& plan_;
    std::vector<int> coreQ_, coreT_;
    std::vector<int> next_;            // per depth: next candidate index
    int depth_ = 0;
    MatchState state_ = kMatchMore;
};

// Whole-answer helpers (the matcher run to its end).
bool Matches(const MolGraph& query, const MolGraph& target, bool exact);

}  // namespace vug
