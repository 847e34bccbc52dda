/*
 * Cuts a search row into terms and operators and checks that they alternate. A row first goes
 * through rewriteranges, which marks "low - high" with range codes, then through checklineformat,
 * which only reads it; nextterm and nextoperator afterwards cut a writable copy by turns. Operator
 * words are recognised in operatorcode for both the check and the cutting, and it records
 * proximity in the global row properties. Those properties carry over from call to call until
 * resetrowsyntax runs.
 */
#include "textdb/rowsyntax.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

int bProximity = 0;
int bFullTextIndex = 0;
int nRowTerms = 0;
int nProximityDistance = 1;

// Also clears bFullTextIndex, so a caller has to set that flag after this call; otherwise
// operatorcode refuses the proximity words.
void resetrowsyntax() {
    bProximity = 0;
    bFullTextIndex = 0;
    nRowTerms = 0;
    nProximityDistance = 1;
}

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Only the end is trimmed. checklineformat relies on this: text left after a word and its blank
// means that another word follows.
std::string TrimRow(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

std::string Word(int id) { return std::string(LangString(id)); }

// An empty language word matches nothing, not even an empty `a`.
bool SameWord(const std::string& a, const std::string& b) {
    return !b.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A proximity word: its first three characters (or as many as it has) agree
// with `op`; a digit in fourth place starts the distance.
bool ProximityWord(const std::string& w, const char* op, int* distance) {
    if (w.empty()) return false;
    // The comparison is case-sensitive, unlike SameWord. A shorter word matches on what it has, so
    // "NT" fits all three operators and the first one tried, NTW, wins.
    size_t n = w.size() < 3 ? w.size() : 3;
    if (std::strncmp(w.c_str(), op, n) != 0) return false;
    if (w.size() > 3 && !std::isdigit(static_cast<unsigned char>(w[3]))) return false;
    if (w.size() > 3) {
        long d = 0;
        // "NTW5" gives 5. Once the value reaches 100000 further digits are ignored, so it ends at
        // 999999 at most and fits an int.
        for (size_t i = 3; i < w.size() && std::isdigit(static_cast<unsigned char>(w[i])); ++i)
            d = d < 100000 ? d * 10 + (w[i] - '0') : d;
        *distance = int(d);
    }
    return true;
}

}  // namespace

int operatorcode(const std::string& word) {
    if (SameWord(word, Word(1125))) return kOpAnd;
    if (SameWord(word, Word(1127))) return kOpOr;
    if (SameWord(word, Word(1126))) return kOpNot;
    if (!bFullTextIndex) return -1;
    static const char* const kProx[] = {"NTW", "NTS", "NTP"};
    for (int i = 0; i < 3; ++i) {
        // Starts from the distance in force, so a bare "NTS" after "NTW5" keeps 5.
        int distance = nProximityDistance;
        if (ProximityWord(word, kProx[i], &distance)) {
            bProximity = 1;
            nProximityDistance = distance;
            // Relies on kProx standing in the same order as kOpNtw, kOpNts and kOpNtp.
            return kOpNtw + i;
        }
    }
    return -1;
}

// Copies the row piece by piece; `used` is the first character not yet copied. For "5 - 10" the
// hyphen is at 2 and the lower bound at 0, so the output is code 14, "5", the AND word, code 15,
// and then the tail " 10". Giving up at a later hyphen returns the whole row as typed, dropping
// ranges already rewritten.
std::string rewriteranges(void*, const std::string& row) {
    const std::string andWord = Word(1125).empty() ? "AND" : Word(1125);
    std::string out;
    long used = 0;
    bool rewritten = false;
    char quote = 0;
    const long len = long(row.size());
    for (long i = 0; i < len; ++i) {
        char c = row[size_t(i)];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
            continue;
        }
        // Only a hyphen with a blank on both sides makes a range; "1990-1995" and "-5" stay as
        // they are.
        if (c != '-' || i == 0 || i + 1 >= len || row[size_t(i - 1)] != ' ' ||
            row[size_t(i + 1)] != ' ')
            continue;
        long j = i - 1;
        while (j >= 0 && row[size_t(j)] == ' ') --j;
        // No lower bound is left for this hyphen. In " - 5" j runs down to -1; in "1 - - 2" the
        // second hyphen steps back to 2 while `used` is already 3.
        if (j < used) {
            DebugLog("break 1");
            return row;
        }
        long start;
        bool valid;
        if (IsQuote(row[size_t(j)])) {
            char q = row[size_t(j)];
            // Goes back to the opening quote so that a quoted phrase with blanks is one lower
            // bound.
            start = j - 1;
            while (start > 0 && row[size_t(start)] != q) --start;
            if (start < 0) start = 0;
            valid = true;
        } else {
            // Stopping after "(" keeps the parenthesis in front of the range code, so the range in
            // "(5 - 10)" stays inside its group.
            start = j;
            while (start > 0 && row[size_t(start - 1)] != ' ' && row[size_t(start - 1)] != '(') --start;
            // The bound needs at least one character other than a sign: ">5" will do, ">=" alone
            // will not.
            valid = false;
            for (long k = start; k <= j; ++k)
                if (std::strchr("<=>", row[size_t(k)]) == nullptr) valid = true;
        }
        // A start before `used` would turn the length in the append below into a huge unsigned
        // number.
        if (start < used) {
            DebugLog("break 1");
            return row;
        }
        if (!valid) {
            DebugLogf("bValidTerm=%d,j=%ld,iUsed=%ld", int(valid), j, used);
            DebugLog("break 2");
            return row;
        }
        out.append(row, size_t(used), size_t(start - used));
        out += ' ';
        out += kRangeLower;
        out += ' ';
        out.append(row, size_t(start), size_t(i - start));
        out += ' ';
        out += andWord;
        out += ' ';
        out += kRangeUpper;
        out += ' ';
        // Leaves out the hyphen. The upper bound is not examined here; it is copied with the next
        // piece or with the tail.
        used = i + 1;
        rewritten = true;
    }
    if (!rewritten) return row;
    out.append(row, size_t(used), std::string::npos);
    return out;
}

// Reads a term, then an operator, until the row ends; the row is good only if it ends after a
// term. "a b" fails with 12 because b is no operator, and "a AND" fails with 9. Terms are added to
// nRowTerms and an accepted proximity word changes the global distance, so the check leaves its
// mark on the row properties.
int checklineformat(void* owner, const char* rowText, int, unsigned char* cError,
                    const RowCheckContext& ctx) {
    *cError = 0;
    // A null row counts as empty, and an empty row passes without adding a term.
    const std::string row = TrimRow(rowText ? rowText : "");
    const size_t len = row.size();

    // Parentheses outside quotes must balance, unless the row begins or ends with a quote.
    int depth = 0;
    char quote = 0;
    size_t dquotes = 0;
    for (char c : row) {
        // Counts double quotes inside single quotes too, so the parity test below covers the whole
        // row.
        if (c == '"') ++dquotes;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
    }
    if (depth != 0 && !(len && (row.front() == '"' || row.back() == '"'))) {
        ErrorBox(owner, 4);
        return 0;
    }
    if (dquotes % 2) {
        ErrorBox(owner, 7);
        return 0;
    }

    size_t p = 0;
    int upperBounds = 0;
    auto skipBlanks = [&] {
        while (p < len && row[p] == ' ') ++p;
    };
    auto toBlank = [&] {
        while (p < len && row[p] != ' ') ++p;
    };
    auto quotedOrWord = [&] {
        if (p < len && IsQuote(row[p])) {
            char q = row[p++];
            while (p < len && row[p] != q) ++p;
            if (p < len) ++p;
        }
        // Text stuck to the closing quote, such as the ")" that ends a group, is taken as part of
        // the term.
        toBlank();
    };
    for (;;) {
        skipBlanks();
        // Opening parentheses of groups stand before the term they open.
        while (p < len && (row[p] == '(' || row[p] == ' ')) ++p;
        if (p >= len) return 1;
        ++nRowTerms;
        const size_t termStart = p;
        char c = row[p];
        if (IsQuote(c)) {
            quotedOrWord();
        } else if (c == '=' || c == '<' || c == '>' || c == kRangeUpper || c == kRangeLower) {
            // One row may hold one upper bound. "1 - 2 OR 5 - 9" is rewritten into two ranges and
            // stops here with message 90.
            if (c == kRangeUpper && ++upperBounds > 1) {
                ErrorBox(owner, 90);
                return 0;
            }
            ++p;
            if (p < len && row[p] == '=') ++p;
            if (p >= len) {
                ErrorBox(owner, 8);
                return 0;
            }
            // Blanks may stand between sign and value, so "> 5" counts as one term.
            skipBlanks();
            quotedOrWord();
        } else {
            toBlank();
        }
        if (ctx.referenceIndex) {
            std::string term = row.substr(termStart, std::min<size_t>(p - termStart, 511));
            DebugLog("term");
            DebugLog(term.c_str());
            // Steps over an opening quote so that quoted and plain terms meet the same prefix
            // test.
            size_t q = (!term.empty() && IsQuote(term[0])) ? 1 : 0;
            if (term.size() >= q + 4 && strncasecmp(term.c_str() + q, "TITL", 4) == 0) {
                DebugLog("titl search");
                if (term.find_first_of("*?") != std::string::npos) {
                    DebugLog("wildcard");
                    // The answer is not used: the row is refused either way, with *cError still 0
                    // because a message was shown.
                    AskYesNo(owner, 12, 1);
                    return 0;
                }
            }
        }
        if (p >= len) return 1;
        skipBlanks();
        if (p >= len) return 1;
        size_t wordStart = p;
        toBlank();
        std::string word = row.substr(wordStart, p - wordStart);
        // A range code standing where an operator belongs is let through, and the word after it is
        // read as the next term.
        bool accepted = word[0] == kRangeLower || word[0] == kRangeUpper;
        if (!accepted) {
            int saveDistance = nProximityDistance, saveProx = bProximity;
            accepted = operatorcode(word) >= 0;
            if (!accepted) {
                nProximityDistance = saveDistance;
                bProximity = saveProx;
            }
        }
        if (!accepted) {
            std::string msg = "Invalid Statement: Invalid operator: " + word;
            DebugLog(msg.c_str());
            *cError = 12;
            return 0;
        }
        if (p >= len) {
            DebugLog("Invalid Statement: Wrong order");
            *cError = 9;
            return 0;
        }
    }
}

// A double quote inside the row would pair up wrongly with the added ones, hence the refusal.
// cError doubles as the message number. nRowTerms still holds what the failed check counted, so a
// second check adds to it unless the properties are reset first.
bool quoterow(void* owner, const std::string& row, unsigned char cError, std::string& quoted) {
    std::string msg = "checklineformat returned FALSE, with cerror " + std::to_string(cError) +
                      ": " + row;
    DebugLog(msg.c_str());
    if (row.find('"') != std::string::npos) {
        ErrorBox(owner, cError);
        return false;
    }
    quoted = "\"" + row + "\"";
    DebugLog("add quotes");
    DebugLog(quoted.c_str());
    return true;
}

char* nextterm(void*, char* pos, int* relation, char** next) {
    *relation = kRelNone;
    // *next is not set for a null pos, so the caller must not read on from it.
    if (!pos) return nullptr;
    while (*pos == ' ') ++pos;
    if (!*pos) {
        *next = pos;
        return nullptr;
    }
    char* start = pos;
    // A group comes back whole, with its outer parentheses and without a relation, to be cut again
    // as a row of its own. For "(a OR b) AND c" the blank after ")" becomes the terminator and
    // *next points at "AND". An unclosed group runs to the end of the text.
    if (*pos == '(') {
        int depth = 0;
        char* q = pos;
        for (; *q; ++q) {
            if (*q == '(') ++depth;
            if (*q == ')' && --depth == 0) break;
        }
        if (*q) {
            ++q;
            *next = *q ? q + 1 : q;
            *q = 0;
        } else {
            *next = q;
        }
        return start;
    }
    // "=" gives the same code as no sign. "<" and ">" look one character ahead so that "<=" and
    // ">=" are taken whole.
    switch (*pos) {
        case '=': *relation = kRelNone; ++pos; break;
        case '<':
            if (pos[1] == '=') { *relation = kRelLessEq; pos += 2; }
            else { *relation = kRelLess; ++pos; }
            break;
        case '>':
            if (pos[1] == '=') { *relation = kRelGreaterEq; pos += 2; }
            else { *relation = kRelGreater; ++pos; }
            break;
        case kRangeUpper: *relation = kRelUpper; ++pos; break;
        case kRangeLower: *relation = kRelLower; ++pos; break;
        default: break;
    }
    if (pos != start)
        while (*pos == ' ') ++pos;
    // The returned text begins after the sign: ">= 5" yields kRelGreaterEq and "5". Quotes,
    // however, stay on the term.
    start = pos;
    char* q = pos;
    if (IsQuote(*q)) {
        char quote = *q++;
        while (*q && *q != quote) ++q;
        if (*q) ++q;
    } else {
        while (*q && *q != ' ' && *q != ')') ++q;
    }
    // The character that ended the term is overwritten. At the end of the text *next stays on the
    // terminator, so the following call returns nullptr.
    if (*q) {
        *q = 0;
        *next = q + 1;
    } else {
        *next = q;
    }
    return start;
}

// Passes the word to operatorcode, so a proximity word changes the global state here as well. A
// range code in operator place, which checklineformat accepts, comes back as -1 with *next behind
// it.
int nextoperator(char* pos, char** next) {
    if (!pos) return -1;
    while (*pos == ' ') ++pos;
    if (!*pos) {
        *next = pos;
        return -1;
    }
    char* q = pos;
    while (*q && *q != ' ') ++q;
    if (*q) {
        *q = 0;
        *next = q + 1;
    } else {
        *next = q;
    }
    return operatorcode(pos);
}

}  // namespace qvx
