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

#include "config/ini.h"
#include "textdb/dbopen.h"
#include "textdb/isamprobe.h"
#include "textdb/specfile.h"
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

// The special fields by tag.
struct SpecialRef {
    Ref<int32_t> operator[](const std::string& tag) {
        for (int f = 0; f < qvx::kSpecialCount; ++f)
            if (tag == qvx::specialfieldtag(qvx::SpecialField(f)))
                return Ref<int32_t>{&qvx::DbSpec.anSpecial[f]};
        throw std::invalid_argument("no special field " + tag);
    }
    void clear() {
        for (int32_t& f : qvx::DbSpec.anSpecial) f = -1;
    }
};

// What the record readers read, by the names of the settings.
struct StateView {
    Ref<uint8_t> cDataType{&qvx::cDataType};
    Ref<int> nCurrentDatabase{&qvx::nCurrentDatabase};
    Ref<int32_t> nIndexes{&qvx::DbSpec.nIndexes[qvx::nCurrentSlave]};
    Ref<int32_t> lRecordCount{&qvx::lRecordCount};
    Ref<int32_t> lStrucCount{&qvx::lStrucCount};
    Ref<uint32_t> bFlatData{&qvx::bFlatData};
    Ref<uint32_t> bLongData{&qvx::bLongData};
    Ref<uint32_t> bSgmlStrip{&qvx::bSgmlStrip};
    Ref<uint32_t> bSgmlDisplay{&qvx::bSgmlDisplay};
    Ref<uint32_t> bMappingFile{&qvx::bMappingFile};
    Ref<int> cTextCompressed{&qvx::InitSettings.cTextCompressed};
    PathRef szFlatPtrFile{qvx::CurrentDb().szFlatPtrFile, sizeof qvx::DbFileSet::szFlatPtrFile};
    PathRef szText{qvx::CurrentDb().szText, sizeof qvx::DbFileSet::szText};
    PathRef szFlatPtrLocalPath{qvx::InitSettings.szFlatPtrLocalPath,
                               sizeof qvx::InitSettings.szFlatPtrLocalPath};
    PathRef szDisplayHitsFile{qvx::InitSettings.szDisplayHitsFile,
                              sizeof qvx::InitSettings.szDisplayHitsFile};
    PathRef szRefTitlExpandIndexFile{qvx::InitSettings.szRefTitlExpandIndexFile,
                                     sizeof qvx::InitSettings.szRefTitlExpandIndexFile};
    SpecialRef special;
};

// Saves the reader state on construction and puts it back on destruction;
// starts with no special fields and the flat store on.
class ScopedState {
public:
    ScopedState()
        : db_(qvx::CurrentDb()),
          init_(new qvx::InitSettingsData(qvx::InitSettings)),
          spec_(new qvx::DatabaseSpec(qvx::DbSpec)),
          database_(qvx::nCurrentDatabase),
          type_(qvx::cDataType),
          flags_{qvx::bFlatData, qvx::bLongData, qvx::bSgmlStrip, qvx::bSgmlDisplay,
                 qvx::bMappingFile},
          counts_{qvx::lRecordCount, qvx::lStrucCount} {
        view_.special.clear();
        qvx::bFlatData = 1;
    }
    ~ScopedState() {
        qvx::CurrentDb() = db_;
        qvx::InitSettings = *init_;
        qvx::DbSpec = *spec_;
        qvx::nCurrentDatabase = database_;
        qvx::cDataType = type_;
        qvx::bFlatData = flags_[0];
        qvx::bLongData = flags_[1];
        qvx::bSgmlStrip = flags_[2];
        qvx::bSgmlDisplay = flags_[3];
        qvx::bMappingFile = flags_[4];
        qvx::lRecordCount = counts_[0];
        qvx::lStrucCount = counts_[1];
    }
    StateView* operator->() { return &view_; }

private:
    qvx::DbFileSet db_;
    std::unique_ptr<qvx::InitSettingsData> init_;
    std::unique_ptr<qvx::DatabaseSpec> spec_;
    int database_;
    uint8_t type_;
    uint32_t flags_[5];
    int32_t counts_[2];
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
