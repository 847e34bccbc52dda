// lioopen, searches and bounded walks over arbitrary file bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "isam/btreev33.h"

namespace {

// The process id in the name keeps fuzz processes running side by side off each other's file, and
// the static means that each input of one process overwrites the same path.
std::string TempPath() {
    static std::string path = "/tmp/isam_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".a00";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = TempPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes to disk, so it has to come before lioopen, which opens
    // the file by name.
    std::fclose(f);

    qvx::LioFile* h = qvx::lioopen(path.c_str(), 2);
    if (!h) return 0;
    uint8_t out[104] = {};
    uint8_t key[104] = {};
    // Probe keys taken from the tail of the input.
    for (size_t i = 0; i < sizeof key && i < size; ++i) key[i] = data[size - 1 - i];
    // The key searches and walks are for a handle that is not plain data; a data handle gets
    // record reads instead.
    if (!qvx::LioIsData(h)) {
        qvx::liosearch(h, key);
        qvx::lionext(h, out);
        qvx::liosrprtl(h, key, out);
        qvx::lioprev(h, out);
        for (int dir = 0; dir < 2; ++dir) {
            int32_t r = dir ? qvx::liolast(h, out) : qvx::liofirst(h, out);
            // Arbitrary bytes can link blocks into a circle, so -1 and lioatend may never come;
            // the limit of 5000 steps ends such a walk.
            for (int steps = 0; r != -1 && !qvx::lioatend(h) && steps < 5000; ++steps)
                r = dir ? qvx::lioprev(h, out) : qvx::lionext(h, out);
        }
        qvx::liosearch(h, out);
    } else {
        static uint8_t rec[65536];
        int32_t n = qvx::liocount(h);
        if (n > 0) {
            qvx::lioread(h, 1, rec);
            // With a count of 1 both reads ask for record 1; a count of zero or less skips them.
            qvx::lioread(h, static_cast<uint32_t>(n), rec);
        }
    }
    qvx::liocount(h);
    qvx::lioclose(h);
    qvx::LioResetDefaults();
    return 0;
}
