// The generics store over random bytes: input ".PGX bytes", a line "--",
// then ".PGT bytes"; every row is looked up and its list read. An entry is
// one line's number and title (no line break, no TAB in the number), taken
// from inside the row's text; a document path is never longer than the
// longest path opened.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        size_t bytes = 0;
        for (const qvx::GenericEntry& e : qvx::loadgenericslist()) {
            if (e.number.find('\t') != std::string::npos || e.number.find("\r\n") != std::string::npos) std::abort();
            if (e.title.find("\r\n") != std::string::npos) std::abort();
            bytes += e.number.size() + 1 + e.title.size();
            if (qvx::genericdocument(e).size() > qvx::kGenericsPathMax) std::abort();
        }
        if (bytes > size_t(qvx::lGenericsSize)) std::abort();
    }
    gHost.messages.clear();
    return 0;
}
