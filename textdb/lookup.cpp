#include "textdb/lookup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/rowsyntax.h"

namespace qvx {

LookupSettings gLookupSettings;
int bRightTrunc = 0, bLeftTrunc = 0, bBothTrunc = 0;
int startrangehit = 0;
int bRangeWarned = 0;
int bLookupRefused = 0;
int bLookupFailed = 0;
PostingBits LookupBits;

namespace {
// Whether LookupBits holds no set bit (quick-mode lookups never set one):
// then clearing it and counting it are skipped.
bool lookupBitsClear = false;

void ClearLookupBits(long count) {
    if (lookupBitsClear && LookupBits.count == count && LookupBits.bytes.size() == size_t((count + 7) / 8)) return;
    LookupBits.Reset(count);
    lookupBitsClear = true;
}

void SetLookupBit(long record) {
    lookupBitsClear = false;
    LookupBits.Set(record, record);
}
}  // namespace
uint64_t nLookupSteps = 0;

namespace {

// Language strings of the lookup (no base): 6 the range warning, 11 a refused
// left truncation or inner wildcard.
constexpr int kStrRangeWarning = 6;
constexpr int kStrNoReverse = 11;
constexpr int kMsgTruncRelation = 2;
constexpr int kMsgNotANumber = 198;  // a comparison or range bound on a numeric index

const char* const kSubsetTitles[7] = {"Alkaloids",        "Vitamins",  "Biochemicals",
                                      "Natural Products", "Xenobiotics", "Pharmaceuticals",
                                      "Flavours and Fragrances"};
const char kSubsetCodes[7] = {'A', 'V', 'B', 'N', 'X', 'P', 'F'};

bool isWild(char c) { return c == '*' || c == '?'; }

std::string cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// The B-tree cursor with the key buffers of one lookup.
struct Cursor {
    LioFile* f;
    size_t len;
    std::vector<uint8_t> in, out;
    std::string key;  // the key reached, as text
    int32_t data = 0;
    bool failed = false;  // a step of the tree failed: what it found is not the answer

    explicit Cursor(LioFile* h) : f(h), len(h ? h->callerKeyLength : 0), in(len + 1), out(len + 1) {}

    void Load(const std::string& term) {
        std::fill(in.begin(), in.end(), 0);
        std::memcpy(in.data(), term.data(), term.size() < len ? term.size() : len);
    }
    // A failing step gives -1 (an empty tree gives 0 at its ends).
    void Check(int32_t d) {
        if (d < 0 && LioLastError.error != kLioErrEmpty) failed = true;
    }
    int32_t Took(int32_t d, const char* what) {
        ++nLookupSteps;
        Check(d);
        data = d;
        key = keytext(out.data(), len);
        DebugLogf("%s gives %ld and: %s", what, static_cast<long>(d), key.c_str());
        return d;
    }
    int32_t Search(const std::string& term) {
        Load(term);
        DebugLogf("5: when searching for: %s", term.c_str());
        ++nLookupSteps;
        int32_t d = liosearch(f, in.data());
        Check(d);
        data = d;
        key = term.substr(0, len);
        DebugLogf("5: liosearch gives %ld: %s", static_cast<long>(d), key.c_str());
        return d;
    }
    int32_t Partial(const std::string& term, const char* what) {
        Load(term);
        return Took(liosrprtl(f, in.data(), out.data()), what);
    }
    int32_t First() { return Took(liofirst(f, out.data()), "liofirst"); }
    int32_t Last() { return Took(liolast(f, out.data()), "liolast"); }
    // False at the end (the cursor stays on the last / first key).
    bool Next(const char* what) {
        int32_t d = lionext(f, out.data());
        Check(d);
        if (d < 0 || lioatend(f)) return false;
        Took(d, what);
        return true;
    }
    bool Prev(const char* what) {
        int32_t d = lioprev(f, out.data());
        Check(d);
        if (d < 0 || lioatend(f)) return false;
        Took(d, what);
        return true;
    }
};

// Term size bound in the B-tree comparisons: the tree's key length.
std::string treeform(const std::string& term, const Cursor& c) { return cut(term, c.len); }

// Blanks, then digits only.
bool justifieddigits(const std::string& key) {
    const size_t d = key.find_first_not_of(' ');
    return d != std::string::npos && key.find_first_not_of("0123456789", d) == std::string::npos;
}

// Whether a plain index holds right-justified whole numbers: its first and
// last keys are digits (blanks sort first, so the keys between are too).
bool wholenumberindex(LioFile* hTree) {
    Cursor c(hTree);
    return c.First() > 0 && justifieddigits(c.key) && c.Last() > 0 && justifieddigits(c.key);
}

}  // namespace

int initsearchresult(int nList) {
    long n = GetBitsCount(nList);
    DuplicateBits(kBitsText, nList, n > 0 ? n : 1);
    return 1;
}

int postsearchhook(int nList) {
    (void)nList;
    return 1;
}

const char* subsettitle(int i) { return i >= 0 && i < 7 ? kSubsetTitles[i] : ""; }
char subsetcode(int i) { return i >= 0 && i < 7 ? kSubsetCodes[i] : 0; }

TermForm normaliseterm(const std::string& input, const KeyIndex& ix) {
    const LookupSettings& S = gLookupSettings;
    TermForm f;
    std::string t = cut(input, kMaxTermText);
    // Quotes (double or single) go.
    t = stripquotes(t);
    DebugLogf("1 %s", t.c_str());
    // Edition 2: the reference, CAS and subset indexes found by tag.
    if (S.edition == 2) {
        if (S.refIndex) {
            DebugLog("new ref searching");
            std::string b = cut(t, kMaxPrefixText), rest;
            int row = referenceprefix(b, &rest);
            if (row) {
                std::string code = S.refExtraByte ? std::string(1, referencecode(row)) : std::string();
                if (row == 4) {
                    std::string abbrev;
                    if (!S.findtitleabbrev || !S.findtitleabbrev(rest, &abbrev)) {
                        DebugLog(S.refExtraByte ? "extra: term not in expanded titles"
                                                : "term not in expanded titles");
                        f.noTitle = true;
                        return f;
                    }
                    rest = abbrev;
                }
                b = code + rest;
            }
            t = cut(b, kMaxPrefixText);
        }
        if (S.casIndex) t = removehyphens(cut(t, kMaxPrefixText));
        if (S.subsetIndex) {
            for (int i = 0; i < 7; ++i)
                if (t == kSubsetTitles[i]) {
                    t = std::string(1, kSubsetCodes[i]);
                    break;
                }
        }
    }
    DebugLogf("2 %s", t.c_str());
    // Formulae in Hill order.
    if (ix.hillOrder && S.hillorder) t = cut(S.hillorder(cut(t, kMaxPrefixText)), kMaxPrefixText);
    DebugLogf("3 %s", t.c_str());
    // Capitals.
    if (!ix.keepCase) t = capitals(t);
    DebugLogf("4 %s", t.c_str());
    // Truncation at either end.
    f.rightTrunc = !t.empty() && isWild(t.back());
    if (f.rightTrunc) DebugLog("right trunc");
    if (t.size() >= 2 && isWild(t[0])) {
        if (!ix.reverse) {
            f.refused = true;
            return f;
        }
        DebugLog("left trunc");
        f.leftTrunc = true;
        f.bothTrunc = f.rightTrunc;
        t = reversedkey(cut(t, kMaxTermText - 1));
    }
    // Wildcards inside the term.
    size_t w = innerwildcard(t);
    if (w != std::string::npos && !ix.reverse) {
        f.refused = true;
        return f;
    }
    // The typed form.
    f.typed = t;
    // Split at the first inner wildcard.
    if (w != std::string::npos) {
        f.endPattern = t.substr(w);
        f.wildcardMode = t[w] == '*' ? 1 : 2;
        t = t.substr(0, w) + "*";
    }
    // Cut to the key size.
    size_t width = static_cast<size_t>(ix.EffectiveKeySize());
    t = cut(t, width);
    f.cutLength = t.size();
    // Right-justified numbers.
    if (S.rightDigits && digitterm(t)) {
        std::string r = rightjustifydigits(t, static_cast<int>(width));
        f.justified = r != t;
        t = r;
    }
    // Numeric conversions.
    if (ix.Decimal())
        t = convertfloat(t, ix, static_cast<int>(width));
    else if (ix.OffsetInteger())
        t = makeintegerkey(t, ix, static_cast<int>(width));
    f.key = t;
    return f;
}

int analyseendstring(const std::string& head, const std::string& key, const std::string& end,
                     const KeyIndex& ix, int32_t lData, PostingsInput* leftover) {
    std::string text = key;
    if (ix.SplitKey() && leftover && leftover->IsOpen()) {
        std::string tail;
        if (!readleftover(*leftover, lData, &tail)) {
            DebugLog(tail.empty() ? "analyseendstring error 3.0" : "analyseendstring error 3.1");
            return 0;
        }
        text += tail;
    }
    if (text.size() < head.size()) return 0;
    return wildcardmatch(end, text.substr(head.size())) ? 1 : 0;
}

namespace {

// Direct mode: records of every key from the lower to the upper bound.
struct Bound {
    bool has = false;
    std::string key;
    bool inclusive = true;
};

long directwalk(Cursor& c, const Bound& lo, const Bound& hi, bool skipReversed = false) {
    long n = 0;
    int32_t d = lo.has ? c.Partial(treeform(lo.key, c), "1: liosrprtl") : c.First();
    if (d <= 0) return 0;
    do {
        int lc = lo.has ? keycompare(c.key, lo.key) : 1;
        if (lo.has && (lc < 0 || (lc == 0 && !lo.inclusive))) continue;
        if (hi.has) {
            int hc = keycompare(c.key, hi.key);
            if (hc > 0 || (hc == 0 && !hi.inclusive)) break;
        }
        if (skipReversed && !c.key.empty() && c.key[0] == ',') continue;
        ++n;
        SetLookupBit(c.data - 1);
    } while (c.Next("4: lionext"));
    return n;
}

std::string directrangestart;

// The lower bound of the range being looked up, when it is a number: its
// value, its key as an upper bound and the quick items it appended.
struct RangeLower {
    bool numeric = false;
    double value = 0;
    std::string upperKey;  // its key as an upper bound
    int items = 0;
} rangelower;

// Data words around the ','-keys: the key before the block (0 none), the
// block's first and last key, the key after it (0 none). Data words grow in
// key order, so a span of keys is a span of data words.
struct ReversedBlock {
    bool has = false;
    int32_t before = 0, first = INT32_MAX, last = INT32_MAX, after = 0;
};

ReversedBlock findreversedblock(Cursor& c) {
    ReversedBlock b;
    int32_t d = c.Partial(",", "block");
    if (d <= 0 || c.key.empty() || c.key[0] != ',') return b;
    b.has = true;
    b.first = c.data;
    if (c.Prev("block")) b.before = c.data;
    d = c.Partial("-", "block");
    if (d > 0 && keycompare(c.key, "-") >= 0) {
        b.after = c.data;
        c.Prev("block");
        b.last = c.data;
    } else {
        b.last = d > 0 ? c.data : b.first;
    }
    return b;
}

}  // namespace

namespace {

// One term's lookup in an open key B-tree: the matching keys become quick
// items (or, in direct mode, records of LookupBits). Each step below serves
// one kind of term.
class TermLookup {
public:
    TermLookup(const KeyIndex& ix, const TermForm& f, int bQuick, LioFile* hTree,
               PostingsInput* leftover)
        : ix_(ix), f_(f), bQuick_(bQuick), leftover_(leftover), c_(hTree),
          split_(ix.SplitKey() && bQuick && leftover && leftover->IsOpen()) {}

    // Positions the cursor at both ends of the tree; false for an empty tree
    // (or one that cannot be read: failed()). A tree whose header counts
    // keys has a last key.
    bool OpenEnds() {
        lastData_ = c_.Last();
        if (lastData_ == 0 && liocount(c_.f) > 0) c_.failed = true;
        if (lastData_ <= 0) return false;
        lastKey_ = c_.key;
        firstData_ = c_.First();
        firstKey_ = c_.key;
        return true;
    }

    // "*": every key.
    void Every() {
        if (bQuick_) {
            Append(-1);
            setquickresults(firstData_);
        } else {
            Bound none;
            count_ += directwalk(c_, none, none);
        }
    }

    // A term without wildcards, exact or relational (rel), or a range end.
    void Untruncated(std::string t, int rel, bool warn = true) {
        if (rel == kRelNone && !ix_.SplitKey())
            while (!t.empty() && t.back() == ' ') t.pop_back();
        if (rel != kRelNone && ix_.rangeWarning && warn && !bRangeWarned) {
            bRangeWarned = 1;
            AskYesNo(Settings().combineTextAndHistory ? Settings().owner : nullptr, kStrRangeWarning, 1);
        }
        if (!bQuick_)
            Direct(t, rel);
        else if (rel == kRelNone)
            QuickExact(t);
        else
            QuickRelational(t, WholeBound(t), rel);
    }

    // A term with wildcards (n: the '?' count of a fixed-length tail, 0 for
    // '*', see stripwildcards); false after message 2 for a relational code.
    bool Truncated(std::string t, int rel, int n) {
        ClearLookupBits(Settings().recordCount);
        if (rel != kRelNone) {
            ErrorBox(Settings().combineTextAndHistory ? Settings().owner : nullptr, kMsgTruncRelation);
            return false;
        }
        // Inner wildcards: the key form up to its '*' is the head of every key.
        const bool inner = f_.wildcardMode != 0;
        std::string head = inner ? f_.key.substr(0, f_.key.size() - 1) : std::string();
        size_t width = static_cast<size_t>(ix_.EffectiveKeySize());
        size_t passes = 1;
        if (f_.justified && f_.cutLength < width) passes = width - f_.cutLength + 1;
        for (size_t pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                if (t.empty() || t[0] != ' ') break;
                t.erase(0, 1);
                if (inner && !head.empty() && head[0] == ' ') head.erase(0, 1);
            }
            TruncatedPass(t, head, inner, n);
        }
        if (items_ == 0) Append(0);
        return true;
    }

    int32_t count() const { return count_; }
    bool failed() const { return c_.failed || tailFailed_; }

private:
    static const LookupSettings& Settings() { return gLookupSettings; }

    void Append(int32_t v) {
        if (items_ > 0) setquickoperator(kOpOr);
        ++items_;
        setquickresults(v);
    }
    bool OnLast() const { return c_.key == lastKey_ && c_.data == lastData_; }

    // The whole value of the key reached: on split keys its B-tree part
    // followed by the tail at the head of its postings group.
    std::string Full() const {
        if (!split_) return c_.key;
        std::string tail;
        if (!readleftover(*leftover_, c_.data, &tail)) {
            DebugLog("leftover of a key cannot be read");
            tailFailed_ = true;
            tail.clear();
        }
        return c_.key + tail;
    }
    int KeyCmp(const std::string& bound) const { return keycompare(Full(), bound); }

    // The length a split-key value needs for a term ending in '?': the term
    // before the cut to the B-tree part, without its '?', and one character
    // for each of them (`cutLength` when the term was not cut).
    size_t WholeLength(size_t cutLength) const {
        std::string t = f_.typed;
        int n = stripwildcards(t);
        if (f_.justified || n <= 0 || t.size() + size_t(n) <= static_cast<size_t>(ix_.EffectiveKeySize()))
            return cutLength;
        return t.size() + size_t(n);
    }

    // What a relational term or a range end is compared with: on split keys
    // the term up to INDEXKEYSIZE, when it is longer than the B-tree part
    // (else its key form, as the builder stores such a key).
    std::string WholeBound(const std::string& t) const {
        if (!split_) return t;
        std::string b = cut(f_.typed, static_cast<size_t>(ix_.keySize));
        if (b.size() <= static_cast<size_t>(ix_.EffectiveKeySize())) return t;
        while (!b.empty() && b.back() == ' ') b.pop_back();
        return b;
    }
    bool OnFirst() const { return c_.key == firstKey_ && c_.data == firstData_; }

    // With KEY_EXTRA 0 a partial search that stopped past the term steps
    // back to the key equal to it, when there is one.
    void BackToEqual(const std::string& t, const char* prev, const char* next, int32_t* d) {
        if (Settings().keyExtra == 0 && !OnFirst() && keycompare(t, c_.key) < 0) {
            c_.Prev(prev);
            if (keycompare(t, c_.key) != 0) c_.Next(next);
            *d = c_.data;
        }
    }

    // Direct mode: the records of the keys, straight from the tree.
    void Direct(const std::string& t, int rel) {
        Bound lo, hi;
        bool walk = true;
        switch (rel) {
        case kRelNone: lo = {true, t, true}; hi = {true, t, true}; break;
        case kRelLessEq: hi = {true, t, true}; break;
        case kRelLess: hi = {true, t, false}; break;
        case kRelGreaterEq: lo = {true, t, true}; break;
        case kRelGreater: lo = {true, t, false}; break;
        case kRelLower:
            directrangestart = t;
            startrangehit = keycompare(t, lastKey_) <= 0 ? 1 : 0;
            walk = false;
            break;
        case kRelUpper:
            walk = startrangehit != 0;
            lo = {true, directrangestart, true};
            hi = {true, t, true};
            break;
        default: walk = false; break;
        }
        // Relational terms and ranges never take the reversed keys.
        bool skip = ix_.reverse && rel != kRelNone && (t.empty() || t[0] != ',');
        if (walk) count_ += directwalk(c_, lo, hi, skip);
    }

    void QuickExact(const std::string& t) {
        int32_t d = c_.Search(treeform(t, c_));
        if (d < 0) return;
        ++count_;
        Append(d);
        // Split keys: every key that shares the cut term, each group with its
        // own tail (in edition 1 too, where a file holds one key per B-tree
        // part and there is none to follow).
        if (d > 0 && ix_.SplitKey()) {
            std::string tk = treeform(t, c_);
            // liosearch leaves the cursor on the first equal key.
            while (c_.Next("94: lionext") && c_.key == tk) {
                ++count_;
                Append(c_.data);
            }
        }
    }

    // The data words s..e less the reversed block, as runs.
    void Span(int32_t s, int32_t e) {
        auto run = [&](int32_t a, int32_t b) {
            if (a <= 0 || b <= 0 || a > b) return;
            Append(-3);
            setquickresults(a);
            setquickresults(b);
        };
        if (s < blk_.first) run(s, blk_.before ? std::min(e, blk_.before) : 0);
        if (e > blk_.last) run(blk_.after ? std::max(s, blk_.after) : 0, e);
    }

    // The keys from data word d to the last one (kFrom) or from the first
    // one up to d (kUpTo): one open-ended item, or runs round the reversed block.
    enum OpenEnd : int32_t { kFrom = -1, kUpTo = -2 };
    void OpenRun(OpenEnd end, int32_t d) {
        ++count_;
        if (blk_.has) {
            if (end == kFrom) Span(d, lastData_);
            else Span(firstData_, d);
        } else {
            Append(end);
            setquickresults(d);
        }
    }

    // Steps back to the last key below (or, `orEqual`, not above) the bound.
    bool BackTo(const std::string& bound, bool orEqual) {
        for (;;) {
            int cmp = KeyCmp(bound);
            if (cmp < 0 || (orEqual && cmp == 0)) return true;
            if (!c_.Prev("95: lioprev")) return false;
        }
    }

    // A relational term or a range end with postings files; keys are
    // compared with `bound` (the term, or on split keys its whole value).
    void QuickRelational(const std::string& t, const std::string& bound, int rel) {
        // REVERSE INDEXING: the block of ','-keys, which no relational term
        // or range takes (unless the term is itself such a key).
        if (ix_.reverse && (t.empty() || t[0] != ',')) blk_ = findreversedblock(c_);
        int32_t d = c_.Partial(treeform(t, c_), "92: liosrprtl");
        BackToEqual(t, "93: lioprev", "94: lionext", &d);
        if (d <= 0) return;
        // Split keys: the keys that share the B-tree part sort by their tails.
        if (split_)
            while (KeyCmp(bound) < 0 && !OnLast() && c_.Next("94: lionext")) {
            }
        const bool above = KeyCmp(bound) < 0;  // only on the last key
        switch (rel) {
        case kRelLower:
            DebugLog("start of range");
            if (!(OnLast() && above)) {
                startrangehit = 1;
                DebugLog("set startrangehit to TRUE");
                ++count_;
                Append(-6);
                setquickresults(c_.data);
                DebugLogf("setting -6 to %ld", static_cast<long>(c_.data));
            }
            break;
        case kRelUpper:
            DebugLog("end of range");
            // Only a range whose start found its key gets an end.
            if (startrangehit && BackTo(bound, true)) {
                ++count_;
                if (blk_.has && nQuickCount >= 2 && hQuickPointers[nQuickCount - 2] == -7) {
                    int32_t s = hQuickPointers[nQuickCount - 1] + 1;
                    dropquickitems(2);
                    Span(s, c_.data);
                } else {
                    setquickresults(-7);
                    setquickresults(c_.data);
                    DebugLogf("setting -7 to %ld", static_cast<long>(c_.data));
                }
            }
            break;
        case kRelGreaterEq:
            if (!(OnLast() && above)) OpenRun(kFrom, c_.data);
            break;
        case kRelLessEq:
        case kRelLess:
            if (BackTo(bound, rel == kRelLessEq)) OpenRun(kUpTo, c_.data);
            break;
        case kRelGreater: {
            bool found = true;
            while (KeyCmp(bound) <= 0)
                if (!c_.Next("99: lionext")) {
                    found = false;
                    break;
                }
            if (found) OpenRun(kFrom, c_.data);
            break;
        }
        default: break;
        }
    }

    // One pass of a truncated term over the keys that begin with it.
    void TruncatedPass(const std::string& t, const std::string& head, bool inner, int n) {
        std::string tk = treeform(t, c_);
        int32_t d = c_.Partial(tk, "1: liosrprtl");
        BackToEqual(t, "2: lioprev", "3: lionext", &d);
        if (d <= 0) return;
        if (bQuick_ && !inner && n == 0) {
            PrefixRun(tk);
            return;
        }
        bool runOpen = false;
        int32_t runLast = 0;
        for (;;) {
            if (c_.key.compare(0, tk.size(), tk) != 0 || c_.key.size() < tk.size()) break;
            // '?' positions count on the whole value (split keys: with the
            // tail, and as many as the term had before its cut).
            bool lenOk = n == 0 || (split_ ? Full().size() == WholeLength(tk.size() + size_t(n))
                                           : c_.key.size() == tk.size() + size_t(n));
            if (inner) {
                if (analyseendstring(head, c_.key, f_.endPattern, ix_, c_.data, leftover_)) {
                    ++count_;
                    if (bQuick_)
                        Append(c_.data);
                    else
                        SetLookupBit(c_.data - 1);
                }
            } else if (lenOk) {
                ++count_;
                if (!bQuick_) {
                    SetLookupBit(c_.data - 1);
                } else if (!runOpen) {
                    Append(-3);
                    setquickresults(c_.data);
                    runOpen = true;
                }
                runLast = c_.data;
            } else if (runOpen) {
                setquickresults(runLast);
                runOpen = false;
            }
            if (OnLast() || !c_.Next("4: lionext")) break;
        }
        if (runOpen) setquickresults(runLast);
    }

    // Every key that begins with tk matches: the run ends before the first
    // key of the next prefix.
    void PrefixRun(const std::string& tk) {
        if (c_.key.compare(0, tk.size(), tk) != 0 || c_.key.size() < tk.size()) return;
        int32_t s = c_.data, e = lastData_;
        std::string succ = tk;
        while (!succ.empty() && static_cast<unsigned char>(succ.back()) == 0xFF) succ.pop_back();
        if (!succ.empty()) {
            succ.back() = static_cast<char>(static_cast<unsigned char>(succ.back()) + 1);
            int32_t d2 = c_.Partial(succ, "3: liosrprtl");
            if (d2 > 0 && keycompare(c_.key, succ) >= 0) {
                c_.Prev("2: lioprev");
                e = c_.data;
            }
        }
        ++count_;
        Append(-3);
        setquickresults(s);
        setquickresults(e);
    }

    const KeyIndex& ix_;
    const TermForm& f_;
    const int bQuick_;
    PostingsInput* leftover_;
    Cursor c_;
    const bool split_;  // split keys whose tails can be read
    int32_t lastData_ = 0, firstData_ = 0;
    std::string lastKey_, firstKey_;
    ReversedBlock blk_;
    int32_t count_ = 0;
    int items_ = 0;  // items appended for this term
    mutable bool tailFailed_ = false;
};

}  // namespace

int32_t lookupterm(std::string& term, const KeyIndex& ix, int bOp, long* plHits, LioFile* hTree,
                   int bQuick, PostingsInput* leftover) {
    const LookupSettings& S = gLookupSettings;
    bRightTrunc = bLeftTrunc = bBothTrunc = 0;
    bLookupRefused = 0;
    bLookupFailed = 0;
    if (plHits) *plHits = 0;
    // Every path that finds nothing leaves the result empty.
    ClearLookupBits(S.recordCount);
    if (term.empty() || !hTree) return -1;
    if (term.size() > kMaxTermText) term.erase(kMaxTermText);
    // Direct trees hold whole keys: there a split-key index is one of
    // INDEXKEYSIZE.
    KeyIndex whole = ix;
    if (!bQuick) whole.keySize1 = 0;
    const KeyIndex& ixu = bQuick ? ix : whole;

    // Truncation flags from the term as typed (after quotes and prefixes).
    TermForm f = normaliseterm(term, ixu);
    if (f.noTitle) return 0;
    bRightTrunc = f.rightTrunc;
    bLeftTrunc = f.leftTrunc;
    bBothTrunc = f.bothTrunc;
    if (f.refused) {
        AskYesNo(S.owner, kStrNoReverse, 1);
        bLookupRefused = 1;
        return -1;
    }
    // Quotes around nothing: no term given.
    if (f.typed.empty()) return -1;
    const int rel = bOp & 0xF0;
    const int width = ixu.EffectiveKeySize();
    // Numeric indexes: a comparison or a range bound needs a number (a
    // truncated one gets message 2 below). Digits right-justified on other
    // indexes sort as numbers too.
    double value = 0;
    bool isNumber = false;
    // The bound's key made from its value as typed (see boundkey), not from
    // the text cut and rounded onto the key.
    bool byValue = false;
    if (rel != kRelNone && f.key.find_first_of("*?") == std::string::npos) {
        if (ixu.Decimal() || ixu.OffsetInteger()) {
            isNumber = numericvalue(f.typed, ixu, &value);
            if (!isNumber) {
                ErrorBoxText(S.owner, kMsgNotANumber, (" " + stripquotes(term)).c_str());
                bLookupRefused = 1;
                return -1;
            }
            byValue = ixu.Decimal();
        } else if (S.rightDigits && digitterm(f.typed) && f.typed.size() <= static_cast<size_t>(width)) {
            isNumber = true;
            value = std::strtod(f.typed.c_str(), nullptr);
        } else if (S.rightDigits && (digitterm(f.typed) || decimalterm(f.typed)) && wholenumberindex(hTree)) {
            // Decimals and digits longer than the key are numbers only on an
            // index of whole numbers; a text index compares them as typed.
            isNumber = true;
            value = std::strtod(f.typed.c_str(), nullptr);
            byValue = true;
        }
    }
    // A lower bound goes up onto the keys, an upper bound down.
    auto keyOfBound = [&](BoundRound r, const std::string& fallback) {
        std::string k;
        return byValue && boundkey(f.typed, ixu, width, r, &k) ? k : fallback;
    };
    const bool lowerBound = rel == kRelLower || rel == kRelGreaterEq || rel == kRelLess;
    if (byValue) {
        f.key = keyOfBound(lowerBound ? BoundRound::Up : BoundRound::Down, f.key);
        // Digits longer than the key: their number is what was typed.
        if (digitterm(f.typed) && f.typed.size() > static_cast<size_t>(width)) {
            const size_t nz = f.typed.find_first_not_of('0');
            f.typed = nz == std::string::npos ? std::string("0") : f.typed.substr(nz);
        }
    }
    if (!newterminfo(100)) return -1;
    DebugLog("truncate? - should we save this as full term?");
    if (!setterminfo(1, f.typed)) return -1;
    term = f.key;
    std::string t = f.key;

    TermLookup look(ixu, f, bQuick, hTree, leftover);
    // A tree that cannot be read answers nothing: the row fails.
    auto failed = [&]() -> int32_t {
        DebugLogf("key tree cannot be read (error %d, line %d)", int(LioLastError.error), int(LioLastError.line));
        bLookupFailed = 1;
        ClearLookupBits(S.recordCount);
        if (plHits) *plHits = 0;
        return -1;
    };
    if (!look.OpenEnds()) return look.failed() ? failed() : 0;
    if (!setterminfo(0, t)) return -1;
    const int itemsBefore = nQuickCount;
    if (t == "*") {
        look.Every();
    } else {
        int n = stripwildcards(t);
        if (n >= 0) {
            if (!look.Truncated(t, rel, n)) return look.failed() ? failed() : 0;
        } else if (rel == kRelUpper && isNumber && rangelower.numeric && value < rangelower.value) {
            // A numeric range written high to low: the range it names, low
            // to high, in place of the lower bound's items.
            DebugLog("reversed range");
            dropquickitems(rangelower.items);
            look.Untruncated(keyOfBound(BoundRound::Up, t), kRelLower);
            look.Untruncated(rangelower.upperKey, kRelUpper, false);
        } else {
            look.Untruncated(t, rel);
        }
    }
    rangelower.numeric = rel == kRelLower && isNumber;
    if (rangelower.numeric) {
        rangelower.value = value;
        rangelower.upperKey = keyOfBound(BoundRound::Down, t);
        rangelower.items = nQuickCount - itemsBefore;
    }
    if (!bQuick) {
        // The check the postings reader makes of each group: a term cut to
        // the key size has no hits here either.
        PostingsLayout l;
        l.reverse = ix.reverse;
        l.indexKeySize = ix.keySize;
        l.bothTrunc = bBothTrunc != 0;
        l.leftTrunc = bLeftTrunc != 0;
        if (!keygroupbelongs(f.typed, f.key, std::string(), l, false)) ClearLookupBits(S.recordCount);
    }
    if (look.failed()) return failed();
    if (plHits) *plHits = lookupBitsClear ? 0 : LookupBits.Count();
    return look.count();
}

}  // namespace qvx
