/*
 * Generates test records and, from them, a data set to search and random searches with known
 * answers. MakeSearchSet draws the records, which BuildSearchSet turns into files and
 * SearchSetDescription into text. RandomSearch draws rows as typed text and parsed terms side by
 * side, and BruteForceSearch evaluates the parsed terms on the records without reading the index
 * files. The description head, SearchSetKeyIndex and the matching code describe the same indexes,
 * so they have to change together. Random helpers share the caller's generator, and an added draw
 * shifts the ones after it.
 */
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

// The parts are capitals because Matches compares names without folding case. They combine to at
// most 512 words, so names repeat in larger sets.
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
enum Field {
    // The values are those of the public index numbers, so SearchSetField can cast an index to
    // Field. FORM has no entry and must be dealt with before such a cast.
    kName = kSetName, kSyn = kSetSyn, kCode = kSetCode, kCode2 = kSetCode2, kWeight = kSetWeight,
    kTemp = kSetTemp, kDens = kSetDens, kText = kSetText
};

// Equals the key size of the TEXT index in SearchSetKeyIndex and in the description head.
constexpr size_t kTextKeySize = 10;

bool AllDigits(const std::string& s) {
    // An empty string counts as no digits, so TextKey leaves it empty instead of padding it.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The key of a TEXT value or term: capitals, digits alone right-justified.
std::string TextKey(const std::string& t) {
    // "7" becomes nine blanks and a 7. "-3" and "2.5" are not digits alone and stay as they are;
    // no rounding to a whole number takes place on this path.
    std::string k = Upper(t);
    if (AllDigits(k) && k.size() < kTextKeySize) k = std::string(kTextKeySize - k.size(), ' ') + k;
    return k;
}

// Places of the numeric fields, and a record's value in thousandths.
int Places(Field f) { return f == kTemp ? 1 : f == kDens ? 2 : 0; }
// One common unit lets typed numbers with more places than the field be compared as integers: a
// TEMP of 12.5 is 125 tenths and 12500 thousandths.
long Thousandths(const SearchSetRecord& r, Field f) {
    return f == kTemp ? r.temp10 * 100 : f == kDens ? r.dens100 * 10 : r.weight * 1000;
}
bool NumericField(Field f) { return f == kWeight || f == kTemp || f == kDens; }

// x (thousandths) taken to `places`, halves away from zero.
long ToPlaces(long x, int places) {
    // The unit is 1000 for no places, 100 for one and 10 for two.
    long unit = 1;
    for (int i = places; i < 3; ++i) unit *= 10;
    const long a = std::labs(x);
    long q = a / unit;
    // Works on the magnitude, so halves go away from zero: 1250 to one place has a rest of 50,
    // which gives 1300, and -1250 gives -1300.
    if ((a % unit) * 2 >= unit) ++q;
    return (x < 0 ? -q : q) * unit;
}

// Thousandths as typed: whole, or with one to three places.
std::string NumberText(long x, int places) {
    // Digits past `places` are cut off and not rounded, so callers pass a value already taken to
    // that many places. -250 with two places gives "-0.25".
    std::string s = std::to_string(std::labs(x) / 1000);
    if (places > 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03ld", std::labs(x) % 1000);
        s += "." + std::string(buf).substr(0, size_t(places));
    }
    return (x < 0 ? "-" : "") + s;
}

// The sign is written apart because -5 / 10 is 0: -5 gives "-0.5".
std::string Tenths(long t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld.%ld", t < 0 ? "-" : "", std::labs(t) / 10, std::labs(t) % 10);
    return buf;
}

// A formula of two or three elements, a few of them in lower case.
std::string Formula(std::mt19937& rng) {
    // Three elements of two letters with counts of two digits make 12 characters, just the key
    // size of the FORM index. Longer symbols or counts would exceed it.
    static const char* const elements[] = {"C", "H", "O", "N", "Na", "Cl", "Ca", "S", "Br", "K"};
    std::string f;
    int n = 2 + int(rng() % 2);
    for (int i = 0; i < n; ++i) {
        f += elements[rng() % 10];
        // One element in four gets no count.
        unsigned c = rng() % 4;
        if (c) f += std::to_string(1 + rng() % 12);
    }
    // The FORM index keeps case, so a formula in small letters is a key of its own.
    if (rng() % 8 == 0) f = Lower(f);
    return f;
}

const SearchSetRecord& Rec(const SearchSet& s, long r) { return s.records[size_t(r)]; }

// TEMP and DENS yield an empty string here; they are compared through Thousandths and written out
// by SearchSetField.
std::string FieldText(const SearchSetRecord& r, Field f) {
    switch (f) {
        case kName: return r.name;
        case kSyn: return r.syn;
        case kCode: return r.code;
        case kCode2: return r.code2;
        case kWeight: return std::to_string(r.weight);
        case kText: return r.text;
        default: return std::string();
    }
}

using Term = SearchTerm;
using Item = SearchItem;

// Tests one record against one term, in one of three ways: padded keys for TEXT, integers for the
// numeric fields, plain strings for names and codes. A kind of term that the field does not
// support matches nothing.
bool Matches(const Term& t, const SearchSetRecord& rec, Field f) {
    if (f == kText) {
        // The term's text was already made into a key when it was drawn, so only the record's side
        // is converted here.
        const std::string key = TextKey(rec.text);
        switch (t.kind) {
            case Term::kExact: return key == t.text;
            case Term::kPrefix: return key.compare(0, t.text.size(), t.text) == 0;
            case Term::kRange: return key >= t.text && key <= t.hiText;
            case Term::kRel:
                // The codes are 2 for <=, 3 for <, 4 for >= and 5 for >, the positions in the sign
                // tables of the functions that draw terms.
                switch (t.rel) {
                    case 2: return key <= t.text;
                    case 3: return key < t.text;
                    case 4: return key >= t.text;
                    default: return key > t.text;
                }
            default: return false;
        }
    }
    if (NumericField(f)) {
        const long v = Thousandths(rec, f);
        switch (t.kind) {
            // An exact number is rounded to the places the field keeps, so 12.35 on TEMP finds
            // 12.4. Ranges and comparisons use the number unrounded.
            case Term::kExact: return v == ToPlaces(t.lo, Places(f));
            // The ends may be typed in either order.
            case Term::kRange: return v >= std::min(t.lo, t.hi) && v <= std::max(t.lo, t.hi);
            case Term::kRel:
                switch (t.rel) {
                    case 2: return v <= t.lo;
                    case 3: return v < t.lo;
                    case 4: return v >= t.lo;
                    default: return v > t.lo;
                }
            default: return false;
        }
    }
    const std::string key = FieldText(rec, f);
    switch (t.kind) {
        case Term::kExact: return key == t.text;
        case Term::kPrefix: return key.compare(0, t.text.size(), t.text) == 0;
        case Term::kSuffix:
            // The length test must come first, or the subtraction would wrap for a key shorter
            // than the suffix.
            return key.size() >= t.text.size() && key.compare(key.size() - t.text.size(), t.text.size(), t.text) == 0;
        default: return false;
    }
}

using Bits = std::vector<char>;

// Tests the term on the records one by one and returns one flag for each.
Bits TermHits(const SearchSet& s, const Term& t, Field f) {
    Bits b(s.records.size(), 0);
    for (size_t r = 0; r < s.records.size(); ++r) {
        const SearchSetRecord& rec = s.records[r];
        b[r] = Matches(t, rec, f);
    }
    // If no record at all has the term in CODE, the term is looked up in CODE2, the "alternative"
    // of that index in the description head. K612 takes this path, since CODE ends at K499. The
    // second call has another field and cannot repeat the step.
    if (f == kCode && std::find(b.begin(), b.end(), 1) == b.end()) return TermHits(s, t, kCode2);
    return b;
}

// Operator 1 is OR, 2 is AND NOT, anything else AND. Both vectors need the same length, as `into`
// sets the bounds.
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
    // Starting with all records lets the first item, whose operator is 0, be ANDed like the rest.
    // Items fold strictly from left to right: A OR B AND C means (A OR B) AND C, unlike the query
    // language in searchquery.cpp.
    Bits res(s.records.size(), 1);
    for (const Item& it : items) {
        // Looks up one item, a group or a single term, in field g; w decides whether a NOT inside
        // the group is widened.
        auto operand = [&](Field g, bool w) {
            return it.group ? EvalItems(s, it.items, g, fields, w) : TermHits(s, it.term, g);
        };
        Bits b;
        // On "Any name", a NOT in the pass over NAME also excludes records that hold the term in
        // SYN. The operand itself is evaluated unwidened, so a NOT inside its group looks at field
        // g alone.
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

// Links the label of a search row to the fields it searches. The first field decides what sort of
// terms RandomTerm draws for the row.
struct Caption {
    const char* label;
    std::vector<Field> fields;
    bool words;  // word terms (else codes or weights)
};

// The labels are those of the rows in search mask 1 of DescriptionHead, and BruteForceSearch finds
// a caption by its label, so they must stay alike.
const std::vector<Caption>& Captions() {
    // Built once and kept, so pointers and references to its entries stay valid.
    static const std::vector<Caption> c = {
        {"Name", {kName}, true},
        {"Synonym", {kSyn}, true},
        {"Any name", {kName, kSyn}, true},
        {"Code", {kCode}, false},
        {"Weight", {kWeight}, false},
        {"Any code", {kCode, kCode2}, false},
        {"Temperature", {kTemp}, false},
        {"Density", {kDens}, false},
        {"Text", {kText}, false},
    };
    return c;
}

const char* OpWord(std::mt19937& rng, int op) {
    static const char* const up[] = {"AND", "OR", "NOT"};
    static const char* const low[] = {"and", "or", "not"};
    // The index is the operator code, so both tables have to list AND, OR, NOT in this order.
    return rng() % 4 == 0 ? low[op] : up[op];
}

// A TEXT value: digits (now and then with a leading zero), decimals,
// negative numbers and words, some of them with digits.
std::string TextValue(std::mt19937& rng) {
    static const char* const words[] = {"ACID", "BASE", "SALT", "3-OL", "2,4-D", "A1", "B12", "OXIDE"};
    static const char* const places[] = {"5", "25", "75", "0"};
    // Of seven draws two give plain digits, one a leading zero, one a decimal, one a negative
    // number and two a word. No value here is longer than the ten characters of a TEXT key.
    switch (rng() % 7) {
        case 0:
        case 1: return std::to_string(rng() % 25);
        case 2: return "0" + std::to_string(rng() % 10);
        case 3: return std::to_string(rng() % 10) + "." + places[rng() % 4];
        case 4: return "-" + std::to_string(1 + rng() % 9);
        default: return words[rng() % 8];
    }
}

// A term on TEXT: exact, a comparison, a range, a word's prefix.
Term RandomTextTerm(std::mt19937& rng, const SearchSet& s, bool* rangeUsed, std::string* out) {
    // Three values in four come from a record, so most terms can find something; the others may be
    // in no record.
    auto pick = [&]() { return rng() % 4 ? Rec(s, long(rng() % s.records.size())).text : TextValue(rng); };
    // The key is in capitals either way, so small letters change the typed text but not the
    // expected hits.
    auto typed = [&](const std::string& v) { return rng() % 3 == 0 ? Lower(v) : v; };
    Term t;
    unsigned kind = rng() % 5;
    // The row already has its range, so an exact term is drawn in place of a second one.
    if (kind == 3 && *rangeUsed) kind = 0;
    std::string v = pick();
    // Digit keys begin with blanks and would not start with a typed digit, so a prefix is drawn
    // only from values that begin with a letter.
    if (kind == 4 && !std::isalpha(static_cast<unsigned char>(v[0]))) kind = 0;
    switch (kind) {
        case 0:
        case 1:
            t.kind = Term::kExact;
            t.text = TextKey(v);
            *out = typed(v);
            break;
        case 2: {
            // Indexed by `rel`, which runs from 2 to 5; the first two places only fill the table.
            static const char* const signs[] = {"", "", "<=", "<", ">=", ">"};
            t.kind = Term::kRel;
            t.rel = 2 + int(rng() % 4);
            t.text = TextKey(v);
            *out = std::string(signs[t.rel]) + (rng() % 2 ? " " : "") + typed(v);
            break;
        }
        case 3: {
            const std::string w = pick();
            t.kind = Term::kRange;
            *rangeUsed = true;
            // Two digit terms written high to low are turned round.
            const bool turned = AllDigits(v) && AllDigits(w) && std::stol(w) < std::stol(v);
            // "12 - 5" is expected to act as 5 to 12, while the typed text keeps its order. Words
            // are not turned: "SALT - ACID" has its lower end above its upper one and matches
            // nothing.
            t.text = TextKey(turned ? w : v);
            t.hiText = TextKey(turned ? v : w);
            *out = typed(v) + " - " + typed(w);
            break;
        }
        default:
            t.kind = Term::kPrefix;
            // One or two characters, so "B12" gives "B*" or "B1*".
            t.text = Upper(v.substr(0, 1 + rng() % 2));
            *out = typed(t.text) + "*";
            break;
    }
    return t;
}

// A term on WT, TEMP or DENS: a record's value or one near it, typed with
// up to one place more than the field keeps (exact WT terms whole).
Term RandomNumberTerm(std::mt19937& rng, const SearchSet& s, Field f, bool* rangeUsed, std::string* out) {
    const int places = Places(f);
    // Returns a number in thousandths with its typed text; both are cut to the same places so that
    // they agree.
    auto number = [&](bool exact) {
        long x = Thousandths(Rec(s, long(rng() % s.records.size())), f);
        // The smallest difference the field can hold, in thousandths.
        const long step = f == kWeight ? 1000 : f == kTemp ? 100 : 10;
        // Takes the record's value as it is, moves it by at most one step, moves it by up to one
        // whole unit in thousandths, or draws a new one over the field's range.
        switch (rng() % 4) {
            case 0: break;
            case 1: x += (long(rng() % 3) - 1) * step; break;
            case 2: x += long(rng() % 2001) - 1000; break;
            default: x = f == kWeight ? 1000 * (1 + long(rng() % 999))
                       : f == kTemp   ? 100 * (long(rng() % 6001) - 3000)
                                      : 10 * long(rng() % 10000);
        }
        // TEMP alone has negative values, so a WT or DENS pushed below zero is mirrored.
        if (f != kTemp && x < 0) x = -x;
        // Draws 0 to places + 1 decimals, so a number may have one more than the field keeps: up
        // to two for TEMP and three for DENS.
        const int p = f == kWeight && exact ? 0 : int(rng() % unsigned(places + 2));
        long unit = 1;
        for (int i = p; i < 3; ++i) unit *= 10;
        // Cuts toward zero, as NumberText does: -1234 with one place becomes -1200 and is typed
        // "-1.2".
        x = x / unit * unit;
        return std::make_pair(x, NumberText(x, p));
    };
    Term t;
    unsigned kind = rng() % 3;
    // A row that has used its range gets an exact term here.
    if (kind == 1 && *rangeUsed) kind = 0;
    switch (kind) {
        case 0: {
            auto n = number(true);
            t.kind = Term::kExact;
            t.lo = n.first;
            *out = n.second;
            break;
        }
        case 1: {
            // The ends are independent and may come high to low; Matches puts them in order.
            auto a = number(false), b = number(false);
            t.kind = Term::kRange;
            *rangeUsed = true;
            t.lo = a.first;
            t.hi = b.first;
            *out = a.second + " - " + b.second;
            break;
        }
        default: {
            static const char* const signs[] = {"", "", "<=", "<", ">=", ">"};
            auto n = number(false);
            t.kind = Term::kRel;
            // Gives 2 to 5, the codes that the sign table and Matches share.
            t.rel = 2 + int(rng() % 4);
            t.lo = n.first;
            *out = std::string(signs[t.rel]) + (rng() % 2 ? " " : "") + n.second;
            break;
        }
    }
    return t;
}

// A random term for a caption, written into `out`.
// A row holds at most one range (the row check allows one upper bound).
Term RandomTerm(std::mt19937& rng, const SearchSet& s, const Caption& cap, bool* rangeUsed,
                std::string* out) {
    Term t;
    // Needs a set with at least one record, as the remainder by the record count would otherwise
    // divide by zero.
    const SearchSetRecord& r = Rec(s, long(rng() % s.records.size()));
    if (cap.words) {
        // Name or synonym is chosen whatever the caption is, so a "Name" row may ask for a word
        // that occurs only as a synonym.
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
                // Takes two to four characters.
                t.text = w.substr(0, 2 + rng() % 3);
                *out = t.text + "*";
                break;
            default:
                t.kind = Term::kSuffix;
                // Takes the last two to four characters; the minimum keeps the start from wrapping
                // on a shorter word. Suffix terms are drawn for word captions alone, whose indexes
                // NAME and SYN are the ones built with `reverse`.
                t.text = w.substr(w.size() - std::min<size_t>(w.size(), 2 + rng() % 3));
                *out = "*" + t.text;
                break;
        }
        return t;
    }
    if (cap.fields[0] == kCode) {
        // One code in three is from CODE2. Under the caption "Code" such a term tries the change
        // to the alternative index in TermHits.
        std::string c = rng() % 3 == 0 ? r.code2 : r.code;
        if (rng() % 3 == 0) {
            t.kind = Term::kPrefix;
            // Two or three of the four characters, such as "K1*" or "K12*".
            t.text = c.substr(0, 2 + rng() % 2);
            *out = t.text + "*";
        } else {
            t.kind = Term::kExact;
            t.text = c;
            *out = rng() % 2 ? Lower(c) : c;
        }
        return t;
    }
    if (cap.fields[0] == kText) return RandomTextTerm(rng, s, rangeUsed, out);
    return RandomNumberTerm(rng, s, cap.fields[0], rangeUsed, out);
}

// Items of a level and their text; groups only at the row level.
std::vector<Item> RandomItems(std::mt19937& rng, const SearchSet& s, const Caption& cap,
                              bool allowGroup, bool* rangeUsed, std::string* text) {
    // One to three items. `rangeUsed` is handed on to the inner call, so the limit of one range
    // covers the groups as well.
    std::vector<Item> items;
    const int n = 1 + int(rng() % 3);
    for (int i = 0; i < n; ++i) {
        Item it;
        static const int ops[] = {0, 0, 1, 1, 1, 2, 2, 2};
        // The first item must have operator 0, because EvalItems begins with all records and an OR
        // would keep them all. The table weights AND, OR and NOT 2 to 3 to 3.
        it.op = i == 0 ? 0 : ops[rng() % 8];
        if (i) *text += std::string(" ") + OpWord(rng, it.op) + " ";
        if (allowGroup && rng() % 4 == 0) {
            it.group = true;
            std::string inner;
            // The inner call may not open groups, so brackets do not nest here.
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

// TEMP, FORM and DENS come first, because FieldText has no text for them. DENS goes through
// thousandths: 5 hundredths become 50 and are written "0.05".
std::string SearchSetField(const SearchSetRecord& r, int index) {
    if (index == kSetTemp) return Tenths(r.temp10);
    if (index == kSetForm) return r.form;
    if (index == kSetDens) return NumberText(r.dens100 * 10, 2);
    return FieldText(r, Field(index));
}

// Gives the key settings with which BuildSearchSet writes index files. They repeat what
// DescriptionHead says of the same indexes, and a change to one needs the same change to the
// other.
qvx::KeyIndex SearchSetKeyIndex(int index) {
    qvx::KeyIndex k;
    static const int sizes[kSetIndexes] = {20, 20, 20, 20, 6, 8, 12, 8, 10};
    // An index out of range falls back to the first size.
    k.keySize = sizes[index < 0 || index >= kSetIndexes ? 0 : index];
    k.reverse = index == kName || index == kSyn;
    if (index == kSetTemp) {
        k.type = 4 | 1;  // one decimal place
        k.param = 1;
        // The same 500 as "signed = 500" in the head; the records' TEMP goes down to -300.0.
        k.signedOffset = 500;
    }
    if (index == kSetDens) {
        k.type = 4 | 1;  // two decimal places
        k.param = 2;
    }
    k.keepCase = index == kSetForm;
    return k;
}

namespace {

// The description before its records; the text of a record, kSetIndexes + 2
// lines from the blank line before its "[record]" on.
std::string DescriptionHead(size_t records) {
    // The index sections follow the order of the index numbers, because BuildSearchSet uses the
    // position in the parsed list as the index number. In search mask 1 "Any name" is the third
    // row and "Any code" the sixth, the numbers that their row2 lines carry.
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
      << "[index DENS]\nsizes = 8 1 1\ntype = FP02\nindexkeysize = 8\n\n"
      << "[index TEXT]\nsizes = 10 1 1\ntype = N\nindexkeysize = 10\n\n"
      << "[mask search 1 ini]\ntitle = Generated\nrow NAME : Name\nrow SYN : Synonym\n"
      << "row NAME : Any name\nrow2@03 SYN : Any name\nrow CODE : Code\nrow WT : Weight\n"
      << "row CODE : Any code\nrow2@06 CODE2 : Any code\nrow TEMP : Temperature\nrow DENS : Density\n"
      << "row TEXT : Text\n\n"
      << "[mask search 2 ini]\ntitle = Query fields\nrow NAME : NAME\nrow SYN : SYN\nrow CODE : CODE\n"
      << "row CODE2 : CODE2\nrow WT : WT\nrow TEMP : TEMP\nrow FORM : FORM\nrow DENS : DENS\n"
      << "row TEXT : TEXT\n\n"
      << "[mask display 1 ini]\ntitle = Book\nrow NAME 0 0 0 18 20 0 58 : Name\n"
      << "row SYN 0 0 0 18 20 0 58 : Synonym\nrow CODE 0 0 0 18 20 0 30 : Code\n"
      << "row WT 0 0 0 18 20 0 30 : Weight\n";
    return o.str();
}

// Indexed by index number and used for both the text and the direct records, so the two forms name
// their fields alike.
const char* const kRecordFields[kSetIndexes] = {"NAME", "SYN", "CODE", "CODE2", "WT", "TEMP", "FORM", "DENS", "TEXT"};

// Record r of the set as ParseDataSet reads it from the description's text
// (no value there has blanks around it or an escape), its "[record]" on
// line `line` + (kSetIndexes + 2) r of the text.
void RecordOf(const SearchSet& set, size_t r, int line, DsRecord* x) {
    x->line = line + (kSetIndexes + 2) * int(r);
    x->fields.reserve(kSetIndexes);
    for (int i = 0; i < kSetIndexes; ++i) x->fields.emplace_back(kRecordFields[i], SearchSetField(set.records[r], i));
}

// The description without its records; the line of the first "[record]".
bool HeadOf(const SearchSet& set, DataSetDescription* d, int* line, std::string* error) {
    // The head ends with a newline, so after n newlines line n + 1 is the blank one and line n + 2
    // the first "[record]".
    const std::string head = DescriptionHead(set.records.size());
    *line = int(std::count(head.begin(), head.end(), '\n')) + 2;
    return ParseDataSet(head, d, error);
}

}  // namespace

// Gives the description without writing the records out as text and parsing them. RecordOf and
// SearchSetDescription must therefore stay in step on field order and line count.
bool SearchSetDataSet(const SearchSet& set, DataSetDescription* d, std::string* error) {
    int line = 0;
    if (!HeadOf(set, d, &line, error)) return false;
    d->records.resize(set.records.size());
    for (size_t r = 0; r < set.records.size(); ++r) RecordOf(set, r, line, &d->records[r]);
    return true;
}

// Parses the head, lets BuildDataSet fetch the records through a callback, then writes the index
// files itself. The order is needed because the index files are written under built.base, which
// BuildDataSet is given to fill.
bool BuildSearchSet(const SearchSet& set, const std::string& dir, std::string* error) {
    // The records go into the record store one at a time: a million of them
    // held as a description would take over half a gigabyte.
    DataSetDescription d;
    int line = 0;
    if (!HeadOf(set, &d, &line, error)) return false;
    BuiltDataSet built;
    // The callbacks hold d, set and line by reference, which is enough because they are used
    // within the BuildDataSet call below.
    auto records = [&](BuiltDataSet* b, std::string* e) {
        return WriteRecordsFrom(d, set.records.size(), [&](size_t r, DsRecord* x) { RecordOf(set, r, line, x); }, b, e);
    };
    if (!BuildDataSet(d, dir, &built, error, records)) return false;
    // One list of terms a record, used again for each index so that a large set does not hold the
    // terms of all indexes at once.
    std::vector<std::vector<std::string>> terms(set.records.size());
    for (int i = 0; i < int(d.indexes.size()); ++i) {
        IndexBuildOptions o;
        o.ix = SearchSetKeyIndex(i);
        // assign replaces the term of the index before; appending would put earlier fields into
        // this index.
        for (size_t r = 0; r < set.records.size(); ++r) terms[r].assign(1, SearchSetField(set.records[r], i));
        if (!WriteIndexFiles(built.base, i, o, terms, error)) return false;
    }
    return true;
}

// The count must not be negative, as it is converted to an unsigned size.
SearchSet MakeSearchSet(unsigned seed, long count) {
    std::mt19937 rng(seed);
    SearchSet s;
    s.records.resize(size_t(count));
    for (SearchSetRecord& r : s.records) {
        r.name = Word(rng);
        r.syn = Word(rng);
        // CODE runs from K100 to K499 and CODE2 from K500 to K999. They share no value, so a code
        // from CODE2 is sure to be missing in CODE.
        r.code = "K" + std::to_string(100 + rng() % 400);
        r.code2 = "K" + std::to_string(500 + rng() % 500);
        r.weight = 1 + long(rng() % 999);
    }
    // The later fields from a second stream, so the first ones stay as they were.
    std::mt19937 more(seed * 31u + 7u);
    for (SearchSetRecord& r : s.records) {
        // From -3000 to 3000 tenths, that is -300.0 to 300.0.
        r.temp10 = long(more() % 6001) - 3000;
        r.form = Formula(more);
    }
    // A third stream for the same reason: DENS and TEXT leave the fields before them unchanged. A
    // draw added to one of these loops would change the later records of that stream.
    std::mt19937 third(seed * 131u + 11u);
    for (SearchSetRecord& r : s.records) {
        r.dens100 = long(third() % 10000);
        r.text = TextValue(third);
    }
    return s;
}

// Writes the whole set as text, in the line layout that RecordOf counts on.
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
    // Between 2 and maxRows rows: for 4 the draw adds 0 to 2. A maxRows below 2 still gives two
    // rows.
    const int rows = 2 + int(rng() % unsigned(std::max(1, maxRows - 1)));
    for (int i = 0; i < rows; ++i) {
        const Caption& cap = Captions()[rng() % Captions().size()];
        SearchRowQuery row;
        // Of six draws two are AND, three OR and one NOT.
        static const int connectors[] = {0, 0, 1, 1, 1, 2};
        row.connector = connectors[rng() % 6];
        row.caption = cap.label;
        std::string text;
        // Reset for each row, since the limit of one range applies to a row and not to the whole
        // search.
        bool rangeUsed = false;
        row.items = RandomItems(rng, set, cap, true, &rangeUsed, &text);
        // The items stay without a group, because brackets round the whole row do not change what
        // it finds.
        if (rng() % 10 == 0) text = "(" + text + ")";  // round the whole row: not a group
        row.text = text;
        q.push_back(row);
    }
    return q;
}

std::vector<long> BruteForceSearch(const SearchSet& set, const SearchQuery& query) {
    // All records are in at first, so a NOT in the first row takes its hits away from the full
    // set.
    Bits result(set.records.size(), 1);
    for (size_t i = 0; i < query.size(); ++i) {
        const SearchRowQuery& row = query[i];
        const Caption* cap = nullptr;
        for (const Caption& c : Captions())
            if (row.caption == c.label) cap = &c;
        // A row whose caption is unknown is passed over and leaves the result as it is.
        if (!cap) continue;
        Bits rowBits(set.records.size(), 0);
        // The whole row is evaluated in one field at a time and the results are ORed. For "Any
        // name", BENZOL AND TOLL does not find a record with one word as its name and the other as
        // its synonym.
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

// Writes one line a row: connector word, caption and typed text, separated by tabs. The connector
// is the index into the names, so it must be 0 to 2.
std::string FormatSearch(const SearchQuery& query) {
    static const char* const names[] = {"and", "or", "not"};
    std::string out;
    for (const SearchRowQuery& r : query)
        out += std::string(names[r.connector]) + "\t" + r.caption + "\t" + r.text + "\n";
    return out;
}

// Writes the count, then one record number a line, counted from 0. RandomLanguageQueries puts its
// numbers on a single line instead, so the two outputs are not interchangeable.
std::string FormatHits(const std::vector<long>& hits) {
    std::string out = "hits " + std::to_string(hits.size()) + "\n";
    for (long r : hits) out += std::to_string(r) + "\n";
    return out;
}

}  // namespace qvxtools
