// vugq: the stand-in structure program's search from the command line.
//
//   vugq search LIB QUERY [--exact]
//
// LIB is a structure library base (BASE.idx/.dat or .idz/.daz), QUERY a
// query line (tools/vug/core/queryline.h). Prints "hits N", then one line
// "R TITLE" per hit, R the structure record from 0, in record order. A bad
// query prints "error: column C: WHY" and exits with 2; a library that
// cannot be read exits with 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "support/host.h"
#include "tools/lib/toolhost.h"
#include "tools/vug/core/library.h"
#include "tools/vug/core/queryline.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vugq search LIB QUERY [--exact]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    static qvxtools::ToolHost host;
    qvx::SetHost(&host);
    if (argc < 4 || std::strcmp(argv[1], "search") != 0) return Usage();
    bool exact = false;
    for (int k = 4; k < argc; ++k) {
        if (std::strcmp(argv[k], "--exact") == 0) exact = true;
        else return Usage();
    }
    vug::MolGraph query;
    std::string why;
    if (!vug::ParseQueryLine(argv[3], &query, &why)) {
        std::printf("error: %s\n", why.c_str());
        return 2;
    }
    // Never freed: the process ends with the search.
    static vug::Library* const kept = new vug::Library;
    vug::Library& lib = *kept;
    if (!lib.Open(argv[2], &why)) {
        std::fprintf(stderr, "vugq: %s\n", why.c_str());
        return 1;
    }
    const std::vector<uint32_t> hits = vug::SearchLibrary(lib, query, exact);
    // One write: the titles as they lie in the cache, no graph made for them.
    std::string out;
    out.reserve(16 + hits.size() * 24);
    out += "hits " + std::to_string(hits.size()) + "\n";
    for (uint32_t r : hits) {
        out += std::to_string(r);
        out += ' ';
        const std::string_view title = lib.Title(r);
        out.append(title.data(), std::min(title.size(), title.find('\0')));
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
