#include "tools/lib/encode.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qvxtools {

namespace {

void PutU16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

Bytes Deflate(const unsigned char* p, size_t n, int level) {
    uLongf len = compressBound(uLong(n));
    Bytes out(len);
    static const unsigned char kEmpty = 0;
    if (compress2(out.data(), &len, n ? p : &kEmpty, uLong(n), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(len);
    return out;
}

}  // namespace

Bytes EncodeMethod2(const Bytes& bytes, int level) {
    if (bytes.size() > 0xFFFF) throw std::length_error("method 2 holds at most 65535 bytes");
    Bytes out;
    PutU16(out, uint32_t(bytes.size()));
    Bytes z = Deflate(bytes.data(), bytes.size(), level);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

Bytes EncodeMethod3(const Bytes& bytes, size_t blockSize, int level) {
    if (blockSize == 0) throw std::invalid_argument("block size 0");
    const size_t kMaxStream = 8192 + 10;
    Bytes out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t n = std::min(blockSize, bytes.size() - pos);
        Bytes z = Deflate(bytes.data() + pos, n, level);
        while (z.size() > kMaxStream) {
            n -= std::min(n - 1, z.size() - kMaxStream + 16);
            z = Deflate(bytes.data() + pos, n, level);
        }
        PutU32(out, uint32_t(n));
        PutU32(out, uint32_t(z.size()));
        out.insert(out.end(), z.begin(), z.end());
        pos += n;
    }
    return out;
}

Bytes EncodeMethod4(const Bytes& bytes, uint32_t unused, int level) {
    Bytes out;
    PutU32(out, uint32_t(bytes.size()));
    PutU32(out, unused);
    Bytes z = Deflate(bytes.data(), bytes.size(), level);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

std::array<unsigned char, 256> HuffmanCounts(const Bytes& samples) {
    std::array<unsigned long, 256> raw{};
    for (unsigned char b : samples) ++raw[b];
    unsigned long maxCount = 0;
    for (unsigned long c : raw) maxCount = std::max(maxCount, c);
    unsigned long ratio = maxCount / 255 + 1;
    std::array<unsigned char, 256> counts{};
    for (int i = 0; i < 256; ++i) {
        unsigned long c = raw[size_t(i)] / ratio;
        if (c == 0 && raw[size_t(i)] != 0) c = 1;
        counts[size_t(i)] = static_cast<unsigned char>(c);
    }
    return counts;
}

Bytes WriteHuffmanModel(const std::array<unsigned char, 256>& counts) {
    Bytes out;
    int first = 0;
    while (first < 255 && counts[size_t(first)] == 0) ++first;
    int next;
    for (; first < 256; first = next) {
        int last = first + 1;
        for (;;) {
            while (last < 256 && counts[size_t(last)] != 0) ++last;
            --last;
            next = last + 1;
            while (next < 256 && counts[size_t(next)] == 0) ++next;
            if (next > 255 || next - last > 3) break;
            last = next;
        }
        out.push_back(static_cast<unsigned char>(first));
        out.push_back(static_cast<unsigned char>(last));
        for (int i = first; i <= last; ++i) out.push_back(counts[size_t(i)]);
    }
    out.push_back(0);
    return out;
}

Bytes BuildHuffmanModel(const Bytes& samples) { return WriteHuffmanModel(HuffmanCounts(samples)); }

bool ReadHuffmanModel(const Bytes& model, std::array<unsigned char, 256>& counts) {
    counts.fill(0);
    size_t p = 0;
    if (model.size() < 2) return false;
    int first = model[p++];
    int last = model[p++];
    for (;;) {
        for (int i = first; i <= last; ++i) {
            if (p >= model.size()) return false;
            counts[size_t(i)] = model[p++];
        }
        if (p >= model.size()) return false;
        first = model[p++];
        if (first == 0) return true;
        if (p >= model.size()) return false;
        last = model[p++];
    }
}

bool HuffmanEncode(const Bytes& model, const Bytes& bytes, Bytes& out) {
    out.clear();
    std::array<unsigned char, 256> counts;
    if (!ReadHuffmanModel(model, counts)) return false;

    // The tree, by the plain rules: scan live nodes in index order; a count
    // strictly below min1 takes min1's place, else strictly below min2 takes
    // min2's. Node 513 is the sentinel.
    struct Node {
        uint32_t count = 0;
        int child0 = 0, child1 = 0;
    };
    std::vector<Node> nodes(514);
    for (int i = 0; i < 256; ++i) nodes[size_t(i)].count = counts[size_t(i)];
    nodes[256].count = 1;
    nodes[513].count = 65535;
    int nextFree = 257;
    for (;; ++nextFree) {
        int min1 = 513, min2 = 513;
        for (int i = 0; i < nextFree; ++i) {
            if (nodes[size_t(i)].count == 0) continue;
            if (nodes[size_t(i)].count < nodes[size_t(min1)].count) {
                min2 = min1;
                min1 = i;
            } else if (nodes[size_t(i)].count < nodes[size_t(min2)].count) {
                min2 = i;
            }
        }
        if (min2 == 513) break;
        Node& n = nodes[size_t(nextFree)];
        n.count = nodes[size_t(min1)].count + nodes[size_t(min2)].count;
        n.child0 = min1;
        n.child1 = min2;
        nodes[size_t(min1)].count = 0;
        nodes[size_t(min2)].count = 0;
    }
    int root = nextFree - 1;
    if (root <= 256) return false;

    // Codes by walking the tree: 0 for child 0, 1 for child 1.
    std::vector<std::string> codes(257);
    std::vector<std::pair<int, std::string>> stack{{root, std::string()}};
    while (!stack.empty()) {
        auto [node, code] = stack.back();
        stack.pop_back();
        if (node <= 256) {
            codes[size_t(node)] = code;
            continue;
        }
        stack.push_back({nodes[size_t(node)].child0, code + '0'});
        stack.push_back({nodes[size_t(node)].child1, code + '1'});
    }

    unsigned char rack = 0, mask = 0x80;
    auto put = [&](const std::string& code) {
        for (char bit : code) {
            if (bit == '1') rack |= mask;
            mask >>= 1;
            if (mask == 0) {
                out.push_back(rack);
                rack = 0;
                mask = 0x80;
            }
        }
    };
    for (unsigned char b : bytes) {
        if (counts[b] == 0) {
            out.clear();
            return false;
        }
        put(codes[b]);
    }
    put(codes[256]);
    if (mask != 0x80) out.push_back(rack);
    return true;
}

bool EncodeStored(int method, const Bytes& bytes, const Bytes& model, Bytes& out) {
    out.clear();
    switch (static_cast<unsigned char>(method)) {
    case 2:
        if (bytes.size() > 0xFFFF) return false;
        out = EncodeMethod2(bytes);
        return true;
    case 3:
        out = EncodeMethod3(bytes);
        return true;
    case 4:
        out = EncodeMethod4(bytes);
        return true;
    default:
        return HuffmanEncode(model, bytes, out);
    }
}

}  // namespace qvxtools
