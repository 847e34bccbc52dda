#include "tools/lib/searchset.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/lib/dataset.h"
#include "tools/lib/dataset_index.h"

namespace qvxtools {

namespace {

const char* const kHeads[] = {"BEN", "ACE", "TOL", "MET", "ETH", "PRO", "BUT", "HEX"};
const char* const kMids[] = {"ZO", "TA", "YL", "AN", "O", "I", "", "ER"};
const char* const kTails[] = {"L", "NE", "NOL", "IC", "ATE", "ENE", "AL", "IDE"};

template <size_t N>
const char* Pick(std::mt19937& rng, const char* const (&a)[N]) {
    return a[rng() % N];
}

std::string Word(std::mt19937& rng) {
    return std::string(Pick(rng, kHeads)) + Pick(rng, kMids) + Pick(rng, kTails);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The field of a record an index holds; WT as digits.
enum Field { kName = kSetName, kSyn = kSetSyn, kCode = kSetCode, kCode2 = kSetCode2, kWeight = kSetWeight };

std::string Tenths(long t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld.%ld", t < 0 ? "-" : "", std::labs(t) / 10, std::labs(t) % 10);
    return buf;
}

// A formula of two or three elements, a few of them in lower case.
std::string Formula(std::mt19937& rng) {
    static const char* const elements[] = {"C", "H", "O", "N", "Na", "Cl", "Ca", "S", "Br", "K"};
    std::string f;
    int n = 2 + int(rng() % 2);
    for (int i = 0; i < n; ++i) {
        f += elements[rng() % 10];
        unsigned c = rng() % 4;
        if (c) f += std::to_string(1 + rng() % 12);
    }
    if (rng() % 8 == 0) f = Lower(f);
    return f;
}

const SearchSetRecord& Rec(const SearchSet& s, long r) { return s.records[size_t(r)]; }

std::string FieldText(const SearchSetRecord& r, Field f) {
    switch (f) {
        case kName: return r.name;
        case kSyn: return r.syn;
        case kCode: return r.code;
        case kCode2: return r.code2;
        case kWeight: return std::to_string(r.weight);
        default: return std::string();
    }
}

using Term = SearchTerm;
using Item = SearchItem;

bool Matches(const Term& t, const std::string& key, long weight, bool numeric) {
    switch (t.kind) {
        case Term::kExact:
            return numeric ? std::to_string(weight) == t.text : key == t.text;
        case Term::kPrefix:
            return key.compare(0, t.text.size(), t.text) == 0;
        case Term::kSuffix:
            return key.size() >= t.text.size() &&
                   key.compare(key.size() - t.text.size(), t.text.size(), t.text) == 0;
        case Term::kRange:
            return weight >= t.lo && weight <= t.hi;
        case Term::kRel:
            switch (t.rel) {
                case 2: return weight <= t.lo;
                case 3: return weight < t.lo;
                case 4: return weight >= t.lo;
                default: return weight > t.lo;
            }
    }
    return false;
}

using Bits = std::vector<char>;

Bits TermHits(const SearchSet& s, const Term& t, Field f) {
    Bits b(s.records.size(), 0);
    for (size_t r = 0; r < s.records.size(); ++r) {
        const SearchSetRecord& rec = s.records[r];
        b[r] = Matches(t, FieldText(rec, f), rec.weight, f == kWeight);
    }
    if (f == kCode && std::find(b.begin(), b.end(), 1) == b.end()) return TermHits(s, t, kCode2);
    return b;
}

void FoldBits(Bits& into, const Bits& b, int op) {
    for (size_t i = 0; i < into.size(); ++i) {
        if (op == 1) into[i] = into[i] || b[i];
        else if (op == 2) into[i] = into[i] && !b[i];
        else into[i] = into[i] && b[i];
    }
}

// A level in field f of a row over `fields`. A NOT's operand is looked up in
// every field of the row (a record any of whose fields holds it is
// excluded), but within a group so looked up (`widen` false).
Bits EvalItems(const SearchSet& s, const std::vector<Item>& items, Field f, const std::vector<Field>& fields,
               bool widen) {
    Bits res(s.records.size(), 1);
    for (const Item& it : items) {
        auto operand = [&](Field g, bool w) {
            return it.group ? EvalItems(s, it.items, g, fields, w) : TermHits(s, it.term, g);
        };
        Bits b;
        if (it.op == 2 && widen) {
            b.assign(s.records.size(), 0);
            for (Field g : fields) FoldBits(b, operand(g, false), 1);
        } else {
            b = operand(f, widen);
        }
        FoldBits(res, b, it.op);
    }
    return res;
}

struct Caption {
    const char* label;
    std::vector<Field> fields;
    bool words;  // word terms (else codes or weights)
};

const std::vector<Caption>& Captions() {
    static const std::vector<Caption> c = {
        {"Name", {kName}, true},
        {"Synonym", {kSyn}, true},
        {"Any name", {kName, kSyn}, true},
        {"Code", {kCode}, false},
        {"Weight", {kWeight}, false},
    };
    return c;
}

const char* OpWord(std::mt19937& rng, int op) {
    static const char* const up[] = {"AND", "OR", "NOT"};
    static const char* const low[] = {"and", "or", "not"};
    return rng() % 4 == 0 ? low[op] : up[op];
}

// A random term for a caption, written into `out`.
// A row holds at most one range (the row check allows one upper bound).
Term RandomTerm(std::mt19937& rng, const SearchSet& s, const Caption& cap, bool* rangeUsed,
                std::string* out) {
    Term t;
    const SearchSetRecord& r = Rec(s, long(rng() % s.records.size()));
    if (cap.words) {
        std::string w = rng() % 2 ? r.name : r.syn;
        if (rng() % 8 == 0) w = Word(rng);  // perhaps in no record
        switch (rng() % 4) {
            case 0:
            case 1:
                t.kind = Term::kExact;
                t.text = w;
                *out = rng() % 3 == 0 ? Lower(w) : w;
                break;
            case 2:
                t.kind = Term::kPrefix;
                t.text = w.substr(0, 2 + rng() % 3);
                *out = t.text + "*";
                break;
            default:
                t.kind = Term::kSuffix;
                t.text = w.substr(w.size() - std::min<size_t>(w.size(), 2 + rng() % 3));
                *out = "*" + t.text;
                break;
        }
        return t;
    }
    if (cap.fields[0] == kCode) {
        std::string c = rng() % 3 == 0 ? r.code2 : r.code;
        if (rng() % 3 == 0) {
            t.kind = Term::kPrefix;
            t.text = c.substr(0, 2 + rng() % 2);
            *out = t.text + "*";
        } else {
            t.kind = Term::kExact;
            t.text = c;
            *out = rng() % 2 ? Lower(c) : c;
        }
        return t;
    }
    unsigned kind = rng() % 3;
    if (kind == 1 && *rangeUsed) kind = 0;
    switch (kind) {
        case 0: {
            t.kind = Term::kExact;
            t.text = std::to_string(r.weight);
            *out = t.text;
            break;
        }
        case 1: {
            long a = 1 + long(rng() % 999), b = 1 + long(rng() % 999);
            if (a > b) std::swap(a, b);
            t.kind = Term::kRange;
            *rangeUsed = true;
            t.lo = a;
            t.hi = b;
            *out = std::to_string(a) + " - " + std::to_string(b);
            break;
        }
        default: {
            static const char* const signs[] = {"", "", "<=", "<", ">=", ">"};
            t.kind = Term::kRel;
            t.rel = 2 + int(rng() % 4);
            t.lo = 1 + long(rng() % 999);
            *out = std::string(signs[t.rel]) + (rng() % 2 ? " " : "") + std::to_string(t.lo);
            break;
        }
    }
    return t;
}

// Items of a level and their text; groups only at the row level.
std::vector<Item> RandomItems(std::mt19937& rng, const SearchSet& s, const Caption& cap,
                              bool allowGroup, bool* rangeUsed, std::string* text) {
    std::vector<Item> items;
    const int n = 1 + int(rng() % 3);
    for (int i = 0; i < n; ++i) {
        Item it;
        static const int ops[] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
        it.op = i == 0 ? 0 : ops[rng() % 9];
        if (i) *text += std::string(" ") + OpWord(rng, it.op) + " ";
        if (allowGroup && rng() % 5 == 0) {
            it.group = true;
            std::string inner;
            it.items = RandomItems(rng, s, cap, false, rangeUsed, &inner);
            *text += "(" + inner + ")";
        } else {
            std::string t;
            it.term = RandomTerm(rng, s, cap, rangeUsed, &t);
            *text += t;
        }
        items.push_back(it);
    }
    return items;
}

}  // namespace

std::string SearchSetField(const SearchSetRecord& r, int index) {
    if (index == kSetTemp) return Tenths(r.temp10);
    if (index == kSetForm) return r.form;
    return FieldText(r, Field(index));
}

qvx::KeyIndex SearchSetKeyIndex(int index) {
    qvx::KeyIndex k;
    static const int sizes[kSetIndexes] = {20, 20, 20, 20, 6, 8, 12};
    k.keySize = sizes[index < 0 || index >= kSetIndexes ? 0 : index];
    k.reverse = index == kName || index == kSyn;
    if (index == kSetTemp) {
        k.type = 4 | 1;  // one decimal place
        k.param = 1;
        k.signedOffset = 500;
    }
    k.keepCase = index == kSetForm;
    return k;
}

namespace {

// The description before its records; the text of a record, nine lines
// from the blank line before its "[record]" on.
std::string DescriptionHead(size_t records) {
    std::ostringstream o;
    o << "# Generated search test set: " << records << " records\n"
      << "[dataset]\nbase = gen\ntype = wyl-talvo\ncompress = none\nindexkeysize = 20\n"
      << "browsekeysize = 20\ntitle = NAME\n\n"
      << "[index NAME]\nsizes = 20 1 1\ntype = N\nreverse = yes\n\n"
      << "[index SYN]\nsizes = 20 1 1\ntype = N\nreverse = yes\n\n"
      << "[index CODE]\nsizes = 8 1 1\ntype = N\nalternative = CODE2\n\n"
      << "[index CODE2]\nsizes = 8 1 1\ntype = N\n\n"
      << "[index WT]\nsizes = 6 1 1\ntype = N\nindexkeysize = 6\n\n"
      << "[index TEMP]\nsizes = 8 1 1\ntype = FP01\nsigned = 500\nindexkeysize = 8\n\n"
      << "[index FORM]\nsizes = 12 1 1\ntype = N\nkeepcase = yes\nindexkeysize = 12\n\n"
      << "[mask search 1 ini]\ntitle = Generated\nrow NAME : Name\nrow SYN : Synonym\n"
      << "row NAME : Any name\nrow2@03 SYN : Any name\nrow CODE : Code\nrow WT : Weight\n\n"
      << "[mask search 2 ini]\ntitle = Query fields\nrow NAME : NAME\nrow SYN : SYN\nrow CODE : CODE\n"
      << "row CODE2 : CODE2\nrow WT : WT\nrow TEMP : TEMP\nrow FORM : FORM\n\n"
      << "[mask display 1 ini]\ntitle = Book\nrow NAME 0 0 0 18 20 0 58 : Name\n"
      << "row SYN 0 0 0 18 20 0 58 : Synonym\nrow CODE 0 0 0 18 20 0 30 : Code\n"
      << "row WT 0 0 0 18 20 0 30 : Weight\n";
    return o.str();
}

const char* const kRecordFields[kSetIndexes] = {"NAME", "SYN", "CODE", "CODE2", "WT", "TEMP", "FORM"};

// Record r of the set as ParseDataSet reads it from the description's text
// (no value there has blanks around it or an escape), its "[record]" on
// line `line` + 9 r of the text.
void RecordOf(const SearchSet& set, size_t r, int line, DsRecord* x) {
    x->line = line + 9 * int(r);
    x->fields.reserve(kSetIndexes);
    for (int i = 0; i < kSetIndexes; ++i) x->fields.emplace_back(kRecordFields[i], SearchSetField(set.records[r], i));
}

// The description without its records; the line of the first "[record]".
bool HeadOf(const SearchSet& set, DataSetDescription* d, int* line, std::string* error) {
    const std::string head = DescriptionHead(set.records.size());
    *line = int(std::count(head.begin(), head.end(), '\n')) + 2;
    return ParseDataSet(head, d, error);
}

}  // namespace

bool SearchSetDataSet(const SearchSet& set, DataSetDescription* d, std::string* error) {
    int line = 0;
    if (!HeadOf(set, d, &line, error)) return false;
    d->records.resize(set.records.size());
    for (size_t r = 0; r < set.records.size(); ++r) RecordOf(set, r, line, &d->records[r]);
    return true;
}

bool BuildSearchSet(const SearchSet& set, const std::string& dir, std::string* error) {
    // The records go into the record store one at a time: a million of them
    // held as a description would take over half a gigabyte.
    DataSetDescription d;
    int line = 0;
    if (!HeadOf(set, &d, &line, error)) return false;
    BuiltDataSet built;
    auto records = [&](BuiltDataSet* b, std::string* e) {
        return WriteRecordsFrom(d, set.records.size(), [&](size_t r, DsRecord* x) { RecordOf(set, r, line, x); }, b, e);
    };
    if (!BuildDataSet(d, dir, &built, error, records)) return false;
    std::vector<std::vector<std::string>> terms(set.records.size());
    for (int i = 0; i < int(d.indexes.size()); ++i) {
        IndexBuildOptions o;
        o.ix = SearchSetKeyIndex(i);
        for (size_t r = 0; r < set.records.size(); ++r) terms[r].assign(1, SearchSetField(set.records[r], i));
        if (!WriteIndexFiles(built.base, i, o, terms, error)) return false;
    }
    return true;
}

SearchSet MakeSearchSet(unsigned seed, long count) {
    std::mt19937 rng(seed);
    SearchSet s;
    s.records.resize(size_t(count));
    for (SearchSetRecord& r : s.records) {
        r.name = Word(rng);
        r.syn = Word(rng);
        r.code = "K" + std::to_string(100 + rng() % 400);
        r.code2 = "K" + std::to_string(500 + rng() % 500);
        r.weight = 1 + long(rng() % 999);
    }
    // The later fields from a second stream, so the first ones stay as they were.
    std::mt19937 more(seed * 31u + 7u);
    for (SearchSetRecord& r : s.records) {
        r.temp10 = long(more() % 6001) - 3000;
        r.form = Formula(more);
    }
    return s;
}

std::string SearchSetDescription(const SearchSet& set) {
    std::ostringstream o;
    o << DescriptionHead(set.records.size());
    for (const SearchSetRecord& r : set.records) {
        o << "\n[record]";
        for (int i = 0; i < kSetIndexes; ++i) o << "\n" << kRecordFields[i] << " = " << SearchSetField(r, i);
        o << "\n";
    }
    return o.str();
}

SearchQuery RandomSearch(std::mt19937& rng, const SearchSet& set, int maxRows) {
    SearchQuery q;
    const int rows = 2 + int(rng() % unsigned(std::max(1, maxRows - 1)));
    for (int i = 0; i < rows; ++i) {
        const Caption& cap = Captions()[rng() % Captions().size()];
        SearchRowQuery row;
        static const int connectors[] = {0, 0, 1, 1, 1, 2};
        row.connector = connectors[rng() % 6];
        row.caption = cap.label;
        std::string text;
        bool rangeUsed = false;
        row.items = RandomItems(rng, set, cap, true, &rangeUsed, &text);
        if (rng() % 10 == 0) text = "(" + text + ")";  // round the whole row: not a group
        row.text = text;
        q.push_back(row);
    }
    return q;
}

std::vector<long> BruteForceSearch(const SearchSet& set, const SearchQuery& query) {
    Bits result(set.records.size(), 1);
    for (size_t i = 0; i < query.size(); ++i) {
        const SearchRowQuery& row = query[i];
        const Caption* cap = nullptr;
        for (const Caption& c : Captions())
            if (row.caption == c.label) cap = &c;
        if (!cap) continue;
        Bits rowBits(set.records.size(), 0);
        for (Field f : cap->fields) {
            Bits b = EvalItems(set, row.items, f, cap->fields, true);
            FoldBits(rowBits, b, 1);
        }
        // The first row is ANDed with every record, unless it is a NOT.
        FoldBits(result, rowBits, i == 0 && row.connector == 1 ? 0 : row.connector);
    }
    std::vector<long> hits;
    for (size_t r = 0; r < result.size(); ++r)
        if (result[r]) hits.push_back(long(r));
    return hits;
}

std::string FormatSearch(const SearchQuery& query) {
    static const char* const names[] = {"and", "or", "not"};
    std::string out;
    for (const SearchRowQuery& r : query)
        out += std::string(names[r.connector]) + "\t" + r.caption + "\t" + r.text + "\n";
    return out;
}

std::string FormatHits(const std::vector<long>& hits) {
    std::string out = "hits " + std::to_string(hits.size()) + "\n";
    for (long r : hits) out += std::to_string(r) + "\n";
    return out;
}

}  // namespace qvxtools
