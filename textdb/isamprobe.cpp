/*
 * Wraps the ISAM library for callers that work with a path or an opaque handle. The probe and the
 * test index resolve their path through datapath, while the record reader and the key tree open
 * the path as given. The test index is a single global handle; a KeyTree belongs to its caller and
 * must go back to KeyTreeClose.
 */
#include "textdb/isamprobe.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "isam/lio.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {
constexpr int kReadOnly = 2;
LioFile* gTestIndex = nullptr;
}  // namespace

bool isamcanopen(const std::string& path) {
    LioFile* f = lioopen(datapath(path).c_str(), kReadOnly);
    if (!f) return false;
    lioclose(f);
    return true;
}

bool opentestisam(const std::string& path) {
    // Closes the previous test index first, so a failed open leaves none open.
    closetestisam();
    gTestIndex = lioopen(datapath(path).c_str(), kReadOnly);
    return gTestIndex != nullptr;
}

void closetestisam() {
    if (gTestIndex) lioclose(gTestIndex);
    gTestIndex = nullptr;
}

bool testisamopen() { return gTestIndex != nullptr; }

int ReadIsamRecord(const std::string& path, uint32_t n, std::string& out) {
    out.clear();
    LioFile* f = lioopen(path.c_str(), 0);
    if (!f) return -1;
    // Stays -1 for a file that opens but holds no data records, such as a B-tree.
    int r = -1;
    if (LioIsData(f)) {
        std::vector<uint8_t> buf(size_t(LioNodeSize(f)) + 1, 0);
        int got = lioread(f, n, buf.data());
        r = got > 0 ? 1 : 0;
        if (got > 0) out.assign(reinterpret_cast<const char*>(buf.data()), size_t(got));
    }
    lioclose(f);
    return r;
}

struct KeyTree {
    LioFile* file;
};

KeyTree* KeyTreeOpen(const std::string& path) {
    LioFile* f = lioopen(path.c_str(), 0);
    if (!f) return nullptr;
    // Searching and walking need a B-tree, so a data file is closed again and refused.
    if (LioIsData(f)) {
        lioclose(f);
        return nullptr;
    }
    return new KeyTree{f};
}

void KeyTreeClose(KeyTree* h) {
    if (!h) return;
    lioclose(h->file);
    delete h;
}

namespace {

// A stored key without its padding.
std::string KeyText(const uint8_t* k, size_t n) {
    while (n && (k[n - 1] == 0 || k[n - 1] == ' ')) --n;
    return std::string(reinterpret_cast<const char*>(k), n);
}

}  // namespace

uint32_t KeyTreeSearch(KeyTree* h, const std::string& key) {
    if (!h) return 0xFFFFFFFFu;
    size_t kl = h->file->callerKeyLength;
    // A key longer than the tree's key length cannot be stored there, so it counts as not found;
    // the copy below also relies on this limit. Shorter keys are padded with zeros.
    if (key.size() > kl) return 0;
    std::vector<uint8_t> k(kl + 1, 0);
    std::memcpy(k.data(), key.data(), key.size());
    int32_t r = liosearch(h->file, k.data());
    return r < 0 ? 0xFFFFFFFFu : uint32_t(r);
}

long KeyTreeWalk(KeyTree* h, bool (*fn)(const std::string&, uint32_t, void*), void* ctx) {
    if (!h) return -1;
    int32_t n = liocount(h->file);
    if (n < 0) return -1;
    if (n == 0) return 0;
    const size_t kl = h->file->callerKeyLength;
    std::vector<uint8_t> k(kl + 1, 0);
    // A key whose data word is -1 is passed over and the walk goes on; a
    // failed step leaves the key as it was and ends the walk.
    int32_t data = liofirst(h->file, k.data());
    // The result -1 can be a stored data word or a failure. The buffer started as zeros, so a key
    // that is still all zeros means nothing was read.
    if (data == -1 && std::all_of(k.begin(), k.end(), [](uint8_t b) { return b == 0; }))
        return -1;
    std::vector<uint8_t> prev;
    long visited = 0;
    for (;;) {
        ++visited;
        if (data != -1 && !fn(KeyText(k.data(), kl), uint32_t(data), ctx)) break;
        // The count taken at the start bounds the walk even if lionext does not report the end.
        // Passed-over keys count as visited, and so does the key at which fn answers false.
        if (visited >= n) break;
        prev = k;
        data = lionext(h->file, k.data());
        if (lioatend(h->file) || (data == -1 && k == prev)) break;
    }
    return visited;
}

}  // namespace qvx
