/*
 * Evaluates a typed query into one query set while reading it once from left to right. ParseQuery
 * runs a Parser, whose Scanner cuts tokens on demand; each comparison is looked up at once through
 * gQueryCallbacks and its set pushed on an operand stack, while operators wait on a second stack
 * until precedence lets Reduce combine the two top sets. Both callback groups must be registered
 * before a parse, because a comparison or combination without its callback yields no set. A
 * missing set does not stop the parse, but it makes every combination around it none. The parser
 * owns the stacked sets until Run hands over the last one.
 */
#include "textdb/querylang.h"

#include <climits>
#include <new>
#include <vector>

#include "support/debuglog.h"

namespace qvx {

QueryCallbacks gQueryCallbacks;

void SetIndexCallbacks(QueryOpenFn open, QueryCloseFn close, QueryCompareFn equal, QueryCompareFn less,
                       QueryCompareFn lessEqual, QueryCompareFn greater, QueryCompareFn greaterEqual) {
    gQueryCallbacks.open = open;
    gQueryCallbacks.close = close;
    gQueryCallbacks.equal = equal;
    gQueryCallbacks.less = less;
    gQueryCallbacks.lessEqual = lessEqual;
    gQueryCallbacks.greater = greater;
    gQueryCallbacks.greaterEqual = greaterEqual;
}

void SetSetCallbacks(QueryCreateFn create, QueryFreeFn free, QueryCombineFn andSets, QueryCombineFn orSets,
                     QueryNotFn notSet) {
    gQueryCallbacks.create = create;
    gQueryCallbacks.free = free;
    gQueryCallbacks.andSets = andSets;
    gQueryCallbacks.orSets = orSets;
    gQueryCallbacks.notSet = notSet;
}

namespace {

enum class Tok {
    kEnd, kAnd, kOr, kNot, kPrevious, kInteger, kDecimal, kWord,
    kLParen, kRParen, kEqual, kLess, kLessEqual, kGreater, kGreaterEqual,
};

struct Token {
    Tok kind = Tok::kEnd;
    std::string text;
    // Filled for kPrevious alone; integers and decimals go to the comparison as their text.
    long number = 0;
    size_t at = 0;  // where the token starts in the text
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A double quote is not among these, so one inside a run, as in ab"c, stays part of the word.
bool EndsWord(char c) { return IsBlank(c) || c == '(' || c == ')' || c == '<' || c == '=' || c == '>'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `upper` must be in capitals, since only w is folded, and only a to z.
bool SameLetters(const std::string& w, const char* upper) {
    size_t i = 0;
    for (; upper[i]; ++i) {
        if (i >= w.size()) return false;
        char c = w[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return i == w.size();
}

bool AllDigits(const std::string& s, size_t from, size_t to) {
    // An empty range is not a number; this keeps a lone "." a word.
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (!IsDigit(s[i])) return false;
    return true;
}

Tok Classify(const std::string& w, long* number) {
    if (SameLetters(w, "AND")) return Tok::kAnd;
    if (SameLetters(w, "OR")) return Tok::kOr;
    if (SameLetters(w, "NOT")) return Tok::kNot;
    if (w.size() >= 2 && w[0] == '#' && AllDigits(w, 1, w.size())) {
        long n = 0;
        // Saturates at LONG_MAX instead of overflowing, and further digits leave it there. With a
        // 32-bit long the limit is 214748363, so #2147483640 already becomes LONG_MAX.
        for (size_t i = 1; i < w.size(); ++i) n = n > (LONG_MAX - 9) / 10 ? LONG_MAX : n * 10 + (w[i] - '0');
        *number = n;
        return Tok::kPrevious;
    }
    if (AllDigits(w, 0, w.size())) return Tok::kInteger;
    size_t dot = w.find('.');
    if (dot != std::string::npos && w.find('.', dot + 1) == std::string::npos) {
        bool before = dot == 0 || AllDigits(w, 0, dot);
        bool after = AllDigits(w, dot + 1, w.size());
        // "5." needs the second half, because the empty range after its dot does not count as
        // digits; "1.5" and ".5" pass through `after`.
        if (before && (after || (dot > 0 && dot + 1 == w.size()))) return Tok::kDecimal;
    }
    return Tok::kWord;
}

// Keeps a reference to the text, which must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const std::string& t) : text_(t) {}

    // Whether the token is the end of the whole text (not an unclosed quote).
    bool AtTextEnd(const Token& t) const { return t.kind == Tok::kEnd && t.at >= text_.size(); }

    Token Next() {
        Token t;
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        t.at = pos_;
        if (ended_ || pos_ >= text_.size()) {
            t.at = ended_ ? endAt_ : text_.size();
            return t;
        }
        const char c = text_[pos_];
        if (c == '"') {
            size_t p = pos_ + 1;
            std::string s;
            for (;;) {
                if (p >= text_.size()) {
                    // Ends inside the quotes: as if the text ended before them.
                    ended_ = true;
                    // The quote's offset lies below the text size, which is how AtTextEnd tells
                    // this end from the real one. For a=1 "b the tokens end at offset 4, and Run
                    // reports that as ignored text.
                    endAt_ = pos_;
                    return t;
                }
                char d = text_[p++];
                if (d == '"') break;
                if (d == '\\') {
                    // A backslash as the last character returns to the end test above and so
                    // counts as an unclosed quote.
                    if (p >= text_.size()) continue;
                    d = text_[p++];
                }
                s += d;
            }
            pos_ = p;
            // Quoted text bypasses Classify, so "AND" or "12" in quotes is a plain word, and as a
            // value it is accepted only after =.
            t.kind = Tok::kWord;
            t.text = s;
            return t;
        }
        ++pos_;
        switch (c) {
            case '(': t.kind = Tok::kLParen; return t;
            case ')': t.kind = Tok::kRParen; return t;
            case '=': t.kind = Tok::kEqual; return t;
            case '<':
            case '>': {
                // The = must follow directly: "< =" gives kLess and then kEqual.
                bool eq = pos_ < text_.size() && text_[pos_] == '=';
                if (eq) ++pos_;
                t.kind = c == '<' ? (eq ? Tok::kLessEqual : Tok::kLess) : (eq ? Tok::kGreaterEqual : Tok::kGreater);
                return t;
            }
            default: break;
        }
        size_t b = pos_ - 1;
        while (pos_ < text_.size() && !EndsWord(text_[pos_])) ++pos_;
        t.text = text_.substr(b, pos_ - b);
        t.kind = Classify(t.text, &t.number);
        return t;
    }

private:
    const std::string& text_;
    size_t pos_ = 0;
    bool ended_ = false;
    size_t endAt_ = 0;
};

enum class Op { kAnd, kOr, kNot, kParen };

// One parse: the operand and operator stacks live on the heap, so nesting
// is bounded by memory, not by the call stack.
class Parser {
public:
    Parser(QueryDatabase* db, const std::string& text, QueryResolver resolver, void* context)
        : db_(db), scan_(text), resolver_(resolver), context_(context) {}
    ~Parser() {
        for (QuerySet* s : values_) Free(s);
    }

    // Alternates between expecting an operand and expecting an operator. After an operand, values_
    // holds one set more than ops_ has pending combinations (kParen not counted), so Reduce finds
    // its two operands and one set remains at the end. An early nullptr leaves the stacked sets to
    // the destructor.
    QuerySet* Run(size_t* ignoredAt) {
        bool operand = true;  // an operand is expected next
        for (;;) {
            Token t = scan_.Next();
            if (operand) {
                switch (t.kind) {
                    case Tok::kLParen:
                        ops_.push_back(Op::kParen);
                        ++depth_;
                        continue;
                    case Tok::kPrevious:
                        Room();
                        Push(resolver_ ? resolver_(t.number, context_) : nullptr);
                        operand = false;
                        continue;
                    case Tok::kWord:
                        if (!Comparison(t.text)) return nullptr;
                        operand = false;
                        continue;
                    default:
                        // Reached by an empty text, by "()", by a dangling AND and by a bare
                        // number.
                        return nullptr;
                }
            }
            switch (t.kind) {
                case Tok::kAnd:
                case Tok::kNot:
                    while (!ops_.empty() && (ops_.back() == Op::kAnd || ops_.back() == Op::kNot)) Reduce();
                    // Only operators of equal rank were reduced, so a waiting OR stays below. In
                    // a=1 OR b=2 AND c=3 the AND lands above the OR and is combined first.
                    ops_.push_back(t.kind == Tok::kAnd ? Op::kAnd : Op::kNot);
                    operand = true;
                    continue;
                case Tok::kOr:
                    while (!ops_.empty() && ops_.back() != Op::kParen) Reduce();
                    ops_.push_back(Op::kOr);
                    operand = true;
                    continue;
                case Tok::kRParen:
                    // depth_ counts the kParen entries in ops_, so the loop below is sure to meet
                    // one and needs no empty test. A surplus ")" ends the query instead.
                    if (depth_ > 0) {
                        while (ops_.back() != Op::kParen) Reduce();
                        ops_.pop_back();
                        --depth_;
                        continue;
                    }
                    break;
                default:
                    if (depth_ > 0) return nullptr;
                    break;
            }
            // A token that cannot continue the complete query: the query is its answer.
            while (!ops_.empty()) Reduce();
            // In a=1 b=2 the second name cannot continue the query, so 4 is stored.
            if (ignoredAt && !scan_.AtTextEnd(t)) *ignoredAt = t.at;
            QuerySet* result = values_.back();
            // Gives up ownership; otherwise the destructor would free the answer.
            values_.clear();
            return result;
        }
    }

private:
    void Free(QuerySet* s) {
        if (s && gQueryCallbacks.free) gQueryCallbacks.free(s);
    }

    // Room for one more operand, made before its set is (may throw).
    void Room() {
        // With the capacity reserved, push_back in Push cannot throw, so a set fresh from its
        // callback is not lost before the stack owns it.
        if (values_.size() == values_.capacity()) values_.reserve(2 * values_.size() + 8);
    }
    // Pushes a term's set into the room made before it.
    void Push(QuerySet* s) { values_.push_back(s); }

    // word followed by a comparison and its value: false on a syntax error.
    bool Comparison(const std::string& name) {
        Token op = scan_.Next();
        QueryCompareFn fn = nullptr;
        const QueryCallbacks& cb = gQueryCallbacks;
        switch (op.kind) {
            case Tok::kEqual: fn = cb.equal; break;
            case Tok::kLess: fn = cb.less; break;
            case Tok::kLessEqual: fn = cb.lessEqual; break;
            case Tok::kGreater: fn = cb.greater; break;
            case Tok::kGreaterEqual: fn = cb.greaterEqual; break;
            default: return false;
        }
        Token v = scan_.Next();
        bool number = v.kind == Tok::kInteger || v.kind == Tok::kDecimal;
        // Order comparisons take numbers only. An unquoted AND, OR or NOT is no word and fails
        // here as a value.
        if (!(number || (op.kind == Tok::kEqual && v.kind == Tok::kWord))) return false;
        Room();
        QuerySet* s = nullptr;
        // When the index does not open, a nullptr operand is pushed and parsing goes on, so the
        // rest is still checked for syntax.
        QueryIndex* ix = cb.open ? cb.open(db_, name) : nullptr;
        if (ix) {
            s = fn ? fn(ix, v.text) : nullptr;
            if (cb.close) cb.close(ix);
        }
        Push(s);
        return true;
    }

    // Combines the two top operands by the top operator.
    void Reduce() {
        Op op = ops_.back();
        ops_.pop_back();
        QuerySet* b = values_.back();
        values_.pop_back();
        // A reference to the stack slot, so the result replaces the left operand in place.
        QuerySet*& a = values_.back();
        const QueryCallbacks& cb = gQueryCallbacks;
        QuerySet* r = nullptr;
        if (a && b) {
            if (op == Op::kNot) {
                // x NOT y is computed as x AND the complement of y: {1,2,3} NOT {2} gives {1,3}.
                // The right operand is the parser's own and may be overwritten.
                QuerySet* nb = cb.notSet ? cb.notSet(b) : nullptr;
                if (nb) {
                    b = nb;
                    r = cb.andSets ? cb.andSets(a, b) : nullptr;
                }
            } else {
                QueryCombineFn fn = op == Op::kAnd ? cb.andSets : cb.orSets;
                r = fn ? fn(a, b) : nullptr;
            }
        }
        Free(b);
        // A successful combination answers the left set itself, so only b is freed; on failure
        // both are freed and the slot becomes nullptr.
        if (!r) Free(a);
        a = r;
    }

    QueryDatabase* db_;
    Scanner scan_;
    QueryResolver resolver_;
    void* context_;
    std::vector<QuerySet*> values_;
    std::vector<Op> ops_;
    long depth_ = 0;
};

}  // namespace

QuerySet* ParseQuery(QueryDatabase* db, const std::string& text, QueryResolver resolver, void* context,
                     size_t* pIgnoredAt) {
    if (pIgnoredAt) *pIgnoredAt = std::string::npos;
    try {
        Parser p(db, text, resolver, context);
        QuerySet* r = p.Run(pIgnoredAt);
        // Run may have stored an offset although a failed lookup left no set; without an answer it
        // is withdrawn.
        if (!r && pIgnoredAt) *pIgnoredAt = std::string::npos;
        return r;
    } catch (const std::bad_alloc&) {
        // Unwinding has already destroyed the parser, which freed the sets it held.
        DebugLog("query: out of memory");
        if (pIgnoredAt) *pIgnoredAt = std::string::npos;
        return nullptr;
    }
}

}  // namespace qvx
