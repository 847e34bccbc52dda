// The postings reader: quick lists handed over by term lookup, the term texts
// (TermInfo), and the walk over an index's postings file into a bit list.
//
// Postings file (QuickFile + ".b%02d", ".e%02d" when searched compressed),
// little-endian, a sequence of key groups; a key's B-tree data word is
// 1 + the byte offset of its group.
//
//   key group
//   offset  size    field          present / check
//   0       1       filler         edition not 1 and no split keys; skipped
//   0       1       tail length L  split-key index
//   1       L       tail           the key's characters beyond the B-tree part
//   +0      4       count word     bit 31 (compressed searching only): a block
//                                  of bits 0..30 bytes follows, else N entries;
//                                  N * 4 (or the block) must lie in the file
//   +4      N * 4   entries        uncompressed
//   +4      size    block          ExpandString(method, "compwmf.dat") gives
//                                  u32 N + N * 4 entries; N * 4 <= expansion - 4
//
//   entry b0 b1 b2 b3
//     record (1-based) = (b0, high nibble cleared when it is 0xF) * 65536
//                        + b1 * 256 + b2; record 0 and records past the bit
//                        count set nothing
//     range mark       = b0's high nibble not 0: the next entry is the last
//                        record of the range (clamped to the bit count); a
//                        mark on a group's last entry is a corrupt group
//     flag             = b3: 1 a main entry (of a range: the second entry's)
//
// Quick pointer list: one pointer word and one operator word per item word;
//   o >= 0          the group at o
//   -1              nothing (the term matched no key)
//   -2 s            s to the end of the file
//   -3 e            0 to e
//   -4 s e          s to e (a run of keys)
//   -7 s -8 e       s to e (a range); -7 s with no -8 e reads nothing
//   -10             end of the list
// A stretch s..e is every group starting in s..e, read one after another.
// The leftover check (keygroupbelongs) applies to every group of a
// stretch, except on split keys, where it applies to single groups only:
// term lookup bounds a split-key stretch by the keys' whole values (B-tree
// part + tail), so every group in it belongs.
// Operator word of an item's first word: byte 0 the operator (0 AND, 1 OR,
// 2 NOT, 3..5 proximity, combined like AND), byte 1 the TermInfo pair + 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvx {

// ---- quick lists ----
constexpr int32_t kQuickEnd = -10;
extern std::vector<int32_t> hQuickPointers;   // nQuickCount words, then -10 words
extern std::vector<int32_t> hQuickOperators;  // the same size, zero-filled
extern int nQuickCount;
extern int nQuickOpIndex;

// bAppend FALSE with no items: room for four words, all -10. Otherwise one
// item more and four -10 words behind it. FALSE (lists freed) when memory fails.
int growquicklists(int bAppend);
void freequicklists();
// Appends the item word v - 1; byte 1 of its operator word := ncurrentsearchterm.
void setquickresults(int32_t v);
// Forgets the last n item words (their operator words keep the item's code).
void dropquickitems(int n);
// The operator code (low byte) of the item to come.
void setquickoperator(int op);

// ---- term texts ----
struct TermInfoPair {
    std::string typed;  // the term as lookup prepared it
    std::string key;    // the key form looked up
};
constexpr int kMaxTermInfo = 255;
extern std::vector<TermInfoPair> TermInfo;
extern int ncurrentsearchterm;  // pairs made
int newterminfo(int n);
int setterminfo(int bTyped, const std::string& text);  // texts cut to 100 characters
void clearterminfo();
void freeterminfo();

// ---- bits of one result (the bit-list byte layout: MSB = lowest record) ----
struct PostingBits {
    std::vector<unsigned char> bytes;
    long count = 0;  // bits
    void Reset(long bits);
    void Set(long first, long last);  // inclusive, clamped to the count
    bool Test(long i) const;
    long Count() const;
    void And(const PostingBits& o);
    void Or(const PostingBits& o);
    void AndNot(const PostingBits& o);
};

// Record number of an entry's four bytes; *flag gets b3, *range the mark.
uint32_t decodeposting(const unsigned char* entry, int* flag, int* range = nullptr);

// Expands a compressed group block by `method`: its entries (N * 4 bytes)
// into `entries`, N into *count. 0 when the block does not expand or holds
// fewer entries than it says.
int expandpostingsblock(const std::vector<unsigned char>& block, int method,
                        std::vector<unsigned char>& entries, uint32_t* count);

// ---- the postings file ----
// The file's bytes come from an open FILE or from memory (tests, fuzzing).
class PostingsInput {
public:
    PostingsInput() = default;
    ~PostingsInput();
    PostingsInput(const PostingsInput&) = delete;
    PostingsInput& operator=(const PostingsInput&) = delete;
    bool Open(const std::string& path);
    void SetMemory(const unsigned char* data, size_t size);
    void Close();
    bool IsOpen() const { return file_ != nullptr || mem_ != nullptr; }
    uint64_t Size() const { return size_; }
    // Exactly n bytes at `offset`, or false.
    bool Read(uint64_t offset, void* out, size_t n);
    // The reads to come lie in [from, to) (a stretch of groups): a read
    // there takes the rest of it into the window at once. Expect(0, 0)
    // forgets it.
    void Expect(uint64_t from, uint64_t to) {
        expectFrom_ = from;
        expectTo_ = to;
    }

private:
    FILE* file_ = nullptr;
    const unsigned char* mem_ = nullptr;
    uint64_t size_ = 0;
    // Windows of the file, the least recently used one read again: the
    // groups of the last few terms are read once while the file is open.
    struct Window {
        std::vector<unsigned char> bytes;
        uint64_t at = 0;
        size_t len = 0;
        uint64_t used = 0;
    };
    static constexpr int kWindows = 6;
    Window windows_[kWindows];
    int last_ = 0;  // the window read last
    uint64_t clock_ = 0;
    uint64_t expectFrom_ = 0, expectTo_ = 0;
};

// How the groups of one index are laid out and checked.
struct PostingsLayout {
    bool tails = false;       // split-key index (INDEXKEYSIZE1)
    bool filler = false;      // edition not 1 and no split keys
    int compressed = 0;       // cSearchCompressed: 0, or the ExpandString method
    bool reverse = false;     // REVERSE INDEXING
    int indexKeySize = 40;    // INDEXKEYSIZE
    bool bothTrunc = false;   // the lookup's bBothTrunc
    bool leftTrunc = false;   // the lookup's bLeftTrunc
};

// Why an unravel failed (0 none); the log names the place as "quickunravel error N".
extern int nUnravelError;
// Whether the last quickunravelinput's answer holds records of the subset
// only (no OR item joined it): a row may then take it as it is.
extern int bUnravelWithinSubset;

// The leftover tail of the split-key group at data word lData (1 + its
// offset); false when it cannot be read.
bool readleftover(PostingsInput& in, int32_t lData, std::string* tail);

// One key group as read from the file.
struct PostingsGroup {
    std::string tail;                    // split keys: the key's characters beyond the B-tree part
    std::vector<unsigned char> entries;  // count * 4 bytes, expanded when compressed
    uint32_t count = 0;
    uint64_t next = 0;                   // where the next group starts
};

// Reads the group at `offset`. 0, or why it cannot be read: 3 the tail or
// count word lies past the end, 8 the entries or block do, 51 the block does
// not expand (or holds fewer entries than it says).
int readpostingsgroup(PostingsInput& in, const PostingsLayout& layout, uint64_t offset, PostingsGroup* g);

// Calls fn(first, last, flag) for each single entry (first == last) and each
// range pair of the group, records 1-based as stored; false (after the runs
// before it) when a range mark stands on the last entry.
template <class Fn>
bool forpostingruns(const PostingsGroup& g, Fn fn) {
    for (uint32_t i = 0; i < g.count; ++i) {
        int flag = 0, range = 0;
        uint32_t first = decodeposting(&g.entries[i * 4u], &flag, &range);
        uint32_t last = first;
        if (range) {
            if (i + 1 >= g.count) return false;
            ++i;
            last = decodeposting(&g.entries[i * 4u], &flag);
        }
        fn(first, last, flag);
    }
    return true;
}

// Whether a group with `tail` belongs to the term of pair (typed, key).
bool keygroupbelongs(const std::string& typed, const std::string& key, const std::string& tail,
                     const PostingsLayout& layout, bool hasTail);

// Reads the quick items into `result` (bit count = result.count on entry,
// the subset when `subset` is given, else all records set first). Restriction
// -1 keeps main entries only. 1, or 0 on a read, count or expansion failure.
int unravelquicklists(PostingsInput& in, const PostingsLayout& layout, int restriction,
                      const PostingBits* subset, PostingBits& result);

// Bit lists (support/vubit.h) to and from the bits of a result.
int copytobitlist(const PostingBits& bits, int list);
int copyfrombitlist(int list, PostingBits& bits);

// quickunravel over the postings file at `path`: the subset (list 0) ANDed
// with the items as above, the result in list 7 (bit count: list 0's).
// 1, or 0 with the place logged; the caller shows message 3. The file is
// opened only when there are items.
int quickunravelfile(const std::string& path, const PostingsLayout& layout, int nRestriction);
// The same over a postings file already open; `in` null when it did not
// open (a failure when there are items).
int quickunravelinput(PostingsInput* in, const PostingsLayout& layout, int nRestriction);
// Whether the quick lists hold any item.
bool quickitemsgiven();

}  // namespace qvx
