#include "textdb/postings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "support/debuglog.h"
#include "support/expand.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/keyform.h"

namespace qvx {

std::vector<int32_t> hQuickPointers;
std::vector<int32_t> hQuickOperators;
int nQuickCount = 0;
int nQuickOpIndex = 0;
std::vector<TermInfoPair> TermInfo;
int ncurrentsearchterm = 0;
int nUnravelError = 0;
int bUnravelWithinSubset = 0;

// ---- quick lists ----

int growquicklists(int bAppend) {
    try {
        if (!bAppend && nQuickCount == 0) {
            hQuickPointers.assign(4, kQuickEnd);
            hQuickOperators.assign(4, 0);
            return 1;
        }
        ++nQuickCount;
        size_t words = static_cast<size_t>(nQuickCount) + 4;
        hQuickPointers.resize(words, kQuickEnd);
        hQuickOperators.resize(words, 0);
        for (size_t i = static_cast<size_t>(nQuickCount); i < words; ++i) hQuickPointers[i] = kQuickEnd;
        return 1;
    } catch (...) {
        freequicklists();
        ErrorBoxText(nullptr, 178, ": hQuickPointers");
        return 0;
    }
}

void freequicklists() {
    // Emptied, their memory kept: each term of a row starts them again.
    hQuickPointers.clear();
    hQuickOperators.clear();
    nQuickCount = 0;
    nQuickOpIndex = 0;
}

static void ensurequicklists() {
    if (hQuickPointers.size() < static_cast<size_t>(nQuickCount) + 2) growquicklists(0);
}

void dropquickitems(int n) {
    while (n-- > 0 && nQuickCount > 0) {
        --nQuickCount;
        hQuickPointers[static_cast<size_t>(nQuickCount)] = kQuickEnd;
        if (nQuickOpIndex > 0) --nQuickOpIndex;
        if (static_cast<size_t>(nQuickOpIndex) < hQuickOperators.size() && n > 0)
            hQuickOperators[static_cast<size_t>(nQuickOpIndex)] = 0;
    }
}

void setquickoperator(int op) {
    ensurequicklists();
    size_t slot = static_cast<size_t>(nQuickOpIndex);
    if (slot >= hQuickOperators.size()) hQuickOperators.resize(slot + 1, 0);
    hQuickOperators[slot] = (hQuickOperators[slot] & ~0xFF) | (op & 0xFF);
}

void setquickresults(int32_t v) {
    ensurequicklists();
    size_t slot = static_cast<size_t>(nQuickOpIndex);
    if (slot >= hQuickOperators.size()) hQuickOperators.resize(slot + 1, 0);
    int32_t w = hQuickOperators[slot];
    w = (w & 0xFF) | ((ncurrentsearchterm & 0xFF) << 8);
    hQuickOperators[slot] = w;
    DebugLogf("setquickresults, nop1=%d,ncurrentsearchterm=%d,lpQuickOperators=%ld,lptr=%ld", w & 0xFF,
              ncurrentsearchterm, static_cast<long>(w), static_cast<long>(v));
    int at = nQuickCount;
    if (!growquicklists(1)) return;
    ++nQuickOpIndex;
    hQuickPointers[static_cast<size_t>(at)] = v - 1;
}

// ---- term texts ----

int newterminfo(int n) {
    (void)n;
    if (ncurrentsearchterm >= kMaxTermInfo) {
        ErrorBoxText(nullptr, 178, " (TermInfo)");
        return 0;
    }
    TermInfo.push_back(TermInfoPair());
    ++ncurrentsearchterm;
    return 1;
}

int setterminfo(int bTyped, const std::string& text) {
    if (TermInfo.empty()) {
        ErrorBoxText(nullptr, 123, " (TermInfo)");
        return 0;
    }
    std::string t = text.substr(0, kTermInfoText);
    if (bTyped)
        TermInfo.back().typed = t;
    else
        TermInfo.back().key = t;
    return 1;
}

void clearterminfo() {
    TermInfo.clear();
    ncurrentsearchterm = 0;
}

void freeterminfo() {
    std::vector<TermInfoPair>().swap(TermInfo);
    ncurrentsearchterm = 0;
}

// ---- bits ----

void PostingBits::Reset(long bits) {
    if (bits < 0) bits = 0;
    count = bits;
    bytes.assign(static_cast<size_t>((bits + 7) / 8), 0);
}

namespace {

// Sets bits first..last (inclusive, clamped to `count`) of the bytes.
void SetBitRange(unsigned char* bytes, long count, long first, long last) {
    if (first < 0) first = 0;
    if (last >= count) last = count - 1;
    if (first > last) return;
    long i = first;
    while (i <= last && (i & 7) != 0) {
        bytes[static_cast<size_t>(i >> 3)] |= static_cast<unsigned char>(0x80u >> (i & 7));
        ++i;
    }
    if (i + 8 <= last + 1) {
        long fullEnd = (last + 1) & ~7L;
        std::memset(&bytes[static_cast<size_t>(i >> 3)], 0xFF, static_cast<size_t>((fullEnd - i) >> 3));
        i = fullEnd;
    }
    for (; i <= last; ++i) bytes[static_cast<size_t>(i >> 3)] |= static_cast<unsigned char>(0x80u >> (i & 7));
}

}  // namespace

void PostingBits::Set(long first, long last) { SetBitRange(bytes.data(), count, first, last); }

bool PostingBits::Test(long i) const {
    if (i < 0 || i >= count) return false;
    return (bytes[static_cast<size_t>(i >> 3)] & (0x80u >> (i & 7))) != 0;
}

long PostingBits::Count() const {
    long n = 0;
    size_t i = 0, size = bytes.size();
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, &bytes[i], 8);
        w = w - ((w >> 1) & 0x5555555555555555ULL);
        w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
        w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        n += static_cast<long>((w * 0x0101010101010101ULL) >> 56);
    }
    for (; i < size; ++i) {
        unsigned v = bytes[i];
        while (v) {
            v &= v - 1;
            ++n;
        }
    }
    return n;
}

void PostingBits::And(const PostingBits& o) {
    size_t n = bytes.size() < o.bytes.size() ? bytes.size() : o.bytes.size();
    CombineBitBytes(kBytesAnd, o.bytes.data(), bytes.data(), n);
    if (n < bytes.size()) std::memset(bytes.data() + n, 0, bytes.size() - n);
}

void PostingBits::Or(const PostingBits& o) {
    size_t n = bytes.size() < o.bytes.size() ? bytes.size() : o.bytes.size();
    CombineBitBytes(kBytesOr, o.bytes.data(), bytes.data(), n);
}

void PostingBits::AndNot(const PostingBits& o) {
    size_t n = bytes.size() < o.bytes.size() ? bytes.size() : o.bytes.size();
    CombineBitBytes(kBytesClear, o.bytes.data(), bytes.data(), n);
}

// ---- entries ----

uint32_t decodeposting(const unsigned char* e, int* flag, int* range) {
    uint32_t b0 = e[0];
    if ((b0 & 0xF0) == 0xF0) b0 &= 0x0F;
    if (flag) *flag = e[3];
    if (range) *range = (e[0] & 0xF0) != 0;
    return b0 * 65536u + static_cast<uint32_t>(e[1]) * 256u + e[2];
}

static uint32_t u32le(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int expandpostingsblock(const std::vector<unsigned char>& block, int method,
                        std::vector<unsigned char>& entries, uint32_t* count) {
    entries.clear();
    if (count) *count = 0;
    std::vector<unsigned char> out;
    if (block.empty() || !ExpandString(block.data(), block.size(), method, "compwmf.dat", out)) return 0;
    if (out.size() < 4) return 0;
    uint32_t n = u32le(out.data());
    if (n > (out.size() - 4) / 4) return 0;
    entries.assign(out.begin() + 4, out.begin() + 4 + static_cast<long>(n) * 4);
    if (count) *count = n;
    return 1;
}

// ---- input ----

PostingsInput::~PostingsInput() { Close(); }

bool PostingsInput::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    // The window is the buffer: reads go straight into it.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    long n = std::ftell(file_);
    if (n < 0) {
        Close();
        return false;
    }
    size_ = static_cast<uint64_t>(n);
    return true;
}

void PostingsInput::SetMemory(const unsigned char* data, size_t size) {
    Close();
    static const unsigned char kEmpty = 0;
    mem_ = data ? data : &kEmpty;
    size_ = data ? size : 0;
}

void PostingsInput::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    mem_ = nullptr;
    size_ = 0;
    for (Window& w : windows_) w = Window();
    last_ = 0;
    clock_ = 0;
    expectFrom_ = expectTo_ = 0;
}

bool PostingsInput::Read(uint64_t offset, void* out, size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    if (n == 0) return true;
    if (mem_) {
        std::memcpy(out, mem_ + offset, n);
        return true;
    }
    if (!file_ || offset > 0x7FFFFFFFu) return false;
    for (int k = 0; k < kWindows; ++k) {
        Window& w = windows_[k];
        if (w.len && offset >= w.at && offset + n <= w.at + w.len) {
            std::memcpy(out, w.bytes.data() + (offset - w.at), n);
            w.used = ++clock_;
            last_ = k;
            return true;
        }
    }
    // A read takes what it needs and a page more (a group's head and its
    // entries are two reads, the second where the first was); within a
    // stretch of groups it takes the rest of the stretch, and one that goes
    // on from the last window twice that window, up to kWindow. A term of
    // one group reads its group, not 64 KB.
    const size_t kWindow = 64 * 1024, kPage = 4096;
    if (n > kWindow) {
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, n, file_) == n;
    }
    const Window& prev = windows_[last_];
    const bool onward = prev.len > 0 && offset >= prev.at && offset <= prev.at + prev.len;
    size_t want = std::max(n + kPage, onward ? 2 * prev.len : size_t(0));
    if (offset >= expectFrom_ && offset < expectTo_)
        want = std::max<uint64_t>(want, std::min<uint64_t>(expectTo_ - offset + kPage, kWindow));
    if (want > kWindow) want = kWindow;
    int k = 0;
    for (int i = 1; i < kWindows; ++i)
        if (windows_[i].used < windows_[k].used) k = i;
    Window& w = windows_[k];
    if (w.bytes.size() < want) w.bytes.resize(want);
    w.len = 0;
    w.used = ++clock_;
    last_ = k;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    w.at = offset;
    w.len = std::fread(w.bytes.data(), 1, want, file_);
    if (w.len < n) return false;
    std::memcpy(out, w.bytes.data(), n);
    return true;
}

bool readleftover(PostingsInput& in, int32_t lData, std::string* tail) {
    tail->clear();
    unsigned char l = 0;
    if (lData < 1 || !in.Read(static_cast<uint64_t>(lData - 1), &l, 1)) return false;
    tail->resize(l);
    return !l || in.Read(static_cast<uint64_t>(lData), &(*tail)[0], l);
}

// ---- key-group check ----

bool keygroupbelongs(const std::string& typed, const std::string& key, const std::string& tail,
                     const PostingsLayout& layout, bool hasTail) {
    bool skip = layout.bothTrunc && layout.leftTrunc;
    const std::string& T = typed;
    bool begins = !T.empty() && (T[0] == '*' || T[0] == '?');
    if (innerwildcard(T) == std::string::npos || begins)
        skip = false;
    else if (layout.reverse)
        skip = true;
    if (skip) return true;
    // A split-key group without a tail is the tail check with an empty tail.
    if (!hasTail) return T.size() <= key.size();
    std::string t = T, k = key;
    int more = stripwildcards(t);  // -1 exact, 0 any continuation, n exactly n more
    stripwildcards(k);
    size_t ks = layout.indexKeySize > 0 ? static_cast<size_t>(layout.indexKeySize) : 1;
    if (t.size() > ks) t.erase(ks);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::string full = k + tail;
    DebugLogf("szKeySize1FullTerm %s reformed key %s", t.c_str(), full.c_str());
    if (more < 0) return full == t;
    // '?' positions count on the whole value.
    if (more > 0 && full.size() != t.size() + static_cast<size_t>(more)) return false;
    return t.size() <= full.size() && full.compare(0, t.size(), t) == 0;
}

// ---- one group ----

int readpostingsgroup(PostingsInput& in, const PostingsLayout& layout, uint64_t offset, PostingsGroup* g) {
    uint64_t p = offset;
    g->tail.clear();
    g->entries.clear();
    g->count = 0;
    if (layout.tails) {
        unsigned char l = 0;
        if (!in.Read(p, &l, 1)) return 3;
        ++p;
        g->tail.resize(l);
        if (l && !in.Read(p, &g->tail[0], l)) return 3;
        p += l;
    } else if (layout.filler) {
        ++p;
    }
    unsigned char cw[4];
    if (!in.Read(p, cw, 4)) return 3;
    p += 4;
    uint32_t word = u32le(cw);
    if ((word & 0x80000000u) && layout.compressed) {
        DebugLog("top bit set, so expand block");
        uint32_t size = word & 0x7FFFFFFFu;
        if (size > in.Size() - p) return 8;
        std::vector<unsigned char> block(size);
        if (size && !in.Read(p, block.data(), size)) return 8;
        p += size;
        DebugLogf("lBlock=%ld,%lx", static_cast<long>(size), static_cast<unsigned long>(word));
        if (!expandpostingsblock(block, layout.compressed, g->entries, &g->count)) return 51;
    } else {
        if (word > (in.Size() - p) / 4) return 8;
        g->count = word;
        g->entries.resize(static_cast<size_t>(word) * 4);
        if (word && !in.Read(p, g->entries.data(), g->entries.size())) return 8;
        p += static_cast<uint64_t>(word) * 4;
    }
    g->next = p;
    return 0;
}

// ---- the walk ----

namespace {

struct Walker {
    PostingsInput& in;
    const PostingsLayout& layout;
    int restriction;
    PostingBits& work;
    PostingsGroup group;
    // Where the item's bits go when not into `work` (all 0 before; as many bits).
    unsigned char* target = nullptr;
    // The bytes of `work` the current item set bits in: [lo, hi); work is
    // zero outside them.
    size_t lo = SIZE_MAX, hi = 0;
    const TermInfoPair* checked = nullptr;  // the pair `belongs` answers for
    bool belongs = false;

    bool Belongs(const TermInfoPair* pair) {
        if (layout.tails) return keygroupbelongs(pair->typed, pair->key, group.tail, layout, true);
        if (pair != checked) {
            checked = pair;
            belongs = keygroupbelongs(pair->typed, pair->key, std::string(), layout, false);
        }
        return belongs;
    }

    bool Fail(int n) {
        nUnravelError = n;
        DebugLogf("quickunravel error %d", n);
        return false;
    }

    // Reads the group at `pos` into the work bits; *next gets where the next
    // group starts.
    bool Group(uint64_t pos, const TermInfoPair* pair, bool single, uint64_t* next) {
        if (int e = readpostingsgroup(in, layout, pos, &group)) return Fail(e);
        *next = group.next;
        // On split keys a stretch holds other keys' groups: only a single
        // group is checked against the term's leftover. Without split keys
        // the check does not depend on the group: it is made once a term.
        if (pair && !(layout.tails && !single) && !Belongs(pair)) return true;
        // Single postings set their bit here; a range pair goes through Set.
        // (Locals: the stores into the bytes could otherwise alias them.)
        const unsigned char* e = group.entries.data();
        unsigned char* bytes = target ? target : work.bytes.data();
        const uint32_t records = work.count > 0 ? static_cast<uint32_t>(work.count) : 0;
        const uint32_t n = group.count;
        const bool mainOnly = restriction == -1;
        size_t low = lo, high = hi;
        struct Keep {
            size_t &low, &high, &lo, &hi;
            ~Keep() {
                lo = low;
                hi = high;
            }
        } keep{low, high, lo, hi};
        for (uint32_t i = 0; i < n; ++i, e += 4) {
            if (e[0] & 0xF0) {  // a range: this entry and the next
                if (i + 1 >= n) return Fail(6);  // a range mark on the last entry
                int flag = 0;
                uint32_t first = decodeposting(e, &flag), last = decodeposting(e + 4, &flag);
                ++i;
                e += 4;
                if (mainOnly && flag != 1) continue;
                if (first < 1) first = 1;
                if (last < first) continue;
                SetBitRange(bytes, work.count, static_cast<long>(first) - 1, static_cast<long>(last) - 1);
                low = std::min(low, static_cast<size_t>(first - 1) / 8);
                high = std::max(high, static_cast<size_t>(last - 1) / 8 + 1);
                continue;
            }
            if (mainOnly && e[3] != 1) continue;
            uint32_t rec = (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
            if (rec - 1 >= records) continue;  // record 0, or past the count
            const uint32_t bit = rec - 1;
            bytes[bit >> 3] |= static_cast<unsigned char>(0x80u >> (bit & 7));
            low = std::min(low, static_cast<size_t>(bit >> 3));
            high = std::max(high, static_cast<size_t>(bit >> 3) + 1);
        }
        return true;
    }

    // Every group starting in s..e (e < 0: to the end of the file).
    bool Stretch(int64_t s, int64_t e, const TermInfoPair* pair, bool single) {
        if (s < 0) return true;
        uint64_t pos = static_cast<uint64_t>(s);
        uint64_t end = e < 0 ? in.Size() : static_cast<uint64_t>(e);
        bool toEof = e < 0;
        struct Expecting {
            PostingsInput& in;
            ~Expecting() { in.Expect(0, 0); }
        } expecting{in};
        if (end > pos) in.Expect(pos, toEof ? end : end + 1);
        while (toEof ? pos < in.Size() : pos <= end) {
            uint64_t next = 0;
            if (!Group(pos, pair, single, &next)) return false;
            if (next <= pos) return Fail(9);
            pos = next;
        }
        return true;
    }
};

}  // namespace

namespace {

// The bits of one item while the items are read: kept between calls, empty
// (all zero) whenever no item is being read.
PostingBits& WorkBits(long bits) {
    static PostingBits work;
    if (work.count != bits) work.Reset(bits);
    return work;
}

// The items into `bits` bits at `out`, which holds the start (the subset);
// or, with `start`, `out` is all 0 and stands for the bytes at `start` until
// the first item joins (an AND then reads only the bytes it set); with
// `startFull`, the same for a start of every record (an AND then reads
// nothing of it). *rangeLo and *rangeHi get the bytes of `out` that may be
// set (outside them all 0).
int UnravelInto(PostingsInput& in, const PostingsLayout& layout, int restriction, unsigned char* out,
                long bits, const unsigned char* start = nullptr, size_t* rangeLo = nullptr,
                size_t* rangeHi = nullptr, bool* withinStart = nullptr, bool startFull = false) {
    const std::vector<int32_t>& P = hQuickPointers;
    const std::vector<int32_t>& O = hQuickOperators;
    PostingBits& work = WorkBits(bits);
    Walker w{in, layout, restriction, work, PostingsGroup()};
    const size_t nbytes = static_cast<size_t>((bits + 7) / 8);
    // On a failure the item's bits go before the answer does.
    auto fail = [&] {
        const size_t lo = std::min(w.lo, nbytes), hi = std::min(w.hi, nbytes);
        if (hi > lo) std::memset(work.bytes.data() + lo, 0, hi - lo);
        return 0;
    };
    size_t count = static_cast<size_t>(nQuickCount);
    if (count > P.size()) count = P.size();
    bool pending = start != nullptr || startFull;  // `out` still stands for the start
    size_t rlo = 0, rhi = nbytes;                  // the bytes of `out` that may be set
    auto begin = [&] {                             // `out` takes the start whole
        if (pending && nbytes) {
            if (startFull) {
                std::memset(out, 0xFF, nbytes);
                if (bits % 8) out[nbytes - 1] = static_cast<unsigned char>(0xFF00u >> (bits % 8));
            } else {
                std::memcpy(out, start, nbytes);
            }
        }
        pending = false;
    };
    auto word = [&](size_t i) -> int32_t { return i < count ? P[i] : kQuickEnd; };
    size_t i = 0;
    while (i < count && P[i] != kQuickEnd) {
        int32_t op = i < O.size() ? O[i] : 0;
        int code = op & 0xFF;
        int term = (op >> 8) & 0xFF;
        const TermInfoPair* pair =
            term >= 1 && static_cast<size_t>(term) <= TermInfo.size() ? &TermInfo[term - 1] : nullptr;
        int32_t v = P[i];
        int64_t s = -1, e = -1;
        bool read = true;
        if (v >= 0) {
            s = e = v;
            i += 1;
        } else if (v == -2) {
            s = word(i + 1);
            e = -1;
            i += 2;
        } else if (v == -3) {
            s = 0;
            e = word(i + 1);
            i += 2;
        } else if (v == -4) {
            s = word(i + 1);
            e = word(i + 2);
            i += 3;
        } else if (v == -7) {
            s = word(i + 1);
            DebugLogf("range start, lpQuickStart=%ld", static_cast<long>(s));
            if (word(i + 2) == -8) {
                e = word(i + 3);
                DebugLogf("range end, lpQuickEnd=%ld", static_cast<long>(e));
                i += 4;
            } else {
                read = false;  // a range whose end found no key
                i += 2;
            }
        } else {
            read = false;  // -1, or a word no item starts with
            i += (v == -8) ? 2 : 1;
        }
        if (read && (s < 0 || (v != -2 && e < 0))) read = false;
        DebugLogf("lQuickStart %li lQuickEnd %li", static_cast<long>(s), static_cast<long>(e));
        if (pending && code != 1 && code != 2) {
            // The start ANDed with the first item: the item's bits go
            // straight into `out` (all 0), then keep only the start's.
            w.target = out;
            const bool ok = !read || w.Stretch(s, e, pair, v >= 0);
            w.target = nullptr;
            const size_t lo = std::min(w.lo, nbytes), hi = std::min(w.hi, nbytes);
            const size_t n = hi > lo ? hi - lo : 0;
            w.lo = SIZE_MAX;
            w.hi = 0;
            if (!ok) return 0;
            if (n && !startFull) CombineBitBytes(kBytesAnd, start + lo, out + lo, n);
            pending = false;
            rlo = n ? lo : 0;
            rhi = n ? hi : 0;
            continue;
        }
        if (read && !w.Stretch(s, e, pair, v >= 0)) return fail();
        if (bDebugLog) DebugLogf("Before joining bit list 5 has %ld,op=%d", work.Count(), code);
        // The item's bits join over the bytes it set (outside them work is
        // empty: AND clears the result there, OR and NOT keep it).
        const size_t lo = std::min(w.lo, nbytes), hi = std::min(w.hi, nbytes);
        const size_t n = hi > lo ? hi - lo : 0;
        if (code == 1 || code == 2) begin();
        if (code == 1 && withinStart) *withinStart = false;
        if (code == 1) {
            CombineBitBytes(kBytesOr, work.bytes.data() + lo, out + lo, n);
            if (n) {
                rlo = rlo < rhi ? std::min(rlo, lo) : lo;
                rhi = std::max(rhi, hi);
            }
        } else if (code == 2) {
            CombineBitBytes(kBytesClear, work.bytes.data() + lo, out + lo, n);
        } else {
            // Cleared outside the item's bytes, where `out` may be set.
            const size_t keepLo = n ? lo : rhi, keepHi = n ? hi : rhi;
            if (rlo < rhi) {
                if (keepLo > rlo) std::memset(out + rlo, 0, std::min(keepLo, rhi) - rlo);
                if (keepHi < rhi) {
                    const size_t from = std::max(keepHi, rlo);
                    std::memset(out + from, 0, rhi - from);
                }
            }
            if (n) CombineBitBytes(kBytesAnd, work.bytes.data() + lo, out + lo, n);
            const size_t nlo = std::max(rlo, lo), nhi = std::min(rhi, hi);
            rlo = n && nlo < nhi ? nlo : 0;
            rhi = n && nlo < nhi ? nhi : 0;
        }
        if (n) std::memset(work.bytes.data() + lo, 0, n);
        w.lo = SIZE_MAX;
        w.hi = 0;
    }
    begin();
    if (rangeLo) *rangeLo = rlo < rhi ? rlo : 0;
    if (rangeHi) *rangeHi = rlo < rhi ? rhi : 0;
    DebugLog("close b file for unravel");
    return 1;
}

// Whether there are items; else the answer is empty (error 1 when the file
// is needed and not open).
int UnravelStart(const PostingsInput* in) {
    nUnravelError = 0;
    const std::vector<int32_t>& P = hQuickPointers;
    int32_t first = P.empty() ? kQuickEnd : P[0];
    DebugLogf("*lpQuickPointers=%ld", static_cast<long>(first));
    if (first == kQuickEnd || nQuickCount == 0) return 0;
    if (!in || !in->IsOpen()) {
        nUnravelError = 1;
        DebugLog("quickunravel error 1");
        return -1;
    }
    return 1;
}

}  // namespace

int unravelquicklists(PostingsInput& in, const PostingsLayout& layout, int restriction,
                      const PostingBits* subset, PostingBits& result) {
    long bits = result.count;
    int start = UnravelStart(&in);
    if (start <= 0) {
        if (start == 0) result.Reset(bits);
        return start == 0 ? 1 : 0;
    }
    if (subset) {
        result = *subset;
        result.count = bits;
        result.bytes.resize(static_cast<size_t>((bits + 7) / 8), 0);
    } else {
        result.Reset(bits);
        result.Set(0, bits - 1);
    }
    return UnravelInto(in, layout, restriction, result.bytes.data(), bits);
}

// ---- bit lists ----

int copytobitlist(const PostingBits& bits, int list) {
    const long count = bits.count > 0 ? bits.count : 1;
    // A list of the same size takes the bytes as they are (every byte is written).
    if (GetBitsCount(list) != count || GetBitsSize(list) != long(bits.bytes.size())) {
        if (!AllocBits(list, count)) return 0;
    }
    unsigned char* p = LockBits(0, list);
    if (!p) return 0;
    size_t n = static_cast<size_t>(GetBitsSize(list));
    if (n > bits.bytes.size()) n = bits.bytes.size();
    if (n) std::memcpy(p, bits.bytes.data(), n);
    UnlockBlock(GetBitsHandle(list));
    return 1;
}

int copyfrombitlist(int list, PostingBits& bits) {
    long count = GetBitsCount(list);
    if (count < 0) count = 0;
    bits.count = count;
    const size_t size = static_cast<size_t>((count + 7) / 8);
    unsigned char* p = GetBitsHandle(list) ? LockBits(0, list) : nullptr;
    if (!p) {
        bits.bytes.assign(size, 0);
        return 0;
    }
    size_t n = static_cast<size_t>(GetBitsSize(list));
    if (n > size) n = size;
    bits.bytes.assign(p, p + n);
    bits.bytes.resize(size, 0);
    UnlockBlock(GetBitsHandle(list));
    return 1;
}

bool quickitemsgiven() { return !hQuickPointers.empty() && hQuickPointers[0] != kQuickEnd; }

int quickunravelinput(PostingsInput* in, const PostingsLayout& layout, int nRestriction) {
    // List 7 starts as the subset (list 0) and takes the items in place.
    long bits = GetBitsCount(kBitsSubset);
    if (bits < 0) bits = 0;
    bUnravelWithinSubset = 0;
    int start = UnravelStart(in);
    if (start < 0) return 0;
    if (start == 0) return bUnravelWithinSubset = AllocBits(kBitsTerm, bits > 0 ? bits : 1);
    // List 7 starts cleared and stands for the subset until the first item
    // joins: an AND item then touches only the bytes it sets.
    if (!AllocBits(kBitsTerm, bits > 0 ? bits : 1)) return 0;
    unsigned char* p = LockBits(0, kBitsTerm);
    if (!p) return 0;
    // A subset of every record is not read at all.
    const bool subsetFull = AllBitsSet(kBitsSubset) && GetBitsCount(kBitsSubset) >= bits;
    const unsigned char* subset = !subsetFull && GetBitsSize(kBitsSubset) >= GetBitsSize(kBitsTerm)
                                      ? LockBits(0, kBitsSubset)
                                      : nullptr;
    if (!subset && !subsetFull && GetBitsSize(kBitsSubset) > 0) {
        // A shorter subset list: its bytes and zeros past them, as a copy.
        UnlockBlock(GetBitsHandle(kBitsTerm));
        DuplicateBits(kBitsTerm, kBitsSubset, bits > 0 ? bits : 1);
        p = LockBits(0, kBitsTerm);
        if (!p) return 0;
    }
    size_t lo = 0, hi = 0;
    bool within = true;
    int ok = UnravelInto(*in, layout, nRestriction, p, bits, subset, &lo, &hi, &within, subsetFull);
    if (subset) UnlockBlock(GetBitsHandle(kBitsSubset));
    UnlockBlock(GetBitsHandle(kBitsTerm));
    if (ok) NarrowBits(kBitsTerm, long(lo), long(hi));
    bUnravelWithinSubset = ok && within;
    return ok;
}

int quickunravelfile(const std::string& path, const PostingsLayout& layout, int nRestriction) {
    PostingsInput in;
    bool open = false;
    if (quickitemsgiven()) {
        DebugLog("open b file for unravel");
        open = in.Open(path);
    }
    return quickunravelinput(open ? &in : nullptr, layout, nRestriction);
}

}  // namespace qvx
