// Any bytes as an INI file: lookups, lists and a write must not fail.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "support/profile.h"

namespace {
// The process id keeps parallel runs from writing to the same file.
std::string TempName() { return "/tmp/qvx-profile-fuzz-" + std::to_string(getpid()) + ".ini"; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TempName();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const char* sections[] = {"INIT", "", "A", " a "};
    const char* keys[] = {"Text", "k", "", "1"};
    for (const char* s : sections) {
        for (const char* k : keys) {
            qvx::PortableProfileString(s, k, "d", path);
            qvx::PortableProfileInt(s, k, 0, path);
            // The quoted default has 5 characters and needs 6 bytes with its closing zero, so it
            // fits this buffer only once its quotes are removed.
            char small[5];
            qvx::PortableProfileStringBuf(s, k, "\"def\"", small, sizeof small, path);
        }
        // A null key asks for the section's list of keys, and the null section below for the list
        // of sections.
        qvx::PortableProfileString(s, nullptr, "", path);
    }
    qvx::PortableProfileString(nullptr, nullptr, "", path);
    qvx::PortableProfileWrite("A", "k", "v", path);
    // The written value must be found again whatever bytes surround it. The default is empty, so a
    // failed lookup cannot pass for "v".
    if (qvx::PortableProfileString("A", "k", "", path) != "v") __builtin_trap();
    // A null value asks for the key's removal, and a null key in the next call for that of the
    // whole section.
    qvx::PortableProfileWrite("A", "k", nullptr, path);
    qvx::PortableProfileWrite("INIT", nullptr, nullptr, path);
    std::remove(path.c_str());
    return 0;
}
