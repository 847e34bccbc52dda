#include "isam/btreev33.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qvx {

uint32_t nLioLastData = 0;

namespace {

const char kModule[] = "Btreev33";

#define FAIL(routine, error) lioseterror(kModule, (routine), (error), __LINE__)

// The search key work area: key length plus room for a serial number.
uint8_t g_searchKey[kLioMaxKeyLength + 4];

// A node as read through the cache; valid until the next node read.
struct Node {
    const uint8_t* p = nullptr;
    int count = 0;
    int stride = 0;
    uint32_t leftmost = 0;
    const uint8_t* key(int i) const { return p + 5 + i * stride; }
    uint32_t child(int i) const { return i < 0 ? leftmost : LioU32(key(i) + stride - 8); }
    uint32_t data(int i) const { return LioU32(key(i) + stride - 4); }
};

struct Cursor {
    bool onKey;
    uint16_t depth;
    uint32_t path[kLioMaxDepth];
    uint8_t key[kLioMaxKeyLength];
};

void SavePos(const LioFile* f, Cursor* c) {
    c->onKey = f->onKey;
    c->depth = f->depth;
    std::copy(std::begin(f->path), std::end(f->path), c->path);
    std::memcpy(c->key, f->currentKey.data(), f->currentKey.size());
}

void RestorePos(LioFile* f, const Cursor& c) {
    f->leafIndex = -1;
    f->onKey = c.onKey;
    f->depth = c.depth;
    std::copy(c.path, c.path + kLioMaxDepth, f->path);
    std::memcpy(f->currentKey.data(), c.key, f->currentKey.size());
}

bool IsIndex(const LioFile* f) { return f && f->header && !LioIsData(f) && !f->currentKey.empty() && f->pool; }

// Reads and checks one node: its count must fit the member's geometry.
int ReadNode(LioFile* f, uint32_t address, Node* n) {
    const uint8_t* p = liogetnode(f, address);
    if (!p) return FAIL(kLioRtReadNode, 0);
    int count = p[0];
    if (count > f->maxKeys) return FAIL(kLioRtReadNode, kLioErrDamaged);
    n->p = p;
    n->count = count;
    n->stride = LioKeyLength(f) + 8;
    n->leftmost = LioU32(p + 1);
    return 0;
}

// Appends a child to the path, refusing a tree deeper than the limit or a
// child already on the path.
int PushChild(LioFile* f, uint32_t child, int routine) {
    if (f->depth >= kLioMaxDepth) return FAIL(routine, kLioErrDamaged);
    for (int i = 0; i < f->depth; ++i)
        if (f->path[i] == child) return FAIL(routine, kLioErrDamaged);
    f->path[f->depth++] = child;
    return 0;
}

// A node without keys: the empty root of a member, otherwise damage.
int EmptyNode(LioFile* f, const Node& n, int routine) {
    if (f->depth == 1 && n.leftmost == 0) return FAIL(routine, kLioErrEmpty);
    return FAIL(routine, kLioErrDamaged);
}

void SetCurrent(LioFile* f, const uint8_t* key, uint8_t* out) {
    std::memcpy(f->currentKey.data(), key, f->currentKey.size());
    f->onKey = true;
    if (out) std::memcpy(out, key, f->callerKeyLength);
    f->leafIndex = -1;
    f->leafPending = false;
}

// Whether stored key a sorts before b: type-1 keys of an ascending member
// without duplicates compared eight bytes at a time, others by liocompare.
bool Before(const LioFile* f, const uint8_t* a, const uint8_t* b) {
    if ((LioType(f) & 0x0F) != 1 || LioDuplicates(f) || LioDirection(f) != 1 || f->comparedStart != 0)
        return liocompare(f, a, b) < 0;
    const int span = f->callerKeyLength;
    int i = 0;
    for (; i + 8 <= span; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // Equal words without a zero byte: the keys go on.
        if (x != y || ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL)) break;
    }
    return liocomparetyped(span - i, 1, a + i, b + i) < 0;
}

// The cursor on key i of node n (read from `address`); a leaf (no
// children, keys ascending) is kept for the steps inside it, checked and
// copied when the first step needs it (a cursor put on an end of the tree
// by each lookup seldom steps).
void SetCurrentAt(LioFile* f, const Node& n, uint32_t address, int i, uint8_t* out) {
    SetCurrent(f, n.key(i), out);
    if (n.leftmost != 0) return;
    f->leafNode = address;
    f->leafPending = true;
    f->leafIndex = i;
}

// The pending leaf checked and copied; false (no leaf kept) when it is none.
bool KeepLeaf(LioFile* f) {
    f->leafPending = false;
    Node n;
    if (ReadNode(f, f->leafNode, &n) < 0 || n.leftmost != 0 || f->leafIndex >= n.count) {
        f->leafIndex = -1;
        return false;
    }
    for (int k = 0; k < n.count; ++k)
        if (n.child(k) != 0 || (k > 0 && !Before(f, n.key(k - 1), n.key(k)))) {
            f->leafIndex = -1;
            return false;
        }
    try {
        f->leaf.assign(n.p, n.p + 5 + size_t(n.count) * size_t(n.stride));
    } catch (const std::bad_alloc&) {
        f->leafIndex = -1;
        return false;
    }
    f->leafCount = n.count;
    return true;
}

// A step to the neighbour inside the kept leaf: its data word, or -2 when
// the step leaves the leaf (or no leaf is kept).
int32_t StepInLeaf(LioFile* f, bool forward, uint8_t* out) {
    if (f->leafIndex < 0 || !f->onKey || f->reseek) return -2;
    const LioFile* m0 = f->member0;
    if (m0->counterSeen != LioU16(m0->header + kLhUpdate)) return -2;
    if (f->leafPending && !KeepLeaf(f)) return -2;
    int j = f->leafIndex + (forward ? 1 : -1);
    if (j < 0 || j >= f->leafCount) return -2;
    const int stride = LioKeyLength(f) + 8;
    const uint8_t* k = f->leaf.data() + 5 + size_t(j) * size_t(stride);
    std::memcpy(f->currentKey.data(), k, f->currentKey.size());
    if (out) std::memcpy(out, k, f->callerKeyLength);
    f->leafIndex = j;
    f->atEnd = false;
    nLioLastData = LioU32(k + stride - 4);
    return static_cast<int32_t>(nLioLastData);
}

// Descent from the root to the key or to the leaf where it would stand.
// Returns 1 found, 0 not found, -1 failure.
int Descend(LioFile* f, const uint8_t* key, bool reseek) {
    size_t kl = LioKeyLength(f);
    std::memset(g_searchKey, 0, sizeof g_searchKey);
    if (reseek) {
        std::memcpy(g_searchKey, key, kl);
    } else {
        std::memcpy(g_searchKey, key, f->callerKeyLength);
        // Serial number last: 0 sorts below every stored serial; in a
        // descending member the highest serial comes first instead.
        if (LioDuplicates(f) && !(LioType(f) & kLioSerialFirst) && LioDirection(f) < 0)
            LioPut32(g_searchKey + f->callerKeyLength, 0x7FFFFFFFu);
    }
    nLioLastData = 0;
    std::fill(std::begin(f->path), std::end(f->path), 0u);
    std::fill(f->currentKey.begin(), f->currentKey.end(), 0);
    f->onKey = false;
    f->leafIndex = -1;
    f->depth = 0;
    if (PushChild(f, LioRoot(f), kLioRtDescent) < 0) return -1;
    for (;;) {
        Node n;
        if (ReadNode(f, f->path[f->depth - 1], &n) < 0) return FAIL(kLioRtDescent, 0);
        if (n.count == 0) return EmptyNode(f, n, kLioRtDescentStep);
        int lo = 0, hi = n.count - 1, mid = 0, c = 1;
        while (lo <= hi) {
            mid = (lo + hi) / 2;
            c = liocompare(f, g_searchKey, n.key(mid));
            if (c <= 0) hi = mid - 1;
            if (c >= 0) lo = mid + 1;
        }
        if (c == 0) {
            nLioLastData = n.data(mid);
            std::memcpy(f->currentKey.data(), g_searchKey, kl);
            f->onKey = true;
            return 1;
        }
        uint32_t child = n.child(hi);
        if (child == 0) {
            std::memcpy(f->currentKey.data(), g_searchKey, kl);
            f->onKey = false;
            return 0;
        }
        if (PushChild(f, child, kLioRtDescentStep) < 0) return -1;
    }
}

// Descends from the node at path[depth - 1] along leftmost (first) or last
// children to a leaf and puts the cursor on its first or last key.
int32_t DescendEdge(LioFile* f, bool first, uint8_t* out, int routine) {
    for (;;) {
        Node n;
        if (ReadNode(f, f->path[f->depth - 1], &n) < 0) return FAIL(routine, 0);
        if (n.count == 0) return EmptyNode(f, n, routine);
        uint32_t child = first ? n.leftmost : n.child(n.count - 1);
        if (child == 0) {
            int i = first ? 0 : n.count - 1;
            SetCurrentAt(f, n, f->path[f->depth - 1], i, out);
            nLioLastData = n.data(i);
            return static_cast<int32_t>(nLioLastData);
        }
        if (PushChild(f, child, routine) < 0) return -1;
    }
}

int32_t Edge(LioFile* f, bool first, uint8_t* out) {
    int routine = first ? kLioRtFirst : kLioRtLast;
    if (!IsIndex(f)) return FAIL(routine, kLioErrBadArgument);
    f->atEnd = false;
    if (LioInUse(f) == 0) {
        FAIL(routine, kLioErrEmpty);
        return 0;
    }
    std::fill(std::begin(f->path), std::end(f->path), 0u);
    std::fill(f->currentKey.begin(), f->currentKey.end(), 0);
    nLioLastData = 0;
    f->leafIndex = -1;
    f->depth = 0;
    if (PushChild(f, LioRoot(f), first ? kLioRtLeftmost : kLioRtRightmost) < 0) return -1;
    int32_t r = DescendEdge(f, first, out, first ? kLioRtLeftmost : kLioRtRightmost);
    if (r == -1 && LioLastError.error == kLioErrEmpty) return 0;
    return r;
}

int Reseek(LioFile* f) {
    LioFile* m0 = f->member0;
    uint16_t counter = LioU16(m0->header + kLhUpdate);
    if (m0->counterSeen == counter && !f->reseek) return 0;
    m0->counterSeen = counter;
    f->reseek = 0;
    if (f->depth == 0) return 0;
    uint8_t key[kLioMaxKeyLength];
    std::memcpy(key, f->currentKey.data(), f->currentKey.size());
    return Descend(f, key, true) < 0 ? -1 : 0;
}

// One step forward (next) or backward.
int32_t Step(LioFile* f, bool forward, uint8_t* out) {
    int routine = forward ? kLioRtNext : kLioRtPrev;
    if (!IsIndex(f)) return FAIL(routine, kLioErrBadArgument);
    if (LioInUse(f) == 0) return FAIL(routine, kLioErrEmpty);
    if (f->depth == 0) {
        int32_t r = Edge(f, forward, out);
        return r == 0 && LioLastError.error == kLioErrEmpty ? FAIL(routine, 0) : r;
    }
    int32_t fast = StepInLeaf(f, forward, out);
    if (fast != -2) return fast;
    if (Reseek(f) < 0) return FAIL(routine, 0);
    f->atEnd = false;
    const uint8_t* cur = f->currentKey.data();
    Node n;
    if (ReadNode(f, f->path[f->depth - 1], &n) < 0) return FAIL(routine, 0);
    int i;
    if (forward) {
        i = n.count - 1;
        while (i >= 0 && liocompare(f, n.key(i), cur) > 0) --i;
    } else {
        i = 0;
        while (i < n.count && liocompare(f, n.key(i), cur) < 0) ++i;
    }
    uint32_t child = forward ? n.child(i) : n.child(i - 1);
    if (child == 0) {
        // Leaf (or no subtree on this side): the neighbour in the node, else go up.
        if (forward ? i < n.count - 1 : i > 0) {
            int j = forward ? i + 1 : i - 1;
            SetCurrentAt(f, n, f->path[f->depth - 1], j, out);
            nLioLastData = n.data(j);
            return static_cast<int32_t>(nLioLastData);
        }
        while (f->depth > 1) {
            --f->depth;
            if (ReadNode(f, f->path[f->depth - 1], &n) < 0) return FAIL(routine, 0);
            int j = -1;
            if (forward) {
                for (int k = 0; k < n.count; ++k)
                    if (liocompare(f, n.key(k), cur) > 0) { j = k; break; }
            } else {
                for (int k = n.count - 1; k >= 0; --k)
                    if (liocompare(f, n.key(k), cur) < 0) { j = k; break; }
            }
            if (j >= 0) {
                SetCurrent(f, n.key(j), out);
                nLioLastData = n.data(j);
                return static_cast<int32_t>(nLioLastData);
            }
        }
        // No further key: stay on the last (first) key. From a stored key
        // that end key must not lie behind it, or walks could go round.
        bool wasOnKey = f->onKey;
        uint8_t from[kLioMaxKeyLength];
        std::memcpy(from, cur, f->currentKey.size());
        int32_t r = Edge(f, !forward, out);
        if (r == -1) return FAIL(routine, kLioErrNoKey);
        int c = liocompare(f, f->currentKey.data(), from);
        if (wasOnKey && (forward ? c < 0 : c > 0)) return FAIL(routine, kLioErrDamaged);
        f->atEnd = true;
        return r;
    }
    if (PushChild(f, child, routine) < 0) return -1;
    uint8_t before[kLioMaxKeyLength];
    std::memcpy(before, cur, f->currentKey.size());
    int32_t r = DescendEdge(f, forward, out, routine);
    if (r == -1) return FAIL(routine, 0);
    // The key reached must lie beyond the one we came from, or the tree is damaged.
    int c = liocompare(f, f->currentKey.data(), before);
    if (forward ? c <= 0 : c >= 0) return FAIL(routine, kLioErrDamaged);
    return r;
}

}  // namespace

int liocomparetyped(int spanLength, int type, const uint8_t* a, const uint8_t* b) {
    switch (type & 0x0F) {
    case 1:
        for (int i = 0; i < spanLength; ++i) {
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
            if (a[i] == 0) return 0;
        }
        return 0;
    case 3:
        if (spanLength >= 2) {
            int16_t x = static_cast<int16_t>(LioU16(a)), y = static_cast<int16_t>(LioU16(b));
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        break;
    case 4:
        if (spanLength >= 4) {
            int32_t x = static_cast<int32_t>(LioU32(a)), y = static_cast<int32_t>(LioU32(b));
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        break;
    default:
        break;
    }
    if (spanLength <= 0) return 0;
    int c = std::memcmp(a, b, static_cast<size_t>(spanLength));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int liocompare(const LioFile* f, const uint8_t* a, const uint8_t* b) {
    int start = f->comparedStart;
    int dir = LioDirection(f);
    int c = liocomparetyped(f->callerKeyLength - start, LioType(f), a + start, b + start);
    if (c != 0 || !LioDuplicates(f)) return c * dir;
    int at = (LioType(f) & kLioSerialFirst) ? 0 : LioKeyLength(f) - 4;
    int32_t sa = static_cast<int32_t>(LioU32(a + at)), sb = static_cast<int32_t>(LioU32(b + at));
    if (sa < sb) return -dir;
    if (sa > sb) return dir;
    return 0;
}

int32_t liosearch(LioFile* f, const uint8_t* key) {
    if (!IsIndex(f) || !key) return FAIL(kLioRtSearch, kLioErrBadArgument);
    f->atEnd = false;
    if (LioInUse(f) == 0) return FAIL(kLioRtSearch, kLioErrEmpty);
    int found = Descend(f, key, false);
    if (found < 0) return FAIL(kLioRtSearch, 0);
    if (found == 0 && LioDuplicates(f)) {
        uint8_t search[kLioMaxKeyLength + 4];
        std::memcpy(search, g_searchKey, sizeof search);
        Cursor saved;
        SavePos(f, &saved);
        uint8_t work[kLioMaxKeyLength];
        int32_t r = lionext(f, work);
        if (r == -1) return FAIL(kLioRtSearch, 0);
        int start = f->comparedStart;
        if (!f->atEnd &&
            liocomparetyped(f->callerKeyLength - start, LioType(f), search + start, f->currentKey.data() + start) == 0)
            return static_cast<int32_t>(nLioLastData);
        // Not there: leave the cursor where the key would stand.
        RestorePos(f, saved);
        f->atEnd = false;
        nLioLastData = 0;
        return 0;
    }
    return static_cast<int32_t>(nLioLastData);
}

int32_t liosrprtl(LioFile* f, const uint8_t* key, uint8_t* out) {
    if (!IsIndex(f) || !key) return FAIL(kLioRtPartial, kLioErrBadArgument);
    f->atEnd = false;
    if (LioInUse(f) == 0) {
        FAIL(kLioRtPartial, kLioErrEmpty);
        return 0;
    }
    if (Descend(f, key, false) < 0) return FAIL(kLioRtPartial, LioLastError.error == kLioErrEmpty ? kLioErrNoKey : 0);
    while (f->depth > 0) {
        Node n;
        if (ReadNode(f, f->path[f->depth - 1], &n) < 0) return FAIL(kLioRtPartial, 0);
        for (int i = 0; i < n.count; ++i) {
            if (liocompare(f, g_searchKey, n.key(i)) <= 0) {
                SetCurrentAt(f, n, f->path[f->depth - 1], i, out);
                nLioLastData = n.data(i);
                return static_cast<int32_t>(nLioLastData);
            }
        }
        --f->depth;
    }
    int32_t r = liolast(f, out);
    if (r == -1) return FAIL(kLioRtPartial, kLioErrNoKey);
    f->atEnd = true;
    return r;
}

int32_t liofirst(LioFile* f, uint8_t* out) { return Edge(f, true, out); }
int32_t liolast(LioFile* f, uint8_t* out) { return Edge(f, false, out); }
int32_t lionext(LioFile* f, uint8_t* out) { return Step(f, true, out); }
int32_t lioprev(LioFile* f, uint8_t* out) { return Step(f, false, out); }
int lioatend(const LioFile* f) { return f && f->atEnd ? 1 : 0; }

}  // namespace qvx
