// Small writers of record-store files for the record reader tests, and the
// data-set state they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <stdexcept>

#include "textdb/recstate.h"
#include "tools/lib/isamwrite.h"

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

// An ISAM data file of fixed-length records (one member) at `path`.
inline void IsamDataFile(const std::string& path, const std::vector<std::string>& records,
                         int reclen) {
    std::string error;
    if (!qvxtools::WriteIsamData(path, reclen, records, &error))
        throw std::runtime_error(error);
}

}  // namespace recfix
