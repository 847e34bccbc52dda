#include "textdb/recstate.h"

namespace qvx {
namespace recstate {

Values& Local() {
    static Values v;
    return v;
}

int DataType() { return Local().cDataType; }
int CurrentDatabase() { return Local().nCurrentDatabase; }
int IndexCount() { return Local().nIndexes; }
long RecordCount() { return Local().lRecordCount; }
long StrucCount() { return Local().lStrucCount; }
void SetRecordCount(long n) { Local().lRecordCount = n; }
void SetStrucCount(long n) { Local().lStrucCount = n; }
long MaxRecordLen() { return Local().lMaxRecordLen; }
bool FlatData() { return Local().bFlatData; }
bool LongData() { return Local().bLongData; }
bool SgmlStrip() { return Local().bSgmlStrip; }
bool SgmlDisplay() { return Local().bSgmlDisplay; }
int TextCompressed() { return Local().cTextCompressed; }
std::string FlatPtrFile() { return Local().szFlatPtrFile; }
std::string FlatPtrLocalPath() { return Local().szFlatPtrLocalPath; }
std::string TextPath() { return Local().szText; }
std::string DisplayHitsFile() { return Local().szDisplayHitsFile; }
std::string RefTitlExpandIndexFile() { return Local().szRefTitlExpandIndexFile; }
std::string ProgramDir() { return Local().szProgramDir; }
int SpecialField(const char* tag) {
    auto it = Local().special.find(tag ? tag : "");
    return it == Local().special.end() ? -1 : it->second;
}
int MappingFileLoaded() { return Local().bMappingFile; }
void SetMappingFileLoaded(int b) { Local().bMappingFile = b; }

}  // namespace recstate
}  // namespace qvx

#include <zlib.h>

namespace qvx {
namespace recstate {

std::FILE* OpenRead(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return std::fopen(p.c_str(), "rb");
}

bool Exists(const std::string& path) {
    std::FILE* f = OpenRead(path);
    if (!f) return false;
    std::fclose(f);
    return true;
}

int Expand(const unsigned char* data, size_t size, int method, const std::string& model,
           std::vector<unsigned char>& out) {
    out.clear();
    if (method != 2 || size < 2) return 0;
    uLongf n = uLongf(data[0] | (data[1] << 8));
    out.resize(n);
    if (n == 0) return 1;
    uLongf got = n;
    if (uncompress(out.data(), &got, data + 2, uLong(size - 2)) != Z_OK || got != n) {
        out.clear();
        return 0;
    }
    return 1;
}

}  // namespace recstate
}  // namespace qvx

namespace qvx {
namespace recstate {

int ReadIsamRecord(const std::string& path, uint32_t n, std::string& out) {
    out.clear();
    std::FILE* f = OpenRead(path);
    if (!f) return -1;
    unsigned char h[250];
    int r = -1;
    if (std::fread(h, 1, sizeof h, f) == sizeof h &&
        (h[0] | h[1] << 8 | h[2] << 16 | uint32_t(h[3]) << 24) == 310u) {
        unsigned extra = h[16] | h[17] << 8;
        unsigned reclen = h[58] | h[59] << 8;
        r = 0;
        if (n >= 1 && reclen) {
            long pos = 250L + long(extra) + long(n - 1) * long(reclen);
            out.resize(reclen);
            if (std::fseek(f, pos, SEEK_SET) == 0 && std::fread(&out[0], 1, reclen, f) == reclen)
                r = 1;
            else
                out.clear();
        }
    }
    std::fclose(f);
    return r;
}

struct KeyIndex {};
KeyIndex* KeyIndexOpen(const std::string&) { return nullptr; }
void KeyIndexClose(KeyIndex*) {}
uint32_t KeyIndexSearch(KeyIndex*, const std::string&) { return 0xFFFFFFFFu; }
long KeyIndexWalk(KeyIndex*, bool (*)(const std::string&, uint32_t, void*), void*) { return -1; }

}  // namespace recstate
}  // namespace qvx
