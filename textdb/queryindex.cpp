#include "textdb/queryindex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "config/ini.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/profile.h"
#include "support/resource.h"
#include "textdb/quicklists.h"
#include "textdb/zbtree.h"

namespace qvx {

namespace {

constexpr int kReadOnly = 2;
constexpr size_t kMaskValue = 98;   // characters of a [MASK] value read
constexpr size_t kCaptionColumn = 51;

void Message(int n, const std::string& text) { ErrorBoxText(nullptr, n, (" " + text).c_str()); }

bool SameCaption(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The B-tree cursor of one walk.
class Cursor {
public:
    explicit Cursor(QueryIndex* ix) : ix_(ix), in_(ix->nKeyLen + 1, 0), out_(ix->nKeyLen + 1, 0) {}

    int32_t Partial(const std::string& k) {
        std::fill(in_.begin(), in_.end(), 0);
        std::memcpy(in_.data(), k.data(), k.size() < ix_->nKeyLen ? k.size() : ix_->nKeyLen);
        return Took(liosrprtl(ix_->tree, in_.data(), out_.data()));
    }
    int32_t First() { return Took(liofirst(ix_->tree, out_.data())); }
    int32_t Last() { return Took(liolast(ix_->tree, out_.data())); }
    // False at the end (the same key would come back).
    bool Next() { return Step(lionext(ix_->tree, out_.data())); }
    bool Prev() { return Step(lioprev(ix_->tree, out_.data())); }

    const std::string& key() const { return key_; }
    int32_t data() const { return data_; }

private:
    int32_t Took(int32_t d) {
        data_ = d;
        key_ = keytext(out_.data(), ix_->nKeyLen);
        return d;
    }
    bool Step(int32_t d) {
        if (d <= 0 || lioatend(ix_->tree)) return false;
        Took(d);
        return true;
    }

    QueryIndex* ix_;
    std::vector<uint8_t> in_, out_;
    std::string key_;
    int32_t data_ = 0;
};

bool Direct(const QueryIndex* ix) { return !ix->postings.IsOpen(); }

// A value that is a number on every index: an optional sign, digits, and
// a full stop with a digit on either side (plain indexes: only where
// digits are right-justified).
bool numericquery(const QueryIndex* ix, const std::string& value) {
    const KeyIndex& k = ix->files.key;
    const size_t i = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
    const std::string digits = value.substr(i);
    if (!digitterm(digits) && !decimalterm(digits)) return false;
    if (digits.find_first_of("*?") != std::string::npos) return false;
    return k.Decimal() || k.OffsetInteger() || ix->files.rightDigits;
}
bool Split(const QueryIndex* ix) { return ix->files.key.SplitKey() && !Direct(ix); }

// A number's key on a plain index: the number rounded to a whole one
// (halves away from zero, `r` for a bound), right-justified to the key.
bool PlainNumberKey(const QueryIndex* ix, const std::string& value, BoundRound r, std::string* key) {
    const KeyIndex& k = ix->files.key;
    const bool neg = !value.empty() && value[0] == '-';
    const std::string magnitude = !value.empty() && (value[0] == '+' || value[0] == '-') ? value.substr(1) : value;
    // The magnitude of a negative bound rounds the other way.
    const BoundRound m = !neg || r == BoundRound::Nearest ? r : r == BoundRound::Up ? BoundRound::Down : BoundRound::Up;
    std::string digits;
    if (!boundkey(magnitude, k, 0, m, &digits)) return false;
    if (neg && digits != "0") digits = "-" + digits;
    const size_t width = static_cast<size_t>(k.EffectiveKeySize());
    *key = digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
    return true;
}

// A reversed term's key, which only a value beginning with ',' takes.
bool Skipped(const QueryIndex* ix, const std::string& key, const std::string& value) {
    return ix->files.key.reverse && !key.empty() && key[0] == ',' && (value.empty() || value[0] != ',');
}

// The records of a group into the set, unless the group is corrupt.
void AddGroup(const PostingsGroup& g, QuerySet* set) {
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    bool whole = forpostingruns(g, [&](uint32_t first, uint32_t last, int) {
        if (first < 1) first = 1;
        if (last >= first) runs.emplace_back(first, last);
    });
    if (!whole) {
        DebugLog("query: a range mark on the group's last entry");
        return;
    }
    for (const auto& r : runs) QuerySetRange(set, static_cast<long>(r.first) - 1, static_cast<long>(r.second));
}

// The key the cursor stands on with its tail (split keys): the group is
// read into *g. False when the group cannot be read.
bool FullKey(QueryIndex* ix, const Cursor& c, std::string* full, PostingsGroup* g) {
    *full = c.key();
    if (!Split(ix)) return true;
    if (c.data() <= 0 ||
        readpostingsgroup(ix->postings, ix->files.layout, static_cast<uint64_t>(c.data() - 1), g) != 0) {
        DebugLogf("query: the group of %s cannot be read", c.key().c_str());
        return false;
    }
    *full += g->tail;
    return true;
}

// The records of the key the cursor stands on; the group already read on split keys.
void AddKey(QueryIndex* ix, const Cursor& c, const PostingsGroup& g, QuerySet* set) {
    if (Split(ix))
        AddGroup(g, set);
    else
        ReadQueryPostings(c.data(), ix, set);
}

// Less and LessEqual walk forward from the first key, Greater and
// GreaterEqual back from the last. The keys taken are read afterwards in
// file order: read while walking back, the postings file would be read
// backwards.
QuerySet* RangeWalk(QueryIndex* ix, const std::string& value, bool below, bool orEqual) {
    if (!ix) return nullptr;
    QuerySet* set = QuerySetCreate(ix->nBits);
    if (!set) return nullptr;
    // A number is compared with its value as typed: a bound between two keys
    // goes up for "<" and ">=", down for "<=" and ">".
    std::string k;
    const KeyIndex& key = ix->files.key;
    const BoundRound r = below != orEqual ? BoundRound::Up : BoundRound::Down;
    const bool plain = !key.Decimal() && !key.OffsetInteger();
    if (!numericquery(ix, value) ||
        !(plain ? PlainNumberKey(ix, value, r, &k) : boundkey(value, key, key.EffectiveKeySize(), r, &k)))
        k = MakeQueryKey(ix, value);
    const std::string head = k.substr(0, ix->nKeyLen);
    Cursor c(ix);
    PostingsGroup g;
    std::string full;
    std::vector<int32_t> taken;
    try {
        for (int32_t d = below ? c.First() : c.Last(); d > 0;) {
            // Past the value's B-tree part nothing further can come; short
            // of it every key is taken, whatever its tail.
            int cmp = keycompare(c.key(), head);
            if (below ? cmp > 0 : cmp < 0) break;
            if (!Skipped(ix, c.key(), k)) {
                bool known = true;
                if (cmp == 0) {
                    known = FullKey(ix, c, &full, &g);
                    cmp = keycompare(full, k);
                }
                if (known && ((below ? cmp < 0 : cmp > 0) || (orEqual && cmp == 0))) taken.push_back(c.data());
            }
            if (!(below ? c.Next() : c.Prev())) break;
        }
    } catch (const std::bad_alloc&) {
        QuerySetFree(set);
        return nullptr;
    }
    std::sort(taken.begin(), taken.end());
    for (int32_t d : taken) ReadQueryPostings(d, ix, set);
    return set;
}

}  // namespace

QueryIndex::~QueryIndex() {
    if (tree) lioclose(tree);
}

QueryDatabase* OpenQueryDatabase() {
    QueryDatabase* db = new (std::nothrow) QueryDatabase;
    if (!db) {
        Message(kMsgQueryMemory, "database");
        return nullptr;
    }
    try {
        const DbFileSet& f = CurrentDb();
        db->szDataPath = f.szText;
        db->szSpecPath = f.szSpecFile;
        DebugLog("inf and database=");
        DebugLog(db->szSpecPath.c_str());
        DebugLog(db->szDataPath.c_str());
        int reason = kCountOk;
        int n = readrecordcountfile(db->szDataPath, &reason);
        if (reason != kCountOk) {
            Message(kMsgQueryFile, datapath(changeextension(db->szDataPath, ".ndx")));
            delete db;
            return nullptr;
        }
        db->lRecords = static_cast<uint32_t>(n);
        const std::string mask = maskfilename(kMaskSearch, 2, true);
        // The section's key names first, so that only present keys are read.
        const std::string names = DataProfileString("MASK", nullptr, "", mask);
        auto present = [&](const char* key) {
            for (size_t p = 0; p < names.size() && names[p];) {
                size_t e = names.find('\0', p);
                if (e == std::string::npos) e = names.size();
                if (names.compare(p, e - p, key) == 0) return true;
                p = e + 1;
            }
            return false;
        };
        for (int k = 1; k <= 99; ++k) {
            char key[4];
            std::snprintf(key, sizeof key, "%02d", k);
            if (!present(key)) continue;
            std::string v = DataProfileString("MASK", key, "", mask);
            if (v.empty()) continue;
            if (v.size() > kMaskValue) v.resize(kMaskValue);
            QueryField field;
            long number = std::strtol(v.substr(0, 2).c_str(), nullptr, 10);
            field.nIndex = number > 0 ? static_cast<uint32_t>(number) : 0;
            if (v.size() > kCaptionColumn) field.szName = v.substr(kCaptionColumn);
            db->pIndexes.push_back(field);
        }
        if (db->pIndexes.empty()) {
            Message(kMsgQueryFields, "no indexes");
            delete db;
            return nullptr;
        }
        const int compressed = InitSettings.cSearchCompressed;
        const int count = indexcount() < kMaxIndexes ? indexcount() : kMaxIndexes;
        db->files.resize(static_cast<size_t>(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i) {
            QueryIndexFiles& q = db->files[static_cast<size_t>(i)];
            q.described = DbSpec.aIndex[i].szName[0] != 0;
            q.keyTree = keytreepathof(i, compressed);
            if (DbSpec.aIndex[i].bQuickIndex) q.postings = postingspathof(i, compressed);
            q.key = keyindexof(i);
            q.layout = postingslayoutof(i, compressed);
            q.rightDigits = InitSettings.bRightDigits != 0;
        }
    } catch (const std::bad_alloc&) {
        delete db;
        Message(kMsgQueryMemory, "database");
        return nullptr;
    }
    return db;
}

void CloseQueryDatabase(QueryDatabase* db) { delete db; }

uint32_t FindQueryIndex(const QueryDatabase* db, const std::string& name) {
    if (!db) return 0;
    for (const QueryField& f : db->pIndexes)
        if (SameCaption(f.szName, name)) return f.nIndex;
    return 0;
}

QueryIndex* OpenQueryIndex(QueryDatabase* db, const std::string& name) {
    if (!db) return nullptr;  // the database's own message has been shown
    uint32_t n = FindQueryIndex(db, name);
    if (n == 0) {
        Message(kMsgQueryFields, "lookup index");
        return nullptr;
    }
    if (n > db->files.size() || !db->files[n - 1].described) {
        Message(kMsgQueryFields, "get index info");
        return nullptr;
    }
    QueryIndex* ix = new (std::nothrow) QueryIndex;
    if (!ix) {
        Message(kMsgQueryMemory, "index");
        return nullptr;
    }
    try {
        ix->files = db->files[n - 1];
    } catch (const std::bad_alloc&) {
        delete ix;
        Message(kMsgQueryMemory, "index");
        return nullptr;
    }
    DebugLogf("query index %u: %s", n, ix->files.keyTree.c_str());
    ix->tree = lioopen(ix->files.keyTree.c_str(), kReadOnly);
    if (!ix->tree) {
        Message(kMsgQueryFile, ix->files.keyTree);
        delete ix;
        return nullptr;
    }
    if (!ix->files.postings.empty() && !ix->postings.Open(ix->files.postings)) {
        Message(kMsgQueryFile, ix->files.postings);
        delete ix;
        return nullptr;
    }
    ix->nBits = db->lRecords > 0 ? db->lRecords : 1;
    ix->nKeyLen = ix->tree->callerKeyLength;
    return ix;
}

void CloseQueryIndex(QueryIndex* ix) { delete ix; }

std::string MakeQueryKey(const QueryIndex* ix, const std::string& value, bool* tooLong) {
    DebugLogf("query value %s", value.c_str());
    const KeyIndex& k = ix->files.key;
    if (tooLong) {
        size_t full = static_cast<size_t>(k.keySize > 0 ? k.keySize : 1);
        if (full > kMaxKeySize) full = kMaxKeySize;
        *tooLong = value.size() > full;
    }
    // A number is the key of its number on every index: on a plain one
    // rounded to a whole number and right-justified (06 is 6, 2.5 is 3);
    // elsewhere as the stored form takes it, unless that would cut it or
    // (offset integers) keep its full stop.
    std::string key;
    const size_t width = static_cast<size_t>(k.EffectiveKeySize());
    const bool plain = !k.Decimal() && !k.OffsetInteger();
    const bool numeric = numericquery(ix, value);
    if (numeric && plain && PlainNumberKey(ix, value, BoundRound::Nearest, &key)) {
        if (tooLong) *tooLong = false;
    } else if (numeric && (value.size() > width || (k.OffsetInteger() && value.find('.') != std::string::npos)) &&
               boundkey(value, k, k.EffectiveKeySize(), BoundRound::Nearest, &key)) {
        if (tooLong) *tooLong = false;
    } else {
        key = storedkey(value, k, ix->files.rightDigits);
    }
    DebugLogf("key=%s", key.c_str());
    return key;
}

bool MatchQueryWildcard(const std::string& pattern, const std::string& key) { return wildcardmatch(pattern, key); }

QuerySet* LookupQueryTerm(QueryIndex* ix, const std::string& value) {
    if (!ix) return nullptr;
    QuerySet* set = QuerySetCreate(ix->nBits);
    if (!set) return nullptr;
    Cursor c(ix);
    PostingsGroup g;
    std::string full;
    const size_t wild = value.find_first_of("*?");
    if (wild == std::string::npos) {
        bool tooLong = false;
        const std::string k = MakeQueryKey(ix, value, &tooLong);
        if (tooLong || k.empty()) return set;
        const std::string head = k.substr(0, ix->nKeyLen);
        // A direct tree holds no tails: a key longer than its keys is in no record.
        if (Direct(ix) && head.size() < k.size()) return set;
        for (int32_t d = c.Partial(head); d > 0 && c.key() == head;) {
            if (FullKey(ix, c, &full, &g) && full == k) AddKey(ix, c, g, set);
            if (!c.Next()) break;
        }
        return set;
    }
    const std::string pattern = ix->files.key.keepCase ? value : capitals(value);
    const std::string prefix = pattern.substr(0, wild).substr(0, ix->nKeyLen);
    for (int32_t d = c.Partial(prefix); d > 0 && c.key().compare(0, prefix.size(), prefix) == 0;) {
        if (!Skipped(ix, c.key(), pattern) && FullKey(ix, c, &full, &g) && MatchQueryWildcard(pattern, full))
            AddKey(ix, c, g, set);
        if (!c.Next()) break;
    }
    return set;
}

QuerySet* QueryLess(QueryIndex* ix, const std::string& value) { return RangeWalk(ix, value, true, false); }
QuerySet* QueryLessEqual(QueryIndex* ix, const std::string& value) { return RangeWalk(ix, value, true, true); }
QuerySet* QueryGreater(QueryIndex* ix, const std::string& value) { return RangeWalk(ix, value, false, false); }
QuerySet* QueryGreaterEqual(QueryIndex* ix, const std::string& value) { return RangeWalk(ix, value, false, true); }

int ReadQueryPostings(int32_t data, QueryIndex* ix, QuerySet* set) {
    if (!ix || !set || data <= 0) return 0;
    if (Direct(ix)) {
        QuerySetBit(set, static_cast<long>(data) - 1);
        return 1;
    }
    PostingsGroup g;
    if (int e = readpostingsgroup(ix->postings, ix->files.layout, static_cast<uint64_t>(data - 1), &g)) {
        DebugLogf("query: postings group at %ld cannot be read (%d)", static_cast<long>(data - 1), e);
        return 0;
    }
    AddGroup(g, set);
    return 1;
}

}  // namespace qvx
