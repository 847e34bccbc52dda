#include "support/expand.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <new>

#include "support/debuglog.h"
#include "support/host.h"
#include "support/huff.h"
#include "support/resource.h"

namespace qvx {

namespace {

std::string strModelDir;

// Deflate yields at most 1032 bytes per compressed byte.
constexpr uint64_t kMaxRatio = 1032;

uint32_t GetU16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A whole stream that must expand to `expected` bytes, where 0 is allowed
// (an empty result from a complete, empty stream).
int ExpandWhole(const unsigned char* src, size_t len, size_t expected,
                std::vector<unsigned char>& out) {
    out.clear();
    if (expected != 0) return ExpandZlib(len, src, expected, out);
    if (len == 0) return 0;
    unsigned char dummy[1];
    uLongf destLen = 0;
    return uncompress(dummy, &destLen, src, uLong(len)) == Z_OK && destLen == 0;
}

int ExpandBlocks(const unsigned char* data, size_t size, std::vector<unsigned char>& out) {
    DebugLogf("zlib for wmf,lengthin=%ld", long(size));
    auto fail = [&out] {
        if (ExpandIsQuiet())
            DebugLog("Cannot expand wmf image");
        else
            ShowTextBox(nullptr, "Cannot expand wmf image", "", kBoxOk);
        out.clear();
        return 0;
    };
    std::vector<unsigned char> block;
    uint64_t total = 0;
    size_t pos = 0;
    while (pos < size) {
        size_t left = size - pos;
        if (left < 8) return fail();
        uint32_t expanded = GetU32(data + pos);
        uint32_t c = GetU32(data + pos + 4);
        if (c > kExpandBlockMax || c > left - 8) return fail();
        if (total + expanded > kExpandMaxSize) return fail();
        if (!ExpandZlib(c, data + pos + 8, expanded, block)) return fail();
        try {
            out.insert(out.end(), block.begin(), block.end());
        } catch (const std::bad_alloc&) {
            out.clear();
            ErrorBoxText(nullptr, 78, " (zlib expand wmf)");
            return 0;
        }
        total += expanded;
        pos += 8 + size_t(c);
    }
    return 1;
}

// Each model file's code tree, by its path, with the size and modification
// time the file had when it was read: used again while both stay and the
// reading was settled (StampSettled; one stat per expansion, no open). A model that is missing, cannot be read or is bad
// is not kept, so its box shows at every expansion as before.
struct CachedModel {
    uint64_t size = 0;
    int64_t time = 0;
    bool settled = false;  // StampSettled when read
    HuffTree tree;
    int reads = 0;
};
constexpr size_t kMaxCachedModels = 8;
auto& g_models = *new std::map<std::string, CachedModel>;

// Reads the model at `path` and builds its tree; 0 after the box.
int ReadModel(const std::string& path, HuffTree& tree) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ShowTextBox(nullptr, "Cannot open huff file", path, kBoxOk);
        return 0;
    }
    std::vector<unsigned char> model;
    try {
        unsigned char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            model.insert(model.end(), chunk, chunk + got);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        ShowTextBox(nullptr, "Insufficient memory", "", kBoxOk);
        return 0;
    }
    std::fclose(f);
    return BuildHuffTree(model.data(), model.size(), tree);
}

int ExpandHuffman(const unsigned char* data, size_t size, const std::string& modelFile,
                  std::vector<unsigned char>& out) {
    const std::string path = ExpandModelPath(modelFile);
    uint64_t fileSize = 0;
    int64_t fileTime = 0;
    // The stamp before the read: a change while the file is read shows next time.
    const bool stamped = host().FileStamp(path, &fileSize, &fileTime);
    auto it = g_models.find(path);
    HuffTree fresh;
    const HuffTree* tree = &fresh;
    if (stamped && it != g_models.end() && it->second.settled && it->second.size == fileSize &&
        it->second.time == fileTime) {
        tree = &it->second.tree;
    } else if (!ReadModel(path, fresh)) {
        if (it != g_models.end()) g_models.erase(it);
        return 0;
    } else if (stamped) {
        try {
            if (it == g_models.end()) {
                if (g_models.size() >= kMaxCachedModels) g_models.clear();
                it = g_models.emplace(path, CachedModel()).first;
            }
            CachedModel& c = it->second;
            c.size = fileSize;
            c.time = fileTime;
            c.settled = StampSettled(fileTime);
            c.tree = std::move(fresh);
            ++c.reads;
            tree = &c.tree;
        } catch (const std::bad_alloc&) {
            // Not kept; this expansion still has its tree.
        }
    }
    BitFile bf;
    OpenBitFileRead(bf, data, size);
    if (!HuffExpandTree(bf, out, *tree)) {
        out.clear();
        return 0;
    }
    return 1;
}

}  // namespace

ExpandQuiet::ExpandQuiet() { ++nExpandQuiet; }
ExpandQuiet::~ExpandQuiet() { --nExpandQuiet; }
bool ExpandIsQuiet() { return nExpandQuiet > 0; }

void SetExpandModelDir(const std::string& dir) { strModelDir = dir; }

int ExpandModelReads(const std::string& modelFile) {
    auto it = g_models.find(ExpandModelPath(modelFile));
    return it == g_models.end() ? 0 : it->second.reads;
}

std::string ExpandModelPath(const std::string& modelFile) {
    std::string path = strModelDir;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
#ifdef _WIN32
        path += '\\';
#else
        path += '/';
#endif
    }
    return path + modelFile;
}

int UncompressBuffer(const unsigned char* src, size_t len, size_t expected,
                     std::vector<unsigned char>& out) {
    out.clear();
    if (!src || len == 0 || expected == 0) return 0;
    if (expected > kExpandMaxSize || uint64_t(expected) > uint64_t(len) * kMaxRatio) return 0;
    try {
        out.resize(expected);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uLongf destLen = uLongf(expected);
    if (uncompress(out.data(), &destLen, src, uLong(len)) != Z_OK || destLen != expected) {
        out.clear();
        return 0;
    }
    return 1;
}

int ExpandZlib(size_t len, const unsigned char* src, size_t expected,
               std::vector<unsigned char>& out) {
    return UncompressBuffer(src, len, expected, out);
}

int ExpandString(const unsigned char* data, size_t size, int method, const std::string& modelFile,
                 std::vector<unsigned char>& out) {
    out.clear();
    if (!data) size = 0;
    switch (static_cast<unsigned char>(method)) {
    case 2:
        if (size < 2) return 0;
        return ExpandWhole(data + 2, size - 2, GetU16(data), out);
    case 3:
        return ExpandBlocks(data, size, out);
    case 4: {
        if (size < 8) return 0;
        uint32_t expanded = GetU32(data);
        DebugLogf("strucs: expandedsize=%ld,compsize=%ld", long(expanded), long(size));
        return ExpandWhole(data + 8, size - 8, expanded, out);
    }
    default:
        return ExpandHuffman(data, size, modelFile, out);
    }
}

}  // namespace qvx
