/*
 * Turns the field texts of a described data set into search index files. WriteIndexes takes each
 * index in turn, derives its options and its terms per record, and hands both to WriteIndexFiles.
 * That function turns terms into keys, collects the records under each key and sorts the groups
 * once; the plain, compressed and direct files are all made from this one sorted list. Postings
 * are laid out before the tree that leads to them, because each tree entry carries the offset its
 * group was given.
 */
#include "tools/lib/dataset_index.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <cstdio>
#include <functional>
#include <map>
#include <unordered_map>

#include "textdb/quicklists.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_browse.h"
#include "tools/lib/isamwrite.h"
#include "tools/lib/postingswrite.h"

namespace qvxtools {

namespace {

// fmt must hold exactly one int conversion: ".a%02d" with 7 gives ".a07". Results longer than 15
// characters are cut.
std::string ext(const char* fmt, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

bool savebytes(const std::string& path, const std::vector<unsigned char>& b, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // An empty vector skips fwrite but still leaves an empty file behind, so the file exists
    // either way.
    if (!f || (!b.empty() && std::fwrite(b.data(), 1, b.size(), f) != b.size())) {
        if (f) std::fclose(f);
        if (error) *error = "cannot write " + path;
        return false;
    }
    // Buffered bytes may reach the disk only at fclose, so its result decides success as much as
    // that of fwrite.
    if (std::fclose(f) != 0) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// The two vectors run in parallel: positions[i] is the word place of the key's first occurrence in
// records[i]. Add to both or to neither.
struct Posting {
    std::vector<uint32_t> records;  // ascending
    std::vector<uint16_t> positions;
};

using KeyPair = std::pair<std::string, std::string>;  // B-tree part, tail

// Serves grouping alone, where keys are equal when their bytes are. The order of the files comes
// later from KeyPairOrder.
struct KeyPairHash {
    size_t operator()(const KeyPair& k) const {
        return std::hash<std::string>()(k.first) * 31 + std::hash<std::string>()(k.second);
    }
};

}  // namespace

namespace {

// The term as the key B-tree files it, before its key form.
std::string KeyTermOf(const std::string& raw, const IndexBuildOptions& o) {
    std::string term = o.casIndex ? qvx::removehyphens(raw) : raw;
    // The text is cut before the order key is made, so characters past the limit have no influence
    // on it.
    if (o.ix.hillOrder) term = qvx::hillorderkey(term.substr(0, qvx::kMaxPrefixText));
    return term;
}

// A full key as the B-tree part and, on split keys, the tail.
bool SplitKeyOf(const std::string& full, const IndexBuildOptions& o, IndexedKey* k) {
    // With a width of 10, a key of 14 characters on a split index gives a part of 10 and a tail of
    // 4; on other indexes the last 4 are dropped. An empty part returns false and the callers then
    // file nothing.
    size_t width = static_cast<size_t>(o.ix.EffectiveKeySize());
    k->btree = full.substr(0, std::min(width, full.size()));
    k->tail = o.ix.SplitKey() && full.size() > width ? full.substr(width) : std::string();
    return !k->btree.empty();
}

}  // namespace

bool ForwardKeyOfTerm(const std::string& raw, const IndexBuildOptions& o, IndexedKey* key) {
    std::string term = KeyTermOf(raw, o);
    // A term can be emptied by KeyTermOf, for example when hyphen removal leaves nothing, so the
    // test is made on the result and not on raw.
    return !term.empty() && SplitKeyOf(qvx::storedkey(term, o.ix), o, key);
}

std::vector<IndexedKey> KeysOfTerm(const std::string& raw, const IndexBuildOptions& o) {
    std::vector<IndexedKey> out;
    IndexedKey k;
    // The term's own key comes first in the result; the reversed one can follow even if this one
    // was refused.
    if (ForwardKeyOfTerm(raw, o, &k)) out.push_back(k);
    std::string term = KeyTermOf(raw, o);
    if (!o.ix.reverse || term.empty()) return out;
    std::string r = qvx::reversedkey(o.ix.keepCase ? term : qvx::capitals(term));
    // The reversed key is cut to the full key size, not to the effective one, so that SplitKeyOf
    // still finds the characters that belong in the tail.
    size_t full = static_cast<size_t>(std::min<int>(o.ix.keySize, static_cast<int>(qvx::kMaxKeySize)));
    if (r.size() > full) r.erase(full);
    if (SplitKeyOf(r, o, &k)) out.push_back(k);
    return out;
}

// Exceptions thrown by the helpers end up as a false return with their text in *error. Files
// completed before a failure are not removed here.
bool WriteIndexFiles(const std::string& base, int fileNo, const IndexBuildOptions& o,
                     const std::vector<std::vector<std::string>>& terms, std::string* error) {
    try {
        // The records of each key, then the keys in the B-tree's order.
        std::unordered_map<KeyPair, Posting, KeyPairHash> byKey;
        for (size_t r = 0; r < terms.size(); ++r) {
            uint32_t rec = static_cast<uint32_t>(r + 1);
            for (size_t w = 0; w < terms[r].size(); ++w) {
                for (IndexedKey& k : KeysOfTerm(terms[r][w], o)) {
                    Posting& p = byKey[{std::move(k.btree), std::move(k.tail)}];
                    // Records are visited in ascending order, so comparing with the last entry is
                    // enough to catch repeats. A key met as words 3 and 9 of record 5 is stored
                    // once, with position 3.
                    if (p.records.empty() || p.records.back() != rec) {
                        p.records.push_back(rec);
                        p.positions.push_back(static_cast<uint16_t>(w + 1));
                    }
                }
            }
        }
        using Group = std::pair<const KeyPair, Posting>;
        // Pointers into the map save copying the postings. Group must match the map's element type
        // exactly, const key included; otherwise the loop below would take addresses of temporary
        // copies. The map must not change from here on.
        std::vector<const Group*> groups;
        groups.reserve(byKey.size());
        for (const Group& g : byKey) groups.push_back(&g);
        std::sort(groups.begin(), groups.end(),
                  [](const Group* a, const Group* b) { return KeyPairOrder()(a->first, b->first); });
        int keyLength = o.ix.EffectiveKeySize();
        IsamTreeSpec spec;
        spec.keyLength = keyLength;
        spec.type = 1;
        spec.order = 8;
        // Split keys can share their B-tree part and differ in the tail alone, so the tree has to
        // accept equal keys.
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
                // mainRecords is indexed by the 1-based record number, so element 0 is not
                // consulted. Records past its end count as not main.
                pr.main = o.mainEntries && r < o.mainRecords.size() && o.mainRecords[r];
                v.push_back(pr);
            }
            return v;
        };
        // Pass 0 makes the plain files and pass 1 the compressed pair. Both walk the same groups,
        // but their offsets differ, so each pass builds its own tree entries.
        for (int pass = 0; pass < 2; ++pass) {
            bool comp = pass == 1;
            if (comp ? !o.compressed : !o.plain) continue;
            std::vector<unsigned char> file, pos;
            std::vector<IsamEntry> entries;
            entries.reserve(groups.size());
            for (const Group* g : groups) {
                PostingsGroupSpec gs;
                gs.tail = g->first.second;
                gs.records = recs(g->second);
                // Full-text positions need one entry per record: no ranges.
                gs.ranges = !o.positions;
                gs.compressMethod = comp && gs.records.size() > 2 ? o.compressMethod : 0;
                uint32_t at = AppendPostingsGroup(file, layout, gs);
                entries.push_back({g->first.first, at + 1});
                if (!comp && o.positions) {
                    // Steps over what precedes the count word: one byte plus the tail on split
                    // keys, else the filler byte if there is one. A group at 20 with a 4-character
                    // tail has its count at 25; with a filler it is at 21.
                    uint32_t countAt = at + (layout.tails ? 1 + static_cast<uint32_t>(gs.tail.size())
                                                          : (layout.filler ? 1 : 0));
                    // For a count word at 21 this gives 63 / 2 + 6 = 37, with the division
                    // rounding down. A reader can work out the same place from the plain postings
                    // alone, so no further pointer is stored.
                    size_t p0 = static_cast<size_t>(countAt) * 3 / 2 + 6;
                    // Zero bytes fill the gap up to the group's place. The entries are appended at
                    // the end of pos, so they land on p0 as long as the earlier groups end at or
                    // before it.
                    if (pos.size() < p0) pos.resize(p0, 0);
                    for (size_t i = 0; i < g->second.records.size(); ++i) {
                        uint32_t r = g->second.records[i];
                        uint16_t w = g->second.positions[i];
                        // Both numbers are stored low byte first: record 258 at word 3 gives 02 01
                        // 00 00 03 00.
                        unsigned char b[6] = {static_cast<unsigned char>(r), static_cast<unsigned char>(r >> 8),
                                              static_cast<unsigned char>(r >> 16), static_cast<unsigned char>(r >> 24),
                                              static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)};
                        pos.insert(pos.end(), b, b + 6);
                    }
                }
            }
            if (!savebytes(base + ext(comp ? ".e%02d" : ".b%02d", fileNo), file, error)) return false;
            // entries is moved away here and must not be used afterwards in this pass.
            if (!WriteIsamIndex(base + ext(comp ? ".d%02d" : ".a%02d", fileNo), spec, std::move(entries), error))
                return false;
            if (!comp && o.positions && !savebytes(base + ext(".c%02d", fileNo), pos, error)) return false;
        }
        if (o.direct) {
            // Whole keys (B-tree part and tail): direct mode has no tails.
            IsamTreeSpec ds = spec;
            // Keys are rejoined below, so the length has to cover part and tail. Duplicates are
            // needed on every direct tree, since a key is repeated for each record holding it.
            ds.keyLength = std::min<int>(o.ix.keySize, static_cast<int>(qvx::kMaxKeySize));
            ds.duplicates = true;
            std::vector<IsamEntry> entries;
            size_t total = 0;
            for (const Group* g : groups) total += g->second.records.size();
            entries.reserve(total);
            for (const Group* g : groups)
                for (uint32_t r : g->second.records) entries.push_back({g->first.first + g->first.second, r});
            // The groups' order and their ascending records mostly give this order already.
            auto before = [](const IsamEntry& a, const IsamEntry& b) {
                // Equal keys are ordered by record number, which fixes the place of every entry.
                int c = qvx::keycompare(a.key, b.key);
                return c != 0 ? c < 0 : a.data < b.data;
            };
            // The groups were ordered by part and then tail, while this order looks at the joined
            // key. Where two groups compare equal once joined, their records have to be
            // interleaved, and then the sort is needed.
            if (!std::is_sorted(entries.begin(), entries.end(), before))
                std::stable_sort(entries.begin(), entries.end(), before);
            if (!WriteIsamIndex(base + ext(".n%02d", fileNo), ds, std::move(entries), error)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

namespace {

// The [INDEX] type code: N 0, L 2, B 3, Fxdd 5 (dd decimals), Sddd 9 (the number in
// columns 46 to 49), WADJ 17, else 1.
void typecode(const std::string& t, int* type, int* param) {
    *param = 0;
    // The bounds test lets short codes fall through to type 1 without reading past their end.
    auto digit = [&](size_t i) { return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); };
    // N, L and B must be the whole code, while WADJ needs only to begin it. "F802" gives type 5
    // with param 2, and "S046" gives type 9 with param 46. The second character of an F code is
    // not checked.
    if (t == "N") *type = 0;
    else if (t == "L") *type = 2;
    else if (t == "B") *type = 3;
    else if (!t.empty() && t[0] == 'F' && digit(2) && digit(3)) *type = 5, *param = (t[2] - '0') * 10 + (t[3] - '0');
    else if (!t.empty() && t[0] == 'S' && digit(1) && digit(2) && digit(3)) *type = 9, *param = std::atoi(t.substr(1, 4).c_str());
    else if (t.compare(0, 4, "WADJ") == 0) *type = 17;
    else *type = 1;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> w;
    std::string cur;
    for (char ch : text) {
        unsigned char u = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up count as letters, so accented or multi-byte text is not broken apart.
        // Hyphens and apostrophes join: "2-ethyl, don't" gives two words.
        if (std::isalnum(u) || u >= 0x80 || ch == '-' || ch == '\'') {
            cur += ch;
        } else if (!cur.empty()) {
            w.push_back(cur);
            cur.clear();
        }
    }
    // The last word has no separator after it when the text ends in a letter.
    if (!cur.empty()) w.push_back(cur);
    return w;
}

}  // namespace

bool KeyPairOrder::operator()(const std::pair<std::string, std::string>& a,
                              const std::pair<std::string, std::string>& b) const {
    // The tail counts only between equal B-tree parts, which keeps all tails of one part next to
    // each other.
    int c = qvx::keycompare(a.first, b.first);
    if (c != 0) return c < 0;
    return qvx::keycompare(a.second, b.second) < 0;
}

std::string IndexSetting(const DsIndex& x, const char* key) {
    // Searching from the end makes a later setting override an earlier one with the same key.
    for (auto it = x.settings.rbegin(); it != x.settings.rend(); ++it)
        if (it->first == key) return it->second;
    return std::string();
}

int KeySizeSetting(const std::string& v, int whenZero) {
    // Empty or non-numeric text also reads as 0 and so takes whenZero; "-5" and "200" both end up
    // as 90.
    long n = std::atol(v.c_str());
    if (n == 0) return whenZero;
    if (n < 1 || n > 90) return 90;
    return static_cast<int>(n);
}

IndexBuildOptions IndexOptionsOf(const DataSetDescription& d, int i) {
    IndexBuildOptions o;
    const DsIndex& x = d.indexes[static_cast<size_t>(i)];
    std::string type = d.Setting("type", "wyl-talvo");
    // A type that is neither of the two named here counts as edition 2.
    o.edition = strcasecmp(type.c_str(), "wyl-talvo") == 0 ? 1 : strcasecmp(type.c_str(), "wyl-gaz") == 0 ? 3 : 2;
    // The key size falls back in two steps: the index's own setting, then the data set's, then 19.
    int deflt = KeySizeSetting(d.Setting("indexkeysize", "19"), 19);
    o.ix.keySize = KeySizeSetting(IndexSetting(x, "indexkeysize"), deflt);
    o.ix.keySize1 = KeySizeSetting(IndexSetting(x, "indexkeysize1"), 0);
    // A second size equal to the first is treated as not given.
    if (o.ix.keySize1 == o.ix.keySize) o.ix.keySize1 = 0;
    int code = 0, param = 0;
    // In a raw line the type code starts at offset 45, which is column 46. A line long enough to
    // reach it takes precedence over the separate type field.
    typecode(x.hasRawLine && x.rawLine.size() > 45 ? x.rawLine.substr(45) : x.type, &code, &param);
    // Codes 5, 9 and 17 are written as a flag of 4, 8 or 16 together with 1; their numeric values
    // stay the same.
    o.ix.type = code == 5 ? 4 | 1 : code == 9 ? 8 | 1 : code == 17 ? 16 | 1 : code;
    o.ix.param = param;
    // The sign is dropped, so "-20" and "20" give the same offset.
    o.ix.signedOffset = std::labs(std::atol(IndexSetting(x, "signed").c_str()));
    o.ix.reverse = strcasecmp(IndexSetting(x, "reverse").c_str(), "yes") == 0;
    o.ix.keepCase = strcasecmp(IndexSetting(x, "keepcase").c_str(), "yes") == 0;
    o.ix.hillOrder = std::atoi(IndexSetting(x, "reorder").c_str()) == 3;
    o.casIndex = o.edition == 2 && x.name == "CASM";
    o.positions = code == 17;
    o.compressMethod = 3;
    return o;
}

std::vector<std::vector<std::string>> IndexTermsOf(const DataSetDescription& d, int i) {
    const DsIndex& x = d.indexes[static_cast<size_t>(i)];
    bool all = x.name.compare(0, 6, "$$$ALL") == 0;
    int code = 0, param = 0;
    typecode(x.type, &code, &param);
    std::vector<std::vector<std::string>> terms;
    for (const DsRecord& r : d.records) {
        std::vector<std::string> t;
        for (const auto& f : r.fields) {
            if (!all && d.IndexNumber(f.first) != i) continue;
            if (all || code == 17) {
                // The words of all matching fields run on in one list, so a position counts from
                // the record's first matching field and not from the start of its own field.
                for (const std::string& w : words(f.second)) t.push_back(w);
                continue;
            }
            size_t p = 0;
            // Equality is allowed so that a text ending in a line break finishes normally: the
            // last piece is empty, is dropped, and the loop breaks. In "Iron\r\nOxide" the empty
            // piece between CR and LF is dropped too, leaving two terms.
            while (p <= f.second.size()) {
                size_t q = f.second.find_first_of("\r\n", p);
                std::string line = f.second.substr(p, q == std::string::npos ? std::string::npos : q - p);
                while (!line.empty() && line.back() == ' ') line.pop_back();
                if (!line.empty()) t.push_back(line);
                if (q == std::string::npos) break;
                p = q + 1;
            }
        }
        // Records without terms add an empty list, because WriteIndexFiles takes the record number
        // from the place in this vector.
        terms.push_back(t);
    }
    return terms;
}

bool WriteIndexes(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    // Without the setting nothing is written, browse lists included, and that counts as success.
    if (strcasecmp(d.Setting("indexes", "no").c_str(), "yes") != 0) return true;
    for (size_t i = 0; i < d.indexes.size(); ++i) {
        IndexBuildOptions o = IndexOptionsOf(d, static_cast<int>(i));
        int file = static_cast<int>(i);
        std::string f = IndexSetting(d.indexes[i], "indexfile");
        if (!f.empty()) {
            int n = d.IndexNumber(f);
            // A name that matches no index leaves this one with its own file number.
            if (n >= 0) file = n;
        }
        // An index filed into another index's files adds nothing of its own.
        if (file != static_cast<int>(i)) continue;
        if (!WriteIndexFiles(b->base, file, o, IndexTermsOf(d, static_cast<int>(i)), error)) return false;
        // This list relies on IndexOptionsOf leaving plain, compressed and direct switched on. If
        // one of them becomes optional there, its extensions must become conditional here.
        for (const char* e : {".a%02d", ".b%02d", ".d%02d", ".e%02d", ".n%02d"})
            b->files.push_back(b->base + ext(e, file));
        if (o.positions) b->files.push_back(b->base + ext(".c%02d", file));
    }
    return WriteBrowseLists(d, b, error);
}

}  // namespace qvxtools
