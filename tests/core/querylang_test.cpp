/*
 * Runs query texts through ParseQuery with stub callbacks and compares the calls made, the
 * answering set and the place where reading stopped. ParseRecorded installs the stubs, parses one
 * text, joins the log into a single string and checks that every set except the answer was freed.
 * The stubs share one Recorder through gRec, which has to point at a live object before a callback
 * runs. The set operations themselves are the real QuerySet functions, so the bits of an answer
 * can be checked as well as the order of calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "textdb/querylang.h"
#include "textdb/queryset.h"

namespace {

using namespace qvx;

// Recording stubs: every call is logged; each set a comparison or the
// resolver makes gets a number ("s1", "s2" ...) and must be freed once,
// unless it is the answer.
struct Recorder {
    // In call order. A stub that makes a set logs its call first and then appends " -> sN" to that
    // same entry, so an entry without an arrow is a call that made nothing.
    std::vector<std::string> log;
    // A set leaves the map when Free gets it, so what is left after a parse is the answer or a
    // leak.
    std::map<QuerySet*, int> live;  // set -> number
    // Only grows, so a number is not used twice even if the allocator hands out a freed address
    // again.
    int made = 0;
    // Frees of a pointer that is not in live: a second free, a set NewSet did not make, or null.
    int badFrees = 0;
    // One entry per successful Open. Close leaves it in place, so a handle keeps its name and
    // later handles count on upwards.
    std::vector<std::string> names;  // the open indexes
};
// Most of the callbacks have no context parameter, so a global is their way to the recorder.
Recorder* gRec = nullptr;

// Looks the pointer up without touching the set, so a set already freed shows as "s?" in the log.
// The cast is needed because the map's keys are pointers to non-const sets.
std::string Id(const QuerySet* s) {
    auto it = gRec->live.find(const_cast<QuerySet*>(s));
    return it == gRec->live.end() ? "s?" : "s" + std::to_string(it->second);
}

// Every set is 8 bits wide, which gives the digits 0 to 7 and the results #1 to #8 one bit each. A
// negative firstBit leaves the set empty, which is still a set and not a failure.
QuerySet* NewSet(long firstBit) {
    QuerySet* s = QuerySetCreate(8);
    if (firstBit >= 0) QuerySetBit(s, firstBit);
    gRec->live[s] = ++gRec->made;
    return s;
}

// Indexes are the places of their names in Recorder::names.
std::string NameOf(QueryIndex* ix) { return gRec->names[size_t(reinterpret_cast<intptr_t>(ix)) - 1]; }

// The handle is the number of names after the push, so the first index is 1 and no valid handle is
// null. FOO is logged before it is refused, which is why the expected logs show "open FOO" with no
// close after it.
QueryIndex* Open(QueryDatabase*, const std::string& name) {
    gRec->log.push_back("open " + name);
    if (name == "FOO") return nullptr;
    gRec->names.push_back(name);
    return reinterpret_cast<QueryIndex*>(static_cast<intptr_t>(gRec->names.size()));
}
void Close(QueryIndex* ix) { gRec->log.push_back("close " + NameOf(ix)); }

// A comparison's set holds bit (value's first digit) when the value begins
// with one, else none.
QuerySet* Compare(QueryIndex* ix, const char* op, const std::string& v) {
    // Logged before the failure test, so "NAME = fail" appears in the log without an arrow.
    gRec->log.push_back(NameOf(ix) + " " + op + " " + v);
    if (v == "fail") return nullptr;
    // "200" gives bit 2 and "007" bit 0; "aspirin", "-5" and the empty value give an empty set. 8
    // and 9 are left out because the set has no such bits.
    QuerySet* s = NewSet(!v.empty() && v[0] >= '0' && v[0] <= '7' ? v[0] - '0' : -1);
    // NewSet logs nothing, so the last entry is still this comparison's own.
    gRec->log.back() += " -> " + Id(s);
    return s;
}
// The callbacks come one per operator and do not receive its text, so each wrapper puts it back
// for the log.
QuerySet* Equal(QueryIndex* ix, const std::string& v) { return Compare(ix, "=", v); }
QuerySet* Less(QueryIndex* ix, const std::string& v) { return Compare(ix, "<", v); }
QuerySet* LessEq(QueryIndex* ix, const std::string& v) { return Compare(ix, "<=", v); }
QuerySet* Greater(QueryIndex* ix, const std::string& v) { return Compare(ix, ">", v); }
QuerySet* GreaterEq(QueryIndex* ix, const std::string& v) { return Compare(ix, ">=", v); }

// Does not enter the set in live. A parse that made a set this way would log it as "s?", and
// freeing it would count in badFrees.
QuerySet* Create(long n) { return QuerySetCreate(n); }
void Free(QuerySet* s) {
    auto it = gRec->live.find(s);
    if (it == gRec->live.end()) {
        // Returns without calling QuerySetFree, so a double free becomes a failed expectation
        // instead of a damaged heap.
        ++gRec->badFrees;
        return;
    }
    // Must come before the erase, because Id finds the number in live.
    gRec->log.push_back("free " + Id(s));
    gRec->live.erase(it);
    QuerySetFree(s);
}
// The result is the left set, changed in place, so it keeps its number and the right one is left
// for the parser to free: "and s1 s2; free s2".
QuerySet* And(QuerySet* a, const QuerySet* b) {
    gRec->log.push_back("and " + Id(a) + " " + Id(b));
    return QuerySetAnd(a, b);
}
QuerySet* Or(QuerySet* a, const QuerySet* b) {
    gRec->log.push_back("or " + Id(a) + " " + Id(b));
    return QuerySetOr(a, b);
}
// Complements in place. For "a = 1 NOT b = 2" the parser calls this on s2 and then And on s1 and
// s2.
QuerySet* Not(QuerySet* a) {
    gRec->log.push_back("not " + Id(a));
    return QuerySetNot(a);
}

// #n: a set with bit n - 1 for n up to 8, none above.
QuerySet* Resolve(long n, void* context) {
    gRec->log.push_back("#" + std::to_string(n));
    // The context is the address of Parsed::resolved, so calls are counted even when the number is
    // then refused.
    ++*static_cast<int*>(context);
    if (n < 1 || n > 8) return nullptr;
    QuerySet* s = NewSet(n - 1);
    gRec->log.back() += " -> " + Id(s);
    return s;
}

// Holds copies only, since the Recorder and the sets are gone when ParseRecorded returns.
struct Parsed {
    std::string log;
    std::string answer;  // "none" or the set's number
    std::vector<long> bits;
    size_t ignoredAt = 0;
    int resolved = 0;
};

// Each call starts with a fresh Recorder, so the numbering begins again at s1 for each text.
// Without a resolver the context is still passed, and p.resolved then shows that nothing used it.
Parsed ParseRecorded(const std::string& text, bool withResolver = true) {
    Recorder rec;
    gRec = &rec;
    SetIndexCallbacks(Open, Close, Equal, Less, LessEq, Greater, GreaterEq);
    SetSetCallbacks(Create, Free, And, Or, Not);
    Parsed p;
    QuerySet* r = ParseQuery(nullptr, text, withResolver ? Resolve : nullptr, &p.resolved, &p.ignoredAt);
    for (size_t i = 0; i < rec.log.size(); ++i) p.log += (i ? "; " : "") + rec.log[i];
    // Has to come before the erase below, or the answer would read "s?".
    p.answer = r ? Id(r) : "none";
    // QuerySetFirst gives -1 for a null set, so an answer of none leaves bits empty and needs no
    // test of its own.
    for (long b = QuerySetFirst(r); b >= 0; b = QuerySetNext(r, b)) p.bits.push_back(b);
    if (r) {
        EXPECT_EQ(1u, rec.live.count(r)) << text << ": the answer is a set the parse made";
        // The caller owns the answer. It is taken out of live by hand and freed directly, so that
        // it neither counts as a leak nor goes through the Free stub.
        rec.live.erase(r);
        QuerySetFree(r);
    }
    EXPECT_TRUE(rec.live.empty()) << text << ": " << rec.live.size() << " sets not freed";
    for (auto& l : rec.live) QuerySetFree(l.first);
    EXPECT_EQ(0, rec.badFrees) << text << ": a set freed twice or never made";
    // rec ends with this function, so the global must not keep pointing at it.
    gRec = nullptr;
    return p;
}

// The value expected in ignoredAt when no text was left over, and also when the answer is none.
const size_t npos = std::string::npos;

// The log fixes the order of evaluation: each comparison opens its index, compares and closes it
// before the next one starts, and an operator runs as soon as both of its operands are ready.
// ignoredAt is the offset of the first character not used: in "a = 1 ANDY b = 2" it is 6, the A of
// ANDY.
TEST(QueryLanguage, GrammarAndActions) {
    struct Case {
        const char* text;
        const char* log;
        const char* answer;
        size_t ignoredAt;
    } cases[] = {
        // No blanks needed around comparisons.
        {"NAME=aspirin and MW<=200",
         "open NAME; NAME = aspirin -> s1; close NAME; open MW; MW <= 200 -> s2; close MW; and s1 s2; free s2", "s1",
         npos},
        // AND before OR.
        {"NAME = aspirin OR NAME = salicin AND MW < 200",
         "open NAME; NAME = aspirin -> s1; close NAME; open NAME; NAME = salicin -> s2; close NAME; "
         "open MW; MW < 200 -> s3; close MW; and s2 s3; free s3; or s1 s2; free s2",
         "s1", npos},
        // NOT is and-not, left to right.
        {"a = 1 NOT b = 2 NOT c = 3",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; not s2; and s1 s2; free s2; "
         "open c; c = 3 -> s3; close c; not s3; and s1 s3; free s3",
         "s1", npos},
        {"a = 1 AND b = 2 NOT c = 3",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; and s1 s2; free s2; "
         "open c; c = 3 -> s3; close c; not s3; and s1 s3; free s3",
         "s1", npos},
        {"a = 1 NOT b = 2 AND c = 3",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; not s2; and s1 s2; free s2; "
         "open c; c = 3 -> s3; close c; and s1 s3; free s3",
         "s1", npos},
        {"a = 1 OR b = 2 OR c = 3",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; or s1 s2; free s2; "
         "open c; c = 3 -> s3; close c; or s1 s3; free s3",
         "s1", npos},
        // Parentheses first.
        {"(a = 1 OR b = 2) AND c = 3",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; or s1 s2; free s2; "
         "open c; c = 3 -> s3; close c; and s1 s3; free s3",
         "s1", npos},
        {"a = 1 AND (b = 2 OR c = 3)",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; open c; c = 3 -> s3; close c; "
         "or s2 s3; free s3; and s1 s2; free s2",
         "s1", npos},
        {"((#3))", "#3 -> s1", "s1", npos},
        // Operator words in any case; ANDY is a word, so the query ends before it.
        {"a = 1 and b = 2", "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; and s1 s2; free s2", "s1", npos},
        {"a = 1 And b = 2", "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; and s1 s2; free s2", "s1", npos},
        {"a = 1 ANDY b = 2", "open a; a = 1 -> s1; close a", "s1", 6},
        // Previous results.
        {"#12 OR #2", "#12; #2 -> s1; free s1", "none", npos},
        {"#1a", "", "none", npos},
        {"#", "", "none", npos},
        {"X = #1a", "open X; X = #1a -> s1; close X", "s1", npos},
        {"X = #1", "", "none", npos},
        // Numbers.
        {"MW < 5.", "open MW; MW < 5. -> s1; close MW", "s1", npos},
        {"MW < 5.25", "open MW; MW < 5.25 -> s1; close MW", "s1", npos},
        {"MW >= .5", "open MW; MW >= .5 -> s1; close MW", "s1", npos},
        {"MW > 007", "open MW; MW > 007 -> s1; close MW", "s1", npos},
        {"MW < -5", "", "none", npos},
        {"MW < +5", "", "none", npos},
        {"MW < .", "", "none", npos},
        {"MW < 1.2.3", "", "none", npos},
        {"MW < abc", "", "none", npos},
        {"MW = -5", "open MW; MW = -5 -> s1; close MW", "s1", npos},
        {"MW = .", "open MW; MW = . -> s1; close MW", "s1", npos},
        // Quoted values.
        {"NAME = \"two words\"", "open NAME; NAME = two words -> s1; close NAME", "s1", npos},
        {"NAME = \"say \\\"hi\\\"\"", "open NAME; NAME = say \"hi\" -> s1; close NAME", "s1", npos},
        {"NAME = \"a\\\\b\"", "open NAME; NAME = a\\b -> s1; close NAME", "s1", npos},
        {"NAME = \"AND\"", "open NAME; NAME = AND -> s1; close NAME", "s1", npos},
        {"NAME = \"\"", "open NAME; NAME =  -> s1; close NAME", "s1", npos},
        {"\"MOL WT\" < 3", "open MOL WT; MOL WT < 3 -> s1; close MOL WT", "s1", npos},
        {"NAME = ab\"cd", "open NAME; NAME = ab\"cd -> s1; close NAME", "s1", npos},
        {"NAME=\"x\"AND MW<1",
         "open NAME; NAME = x -> s1; close NAME; open MW; MW < 1 -> s2; close MW; and s1 s2; free s2", "s1", npos},
        // A quote that never closes ends the text before it.
        {"NAME = a \"b c", "open NAME; NAME = a -> s1; close NAME", "s1", 9},
        {"NAME = a OR NAME = \"b", "open NAME; NAME = a -> s1; close NAME; free s1", "none", npos},
        // A complete query and more text: the complete part answers.
        {"NAME = aspirin )", "open NAME; NAME = aspirin -> s1; close NAME", "s1", 15},
        {"NAME = aspirin junk", "open NAME; NAME = aspirin -> s1; close NAME", "s1", 15},
        {"a = 1 OR b = 2 (c = 3)",
         "open a; a = 1 -> s1; close a; open b; b = 2 -> s2; close b; or s1 s2; free s2", "s1", 15},
        {"(a = 1) = 4", "open a; a = 1 -> s1; close a", "s1", 8},
        {"a = 1 \t\r\n", "open a; a = 1 -> s1; close a", "s1", npos},
        // Incomplete texts answer none and free what they made.
        {"", "", "none", npos},
        {"   ", "", "none", npos},
        {"( NAME = aspirin", "open NAME; NAME = aspirin -> s1; close NAME; free s1", "none", npos},
        {"NAME = a AND", "open NAME; NAME = a -> s1; close NAME; free s1", "none", npos},
        {"NAME = a AND )", "open NAME; NAME = a -> s1; close NAME; free s1", "none", npos},
        {"(NAME = a junk)", "open NAME; NAME = a -> s1; close NAME; free s1", "none", npos},
        {"NAME", "", "none", npos},
        {"NAME =", "", "none", npos},
        {"NAME = (", "", "none", npos},
        {"NAME = AND", "", "none", npos},
        {"= a", "", "none", npos},
        {"5 = a", "", "none", npos},
        {"()", "", "none", npos},
        {"AND a = 1", "", "none", npos},
        // A failing term makes the whole query answer none.
        {"FOO = x OR NAME = a", "open FOO; open NAME; NAME = a -> s1; close NAME; free s1", "none", npos},
        {"NAME = a OR FOO = x", "open NAME; NAME = a -> s1; close NAME; open FOO; free s1", "none", npos},
        {"NAME = a NOT NAME = fail", "open NAME; NAME = a -> s1; close NAME; open NAME; NAME = fail; close NAME; free s1",
         "none", npos},
        {"#9 NOT NAME = a", "#9; open NAME; NAME = a -> s1; close NAME; free s1", "none", npos},
    };
    for (const Case& c : cases) {
        Parsed p = ParseRecorded(c.text);
        EXPECT_EQ(c.log, p.log) << c.text;
        // One side is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(c.answer, p.answer) << c.text;
        EXPECT_EQ(c.ignoredAt, p.ignoredAt) << c.text;
    }
}

// Checks precedence through the bits and not through the log. In "#1 OR #2 OR x = 5 NOT x = 5" the
// NOT binds first and leaves an empty set, so the two ORs give bits 0 and 1.
TEST(QueryLanguage, AnswersCombineTheSets) {
    // Sets hold bit d for a value beginning with the digit d; #n bit n - 1.
    struct Case {
        const char* text;
        std::vector<long> bits;
    } cases[] = {
        {"#1 OR #2 AND #3", {0}},          // #2 AND #3 is empty
        {"(#1 OR #2) AND #2", {1}},
        {"#1 OR #2 NOT #2", {0}},          // #1 OR (#2 NOT #2)
        {"#1 OR #2 OR x = 5 NOT x = 5", {0, 1}},
        {"#3 NOT #4", {2}},
        {"#3 NOT #3", {}},
        {"x = 2 OR x = 4 OR x = 6", {2, 4, 6}},
    };
    for (const Case& c : cases) {
        Parsed p = ParseRecorded(c.text);
        // Separates an empty answer from none, since both leave bits empty: "#3 NOT #3" is
        // answered, with no records.
        EXPECT_NE("none", p.answer) << c.text;
        EXPECT_EQ(c.bits, p.bits) << c.text;
    }
    Parsed p = ParseRecorded("#1 OR #2", false);
    EXPECT_EQ("none", p.answer) << "no resolver: #n is none";
    EXPECT_EQ(0, p.resolved);
}

// A parser that called itself for each parenthesis would run out of stack at 200000 levels, so
// pending operators and operands have to live on the heap.
TEST(QueryLanguage, DeepNestingUsesNoCallStack) {
    const size_t depth = 200000;
    std::string text = std::string(depth, '(') + "#1" + std::string(depth, ')');
    Parsed p = ParseRecorded(text);
    EXPECT_EQ("#1 -> s1", p.log);
    EXPECT_EQ("s1", p.answer);
    // Operands waiting on every level: a OR (b OR (c OR ...)).
    std::string chain;
    // Each level leaves a set with bit 0 waiting, so 20001 sets are alive when the first
    // parenthesis closes. The closing ones then OR them together, and bit 1 comes from the final
    // #2.
    for (size_t i = 0; i < 20000; ++i) chain += "#1 OR (";
    chain += "#2" + std::string(20000, ')');
    p = ParseRecorded(chain);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<long>{0, 1}), p.bits);
    // Unclosed at depth: none, everything freed.
    p = ParseRecorded(std::string(depth, '(') + "#1 OR #2");
    // That both sets were freed is checked inside ParseRecorded.
    EXPECT_EQ("none", p.answer);
}

}  // namespace
