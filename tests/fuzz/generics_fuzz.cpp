// The generics store over random bytes: input ".PGX bytes", a line "--",
// then ".PGT bytes"; every row is looked up and its list read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "config/ini.h"
#include "display/generics.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;

void Write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::SetHost(&gHost);
    std::string in(reinterpret_cast<const char*>(data), size);
    const size_t split = in.find("\n--\n");
    const std::string pgx = split == std::string::npos ? in : in.substr(0, split);
    const std::string pgt = split == std::string::npos ? std::string() : in.substr(split + 4);
    const std::string base = "/tmp/qvx-generics-fuzz-" + std::to_string(getpid());
    Write(base + ".PGX", pgx);
    Write(base + ".PGT", pgt);
    std::snprintf(qvx::InitSettings.szZefGenericsFile, sizeof qvx::InitSettings.szZefGenericsFile, "%s",
                  base.c_str());
    for (long r = 0; r <= long(pgx.size() / qvx::kGenericsRowSize) && r < 64; ++r) {
        if (!qvx::findgenerics(r, &qvx::lGenericsOffset, &qvx::lGenericsSize)) continue;
        for (const qvx::GenericEntry& e : qvx::loadgenericslist()) qvx::genericdocument(e);
    }
    gHost.messages.clear();
    return 0;
}
