/*
 * Supplies the lines of a browse list, each a count followed by a term, and finds the place in the
 * list for a typed text. Outside update mode a flat file of fixed-length records gives the lines
 * and a key tree gives the places; in update mode the tree serves both. Settings are collected for
 * one index slot, the list opens its files from them, and searching and display then use the same
 * settings to build keys and to turn stored keys back into readable text. The free functions at
 * the end work on one current list, which must be opened before lines or places are asked for.
 */
#include "textdb/browse.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/debuglog.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "textdb/lookup.h"
#include "textdb/masks.h"
#include "textdb/quicklists.h"
#include "textdb/sortkey.h"
#include "textdb/specfile.h"
#include "textdb/titlexp.h"
#include "textdb/toc.h"

namespace qvx {

// The registry number hook is optional: shapebrowseterm tests it before the call and shows the
// stored term when it is absent or returns false.
BrowseHooks gBrowseHooks;

namespace {

// An empty text counts as not numeric, which is what makes ParseInteger reject a lone sign.
bool AllDigits(const std::string& t) {
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string DropLeadingBlanks(const std::string& t) {
    size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b);
}

// The value of a whole decimal number, false for anything else.
bool NumberValue(const std::string& t, double* v) {
    if (t.empty()) return false;
    const char* s = t.c_str();
    char* end = nullptr;
    *v = std::strtod(s, &end);
    // The whole text must be consumed: "12a" stops at the letter and fails.
    return end != s && *end == 0;
}

// Signed decimal integers of any length, for exact display arithmetic.
struct Decimal {
    // Zero is never negative; Add and ParseInteger both clear the flag for it.
    bool negative = false;
    std::string digits;  // no leading zeros; "0" for zero
};

// "007" becomes "7"; "000" and an empty text both become "0", so digits is never empty.
std::string StripZeros(const std::string& d) {
    size_t b = d.find_first_not_of('0');
    return b == std::string::npos ? "0" : d.substr(b);
}

// Comparing lengths first is right only without leading zeros: "99" is below "100" because it is
// shorter, while a plain text comparison would put it above.
int CompareMagnitude(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string AddMagnitude(const std::string& a, const std::string& b) {
    std::string r;
    int carry = 0;
    // Works from the last digit and goes on while a carry is left. For 95 + 7 it puts down 2, then
    // 0, then the final carry 1, giving "102".
    for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int x = carry;
        if (i < a.size()) x += a[a.size() - 1 - i] - '0';
        if (i < b.size()) x += b[b.size() - 1 - i] - '0';
        r.insert(r.begin(), char('0' + x % 10));
        carry = x / 10;
    }
    return StripZeros(r);
}

// a - b for a >= b.
std::string SubtractMagnitude(const std::string& a, const std::string& b) {
    std::string r;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // x lies between -10 and 9, so adding 10 before the remainder gives a proper digit. For
        // 102 - 7: 2 - 7 = -5 gives 5 and a borrow, 0 - 1 gives 9 and a borrow, 1 - 1 gives 0;
        // "095" is then stripped to "95".
        int x = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = x < 0;
        r.insert(r.begin(), char('0' + (x + 10) % 10));
    }
    return StripZeros(r);
}

Decimal Add(const Decimal& a, const Decimal& b) {
    Decimal r;
    // Equal signs add the magnitudes. Otherwise the smaller is taken from the larger, whose sign
    // wins; this order also meets SubtractMagnitude's condition that its first operand is not the
    // smaller.
    if (a.negative == b.negative) {
        r.negative = a.negative;
        r.digits = AddMagnitude(a.digits, b.digits);
    } else if (CompareMagnitude(a.digits, b.digits) >= 0) {
        r.negative = a.negative;
        r.digits = SubtractMagnitude(a.digits, b.digits);
    } else {
        r.negative = b.negative;
        r.digits = SubtractMagnitude(b.digits, a.digits);
    }
    if (r.digits == "0") r.negative = false;
    return r;
}

// "-007" gives a negative "7" and "-0" a plain zero. On failure the sign may already have been
// changed, so the result is usable only after true.
bool ParseInteger(const std::string& t, Decimal* d) {
    size_t p = 0;
    d->negative = false;
    if (p < t.size() && (t[p] == '-' || t[p] == '+')) d->negative = t[p++] == '-';
    if (!AllDigits(t.substr(p))) return false;
    d->digits = StripZeros(t.substr(p));
    if (d->digits == "0") d->negative = false;
    return true;
}

// The tree's key for a text (zero-padded to its key length).
struct KeyBuffer {
    // Each buffer has one byte more than the tree's key length; the input's last byte stays zero
    // as terminator.
    std::vector<uint8_t> in, out;
    explicit KeyBuffer(const LioFile* f) : in(f->callerKeyLength + 1u), out(f->callerKeyLength + 1u) {}
    const uint8_t* Load(const std::string& key) {
        std::fill(in.begin(), in.end(), 0);
        // Longer keys are cut to the tree's key length. The fill before it removes the tail of an
        // earlier, longer key. The returned pointer is good until the next Load.
        std::memcpy(in.data(), key.data(), key.size() < in.size() - 1 ? key.size() : in.size() - 1);
        return in.data();
    }
    std::string Out() const { return keytext(out.data(), out.size() - 1); }
};

void ShowOpenFailure(const BrowseSettings& s, const std::string& path) {
    ErrorBoxText(s.owner, 188, (" " + path).c_str());
}

BrowseListFiles gDefaultList;
// Never null: usebrowselist replaces a null argument with the default list, so the free functions
// use it unchecked.
BrowseListFiles* gCurrent = &gDefaultList;

}  // namespace

// The smaller of the two sizes, where a btKeySize of 0 sets no limit, held between 1 and
// kMaxKeySize. With 30 and 20 the result is 20, provided kMaxKeySize allows it.
int BrowseKeySettings::KeySize() const {
    int k = keySize;
    if (btKeySize > 0 && btKeySize < k) k = btKeySize;
    if (k < 1) k = 1;
    if (k > static_cast<int>(kMaxKeySize)) k = static_cast<int>(kMaxKeySize);
    return k;
}

// The steps depend on their order: capitals and sort form come before the cut to the tree's size,
// and the digit test sees the cut text. With width 6, "123" becomes three blanks and "123", so
// that numbers line up by their last digit; with justify false it stays "123".
BrowseTermKey browsetermkey(const std::string& term, const BrowseKeySettings& s, bool justify) {
    BrowseTermKey r;
    std::string t = term.substr(0, kMaxTermText);
    if (s.method != 3) t = capitals(t);
    if (s.method != 0) t = sortkeyof(s.method, t);
    if (s.removeHyphens) t = removehyphens(t);
    const int width = s.KeySize();
    if (s.edition != 1 && s.btKeySize > 0 && t.size() > static_cast<size_t>(s.btKeySize))
        t.erase(static_cast<size_t>(s.btKeySize));
    const bool digits = AllDigits(t);
    if (digits && s.method != 4 && justify && t.size() < static_cast<size_t>(width)) {
        t = std::string(static_cast<size_t>(width) - t.size(), ' ') + t;
        r.justified = true;
    }
    const bool decimal = s.number.Decimal(), integer = s.number.OffsetInteger();
    // Steers Search, which places numbers by the first and last key and other terms by their
    // neighbours.
    r.number = digits || decimal || integer;
    // A number whose key would be below 0 (with SIGNED or an offset a
    // negative value can still have its place in the list).
    double v = 0;
    // strtod skips leading blanks, so a right-justified text still parses. With an integer offset
    // of param 2, "-250" gives -250 + 200 = -50 and is marked negative, whereas "-150" gives 50
    // and keeps an ordinary place.
    if ((decimal || integer) && NumberValue(t, &v))
        r.negative = v + (decimal ? double(std::labs(s.number.signedOffset)) : 100.0 * s.number.param) < 0;
    if (integer) {
        t = makeintegerkey(t, s.number, width);
    } else if (decimal) {
        // A lone "-" has no value to convert; Find answers it with 0 instead of searching.
        if (t == "-") r.dash = true;
        else t = convertfloat(t, s.number, width);
    }
    r.key = t;
    return r;
}

// Gathers the settings for slot b from the database description and the program's settings. A slot
// out of range becomes 0, and a list other than the second becomes the first.
BrowseSettings browsesettingsof(int b, int list) {
    BrowseSettings s;
    if (b < 0 || b >= kIndexSlots) b = 0;
    const IndexSpec& ix = DbSpec.aIndex[b];
    s.browseFile = b;
    s.list = list == kBrowseListSecond ? kBrowseListSecond : kBrowseListFirst;
    s.key.method = ix.nReorderBrowseTerms;
    s.key.keySize = ix.nBrowseKeySize > 0 ? ix.nBrowseKeySize : DbSpec.nDefaultBrowseKeySize;
    s.key.btKeySize = ix.nBrowseBtKeySize > 0 ? ix.nBrowseBtKeySize : 0;
    s.key.edition = cDataType;
    s.key.removeHyphens = (cDataType == 2 || cDataType == 3) && DbSpec.anSpecial[kSpCASM] == b;
    s.key.number = keyindexof(b);
    s.update = InitSettings.bUpdate != 0;
    s.keyExtra = InitSettings.nKeyExtra;
    s.rightAlignDigits = InitSettings.bRightAlignDigits != 0;
    const bool ed2 = cDataType == 2;
    s.subsetIndex = ed2 && DbSpec.anSpecial[kSpSUBS] == b;
    s.refIndex = ed2 && DbSpec.anSpecial[kSpSURN] == b;
    s.casIndex = ed2 && DbSpec.anSpecial[kSpCASM] == b;
    s.owner = InitSettings.bCombineHistoryScreen ? hMainWnd : nullptr;
    const std::string base = CurrentDb().szBrowseFile;
    const bool second = s.list == kBrowseListSecond;
    auto path = [&](const char* ext) { return datapath(changeextension(base, numberedext(ext, b).c_str())); };
    s.tocList = ed2 && second && DbSpec.nTocnIndex >= 0 && DbSpec.aIndex[DbSpec.nTocnIndex].nBrowseFile == b;
    // In update mode only the tree is named, since Open then skips the flat file.
    if (s.update) {
        s.treePath = path(second ? ".m%02d" : ".x%02d");
    } else if (s.tocList) {
        s.flatPath = datapath(toclistpath(nTocType, b, false));
        s.treePath = datapath(toclistpath(nTocType, b, true));
    } else {
        s.flatPath = path(second ? ".l%02d" : ".w%02d");
        s.treePath = path(second ? ".k%02d" : ".v%02d");
    }
    return s;
}

// Keeps the text to six characters by cutting, not rounding: 999999 stays whole, 1000000 gives
// "1000k", 99999999 gives "99999k" and 4294967295 gives "4294M".
std::string browsecounttext(uint32_t count) {
    char buf[16];
    if (count < 1000000u) std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(count));
    else if (count < 100000000u) std::snprintf(buf, sizeof buf, "%luk", static_cast<unsigned long>(count / 1000u));
    else std::snprintf(buf, sizeof buf, "%luM", static_cast<unsigned long>(count / 1000000u));
    return buf;
}

// Takes the offset off again and puts the decimal point back, on digit strings so that long keys
// lose no precision. With dd 2 and offset 100, "12345" becomes 12345 - 10000 = 2345 and shows as
// "23.45". A key that is not a whole number is returned as stored.
std::string showfloatkey(const std::string& key, int dd, long signedOffset) {
    Decimal k;
    if (!ParseInteger(key, &k)) return key;
    if (dd < 0) dd = 0;
    if (signedOffset != 0) {
        Decimal s;
        s.negative = true;
        s.digits = StripZeros(std::to_string(std::labs(signedOffset)) + std::string(static_cast<size_t>(dd), '0'));
        k = Add(k, s);
    }
    std::string d = k.digits;
    if (dd > 0) {
        // Makes sure a digit stands before the point: with dd 2, "5" becomes "005" and then
        // "0.05".
        if (d.size() <= static_cast<size_t>(dd)) d = std::string(static_cast<size_t>(dd) + 1 - d.size(), '0') + d;
        d.insert(d.size() - static_cast<size_t>(dd), ".");
    }
    return (k.negative ? "-" : "") + d;
}

// Takes off the 100 * param offset: "250" with param 2 shows as "50". Text that is not a number,
// or a result outside the int range, leaves the key as stored.
std::string showintegerkey(const std::string& key, int param) {
    const char* s = key.c_str();
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old value
    // would spoil the test below.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || *end != 0 || errno != 0) return key;
    v -= 100LL * param;
    if (v < INT_MIN || v > INT_MAX) return key;
    return std::to_string(v);
}

// Turns a stored key into the text shown. Right alignment returns early and bypasses the
// conversions; otherwise the blanks from justification go first, then number offsets are undone,
// and then codes are replaced by words. A code that matches no table entry is shown as it is.
std::string shapebrowseterm(const std::string& stored, const BrowseSettings& s) {
    if (s.rightAlignDigits) {
        size_t width = static_cast<size_t>(s.key.keySize);
        if (AllDigits(stored) && stored.size() < width) return std::string(width - stored.size(), ' ') + stored;
        return stored;
    }
    std::string t = DropLeadingBlanks(stored);
    if (s.key.number.Decimal()) t = showfloatkey(t, s.key.number.param, s.key.number.signedOffset);
    else if (s.key.number.OffsetInteger()) t = showintegerkey(t, s.key.number.param);
    // The code lookups below read the first character, so an empty term has to leave here.
    if (t.empty()) return t;
    if (s.subsetIndex) {
        for (int i = 0; i < 7; ++i)
            if (t[0] == subsetcode(i)) return subsettitle(i);
    }
    if (s.refIndex) {
        for (int row = 1; row <= 6; ++row) {
            if (capitals(t.substr(0, 1))[0] != referencecode(row)) continue;
            std::string rest = t.substr(1);
            if (row == 4) expandtitle(rest);
            return referenceprefixword(row) + rest;
        }
    }
    if (s.casIndex) {
        std::string formed;
        if (gBrowseHooks.regnumberform && gBrowseHooks.regnumberform(t, &formed)) return formed;
        return t;
    }
    return t;
}

// Closes the earlier list first, so a failed Open leaves nothing open, not the old list. If the
// tree fails, the flat file is closed too.
bool BrowseListFiles::Open(const BrowseSettings& s) {
    Close();
    s_ = s;
    if (!s_.update && !OpenFlat(false)) return false;
    if (!OpenTree(false)) {
        Close();
        return false;
    }
    return true;
}

bool BrowseListFiles::OpenFlat(bool quiet) {
    flat_ = HostFopen(s_.flatPath, "rb");
    if (!flat_) {
        if (!quiet) ShowOpenFailure(s_, s_.flatPath);
        return false;
    }
    flatTerms_ = -1;
    return true;
}

bool BrowseListFiles::OpenTree(bool quiet) {
    tree_ = lioopen(s_.treePath.c_str(), 0);
    cursor_ = -1;
    if (!tree_) {
        if (!quiet) ShowOpenFailure(s_, s_.treePath);
        return false;
    }
    return true;
}

// Can be called repeatedly, since each handle is cleared once closed. The cursor is reset because
// it describes a position in the closed tree.
void BrowseListFiles::Close() {
    if (flat_) std::fclose(flat_);
    flat_ = nullptr;
    if (tree_) lioclose(tree_);
    tree_ = nullptr;
    cursor_ = -1;
}

// The first record is a header with the term count in its last four bytes. The count is limited to
// what the file holds: with 20-byte records, 2000 bytes leave 99 terms, so a header saying 120
// yields 99. This moves the file position, so the next Line call must have iLine 0 to place it
// again.
int32_t BrowseListFiles::FlatCount() {
    const long len = s_.RecordLength();
    std::vector<unsigned char> rec(static_cast<size_t>(len));
    if (std::fseek(flat_, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(flat_);
    if (size < 0 || std::fseek(flat_, 0, SEEK_SET) != 0) return -1;
    if (std::fread(rec.data(), 1, rec.size(), flat_) != rec.size()) {
        DebugLogf("browse list %s: no header", s_.flatPath.c_str());
        return flatTerms_ = 0;
    }
    uint32_t header = LioU32(rec.data() + len - 4);
    long present = size / len - 1;
    if (present > kMaxBrowseTerms) present = kMaxBrowseTerms;
    flatTerms_ = header > static_cast<uint32_t>(present) ? static_cast<int32_t>(present) : static_cast<int32_t>(header);
    if (static_cast<uint32_t>(flatTerms_) != header)
        DebugLogf("browse list %s: header says %lu terms, %ld present", s_.flatPath.c_str(),
                  static_cast<unsigned long>(header), present);
    return flatTerms_;
}

int32_t BrowseListFiles::Count(bool bOpen) {
    // Only a file opened here is closed again at the end; one that was already open stays open.
    // Opening is quiet, and failure shows as -1.
    const bool own = bOpen && !(s_.update ? tree_ != nullptr : flat_ != nullptr);
    if (own && !(s_.update ? OpenTree(true) : OpenFlat(true))) return -1;
    int32_t n = -1;
    if (s_.update) n = tree_ ? liocount(tree_) : -1;
    else if (flat_) n = FlatCount();
    if (own) {
        if (s_.update) {
            lioclose(tree_);
            tree_ = nullptr;
        } else {
            std::fclose(flat_);
            flat_ = nullptr;
        }
    }
    return n < 0 ? -1 : n;
}

bool BrowseListFiles::ReadRecord(std::string* term, uint32_t* count) {
    const size_t len = static_cast<size_t>(s_.RecordLength()), k = static_cast<size_t>(s_.key.keySize);
    // The term takes the first keySize bytes, and the count follows directly or, with keyExtra
    // set, six bytes later. Zero filling makes bytes missing from a short read count as 0.
    std::vector<unsigned char> rec(len, 0);
    bool whole = flat_ && std::fread(rec.data(), 1, len, flat_) == len;
    *term = keytext(rec.data(), k);
    *count = LioU32(rec.data() + (s_.keyExtra == 0 ? k : k + 6));
    return whole;
}

// Fetches the key at a place counted from 0. The tree can only be stepped, so the last place is
// remembered in cursor_ with its key and data, and asking for it again needs no tree access. This
// holds only while the tree really stands at cursor_; code that moves it otherwise must set
// cursor_ anew.
bool BrowseListFiles::TreeAt(int32_t lTerm, std::string* key, uint32_t* data) {
    key->clear();
    *data = 0;
    if (!tree_ || lTerm < 0 || lTerm >= liocount(tree_)) return false;
    if (cursor_ != lTerm) {
        // Step from whatever is nearest: the cursor, the first or the last key.
        const int32_t n = liocount(tree_);
        // An unknown cursor counts as infinitely far, which forces a start from one end. With 1000
        // keys and the cursor at 500, place 10 is reached from the first key, 990 from the last in
        // 9 steps, and 505 from the cursor in 5.
        const int64_t fromCursor = cursor_ >= 0 ? (cursor_ > lTerm ? cursor_ - lTerm : lTerm - cursor_) : INT64_MAX;
        KeyBuffer b(tree_);
        int32_t d = static_cast<int32_t>(cursorData_);
        if (lTerm <= fromCursor && lTerm <= n - 1 - lTerm) {
            d = liofirst(tree_, b.out.data());
            cursor_ = 0;
        } else if (n - 1 - lTerm < fromCursor) {
            d = liolast(tree_, b.out.data());
            cursor_ = n - 1;
        }
        for (; d >= 0 && cursor_ < lTerm; ++cursor_) d = lioatend(tree_) ? -1 : lionext(tree_, b.out.data());
        for (; d >= 0 && cursor_ > lTerm; --cursor_) d = lioatend(tree_) ? -1 : lioprev(tree_, b.out.data());
        if (d < 0 || lioatend(tree_)) {
            // The steps may have stopped anywhere, so the next call must start from an end.
            cursor_ = -1;
            return false;
        }
        cursorKey_ = b.Out();
        cursorData_ = static_cast<uint32_t>(d);
    }
    *key = cursorKey_;
    *data = cursorData_;
    return true;
}

// iLine 0 goes to lTerm; other values continue after the previous line and ignore lTerm, so a page
// must be read from its first line downwards. Past the end, or when placing fails, the term is
// empty and the count 0.
std::string BrowseListFiles::Line(int32_t lTerm, int iLine) {
    std::string term;
    uint32_t count = 0;
    if (s_.update) {
        TreeAt(iLine == 0 ? lTerm : cursor_ + 1, &term, &count);
    } else if (flat_) {
        bool placed = iLine != 0;
        if (!placed && lTerm >= 0) {
            // The added one skips the header: term 0 starts one record length into the file.
            int64_t at = (int64_t(lTerm) + 1) * s_.RecordLength();
            placed = at <= LONG_MAX && std::fseek(flat_, static_cast<long>(at), SEEK_SET) == 0;
        }
        if (placed) ReadRecord(&term, &count);
    }
    std::string line = browsecounttext(count);
    // Pads or cuts the count so that the term starts in a fixed column.
    line.resize(kBrowseTermColumn, ' ');
    std::string shown = shapebrowseterm(term, s_);
    if (tocnlongnamesloaded() && !s_.subsetIndex && !s_.refIndex && !s_.casIndex && !s_.rightAlignDigits)
        shown = tocbrowseterm(shown, iLine, kBrowseLineMax - kBrowseTermColumn);
    line += shown;
    if (line.size() > kBrowseLineMax) line.erase(kBrowseLineMax);
    return line;
}

// Counts the steps back from the tree's present key until it runs off the front: from the fourth
// key it returns 3. The time grows with the distance, and the tree is left at the start, hence
// cursor_ 0.
int32_t BrowseListFiles::TreePosition() {
    KeyBuffer b(tree_);
    int32_t n = 0;
    for (;;) {
        int32_t d = lioprev(tree_, b.out.data());
        if (d < 0) return -1;
        if (lioatend(tree_)) break;
        ++n;
    }
    cursor_ = 0;
    cursorKey_ = b.Out();
    cursorData_ = nLioLastData;
    return n;
}

// Finds the nearest place for a key and returns it counted from 1, or -1. The tree's search may
// land beyond the wanted key, so the result is corrected by stepping.
int32_t BrowseListFiles::Search(const BrowseTermKey& k, const std::string& first, const std::string& last) {
    KeyBuffer b(tree_);
    std::string key = k.key.substr(0, tree_->callerKeyLength);
    DebugLogf("look for %s", key.c_str());
    int32_t d = liosrprtl(tree_, b.Load(key), b.out.data());
    std::string found = b.Out();
    DebugLogf("found %s", found.c_str());
    // The search has moved the tree, so the remembered place no longer fits it.
    cursor_ = -1;
    if (d > 0 && s_.keyExtra == 0) {
        if (!k.number) {
            // Landed too far: an exact match one key back is taken, otherwise the tree steps
            // forward again to the key it had found.
            if (keycompare(key, found) < 0) {
                int32_t p = lioprev(tree_, b.out.data());
                if (p >= 0 && !lioatend(tree_)) {
                    d = p;
                    if (keycompare(key, b.Out()) != 0) d = lionext(tree_, b.out.data());
                }
            }
        } else if (k.negative || keycompare(key, first) <= 0) {
            d = liofirst(tree_, b.out.data());
        } else if (keycompare(key, last) >= 0) {
            d = liolast(tree_, b.out.data());
        } else {
            // Walks back to the smallest key not below the one sought. With 10, 20 and 30 in the
            // list, 15 sought and 30 found, it passes 20, reaches 10, sees that this is too low
            // and steps forward to 20.
            while (keycompare(key, found) < 0) {
                int32_t p = lioprev(tree_, b.out.data());
                if (p < 0 || lioatend(tree_)) break;
                d = p;
                found = b.Out();
                if (keycompare(key, found) > 0) {
                    d = lionext(tree_, b.out.data());
                    break;
                }
            }
        }
    }
    if (d < 0) return -1;
    if (s_.update) {
        // The data word is the count: the place is counted from the first key.
        int32_t at = liocount(tree_) > 0 ? TreePosition() : -1;
        return at < 0 ? -1 : at + 1;
    }
    // Outside update mode the data word itself is the place.
    return d > 0 ? d : -1;
}

// Returns a place from 1, 0 for a lone "-", and -1 for an empty text, a closed or empty tree or a
// failed search. The first and last keys are read beforehand because Search compares numbers
// against them.
int32_t BrowseListFiles::Find(const std::string& term) {
    if (term.empty()) return -1;
    DebugLogf("findindex %s", term.c_str());
    BrowseTermKey k = browsetermkey(term, s_.key);
    if (!tree_) return -1;
    cursor_ = -1;
    KeyBuffer b(tree_);
    if (liofirst(tree_, b.out.data()) < 0) return -1;
    std::string first = b.Out();
    if (liolast(tree_, b.out.data()) < 0) return -1;
    std::string last = b.Out();
    if (k.dash) return 0;
    int32_t r = Search(k, first, last);
    // No right-justified numbers in the list: the digits as text.
    if (r == 1 && k.justified) {
        // Blanks sort low, so a padded number lands on place 1 in a list without padded numbers.
        // If the first term does not start with a digit, the search is repeated with the plain
        // digits, "123" without its blanks.
        std::string head = DropLeadingBlanks(first);
        if (head.empty() || head[0] < '0' || head[0] > '9') r = Search(browsetermkey(term, s_.key, false), first, last);
    }
    return r;
}

// Returns the list used before, so that a caller can put it back. The pointer is kept without
// taking ownership: the list must stay alive until another is chosen.
BrowseListFiles* usebrowselist(BrowseListFiles* list) {
    BrowseListFiles* old = gCurrent;
    gCurrent = list ? list : &gDefaultList;
    return old;
}

BrowseListFiles* currentbrowselist() { return gCurrent; }

// A row without a valid search field falls back to browse file 0, so the result of
// searchfieldindex never indexes outside the table.
int browsefileofrow(int iRow) {
    int first = searchfieldindex(iRow);
    if (first < 0 || first >= kIndexSlots) return 0;
    return DbSpec.aIndex[first].nBrowseFile;
}

int currentbrowsekeysize() {
    int b = browsefileofrow(nCurrentIndex - 1);
    return DbSpec.aIndex[b].nBrowseKeySize;
}

int openbrowsefile() {
    // nCurrentIndex counts from 1 and the rows from 0, hence the subtraction.
    BrowseSettings s = browsesettingsof(browsefileofrow(nCurrentIndex - 1), nBrowseListSel);
    return gCurrent->Open(s) ? 1 : 0;
}

int32_t getbrowsecount(int bOpen) { return gCurrent->Count(bOpen != 0); }

// Returns 1 in every case; a line that could not be read shows only as a zero count with no term.
int getbrowseline(int32_t lTerm, std::string& szLine, int iLine) {
    szLine = gCurrent->Line(lTerm, iLine);
    return 1;
}

int32_t findindex(const std::string& szTerm) { return gCurrent->Find(szTerm); }

int closebrowsefiles() {
    gCurrent->Close();
    return 1;
}

// Appends to the caller's text and does not clear it first. Wide mode 3 has a title of its own,
// whichever list is selected.
std::string& browsetitle(std::string& szTitle) {
    szTitle += searchfieldlabel(nCurrentIndex - 1);
    if (InitSettings.iWideBrowseList == 3) szTitle += LangString1100(166);
    else szTitle += LangString1100(nBrowseListSel == kBrowseListSecond ? 44 : 43);
    return szTitle;
}

}  // namespace qvx
