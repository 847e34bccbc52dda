/*
 * Gives the record readers one narrow way to the open data set's globals, the INIT settings and a
 * few file services. The accessors read the globals at each call, so a change shows at once, and
 * the setters write straight through to them. The ISAM part opens files read-only: ReadIsamRecord
 * opens and closes the file for one record, while a KeyIndex stays open from KeyIndexOpen to
 * KeyIndexClose for searches and walks.
 */
#include "textdb/recstate.h"

#include <algorithm>
#include <cstring>

#include "isam/lio.h"
#include "shell/globals.h"
#include "shell/ini.h"
#include "support/expand.h"
#include "support/hostfile.h"
#include "textdb/dbopen.h"
#include "textdb/spec.h"

namespace qvx {
namespace recstate {

int DataType() { return cDataType; }
int CurrentDatabase() { return nCurrentDatabase; }
int IndexCount() { return indexcount(); }
long RecordCount() { return lRecordCount; }
long StrucCount() { return lStrucCount; }
void SetRecordCount(long n) { lRecordCount = int32_t(n); }
void SetStrucCount(long n) { lStrucCount = int32_t(n); }
bool FlatData() { return bFlatData != 0; }
bool LongData() { return bLongData != 0; }
bool SgmlStrip() { return bSgmlStrip != 0; }
bool SgmlDisplay() { return bSgmlDisplay != 0; }
int TextCompressed() { return InitSettings.cTextCompressed; }
std::string FlatPtrFile() { return CurrentDb().szFlatPtrFile; }
std::string FlatPtrLocalPath() { return InitSettings.szFlatPtrLocalPath; }
std::string TextPath() { return CurrentDb().szText; }
std::string DisplayHitsFile() { return InitSettings.szDisplayHitsFile; }
std::string RefTitlExpandIndexFile() { return InitSettings.szRefTitlExpandIndexFile; }
int SpecialField(const char* tag) {
    // A null tag and an unknown tag both give -1, so callers need no check of their own.
    if (!tag) return -1;
    for (int f = 0; f < kSpecialCount; ++f)
        if (std::strcmp(specialfieldtag(qvx::SpecialField(f)), tag) == 0) return DbSpec.anSpecial[f];
    return -1;
}
int MappingFileLoaded() { return int(bMappingFile); }
void SetMappingFileLoaded(int b) { bMappingFile = uint32_t(b); }


std::FILE* OpenRead(const std::string& path) { return HostFopen(path, "rb"); }

bool Exists(const std::string& path) {
    std::FILE* f = OpenRead(path);
    if (!f) return false;
    std::fclose(f);
    return true;
}

int Expand(const unsigned char* data, size_t size, int method, const std::string& model,
           std::vector<unsigned char>& out) {
    return ExpandString(data, size, method, model, out);
}

int ReadIsamRecord(const std::string& path, uint32_t n, std::string& out) {
    out.clear();
    LioFile* f = lioopen(path.c_str(), 0);
    if (!f) return -1;
    int r = -1;
    if (LioIsData(f)) {
        std::vector<uint8_t> buf(size_t(LioNodeSize(f)) + 1, 0);
        int got = lioread(f, n, buf.data());
        // A failed or empty read gives 0; -1 is left for a file that does not open or is not a
        // data file.
        r = got > 0 ? 1 : 0;
        if (got > 0) out.assign(reinterpret_cast<const char*>(buf.data()), size_t(got));
    }
    lioclose(f);
    return r;
}

// Owns its open file until KeyIndexClose. It is a different type from the KeyIndex of key settings
// in the enclosing namespace.
struct KeyIndex {
    LioFile* file;
};

KeyIndex* KeyIndexOpen(const std::string& path) {
    LioFile* f = lioopen(path.c_str(), 0);
    if (!f) return nullptr;
    // A data file has no keys to search, so it is closed and refused here.
    if (LioIsData(f)) {
        lioclose(f);
        return nullptr;
    }
    return new KeyIndex{f};
}

void KeyIndexClose(KeyIndex* h) {
    if (!h) return;
    lioclose(h->file);
    delete h;
}

namespace {

// A stored key without its padding.
std::string KeyText(const uint8_t* k, size_t n) {
    while (n && (k[n - 1] == 0 || k[n - 1] == ' ')) --n;
    return std::string(reinterpret_cast<const char*>(k), n);
}

}  // namespace

uint32_t KeyIndexSearch(KeyIndex* h, const std::string& key) {
    if (!h) return 0xFFFFFFFFu;
    size_t kl = h->file->callerKeyLength;
    // A key longer than the tree's key length cannot be stored there, so it counts as not found,
    // not as a failure.
    if (key.size() > kl) return 0;
    // Shorter keys are padded with zero bytes to the full key length; the extra byte keeps a 0
    // behind a key that fills it.
    std::vector<uint8_t> k(kl + 1, 0);
    std::memcpy(k.data(), key.data(), key.size());
    int32_t r = liosearch(h->file, k.data());
    return r < 0 ? 0xFFFFFFFFu : uint32_t(r);
}

long KeyIndexWalk(KeyIndex* h, bool (*fn)(const std::string&, uint32_t, void*), void* ctx) {
    if (!h) return -1;
    int32_t n = liocount(h->file);
    if (n < 0) return -1;
    if (n == 0) return 0;
    const size_t kl = h->file->callerKeyLength;
    std::vector<uint8_t> k(kl + 1, 0);
    // A key whose data word is -1 is passed over and the walk goes on; a
    // failed step leaves the key as it was and ends the walk.
    int32_t data = liofirst(h->file, k.data());
    // -1 may be a stored data word or a failure. A key buffer still all zero means nothing was
    // read, so only then is the walk given up.
    if (data == -1 && std::all_of(k.begin(), k.end(), [](uint8_t b) { return b == 0; }))
        return -1;
    std::vector<uint8_t> prev;
    long visited = 0;
    for (;;) {
        // Counts passed-over keys too, and the key at which fn answers false.
        ++visited;
        if (data != -1 && !fn(KeyText(k.data(), kl), uint32_t(data), ctx)) break;
        // The key count taken at the start caps the walk, so it ends even if lionext keeps
        // delivering keys.
        if (visited >= n) break;
        prev = k;
        data = lionext(h->file, k.data());
        if (lioatend(h->file) || (data == -1 && k == prev)) break;
    }
    return visited;
}

}  // namespace recstate
}  // namespace qvx
