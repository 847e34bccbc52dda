#include "tools/lib/isamwrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "isam/btreev33.h"
#include "isam/flen3.h"

namespace qvxtools {

namespace {

using qvx::LioPut16;
using qvx::LioPut32;

struct Builder {
    int kl = 0;
    int stride = 0;
    int nodeSize = 0;
    int fill = 0;
    std::string keys;            // the full stored keys (serial included), kl bytes each, in order
    std::vector<uint32_t> data;  // their data words
    std::string nodes;           // the header area (base bytes), then the nodes
    uint32_t base = qvx::kLioHeaderSize;

    const char* Key(size_t i) const { return &keys[i * static_cast<size_t>(kl)]; }

    // Most keys a tree of h levels can hold, capped to avoid overflow.
    uint64_t Cap(int h) const {
        uint64_t c = 1;
        for (int i = 0; i < h; ++i) {
            c *= static_cast<uint64_t>(fill + 1);
            if (c > (1ull << 40)) return 1ull << 40;
        }
        return c - 1;
    }
    static uint64_t Min(int h) { return (1ull << h) - 1; }

    // A node of h > 1 levels over n keys: k children, the first `extra`
    // of them over q + 1 keys, the others over q, a key between each two.
    void Split(size_t n, int h, size_t* k, size_t* q, size_t* extra) const {
        uint64_t cap = Cap(h - 1);
        *k = static_cast<size_t>(std::max<uint64_t>(2, (n + 1 + cap) / (cap + 1)));
        size_t minChild = static_cast<size_t>(Min(h - 1));
        while (*k > 2 && n < *k * minChild + (*k - 1)) --*k;
        *q = (n - (*k - 1)) / *k;
        *extra = (n - (*k - 1)) % *k;
    }

    // The nodes Build writes for n keys with h levels.
    size_t Nodes(size_t n, int h) const {
        if (h == 1) return 1;
        size_t k, q, extra, count = 1;
        Split(n, h, &k, &q, &extra);
        for (size_t c = 0; c < k; ++c) count += Nodes(q + (c < extra ? 1 : 0), h - 1);
        return count;
    }

    // Writes the subtree of keys [lo, hi) with h levels; returns its address.
    uint32_t Build(size_t lo, size_t hi, int h) {
        std::string node(static_cast<size_t>(nodeSize), '\0');
        auto* p = reinterpret_cast<uint8_t*>(&node[0]);
        size_t n = hi - lo;
        if (h == 1) {
            p[0] = static_cast<uint8_t>(n);
            for (size_t i = 0; i < n; ++i) {
                uint8_t* e = p + 5 + i * stride;
                std::memcpy(e, Key(lo + i), kl);
                LioPut32(e + kl + 4, data[lo + i]);
            }
        } else {
            size_t k, q, extra;
            Split(n, h, &k, &q, &extra);
            std::vector<uint32_t> child(k);
            size_t at = lo;
            std::vector<size_t> seps;
            for (size_t c = 0; c < k; ++c) {
                size_t sz = q + (c < extra ? 1 : 0);
                child[c] = Build(at, at + sz, h - 1);
                at += sz;
                if (c + 1 < k) seps.push_back(at++);
            }
            p[0] = static_cast<uint8_t>(k - 1);
            LioPut32(p + 1, child[0]);
            for (size_t i = 0; i + 1 < k; ++i) {
                uint8_t* e = p + 5 + i * stride;
                std::memcpy(e, Key(seps[i]), kl);
                LioPut32(e + kl, child[i + 1]);
                LioPut32(e + kl + 4, data[seps[i]]);
            }
        }
        uint32_t address = static_cast<uint32_t>(nodes.size());
        nodes += node;
        return address;
    }
};

void Header(uint8_t* h, uint32_t endOffset, int slots = 1) {
    LioPut32(h + qvx::kLhMagic, qvx::kLioMagic);
    LioPut32(h + qvx::kLhAreaSize, static_cast<uint32_t>(slots * qvx::kLioHeaderSize));
    LioPut32(h + qvx::kLhMembers, static_cast<uint32_t>(slots));
    LioPut32(h + qvx::kLhEnd, endOffset);
    LioPut16(h + qvx::kLhState, qvx::kLioStateClosed);
    LioPut16(h + qvx::kLhAllocated, static_cast<uint32_t>(slots));
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool Save(const std::string& path, const std::string& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return Fail(error, "cannot create " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? true : Fail(error, "cannot write " + path);
}

}  // namespace

bool BuildIsamIndex(const IsamTreeSpec& spec, std::vector<IsamEntry> entries, const IsamTreeShape& shape,
                    std::string* bytes, std::string* error) {
    int type = spec.type & 0x0F;
    if (type != 1 && type != 3 && type != 4 && type != 5) return Fail(error, "unsupported key type");
    if (spec.order < 1 || spec.order > qvx::kLioMaxOrder) return Fail(error, "order out of range");
    if (spec.direction != 1 && spec.direction != -1) return Fail(error, "direction must be 1 or -1");
    int kl = spec.keyLength + (spec.duplicates ? 4 : 0);
    if (spec.keyLength < 1 || kl > qvx::kLioMaxKeyLength) return Fail(error, "key length out of range");
    if ((type == 3 && spec.keyLength < 2) || (type == 4 && spec.keyLength < 4))
        return Fail(error, "key too short for its type");
    if (shape.slots < 1 || shape.slots > 100) return Fail(error, "header slots out of range");
    Builder b;
    b.base = static_cast<uint32_t>(shape.slots * qvx::kLioHeaderSize);
    b.kl = kl;
    b.stride = kl + 8;
    b.nodeSize = (kl + 8) * 2 * spec.order + 6;
    b.fill = shape.fill > 0 ? std::min(shape.fill, 2 * spec.order) : 2 * spec.order;
    const size_t n = entries.size();
    const size_t skl = static_cast<size_t>(kl);
    // The stored keys in input order: the key padded with zero bytes or cut
    // to keyLength, the serial number before or after it.
    const size_t keyAt = spec.duplicates && spec.serialFirst ? 4 : 0;
    const size_t serialAt = spec.serialFirst ? 0 : static_cast<size_t>(spec.keyLength);
    std::string keys(n * skl, '\0');
    std::vector<uint32_t> data(n);
    for (size_t i = 0; i < n; ++i) {
        char* k = &keys[i * skl];
        std::memcpy(k + keyAt, entries[i].key.data(), std::min(entries[i].key.size(), static_cast<size_t>(spec.keyLength)));
        if (spec.duplicates) LioPut32(reinterpret_cast<uint8_t*>(k + serialAt), static_cast<uint32_t>(i + 1));
        data[i] = entries[i].data;
    }
    std::vector<IsamEntry>().swap(entries);
    int span = spec.keyLength;
    auto typedAt = [&](const std::string& all, size_t x, size_t y) {
        return qvx::liocomparetyped(span, type, reinterpret_cast<const uint8_t*>(&all[x * skl + keyAt]),
                                    reinterpret_cast<const uint8_t*>(&all[y * skl + keyAt]));
    };
    auto before = [&](size_t x, size_t y) { return typedAt(keys, x, y) * spec.direction < 0; };
    bool inOrder = true;
    for (size_t i = 1; i < n && inOrder; ++i) inOrder = !before(i, i - 1);
    // Stable: equal keys keep their input order, which is their serial order
    // (keys given in order, as the builder gives them, are left as they are).
    std::vector<size_t> order;
    if (!inOrder || (spec.direction < 0 && spec.duplicates)) {
        order.resize(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        if (!inOrder) std::stable_sort(order.begin(), order.end(), before);
    }
    if (spec.direction < 0 && spec.duplicates) {
        // Higher serial numbers come first in a descending member.
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && typedAt(keys, order[i], order[j]) == 0) ++j;
            std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
            i = j;
        }
    }
    if (order.empty()) {
        b.keys = std::move(keys);
        b.data = std::move(data);
    } else {
        b.keys.assign(n * skl, '\0');
        b.data.resize(n);
        for (size_t i = 0; i < n; ++i) {
            std::memcpy(&b.keys[i * skl], &keys[order[i] * skl], skl);
            b.data[i] = data[order[i]];
        }
        std::string().swap(keys);
        std::vector<uint32_t>().swap(data);
    }
    if (!spec.duplicates)
        for (size_t i = 1; i < n; ++i)
            if (typedAt(b.keys, i - 1, i) == 0) return Fail(error, "equal keys in a member without duplicates");
    int depth = shape.depth;
    if (depth <= 0) {
        depth = 1;
        while (b.Cap(depth) < n) ++depth;
    }
    if (depth > qvx::kLioMaxDepth) return Fail(error, "tree too deep");
    if (n > 0 && (n < Builder::Min(depth) || n > b.Cap(depth))) return Fail(error, "keys do not fit the depth asked for");
    uint32_t root = 0;
    size_t nodeCount = 0;
    b.nodes.reserve(b.base + (n > 0 ? b.Nodes(n, depth) * static_cast<size_t>(b.nodeSize) : 0));
    b.nodes.assign(b.base, '\0');
    if (n > 0) {
        root = b.Build(0, n, depth);
        nodeCount = (b.nodes.size() - b.base) / static_cast<size_t>(b.nodeSize);
    }
    std::string().swap(b.keys);
    std::vector<uint32_t>().swap(b.data);
    std::string out = std::move(b.nodes);
    auto* h = reinterpret_cast<uint8_t*>(&out[0]);
    Header(h, static_cast<uint32_t>(out.size()), shape.slots);
    LioPut32(h + qvx::kLhInUse, static_cast<uint32_t>(nodeCount));
    LioPut32(h + qvx::kLhKeys, static_cast<uint32_t>(n));
    LioPut32(h + qvx::kLhRoot, root);
    LioPut32(h + qvx::kLhLastSerial, spec.duplicates ? static_cast<uint32_t>(n) : 0);
    LioPut16(h + qvx::kLhDuplicates, spec.duplicates ? 1 : 0);
    LioPut16(h + qvx::kLhDirection, static_cast<uint16_t>(static_cast<int16_t>(spec.direction)));
    LioPut16(h + qvx::kLhKeyLength, static_cast<uint32_t>(kl));
    LioPut16(h + qvx::kLhType, static_cast<uint32_t>(type | (spec.duplicates && spec.serialFirst ? qvx::kLioSerialFirst : 0)));
    LioPut16(h + qvx::kLhOrder, static_cast<uint32_t>(spec.order));
    LioPut16(h + qvx::kLhNodeSize, static_cast<uint32_t>(b.nodeSize));
    for (int i = 1; i < shape.slots; ++i) {
        uint8_t* m = h + i * qvx::kLioHeaderSize;
        std::memcpy(m, h, qvx::kLioHeaderSize);
        LioPut32(m + qvx::kLhInUse, 0);
        LioPut32(m + qvx::kLhKeys, 0);
        LioPut32(m + qvx::kLhRoot, 0);
    }
    *bytes = std::move(out);
    return true;
}

bool WriteIsamIndex(const std::string& path, const IsamTreeSpec& spec, std::vector<IsamEntry> entries,
                    std::string* error, const IsamTreeShape& shape) {
    std::string bytes;
    if (!BuildIsamIndex(spec, std::move(entries), shape, &bytes, error)) return false;
    return Save(path, bytes, error);
}

bool WriteIsamIndex(const std::string& path, const IsamTreeSpec& spec, std::vector<IsamEntry> entries,
                    std::string* error) {
    return WriteIsamIndex(path, spec, std::move(entries), error, IsamTreeShape());
}

bool WriteIsamData(const std::string& path, int recordLength, const std::vector<std::string>& records,
                   std::string* error, const std::string& extra) {
    if (recordLength < 1 || recordLength > 0xFFFF) return Fail(error, "record length out of range");
    if (extra.size() > 0xFFFF) return Fail(error, "extra header too long");
    std::string out(qvx::kLioHeaderSize, '\0');
    out += extra;
    for (const std::string& r : records) {
        std::string rec = r;
        rec.resize(static_cast<size_t>(recordLength), '\0');
        out += rec;
    }
    auto* h = reinterpret_cast<uint8_t*>(&out[0]);
    Header(h, static_cast<uint32_t>(out.size()));
    LioPut16(h + qvx::kLhExtra, static_cast<uint32_t>(extra.size()));
    LioPut32(h + qvx::kLhInUse, static_cast<uint32_t>(records.size()));
    LioPut16(h + qvx::kLhDirection, 1);
    LioPut16(h + qvx::kLhType, qvx::kLioTypeData);
    LioPut16(h + qvx::kLhNodeSize, static_cast<uint32_t>(recordLength));
    return Save(path, out, error);
}

}  // namespace qvxtools
