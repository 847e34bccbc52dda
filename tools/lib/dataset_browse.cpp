/*
 * Builds the browse lists of a data set: the distinct terms of an index with their record counts,
 * as a flat list of fixed-length records and a B-tree over the same terms. WriteBrowseLists drives
 * it index by index: BrowseSpecOf fixes the sizes, BrowseEntriesOf groups terms by key,
 * SortBrowseEntries fills in the browse keys and orders the entries, and WriteBrowseFiles writes
 * them. That order matters, because entries have no browse key until sorted and the flat list's
 * B-tree refers to positions in the sorted list. In the update form the B-tree stands alone and
 * carries the counts itself.
 */
#include "tools/lib/dataset_browse.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "isam/flen3.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_index.h"
#include "tools/lib/isamwrite.h"
#include "textdb/toc.h"

namespace qvxtools {

namespace {

// The last value of an [INIT] key among the description's INIT entries.
std::string InitValue(const DataSetDescription& d, const char* key, const char* def) {
    std::string v = def;
    // No early exit, so a later entry overrides an earlier one; without a match the caller's
    // default stands.
    for (const IniEntry& e : d.initExtra)
        if (strcasecmp(e.section.c_str(), "INIT") == 0 && strcasecmp(e.key.c_str(), key) == 0) v = e.value;
    return v;
}

std::string Ext(const char* fmt, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

bool WriteFlat(const std::string& path, const BrowseFileSpec& spec, const std::vector<BrowseEntry>& sorted,
               std::string* error) {
    // A record is the term, zero-padded to the key size, and a tail ending in the count. Key size
    // 19 with keyExtra 1 gives 29 bytes: term at 0, six zero bytes, count at 25.
    const size_t k = static_cast<size_t>(spec.key.keySize);
    const size_t len = k + (spec.keyExtra == 0 ? 4 : 10);
    // Record 0 is a header with the number of terms in its last four bytes, so even an empty list
    // has a record and the write below stays in bounds.
    std::string bytes(len * (sorted.size() + 1), '\0');
    qvx::LioPut32(reinterpret_cast<uint8_t*>(&bytes[len - 4]), static_cast<uint32_t>(sorted.size()));
    for (size_t t = 0; t < sorted.size(); ++t) {
        char* rec = &bytes[len * (t + 1)];
        const std::string& text = sorted[t].text;
        std::copy(text.begin(), text.begin() + static_cast<long>(std::min(k, text.size())), rec);
        qvx::LioPut32(reinterpret_cast<uint8_t*>(rec + len - 4), sorted[t].count);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok && error) *error = "cannot write " + path;
    return ok;
}

}  // namespace

void SortBrowseEntries(std::vector<BrowseEntry>& entries, const qvx::BrowseKeySettings& key) {
    const size_t width = static_cast<size_t>(key.KeySize());
    for (BrowseEntry& e : entries) {
        e.key = qvx::browsetermkey(e.spelling, key).key;
        // Cut before sorting, so that the order is that of the keys as filed; two long keys may
        // become equal here.
        if (e.key.size() > width) e.key.erase(width);
    }
    // Stable, so equal keys keep the key order in which BrowseEntriesOf delivered them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BrowseEntry& a, const BrowseEntry& b) { return qvx::keycompare(a.key, b.key) < 0; });
}

bool WriteBrowseFiles(const std::string& flatPath, const std::string& treePath, const BrowseFileSpec& spec,
                      const std::vector<BrowseEntry>& sorted, std::string* error) {
    IsamTreeSpec ts;
    ts.keyLength = spec.key.KeySize();
    ts.type = 1;
    ts.order = 8;
    ts.duplicates = true;
    std::vector<IsamEntry> entries;
    entries.reserve(sorted.size());
    // The data word is the term's record number in the flat list, counted past the header: the
    // fifth term gets 5 and lies at 5 times the record length. The update form has no flat list to
    // point into, so it stores the count.
    for (size_t t = 0; t < sorted.size(); ++t)
        entries.push_back({sorted[t].key, spec.update ? sorted[t].count : static_cast<uint32_t>(t + 1)});
    if (!spec.update && !WriteFlat(flatPath, spec, sorted, error)) return false;
    return WriteIsamIndex(treePath, ts, entries, error);
}

BrowseFileSpec BrowseSpecOf(const DataSetDescription& d, int i) {
    const DsIndex& x = d.indexes[static_cast<size_t>(i)];
    IndexBuildOptions o = IndexOptionsOf(d, i);
    BrowseFileSpec s;
    int defIndex = KeySizeSetting(d.Setting("indexkeysize", "19"), 19);
    int defBrowse = std::max(KeySizeSetting(d.Setting("browsekeysize", "19"), 19), defIndex);
    // The browse key size is never below the index's own key size, nor does its default fall below
    // the data set's index key size.
    s.key.keySize = std::max(KeySizeSetting(IndexSetting(x, "browsekeysize"), defBrowse), o.ix.keySize);
    long bt = std::atol(IndexSetting(x, "browsebtkeysize").c_str());
    // Zero or no setting falls back to the data set's value. A negative one does not: it ends as 0
    // below, while 120 is capped to 90.
    if (bt == 0) bt = std::atol(InitValue(d, "MAX_BROWSE_BTREE", "0").c_str());
    s.key.btKeySize = bt > 0 ? static_cast<int>(std::min(bt, 90L)) : 0;
    s.key.method = std::atoi(IndexSetting(x, "reorder").c_str());
    s.key.edition = o.edition;
    s.key.removeHyphens = (o.edition == 2 && x.name == "CASM") || (o.edition == 3 && x.name == "casrn");
    s.key.number = o.ix;
    s.keyExtra = std::atoi(InitValue(d, "KEY_EXTRA", "1").c_str());
    s.update = strcasecmp(d.Setting("update", "no").c_str(), "yes") == 0;
    return s;
}

std::vector<BrowseEntry> BrowseEntriesOf(const DataSetDescription& d, int i) {
    const DsIndex& x = d.indexes[static_cast<size_t>(i)];
    IndexBuildOptions o = IndexOptionsOf(d, i);
    const bool keyForm =
        o.ix.Decimal() || o.ix.OffsetInteger() || (o.edition == 2 && (x.name == "CASM" || x.name == "SURN"));
    struct Group {
        std::string spelling;
        uint32_t count = 0;
        size_t lastRecord = 0;
    };
    std::map<std::pair<std::string, std::string>, Group, KeyPairOrder> groups;
    std::vector<std::vector<std::string>> terms = IndexTermsOf(d, i);
    for (size_t r = 0; r < terms.size(); ++r) {
        for (const std::string& term : terms[r]) {
            IndexedKey k;
            if (!ForwardKeyOfTerm(term, o, &k)) continue;
            Group& g = groups[{k.btree, k.tail}];
            if (g.count == 0) g.spelling = term;
            // Counts records, not occurrences: a term twice in record 3 and once in record 5 gets
            // 2. Records are visited in order, so remembering the last one is enough.
            if (g.count == 0 || g.lastRecord != r + 1) ++g.count;
            g.lastRecord = r + 1;
        }
    }
    const size_t width = static_cast<size_t>(BrowseSpecOf(d, i).key.keySize);
    std::vector<BrowseEntry> out;
    out.reserve(groups.size());
    for (const auto& g : groups) {
        BrowseEntry e;
        // Only the shown text is cut to the width; the spelling stays whole, since the browse key
        // is made from it.
        e.text = keyForm ? g.first.first + g.first.second : g.second.spelling;
        if (e.text.size() > width) e.text.erase(width);
        e.spelling = g.second.spelling;
        e.count = g.second.count;
        out.push_back(e);
    }
    return out;
}

// The TOC type lists of the TOCN index: the terms that begin with each
// offered letter, in the Text folder.
static bool WriteTocLists(const DataSetDescription& d, int n, const BrowseFileSpec& spec,
                          const std::vector<BrowseEntry>& sorted, BuiltDataSet* b, std::string* error) {
    std::string letters;
    // Blanks and unknown letters drop out, so "A B N" gives "ABN". The test on c is needed because
    // strchr also finds the terminating zero.
    for (char c : d.Setting("toc"))
        if (c && std::strchr(qvx::kTocTypeLetters, c)) letters += c;
    if (letters.empty()) letters = qvx::kTocTypeLetters;
    for (char letter : letters) {
        std::vector<BrowseEntry> part;
        // Filtering keeps the sorted order, so no part needs sorting again. A letter without terms
        // still gets its files, with an empty list.
        for (const BrowseEntry& e : sorted)
            if (!e.text.empty() && std::toupper(static_cast<unsigned char>(e.text[0])) == letter) part.push_back(e);
        const std::string flat = b->dir + "TOCN" + letter + Ext(".l%02d", n);
        const std::string tree = b->dir + "TOCN" + letter + Ext(".k%02d", n);
        if (!WriteBrowseFiles(flat, tree, spec, part, error)) return false;
        b->files.push_back(flat);
        b->files.push_back(tree);
    }
    return true;
}

bool WriteBrowseLists(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    for (size_t i = 0; i < d.indexes.size(); ++i) {
        const int n = static_cast<int>(i);
        int type = IndexOptionsOf(d, n).ix.type;
        // Edition 2 gives TOCN both lists whatever its type.
        const bool toc = IndexOptionsOf(d, n).edition == 2 && d.indexes[i].name == "TOCN";
        if (toc) type |= 3;
        if ((type & 3) == 0) continue;
        BrowseFileSpec spec = BrowseSpecOf(d, n);
        std::vector<BrowseEntry> entries = BrowseEntriesOf(d, n);
        SortBrowseEntries(entries, spec.key);
        // Both lists are written from the same sorted entries; bit 1 of the type asks for the
        // first and bit 2 for the second.
        for (int list = 1; list <= 2; ++list) {
            if ((type & list) == 0) continue;
            const bool second = list == 2;
            if (second && toc && !spec.update) {
                if (!WriteTocLists(d, n, spec, entries, b, error)) return false;
                continue;
            }
            std::string flat = b->base + Ext(second ? ".l%02d" : ".w%02d", n);
            std::string tree = b->base + Ext(spec.update ? (second ? ".m%02d" : ".x%02d") : (second ? ".k%02d" : ".v%02d"), n);
            if (!WriteBrowseFiles(flat, tree, spec, entries, error)) return false;
            // The update form writes no flat file, so its path must not be listed. Index 3's first
            // list is .w03 with .v03, or .x03 alone.
            if (!spec.update) b->files.push_back(flat);
            b->files.push_back(tree);
        }
    }
    return true;
}

}  // namespace qvxtools
