// Small writers of record-store files for the record reader tests, and the
// data-set state they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "shell/globals.h"
#include "shell/ini.h"
#include "textdb/recstate.h"
#include "tools/lib/isamwrite.h"

namespace recfix {

using Record = std::vector<std::string>;  // one text per field

// A setting of the shell or the open data set, written through the name
// the tests use.
template <typename T>
struct Ref {
    T* p;
    template <typename U>
    Ref& operator=(U v) {
        *p = static_cast<T>(v);
        return *this;
    }
    operator T() const { return *p; }
};

struct PathRef {
    char* buf;
    size_t size;
    PathRef& operator=(const std::string& v) {
        std::snprintf(buf, size, "%s", v.c_str());
        return *this;
    }
    operator std::string() const { return buf; }
};

// What the record readers read, by the names of the settings.
struct StateView {
    Ref<int> cDataType{&qvx::recstate::Local().cDataType};
    Ref<int> nCurrentDatabase{&qvx::nCurrentDatabase};
    Ref<int> nIndexes{&qvx::recstate::Local().nIndexes};
    Ref<long> lRecordCount{&qvx::recstate::Local().lRecordCount};
    Ref<long> lStrucCount{&qvx::recstate::Local().lStrucCount};
    Ref<bool> bFlatData{&qvx::recstate::Local().bFlatData};
    Ref<bool> bLongData{&qvx::recstate::Local().bLongData};
    Ref<bool> bSgmlStrip{&qvx::recstate::Local().bSgmlStrip};
    Ref<bool> bSgmlDisplay{&qvx::recstate::Local().bSgmlDisplay};
    Ref<int> bMappingFile{&qvx::recstate::Local().bMappingFile};
    Ref<int> cTextCompressed{&qvx::InitSettings.cTextCompressed};
    PathRef szFlatPtrFile{qvx::CurrentDb().szFlatPtrFile, sizeof qvx::DbFileSet::szFlatPtrFile};
    PathRef szText{qvx::CurrentDb().szText, sizeof qvx::DbFileSet::szText};
    PathRef szFlatPtrLocalPath{qvx::InitSettings.szFlatPtrLocalPath,
                               sizeof qvx::InitSettings.szFlatPtrLocalPath};
    PathRef szDisplayHitsFile{qvx::InitSettings.szDisplayHitsFile,
                              sizeof qvx::InitSettings.szDisplayHitsFile};
    PathRef szRefTitlExpandIndexFile{qvx::InitSettings.szRefTitlExpandIndexFile,
                                     sizeof qvx::InitSettings.szRefTitlExpandIndexFile};
    std::map<std::string, int>& special = qvx::recstate::Local().special;
};

// Saves the reader state on construction and puts it back on destruction.
class ScopedState {
public:
    ScopedState()
        : saved_(qvx::recstate::Local()),
          db_(qvx::CurrentDb()),
          init_(new qvx::InitSettingsData(qvx::InitSettings)),
          database_(qvx::nCurrentDatabase) {}
    ~ScopedState() {
        qvx::recstate::Local() = saved_;
        qvx::CurrentDb() = db_;
        qvx::InitSettings = *init_;
        qvx::nCurrentDatabase = database_;
    }
    StateView* operator->() { return &view_; }

private:
    qvx::recstate::Values saved_;
    qvx::DbFileSet db_;
    std::unique_ptr<qvx::InitSettingsData> init_;
    int database_;
    StateView view_;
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
