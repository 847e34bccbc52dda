// Any bytes as a data set's description and masks: the specification file,
// an INI search mask and a text display mask (parts split at NUL bytes) are
// read as an opening reads them; nothing may crash or overrun a table.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "config/ini.h"
#include "support/host_portable.h"
#include "textdb/zbtree.h"

namespace {

// Mode "wb" empties an existing file, so nothing of a longer earlier input stays behind.
void Put(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Cuts the text to fit; dst must have room for kPathLen bytes.
void Set(char* dst, const std::string& s) {
    std::snprintf(dst, qvx::kPathLen, "%s", s.c_str());
}

// Removes this process's files at exit.
struct Cleanup {
    std::string base;
    ~Cleanup() {
        for (const char* ext : {".spc", ".sf1", ".dm1"}) std::remove((base + ext).c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process number keeps fuzzers running side by side out of each other's files.
    static const std::string base = "/tmp/qvx-specfile-fuzz-" + std::to_string(getpid());
    static Cleanup cleanup{base};
    std::string in(reinterpret_cast<const char*>(data), size);
    std::string part[3];
    size_t p = 0;
    // Missing parts stay empty: "a", NUL, "b" gives "a", "b" and "". Anything after a third NUL is
    // dropped.
    for (int k = 0; k < 3; ++k) {
        size_t z = in.find('\0', p);
        part[k] = in.substr(p, z == std::string::npos ? std::string::npos : z - p);
        if (z == std::string::npos) break;
        p = z + 1;
    }
    // All three are written even when empty, or the masks of the previous input would be read with
    // this description.
    Put(base + ".spc", part[0]);
    Put(base + ".sf1", part[1]);
    Put(base + ".dm1", part[2]);
    Set(qvx::DbFiles[0].szText, base);
    Set(qvx::DbFiles[0].szSpecFile, base + ".spc");
    Set(qvx::DbFiles[0].szMaskFile, base);
    Set(qvx::DbFiles[0].szQuickFile, base);
    Set(qvx::DbFiles[0].szBrowseFile, base);

    // The host lives on the stack, so the old one has to be put back before returning.
    qvx::PortableHost host;
    qvx::Host* old = qvx::SetHost(&host);
    qvx::nCurrentSlave = 0;
    qvx::readdatasection();
    qvx::initzbtree(1);
    if (qvx::readspecfile(1)) {
        if (qvx::indexcount() < 1 || qvx::indexcount() > qvx::kMaxIndexes) __builtin_trap();
        for (int k = qvx::kMaskSearch; k <= qvx::kMaskIndex; ++k)
            if (qvx::masktable(k, 0)->nRows > qvx::kMaskRows) __builtin_trap();
        // Goes one row past each end of the table, and -r carries findmaskrow down to -kMaskRows.
        for (int r = -1; r <= qvx::kMaskRows; ++r) {
            qvx::searchfieldlabel(r);
            qvx::displayfieldlabel(r);
            qvx::searchfieldindex(r);
            qvx::getrowrestriction(r);
            qvx::findmaskrow(r, qvx::kMaskDisplay);
            qvx::findmaskrow(-r, qvx::kMaskSearch);
        }
        qvx::buildmaskindexnames();
        qvx::applysearchformcaptions({"#1", "x", ""});
    }
    // Runs for a refused specification too, since initzbtree came before the reading.
    qvx::closetestindex();
    qvx::SetHost(old);
    return 0;
}
