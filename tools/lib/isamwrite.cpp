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

struct Stored {
    std::string key;  // full stored key (serial included)
    uint32_t data;
};

struct Builder {
    int kl = 0;
    int stride = 0;
    int nodeSize = 0;
    int fill = 0;
    std::vector<Stored> keys;
    std::string nodes;  // the header area (base bytes), then the nodes
    uint32_t base = qvx::kLioHeaderSize;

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

    // Writes the subtree of keys [lo, hi) with h levels; returns its address.
    uint32_t Build(size_t lo, size_t hi, int h) {
        std::string node(static_cast<size_t>(nodeSize), '\0');
        auto* p = reinterpret_cast<uint8_t*>(&node[0]);
        size_t n = hi - lo;
        if (h == 1) {
            p[0] = static_cast<uint8_t>(n);
            for (size_t i = 0; i < n; ++i) {
                uint8_t* e = p + 5 + i * stride;
                std::memcpy(e, keys[lo + i].key.data(), kl);
                LioPut32(e + kl + 4, keys[lo + i].data);
            }
        } else {
            uint64_t cap = Cap(h - 1);
            size_t k = static_cast<size_t>(std::max<uint64_t>(2, (n + 1 + cap) / (cap + 1)));
            size_t minChild = static_cast<size_t>(Min(h - 1));
            while (k > 2 && n < k * minChild + (k - 1)) --k;
            size_t q = (n - (k - 1)) / k, extra = (n - (k - 1)) % k;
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
                std::memcpy(e, keys[seps[i]].key.data(), kl);
                LioPut32(e + kl, child[i + 1]);
                LioPut32(e + kl + 4, keys[seps[i]].data);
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
    int serialAt = spec.serialFirst ? 0 : spec.keyLength;
    int start = spec.duplicates && spec.serialFirst ? 4 : 0;
    b.keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string k = std::move(entries[i].key);
        k.resize(static_cast<size_t>(spec.keyLength), '\0');
        if (spec.duplicates) {
            std::string serial(4, '\0');
            LioPut32(reinterpret_cast<uint8_t*>(&serial[0]), static_cast<uint32_t>(i + 1));
            k.insert(static_cast<size_t>(serialAt), serial);
        }
        b.keys.push_back({std::move(k), entries[i].data});
    }
    std::vector<IsamEntry>().swap(entries);
    int span = spec.keyLength;
    auto typed = [&](const Stored& x, const Stored& y) {
        return qvx::liocomparetyped(span, type, reinterpret_cast<const uint8_t*>(x.key.data()) + start,
                                    reinterpret_cast<const uint8_t*>(y.key.data()) + start);
    };
    // Stable: equal keys keep their input order, which is their serial order
    // (keys given in order, as the builder gives them, are left as they are).
    auto before = [&](const Stored& x, const Stored& y) { return typed(x, y) * spec.direction < 0; };
    if (!std::is_sorted(b.keys.begin(), b.keys.end(), before))
        std::stable_sort(b.keys.begin(), b.keys.end(), before);
    if (spec.direction < 0 && spec.duplicates) {
        // Higher serial numbers come first in a descending member.
        for (size_t i = 0; i < b.keys.size();) {
            size_t j = i + 1;
            while (j < b.keys.size() && typed(b.keys[i], b.keys[j]) == 0) ++j;
            std::reverse(b.keys.begin() + static_cast<long>(i), b.keys.begin() + static_cast<long>(j));
            i = j;
        }
    }
    if (!spec.duplicates)
        for (size_t i = 1; i < b.keys.size(); ++i)
            if (typed(b.keys[i - 1], b.keys[i]) == 0) return Fail(error, "equal keys in a member without duplicates");
    size_t n = b.keys.size();
    int depth = shape.depth;
    if (depth <= 0) {
        depth = 1;
        while (b.Cap(depth) < n) ++depth;
    }
    if (depth > qvx::kLioMaxDepth) return Fail(error, "tree too deep");
    if (n > 0 && (n < Builder::Min(depth) || n > b.Cap(depth))) return Fail(error, "keys do not fit the depth asked for");
    uint32_t root = 0;
    size_t nodeCount = 0;
    b.nodes.assign(b.base, '\0');
    if (n > 0) {
        root = b.Build(0, n, depth);
        nodeCount = (b.nodes.size() - b.base) / static_cast<size_t>(b.nodeSize);
    }
    std::vector<Stored>().swap(b.keys);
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
