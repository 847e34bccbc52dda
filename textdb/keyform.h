// Key forms of search terms: the text a typed term is turned into before it
// meets an index's key B-tree, and the same form the builder stores.
//
// Key B-tree keys (type 1, compared as unsigned bytes up to the first zero):
//   - capitals unless the index is case-sensitive (BrowseUpr 0)
//   - cut to the effective key size (INDEXKEYSIZE1 when set, else INDEXKEYSIZE)
//   - an all-digit term right-justified with blanks to the effective key size
//   - decimal index (type bit 4, dd decimals): (x + |SIGNED|) * 10^dd, rounded,
//     printed right-justified to the key size
//   - offset-integer index (type bit 8, parameter p): x + 100 * p, then as digits
//   - REVERSE INDEXING: each term also stored as ',' + the term reversed
//
// Every comparison between a term and a key uses keycompare (the B-tree's own
// byte order), never the locale's.
#pragma once

#include <cstddef>
#include <string>

namespace qvx {

// Limits of the term texts.
constexpr size_t kMaxTermText = 1023;   // a typed term (the row's limit less the terminator)
constexpr size_t kMaxPrefixText = 127;  // prefix, subset, registry-number and Hill-order steps
constexpr size_t kMaxKeySize = 90;      // bound of INDEXKEYSIZE and INDEXKEYSIZE1
constexpr size_t kTermInfoText = 100;   // typed and key forms kept per term

// The settings of one index that term lookup and the builder read.
struct KeyIndex {
    int keySize = 40;        // INDEXKEYSIZE
    int keySize1 = 0;        // INDEXKEYSIZE1, 0 = no split key
    int type = 0;            // type bits (4 decimal, 8 offset integer, 16 full text)
    int param = 0;           // decimals dd, or the offset in hundreds
    long signedOffset = 0;   // |SIGNED|
    bool reverse = false;    // REVERSE INDEXING
    bool keepCase = false;   // BrowseUpr 0
    bool hillOrder = false;  // REORDERBROWSETERMS 3
    bool rangeWarning = false;

    int EffectiveKeySize() const;
    bool SplitKey() const { return keySize1 > 0; }
    bool Decimal() const { return (type & 4) != 0; }
    bool OffsetInteger() const { return (type & 8) != 0 && !Decimal(); }
};

// Byte order of type-1 keys: unsigned bytes, a shorter text first.
int keycompare(const std::string& a, const std::string& b);
// The key as text: up to its first zero byte.
std::string keytext(const unsigned char* key, size_t size);

// -1 exact (a final "**" loses one '*'), 0 any continuation (final '*' cut),
// n > 0 exactly n more characters (n final '?' cut).
int stripwildcards(std::string& term);

// Whether `pattern` matches all of `text`: '*' any run (also empty), '?'
// one character, anything else itself (case-sensitive). At most pattern x
// text steps: on a mismatch only the last '*' takes one character more.
bool wildcardmatch(const std::string& pattern, const std::string& text);

// Where a term's first wildcard stands when the term has wildcards inside it
// (not only trailing positions), else std::string::npos.
size_t innerwildcard(const std::string& term);

// The key of a decimal number on `ix`, or the term unchanged when it is no
// finite number.
std::string convertfloat(const std::string& term, const KeyIndex& ix, int width);
// "%d" of (value + 100 * param), then right-justified; the term when it is no
// integer or the sum does not fit.
std::string makeintegerkey(const std::string& term, const KeyIndex& ix, int width);
// The value of a term on a numeric index (decimal or offset integer) as its
// key conversion reads it; false when the term is no number for it, or the
// index is not numeric.
bool numericvalue(const std::string& term, const KeyIndex& ix, double* value);
// Which way a comparison bound between two whole-number keys goes: a lower
// bound up to the first key at or above it, an upper bound down; an exact
// value to the nearest (halves away from zero, as convertfloat).
enum class BoundRound { Up, Down, Nearest };
// The key a relational or range bound on `ix` is compared with, so that the
// stored values compare with the value as typed: (x + |SIGNED|) * 10^dd on a
// decimal index, x on any other, taken `r` to a whole number and printed
// right-justified to `width` (offset integers then get 100 * param). False
// when the term is no number (digits with at most one full stop, a sign,
// and on decimal indexes an exponent).
bool boundkey(const std::string& term, const KeyIndex& ix, int width, BoundRound r, std::string* key);
// Digits with one full stop and a digit on either side ("2.5", "1985.0").
bool decimalterm(const std::string& text);
// Right-justified with blanks to `width` when every character is a digit,
// '?' or '*' (not "*" alone) and the text is shorter; else unchanged.
std::string rightjustifydigits(const std::string& text, int width);
// True when rightjustifydigits would take the text.
bool digitterm(const std::string& text);

// ',' + the term reversed.
std::string reversedkey(const std::string& term);
// Capitals of the ASCII letters.
std::string capitals(const std::string& text);
// A term that begins with a double or single quote loses it, and its last
// character when that is the same quote.
std::string stripquotes(const std::string& term);
// Every '-' removed.
std::string removehyphens(const std::string& term);

// Reference prefixes AUTH= PTEE= RTAG= TITL= VOLN= YEAR= (any case): the
// 1-based table row of the prefix the term begins with, 0 none; `rest` gets
// the text after it.
int referenceprefix(const std::string& term, std::string* rest);
char referencecode(int row);
// The prefix of a table row ("AUTH=" for 1), "" outside the table.
const char* referenceprefixword(int row);

// The stored key of one field term on `ix` (the builder's side): empty when
// the term gives no key. Without `rightDigits` ([INIT] RightDigits 0) digits
// are not right-justified.
std::string storedkey(const std::string& term, const KeyIndex& ix, bool rightDigits = true);

}  // namespace qvx
