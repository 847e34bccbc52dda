// Small writers of record-store files for the record reader tests, and the
// data-set state they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textdb/recstate.h"

namespace recfix {

using Record = std::vector<std::string>;  // one text per field

// Saves the reader state on construction and puts it back on destruction.
class ScopedState {
public:
    ScopedState() : saved_(qvx::recstate::Local()) {}
    ~ScopedState() { qvx::recstate::Local() = saved_; }
    qvx::recstate::Values* operator->() { return &qvx::recstate::Local(); }

private:
    qvx::recstate::Values saved_;
};

inline void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// One record as stored: each field a length (u16, or u32 when longData)
// and its text.
inline std::string EncodeRecord(const Record& r, bool longData) {
    std::string s;
    for (const std::string& f : r) {
        if (longData)
            Put32(s, uint32_t(f.size()));
        else
            Put16(s, uint32_t(f.size()));
        s += f;
    }
    return s;
}

// The offset file for stored records laid back to back.
inline std::string OffsetFile(const std::vector<std::string>& stored) {
    std::string idx;
    uint32_t off = 0;
    for (const std::string& s : stored) {
        Put32(idx, off);
        off += uint32_t(s.size());
    }
    return idx;
}

inline std::string Concat(const std::vector<std::string>& stored) {
    std::string d;
    for (const std::string& s : stored) d += s;
    return d;
}

// An ISAM data file of fixed-length records (one member).
inline std::string IsamDataFile(const std::vector<std::string>& records, unsigned reclen) {
    std::string h(250, '\0');
    auto set16 = [&](int at, uint32_t v) {
        h[at] = char(v & 0xFF);
        h[at + 1] = char((v >> 8) & 0xFF);
    };
    auto set32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    set32(0, 310);
    set32(4, 250);
    set32(8, 1);
    set16(18, 42);
    set16(20, 1);
    set32(24, uint32_t(records.size()));
    set16(50, 1);
    set16(54, 6);
    set16(58, reclen);
    std::string out = h;
    for (std::string r : records) {
        r.resize(reclen, '\0');
        out += r;
    }
    return out;
}

}  // namespace recfix
