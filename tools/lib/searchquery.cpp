/*
 * Makes random query lines together with their parsed form, and works out the expected answers by
 * testing the records one by one. RandomLanguageQuery draws a tree of QueryItem and writes the
 * text in the same pass, so both must say the same thing; BruteForceQuery evaluates the tree and
 * does not read the text. Evaluation gives one flag a record, which becomes a list of record
 * numbers. RandomLanguageQueries joins the two over a growing list of answers that #n refers to by
 * position, so queries must be evaluated in the order they are written.
 */
#include "tools/lib/searchquery.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace qvxtools {

namespace {

// Indexed by the field number of a QueryItem, so the order must be that of the set's indexes.
const char* const kCaptions[kSetIndexes] = {"NAME", "SYN", "CODE", "CODE2", "WT", "TEMP", "FORM", "DENS", "TEXT"};
// Width to which digit keys are padded. It has to equal the key size SearchSetKeyIndex gives TEXT,
// and searchset.cpp keeps a constant of its own for it.
constexpr size_t kTextKeySize = 10;

// A number from 0 to n - 1. For n = 0 it returns 0 without a draw, which avoids a division by
// zero.
unsigned Below(std::mt19937& rng, unsigned n) { return n ? rng() % n : 0; }

// The cast matters because toupper is undefined for negative values other than EOF, which a plain
// char can hold.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Letters in a random mix of cases.
std::string AnyCase(std::mt19937& rng, const std::string& s) {
    // Two strings in three come back unchanged; in the rest a letter changes case with a chance of
    // one half. Digits and signs stay.
    std::string r = s;
    if (Below(rng, 3)) return r;
    for (char& c : r)
        if (Below(rng, 2)) c = char(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    return r;
}

// Blanks between tokens that a word does not need.
std::string Gap(std::mt19937& rng) {
    switch (Below(rng, 6)) {
        case 0: return "";
        case 1: return "\t";
        default: return " ";
    }
}

// Glob over the whole key: '*' any run, '?' one character.
bool Glob(const std::string& p, size_t pi, const std::string& k, size_t ki) {
    // Characters are compared in step until a '*' is met. The star then tries every remaining
    // start in the key, including its end, so "A*" also matches "A".
    for (; pi < p.size(); ++pi, ++ki) {
        if (p[pi] == '*') {
            for (size_t j = ki; j <= k.size(); ++j)
                if (Glob(p, pi + 1, k, j)) return true;
            return false;
        }
        // The length test stands first, so k[ki] is not read past the end of the key.
        if (ki >= k.size() || (p[pi] != '?' && p[pi] != k[ki])) return false;
    }
    // The pattern is used up here; characters left in the key mean no match, so "AB" does not
    // match "ABC".
    return ki == k.size();
}

// The number of a TEMP value as typed: 12, 12., 12.0, .5, 0.5, 12.5 (tenths t).
std::string TempText(std::mt19937& rng, long t) {
    // The sign is kept apart because -5 / 10 is 0 and would lose it.
    std::string sign = t < 0 ? "-" : "";
    long a = std::labs(t), whole = a / 10, tenth = a % 10;
    if (tenth == 0) {
        // A whole value such as 120 tenths may be typed "12", "12." or "12.0".
        static const char* const forms[] = {"", ".", ".0"};
        return sign + std::to_string(whole) + forms[Below(rng, 3)];
    }
    // 5 tenths is typed ".5" or "0.5".
    if (whole == 0 && Below(rng, 2)) return sign + "." + std::to_string(tenth);
    return sign + std::to_string(whole) + "." + std::to_string(tenth);
}

// A DENS value (hundredths h) as typed: 12, 12.3, 12.30, .05, 0.5.
std::string DensText(std::mt19937& rng, long h) {
    // Takes h as zero or more; no sign is handled here.
    const long whole = h / 100, frac = h % 100;
    std::string w = whole == 0 && Below(rng, 3) == 0 ? "" : std::to_string(whole);
    // The whole part may have been left out above, and an empty value must not result, so 0 is
    // then typed "0".
    if (frac == 0 && Below(rng, 2)) return w.empty() ? "0" : w;
    // Adding 100 and dropping the first digit keeps a leading zero: 5 gives "105", then "05".
    std::string f = std::to_string(100 + frac).substr(1);
    // A closing zero may go: "30" becomes "3" and "00" becomes "0", which leaves at least one
    // digit after the full stop.
    if (f[1] == '0' && Below(rng, 2)) f.pop_back();
    return w + "." + f;
}

// Numbers as typed on TEXT: digits with and without leading zeros, a
// decimal, a sign.
std::string NumberLike(std::mt19937& rng) {
    // The decimals lie around one half, so that the rounding in NumberKey is tried on both sides.
    static const char* const places[] = {"5", "25", "49", "51", "0"};
    switch (Below(rng, 5)) {
        case 0: return std::to_string(Below(rng, 25));
        case 1: return "0" + std::to_string(Below(rng, 25));
        case 2: return std::to_string(Below(rng, 25)) + "." + places[Below(rng, 5)];
        case 3: return "-" + std::to_string(1 + Below(rng, 9));
        default: return "+" + std::to_string(Below(rng, 25));
    }
}

// A comparison of a random field; *broken when it cannot parse.
QueryItem RandomCompare(std::mt19937& rng, const SearchSet& set, std::string* text, bool* broken) {
    // Draws the field, then mostly takes the value from a random record so that comparisons have a
    // chance to find something. The set must not be empty: Below would give 0 and there is no
    // records[0].
    QueryItem it;
    it.kind = QueryItem::kCompare;
    // Repeats are weights: of 17 entries TEMP and TEXT have three, NAME, WT, FORM and DENS two,
    // the others one.
    static const int fields[] = {kSetName, kSetName, kSetSyn,  kSetCode, kSetCode2, kSetWeight, kSetWeight,
                                 kSetTemp, kSetTemp, kSetTemp, kSetForm, kSetForm, kSetDens,  kSetDens,
                                 kSetText, kSetText, kSetText};
    it.field = fields[Below(rng, sizeof fields / sizeof fields[0])];
    std::string caption = AnyCase(rng, kCaptions[it.field]);
    // The text stays complete with an unknown caption, so `broken` is not set; field -1 makes
    // EvalLevel fail the query instead.
    if (Below(rng, 40) == 0) {
        it.field = -1;
        caption = Below(rng, 2) ? "FOO" : "NAM";
    }
    if (Below(rng, 10) == 0) caption = "\"" + caption + "\"";
    const SearchSetRecord& r = set.records[Below(rng, unsigned(set.records.size()))];
    std::string value;
    static const char* const signs[] = {"=", "<", "<=", ">", ">="};
    if (it.field == kSetDens) {
        it.cmp = int(Below(rng, 5));
        // For DENS the member `tenths` holds hundredths. One value in three is drawn from 0 to
        // 10099, a little past the 9999 that records reach.
        it.tenths = Below(rng, 3) ? r.dens100 : long(Below(rng, 10100));
        value = DensText(rng, it.tenths);
        it.value = value;
    } else if (it.field == kSetText && Below(rng, 2)) {
        // A number (or a word) on a text index.
        it.cmp = int(Below(rng, 5));
        value = Below(rng, 2) ? r.text : NumberLike(rng);
        // Comparisons take numbers only (a signed number is a word, which
        // only '=' takes).
        if (!value.empty() && (value[0] == '-' || value[0] == '+') && it.cmp != 0) value = value.substr(1);
        // A word such as "ACID" cannot stand in an ordering comparison and is replaced by a
        // number. The new one may bring a sign, which is why the sign is taken off again below.
        if (it.cmp != 0 && value.find_first_not_of("0123456789.") != std::string::npos) value = NumberLike(rng);
        if (it.cmp != 0 && (value[0] == '-' || value[0] == '+')) value = value.substr(1);
        it.value = value;
    } else if (it.field == kSetWeight || it.field == kSetTemp) {
        it.cmp = int(Below(rng, 5));
        if (it.field == kSetWeight) {
            it.tenths = Below(rng, 3) ? r.weight : long(Below(rng, 1100));
            value = std::to_string(it.tenths);
        } else {
            // The free draw runs from -3100 to 3100 tenths, beyond both ends of the records' -3000
            // to 3000.
            it.tenths = Below(rng, 3) ? r.temp10 : long(Below(rng, 6201)) - 3100;
            // A negative number is a word, which only '=' takes.
            if (it.cmp != 0 && it.tenths < 0) {
                // One in five of these stays negative and marks the query as one without an
                // answer. Otherwise the sign is dropped before the text is made, so number and
                // text agree.
                if (Below(rng, 5) == 0)
                    *broken = true;
                else
                    it.tenths = -it.tenths;
            }
            value = TempText(rng, it.tenths);
        }
        it.value = value;
    } else {
        // Here `cmp` keeps its 0, so these values are written with '='. An unknown caption borrows
        // a name as its value. The word must not be empty, as the cases below index into it.
        std::string w = it.field < 0 ? r.name : SearchSetField(r, it.field);
        // FORM keeps its case, so "NaCl" turned into "NACL" is a different value that should miss
        // a key "NaCl".
        if (it.field == kSetForm && Below(rng, 4) == 0) w = Below(rng, 2) ? Upper(w) : w;
        const size_t n = w.size();
        switch (Below(rng, 8)) {
            case 2:  // '*' at the end
                // Keeps the first 1 to 4 characters, fewer if the word is shorter.
                value = w.substr(0, 1 + Below(rng, unsigned(std::min<size_t>(n, 4)))) + "*";
                break;
            case 3:  // '*' at the start
                // Keeps the last 1 to 4 characters; the start cannot fall below 0 because the draw
                // is less than n.
                value = "*" + w.substr(n - 1 - Below(rng, unsigned(std::min<size_t>(n, 4))));
                break;
            case 4: {  // '*' inside
                // a is the length kept in front and b the length kept at the end, both parts of
                // the same word, so the pattern matches the word it came from.
                size_t a = 1 + Below(rng, unsigned(n > 2 ? n / 2 : 1));
                size_t b = 1 + Below(rng, unsigned(n > a ? n - a : 1));
                // The limit n - a stops the parts from overlapping. For a word of one character it
                // is 0, so "6" becomes "6*".
                value = w.substr(0, a) + "*" + w.substr(n - std::min(b, n - a));
                break;
            }
            case 5: {  // '?' for one character
                value = w;
                value[Below(rng, unsigned(n))] = '?';
                break;
            }
            case 6:  // a value no key holds
                value = w + (Below(rng, 2) ? "X" : "1");
                break;
            default:  // exact, in another case now and then
                value = it.field == kSetForm ? w : AnyCase(rng, w);
                break;
        }
        // These fields are compared in capitals, so a pattern in mixed case keeps its meaning.
        if (it.field != kSetForm && value.find_first_of("*?") != std::string::npos && Below(rng, 2))
            value = AnyCase(rng, value);
        it.value = value;
        if (Below(rng, 6) == 0) {
            // Quoted: a backslash keeps the character after it; a blank
            // inside matches nothing.
            std::string q;
            // At most one character gets a backslash, with a chance of one half.
            const size_t esc = Below(rng, unsigned(value.size()));
            for (size_t i = 0; i < value.size(); ++i) q += (i == esc && Below(rng, 2) ? "\\" : "") + value.substr(i, 1);
            if (Below(rng, 5) == 0) q.insert(q.size() / 2, " ");
            value = "\"" + q + "\"";
            // Rebuilt from the quoted text, so an inserted blank is included and backslashes are
            // left out. An escaped '*' thus arrives as a plain '*' and FieldMatches still takes it
            // as a pattern.
            it.value.clear();
            for (size_t i = 0; i < q.size(); ++i) {
                if (q[i] == '\\') ++i;
                it.value += q[i];
            }
        }
    }
    *text += caption + Gap(rng) + signs[it.cmp] + Gap(rng) + value;
    return it;
}

// Appends to the text while it collects the items, so both have the same order. It calls itself
// for brackets, and depth 2 opens no more of them.
std::vector<QueryItem> RandomLevel(std::mt19937& rng, const SearchSet& set, long answers, int depth,
                                   std::string* text, bool* broken) {
    std::vector<QueryItem> items;
    const unsigned n = 1 + Below(rng, depth == 0 ? 4 : 3);
    static const char* const words[] = {"AND", "OR", "NOT"};
    // Out of eight, three are AND, three OR and two NOT.
    static const int ops[] = {0, 0, 0, 1, 1, 1, 2, 2};
    for (unsigned i = 0; i < n; ++i) {
        QueryItem it;
        if (i) {
            it.op = ops[Below(rng, 8)];
            *text += " " + AnyCase(rng, words[it.op]) + " ";
        }
        unsigned kind = Below(rng, 12);
        // At depth 2 these two draws fall through to a comparison, which ends the recursion.
        if (depth < 2 && kind < 2) {
            QueryItem g = it;
            g.kind = QueryItem::kGroup;
            *text += "(" + Gap(rng);
            g.items = RandomLevel(rng, set, answers, depth + 1, text, broken);
            *text += Gap(rng) + ")";
            // g began as a copy of `it`, so it carries the operator written before the bracket.
            items.push_back(g);
        } else if (kind == 2 || (kind == 3 && answers > 0)) {
            // Draw 2 refers back even when there are no answers yet. The number goes up to two
            // past the last answer: after three answers, #4 and #5 fail the query.
            it.kind = QueryItem::kPrevious;
            it.previous = 1 + long(Below(rng, unsigned(answers + 2)));
            *text += "#" + std::to_string(it.previous);
            items.push_back(it);
        } else {
            QueryItem c = RandomCompare(rng, set, text, broken);
            // RandomCompare returns a fresh item whose operator is 0; without this line an OR in
            // the text would be evaluated as AND.
            c.op = it.op;
            items.push_back(c);
        }
    }
    return items;
}

using Bits = std::vector<char>;

// Whether a value is a number: an optional sign, digits, perhaps a full
// stop with a digit on either side.
bool Numeric(const std::string& v) {
    // A digit is needed on both sides of a full stop: "2.49" and "+6" pass, "12." and ".5" do not.
    size_t i = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
    const size_t dot = v.find('.', i);
    auto digits = [&](size_t a, size_t b) {
        // An empty run is refused, which rules out "" and a sign alone.
        if (a >= b) return false;
        for (size_t k = a; k < b; ++k)
            if (!std::isdigit(static_cast<unsigned char>(v[k]))) return false;
        return true;
    };
    if (dot == std::string::npos) return digits(i, v.size());
    // A second full stop lands in the last run and fails there.
    return digits(i, dot) && digits(dot + 1, v.size());
}

// The key of a TEXT value: capitals, digits alone right-justified.
std::string TextKey(const std::string& t) {
    // "6" becomes nine blanks and a 6, so digit keys sort by value. "06" gets eight blanks and
    // remains a different key.
    std::string k = Upper(t);
    if (!k.empty() && k.find_first_not_of("0123456789") == std::string::npos && k.size() < kTextKeySize)
        k = std::string(kTextKeySize - k.size(), ' ') + k;
    return k;
}

// A number's key on TEXT: the number taken to a whole one (halves away
// from zero for '=', up for '<' and '>=', down for '<=' and '>'),
// right-justified.
std::string NumberKey(const std::string& v, int cmp) {
    // The value must have passed Numeric, so v[0] exists and the whole part has digits.
    const bool neg = v[0] == '-';
    const std::string m = v[0] == '+' || v[0] == '-' ? v.substr(1) : v;
    const size_t dot = m.find('.');
    std::string whole = m.substr(0, dot), frac = dot == std::string::npos ? "" : m.substr(dot + 1);
    long long w = std::atoll(whole.c_str());
    const bool rest = frac.find_first_not_of('0') != std::string::npos;
    // `up` raises the magnitude, so the direction turns round for negative numbers. For '<', 2.49
    // becomes 3, but -2.5 becomes -2, its magnitude left at 2.
    bool up = false;
    // The first decimal alone decides the half: 2.49 gives 2 and 2.5 gives 3.
    if (cmp == 0)
        up = !frac.empty() && frac[0] >= '5';
    else
        up = rest && ((cmp == 1 || cmp == 4) != neg);
    if (up) ++w;
    std::string d = std::to_string(w);
    // A magnitude of 0 gets no sign, so -0.4 with '=' is looked up as 0.
    if (neg && w != 0) d = "-" + d;
    return d.size() < kTextKeySize ? std::string(kTextKeySize - d.size(), ' ') + d : d;
}

// The order of the tests matters: a number on TEXT must be turned into its padded key before the
// general comparison, or "6" would not equal the stored key.
bool FieldMatches(const QueryItem& it, const SearchSetRecord& r) {
    if (it.field == kSetText && Numeric(it.value)) {
        // Both sides compare byte by byte, so words follow the padded numbers: TEXT > 6 also finds
        // "ACID".
        const std::string key = TextKey(r.text), k = NumberKey(it.value, it.cmp);
        switch (it.cmp) {
            case 0: return key == k;
            case 1: return key < k;
            case 2: return key <= k;
            case 3: return key > k;
            default: return key >= k;
        }
    }
    // An ordering comparison with a word uses its whole key; '*' and '?' have no special meaning
    // in it.
    if (it.field == kSetText && it.cmp != 0) {
        const std::string key = TextKey(r.text), k = TextKey(it.value);
        switch (it.cmp) {
            case 1: return key < k;
            case 2: return key <= k;
            case 3: return key > k;
            default: return key >= k;
        }
    }
    // Value and `tenths` are integers in the same unit, whole for WT, tenths for TEMP and
    // hundredths for DENS, so equality is exact.
    if (it.field == kSetWeight || it.field == kSetTemp || it.field == kSetDens) {
        long v = it.field == kSetWeight ? r.weight : it.field == kSetTemp ? r.temp10 : r.dens100;
        switch (it.cmp) {
            case 0: return v == it.tenths;
            case 1: return v < it.tenths;
            case 2: return v <= it.tenths;
            case 3: return v > it.tenths;
            default: return v >= it.tenths;
        }
    }
    const bool keepCase = it.field == kSetForm;
    // The value is not padded, so on TEXT the pattern "*6" matches the key of 6 while "6*" fails
    // at the leading blanks.
    std::string key = it.field == kSetText ? TextKey(r.text) : SearchSetField(r, it.field), value = it.value;
    if (!keepCase) {
        key = Upper(key);
        value = Upper(value);
    }
    if (value.find_first_of("*?") == std::string::npos) return value == key;
    return Glob(value, 0, key, 0);
}

// A level's records (false: none); AND and NOT before OR, left to right.
bool EvalLevel(const SearchSet& set, const std::vector<QueryItem>& items,
               const std::vector<std::vector<long>>& answers, Bits* out) {
    // `chain` holds the current run of AND and NOT, `result` the runs already closed by an OR. In
    // A OR B AND C, A moves to `result` when OR is met, and B AND C is joined to it at the end.
    const size_t n = set.records.size();
    Bits result(n, 0), chain;
    for (size_t i = 0; i < items.size(); ++i) {
        const QueryItem& it = items[i];
        Bits b(n, 0);
        if (it.kind == QueryItem::kGroup) {
            // A failure inside a group fails the whole query, even if another operand of an OR
            // could answer it.
            if (!EvalLevel(set, it.items, answers, &b)) return false;
        } else if (it.kind == QueryItem::kPrevious) {
            // Answers are counted from 1. Their record numbers index b, so they must come from the
            // same set.
            if (it.previous < 1 || size_t(it.previous) > answers.size()) return false;
            for (long rec : answers[size_t(it.previous - 1)]) b[size_t(rec)] = 1;
        } else {
            if (it.field < 0) return false;
            for (size_t rec = 0; rec < n; ++rec) b[rec] = FieldMatches(it, set.records[rec]);
        }
        // The first item starts the run, whatever its operator says.
        if (i == 0) {
            chain = b;
        } else if (it.op == 1) {
            for (size_t k = 0; k < n; ++k) result[k] = result[k] || chain[k];
            chain = b;
        } else {
            for (size_t k = 0; k < n; ++k) chain[k] = it.op == 2 ? chain[k] && !b[k] : chain[k] && b[k];
        }
    }
    // Closes the last run. The level must have at least one item, since `chain` has no elements
    // before the first; RandomLevel draws one or more.
    for (size_t k = 0; k < n; ++k) result[k] = result[k] || chain[k];
    *out = result;
    return true;
}

}  // namespace

// Draws the tree with its text, may put a bracket round both, and last may alter the ending. The
// endings change the text alone; the items stay as drawn.
LanguageQuery RandomLanguageQuery(std::mt19937& rng, const SearchSet& set, long answers) {
    LanguageQuery q;
    bool broken = false;
    q.items = RandomLevel(rng, set, answers, 0, &q.text, &broken);
    if (Below(rng, 10) == 0) {
        // Round the whole query: one group.
        QueryItem g;
        g.kind = QueryItem::kGroup;
        g.items = q.items;
        // g has its own copy of the items by now, so replacing the list loses nothing.
        q.items.assign(1, g);
        q.text = "(" + q.text + ")";
    }
    // Cases 0 to 3 leave a text without an answer, 4 to 6 add text that does not change the
    // answer, and the other nine draws leave it alone.
    switch (Below(rng, 16)) {
        case 0: q.text += " AND"; broken = true; break;              // ends after an operator
        case 1: q.text = "(" + q.text; broken = true; break;         // never closed
        case 2: q.text += " OR #"; broken = true; break;             // '#' alone is a word
        case 3: q.text = Below(rng, 2) ? "NAME" : ""; broken = true; break;
        case 4: q.text += Gap(rng) + ")"; break;                     // complete, then more text
        case 5: q.text += " junk"; break;
        case 6: q.text += " (NAME = X)"; break;
        default: break;
    }
    // `broken` may also have been set further down, by a negative number in an ordering
    // comparison.
    q.complete = !broken;
    return q;
}

// `records` is emptied first, so a failed query leaves no old hits in it. A query that finds
// nothing still counts as answered and takes the next #n; a failed one takes no number.
bool BruteForceQuery(const SearchSet& set, const LanguageQuery& q, std::vector<std::vector<long>>* answers,
                     std::vector<long>* records) {
    records->clear();
    Bits b;
    if (!q.complete || !EvalLevel(set, q.items, *answers, &b)) return false;
    for (size_t r = 0; r < b.size(); ++r)
        if (b[r]) records->push_back(long(r));
    answers->push_back(*records);
    return true;
}

// Appends to both strings without clearing them. A failed query adds one line to `expected`, an
// answered one two.
void RandomLanguageQueries(std::mt19937& rng, const SearchSet& set, int count, std::string* queries,
                           std::string* expected) {
    std::vector<std::vector<long>> answers;
    for (int i = 0; i < count; ++i) {
        // The count is taken before this query is evaluated, so it cannot refer to its own answer.
        LanguageQuery q = RandomLanguageQuery(rng, set, long(answers.size()));
        *queries += q.text + "\n";
        std::vector<long> records;
        if (!BruteForceQuery(set, q, &answers, &records)) {
            *expected += "none\n";
            continue;
        }
        *expected += "hits " + std::to_string(records.size()) + "\n";
        // With no hits this writes nothing, and the newline after it still gives the empty records
        // line.
        for (size_t k = 0; k < records.size(); ++k) *expected += (k ? " " : "") + std::to_string(records[k]);
        *expected += "\n";
    }
}

}  // namespace qvxtools
