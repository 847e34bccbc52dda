// The stand-in's search cache (BASE.vgs) on arbitrary records and blocks:
// the input is the record count (first byte) and what follows the header,
// framed as the builder frames it (header with the library's own stamp,
// the cache's check at the end), so that the records and blocks themselves
// are read. A cache taken must search and give its entries without fault;
// one refused leaves the drawings read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/host_portable.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

const char kSet[] =
    "[dataset]\nbase = s\n"
    "[index NAME]\nsizes = 20 1 1\ntype = N\n"
    "[record]\nNAME = Benzene\n[structure]\ntitle = Benzene\n"
    "atom 1 C 88 52 H=1\natom 2 C 72 79 H=1\natom 3 C 40 79 H=1\n"
    "atom 4 C 24 52 H=1\natom 5 C 40 24 H=1\natom 6 C 72 24 H=1\n"
    "bond 1 2 double ring\nbond 2 3 single ring\nbond 3 4 double ring\n"
    "bond 4 5 single ring\nbond 5 6 double ring\nbond 6 1 single ring\n"
    "[record]\nNAME = Ethanol\n[structure]\ntitle = Ethanol\n"
    "atom 1 C 24 40 H=3\natom 2 C 52 24 H=2\natom 3 O 79 40 H=1 label=OH@0\n"
    "bond 1 2 single\nbond 2 3 single\n";

std::string gBase;
std::string gHeader;  // magic and version of a real cache
std::string gStamp;   // the library files' stamp of a real cache
vug::MolGraph gQueries[3];

std::string ReadAll(const std::string& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

bool Init() {
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("qvx-vugcache-fuzz-" + std::to_string(getpid()))).string();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(
            std::filesystem::temp_directory_path() / ("qvx-vugcache-fuzz-" + std::to_string(getpid())), ec);
    });
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string error;
    vug::Library lib;
    if (!qvxtools::ParseDataSet(kSet, &d, &error) || !qvxtools::BuildDataSet(d, dir, &b, &error) ||
        !lib.Open(b.base, &error) || !lib.WriteCache(&error)) {
        std::fprintf(stderr, "vugcache_fuzz: %s\n", error.c_str());
        std::abort();
    }
    gBase = b.base;
    // magic (8), version (4), count (4), then the stamp (two files: size 8,
    // time 8, CRC 4; the time they were read 8).
    const std::string cache = ReadAll(gBase + ".vgs");
    if (cache.size() < 64) std::abort();
    gHeader = cache.substr(0, 12);
    gStamp = cache.substr(16, 48);
    const char* lines[] = {"c1ccccc1", "CCO", "C(=O)[OH]"};
    for (int i = 0; i < 3; ++i)
        if (!vug::ParseQueryLine(lines[i], &gQueries[i])) std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Init();
    (void)ready;
    if (size == 0) return 0;
    std::string out = gHeader;
    for (int k = 0; k < 4; ++k) out.push_back(char(k ? 0 : data[0]));
    out += gStamp;
    out.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const uint32_t check = vug::CacheCheck(reinterpret_cast<const unsigned char*>(out.data()), out.size());
    for (int k = 0; k < 4; ++k) out.push_back(char(check >> (8 * k)));
    std::FILE* f = std::fopen((gBase + ".vgs").c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);

    vug::Library lib;
    std::string why;
    if (!lib.Open(gBase, &why)) std::abort();  // the drawings are always there
    if (!lib.FromCache() && lib.Count() != 2) std::abort();
    for (const vug::MolGraph& q : gQueries)
        for (bool exact : {false, true}) {
            const std::vector<uint32_t> hits = vug::SearchLibrary(lib, q, exact);
            for (uint32_t h : hits)
                if (h >= lib.Count()) std::abort();
        }
    for (size_t r = 0; r < lib.Count(); ++r) {
        const vug::LibraryEntry& e = lib.Entry(r);
        if (e.title != lib.Title(r) || (!e.drawn && !e.graph.atoms.empty())) std::abort();
    }
    return 0;
}
