// History and bookmark files written byte by byte from their tables, apart
// from the program's own writers, for tests that check the two agree; and
// the records of a bit list as a vector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/vubit.h"

namespace qvxtest {

// The records set in bit list `list`, ascending.
inline std::vector<long> Records(int list) {
    std::vector<long> r;
    for (long b = qvx::NextSetBit(list, 0); b >= 0; b = qvx::NextSetBit(list, b + 1)) r.push_back(b);
    return r;
}

// Bit list `list` holding exactly the records `set`.
inline void SetRecords(int list, const std::vector<long>& set) {
    qvx::ClearBits(list, 0, qvx::GetBitsCount(list) - 1, 0);
    for (long r : set) qvx::SetBits(list, r, r);
}

inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
inline uint32_t GetU32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s.at(at + i));
    return v;
}

struct HitRow {
    int32_t nField;
    uint8_t connector;
    std::string text;
};

// One entry of a history file.
struct HitEntry {
    uint8_t flags = 1;     // kind | slot << 2
    std::string title;     // its text part begins with title and NUL
    int form = 4;          // kinds 0 and 1
    std::vector<HitRow> rows;
    std::string list;      // the hit list's bytes
    int32_t hits = 0;
    std::string rawText;   // when not empty: the whole text part as given
};

inline std::string HitText(const HitEntry& e) {
    if (!e.rawText.empty()) return e.rawText;
    std::string t = e.title + '\0';
    if ((e.flags & 3) == 2) return t;
    PutU32(t, 0xFFFFFFFF);
    PutU32(t, 0xFFFFFFFF);
    t += char(e.form);
    for (const HitRow& r : e.rows) {
        PutU32(t, uint32_t(r.nField));
        PutU32(t, uint32_t(r.text.size()));
        t += char(r.connector);
        t += r.text;
    }
    PutU32(t, 0xFFFFFFFF);
    PutU32(t, 0xFFFFFFFF);
    return t;
}

// 256 directory entries of 13 bytes, the unused ones 0xFF and 12 zeros,
// then each entry's text and list.
inline std::string HitFile(const std::vector<HitEntry>& entries) {
    std::string dir, data;
    for (const HitEntry& e : entries) {
        std::string text = HitText(e);
        dir += char(e.flags);
        PutU32(dir, uint32_t(text.size()));
        PutU32(dir, uint32_t(e.list.size()));
        PutU32(dir, uint32_t(e.hits));
        data += text + e.list;
    }
    while (dir.size() < 3328) dir += char(0xFF) + std::string(12, '\0');
    return dir + data;
}

// The entries of a history file as its tables read: flags, lengths, hits,
// title and list; false when the directory or the data do not fit.
struct HitRead {
    uint8_t flags;
    uint32_t textLen, listLen;
    int32_t hits;
    std::string title, list;
};
inline bool ReadHitFile(const std::string& f, std::vector<HitRead>* out) {
    out->clear();
    if (f.size() < 3328) return false;
    size_t at = 3328;
    for (int n = 0; n < 256; ++n) {
        size_t d = size_t(n) * 13;
        if (uint8_t(f[d]) == 0xFF) return true;
        HitRead r;
        r.flags = uint8_t(f[d]);
        r.textLen = GetU32(f, d + 1);
        r.listLen = GetU32(f, d + 5);
        r.hits = int32_t(GetU32(f, d + 9));
        if (at + r.textLen + r.listLen > f.size()) return false;
        r.title = std::string(f.c_str() + at);
        r.list = f.substr(at + r.textLen, r.listLen);
        at += r.textLen + r.listLen;
        out->push_back(r);
    }
    return false;
}

// A bit list's bytes for `count` records with the given ones set.
inline std::string ListBytes(long count, const std::vector<long>& set) {
    std::string b(size_t((count + 7) / 8), '\0');
    for (long r : set) b[size_t(r / 8)] = char(uint8_t(b[size_t(r / 8)]) | (0x80 >> (r % 8)));
    return b;
}

// A bookmark file of the current form.
inline std::string LstFile(long count, const std::vector<long>& set) {
    std::string b = ListBytes(count, set), f;
    PutU32(f, 0xFFFFFFFF);
    PutU32(f, uint32_t(b.size()));
    PutU32(f, uint32_t(count));
    return f + b;
}

}  // namespace qvxtest
