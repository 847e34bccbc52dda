#include "tools/lib/dataset_index.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/lib/isamwrite.h"
#include "tools/lib/postingswrite.h"

namespace qvxtools {

namespace {

std::string ext(const char* fmt, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

bool savebytes(const std::string& path, const std::vector<unsigned char>& b, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (!b.empty() && std::fwrite(b.data(), 1, b.size(), f) != b.size())) {
        if (f) std::fclose(f);
        if (error) *error = "cannot write " + path;
        return false;
    }
    if (std::fclose(f) != 0) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

struct KeyOrder {
    bool operator()(const std::pair<std::string, std::string>& a,
                    const std::pair<std::string, std::string>& b) const {
        int c = qvx::keycompare(a.first, b.first);
        if (c != 0) return c < 0;
        return qvx::keycompare(a.second, b.second) < 0;
    }
};

struct Posting {
    std::vector<uint32_t> records;  // ascending
    std::vector<uint16_t> positions;
};

}  // namespace

std::vector<IndexedKey> KeysOfTerm(const std::string& raw, const IndexBuildOptions& o) {
    std::vector<IndexedKey> out;
    std::string term = o.casIndex ? qvx::removehyphens(raw) : raw;
    if (term.empty()) return out;
    size_t width = static_cast<size_t>(o.ix.EffectiveKeySize());
    auto split = [&](const std::string& full) {
        IndexedKey k;
        k.btree = full.substr(0, std::min(width, full.size()));
        if (o.ix.SplitKey() && full.size() > width) k.tail = full.substr(width);
        if (!k.btree.empty()) out.push_back(k);
    };
    split(qvx::storedkey(term, o.ix));
    if (o.ix.reverse) {
        std::string t = o.ix.keepCase ? term : qvx::capitals(term);
        std::string r = qvx::reversedkey(t);
        size_t full = static_cast<size_t>(std::min<int>(o.ix.keySize, static_cast<int>(qvx::kMaxKeySize)));
        if (r.size() > full) r.erase(full);
        split(r);
    }
    return out;
}

bool WriteIndexFiles(const std::string& base, int fileNo, const IndexBuildOptions& o,
                     const std::vector<std::vector<std::string>>& terms, std::string* error) {
    try {
        std::map<std::pair<std::string, std::string>, Posting, KeyOrder> groups;
        for (size_t r = 0; r < terms.size(); ++r) {
            uint32_t rec = static_cast<uint32_t>(r + 1);
            for (size_t w = 0; w < terms[r].size(); ++w) {
                for (const IndexedKey& k : KeysOfTerm(terms[r][w], o)) {
                    Posting& p = groups[{k.btree, k.tail}];
                    if (p.records.empty() || p.records.back() != rec) {
                        p.records.push_back(rec);
                        p.positions.push_back(static_cast<uint16_t>(w + 1));
                    }
                }
            }
        }
        int keyLength = o.ix.EffectiveKeySize();
        IsamTreeSpec spec;
        spec.keyLength = keyLength;
        spec.type = 1;
        spec.order = 8;
        spec.duplicates = o.ix.SplitKey();
        PostingsFileLayout layout;
        layout.tails = o.ix.SplitKey();
        layout.filler = !layout.tails && o.edition != 1;
        auto recs = [&](const Posting& p) {
            std::vector<PostingRecord> v;
            v.reserve(p.records.size());
            for (uint32_t r : p.records) {
                PostingRecord pr;
                pr.record = r;
                pr.main = o.mainEntries && r < o.mainRecords.size() && o.mainRecords[r];
                v.push_back(pr);
            }
            return v;
        };
        for (int pass = 0; pass < 2; ++pass) {
            bool comp = pass == 1;
            if (comp ? !o.compressed : !o.plain) continue;
            std::vector<unsigned char> file, pos;
            std::vector<IsamEntry> entries;
            entries.reserve(groups.size());
            for (const auto& g : groups) {
                PostingsGroupSpec gs;
                gs.tail = g.first.second;
                gs.records = recs(g.second);
                // Full-text positions need one entry per record: no ranges.
                gs.ranges = !o.positions;
                gs.compressMethod = comp && gs.records.size() > 2 ? o.compressMethod : 0;
                uint32_t at = AppendPostingsGroup(file, layout, gs);
                entries.push_back({g.first.first, at + 1});
                if (!comp && o.positions) {
                    uint32_t countAt = at + (layout.tails ? 1 + static_cast<uint32_t>(gs.tail.size())
                                                          : (layout.filler ? 1 : 0));
                    size_t p0 = static_cast<size_t>(countAt) * 3 / 2 + 6;
                    if (pos.size() < p0) pos.resize(p0, 0);
                    for (size_t i = 0; i < g.second.records.size(); ++i) {
                        uint32_t r = g.second.records[i];
                        uint16_t w = g.second.positions[i];
                        unsigned char b[6] = {static_cast<unsigned char>(r), static_cast<unsigned char>(r >> 8),
                                              static_cast<unsigned char>(r >> 16), static_cast<unsigned char>(r >> 24),
                                              static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)};
                        pos.insert(pos.end(), b, b + 6);
                    }
                }
            }
            if (!savebytes(base + ext(comp ? ".e%02d" : ".b%02d", fileNo), file, error)) return false;
            if (!WriteIsamIndex(base + ext(comp ? ".d%02d" : ".a%02d", fileNo), spec, entries, error))
                return false;
            if (!comp && o.positions && !savebytes(base + ext(".c%02d", fileNo), pos, error)) return false;
        }
        if (o.direct) {
            IsamTreeSpec ds = spec;
            ds.duplicates = true;
            std::vector<IsamEntry> entries;
            for (const auto& g : groups)
                for (uint32_t r : g.second.records) entries.push_back({g.first.first, r});
            std::stable_sort(entries.begin(), entries.end(), [](const IsamEntry& a, const IsamEntry& b) {
                int c = qvx::keycompare(a.key, b.key);
                return c != 0 ? c < 0 : a.data < b.data;
            });
            if (!WriteIsamIndex(base + ext(".n%02d", fileNo), ds, entries, error)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace qvxtools
