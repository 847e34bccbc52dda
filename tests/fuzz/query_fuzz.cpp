// Query texts over a small built data set: the pane runs each line of the
// input as a query (results kept for #n until the input ends); nothing may
// crash or leak, and a result's count must match its bits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/host_portable.h"
#include "textdb/querypane.h"
#include "textdb/zbtree.h"
#include "tools/lib/dataset.h"

using namespace qvx;

namespace {

// Three records under three differently built indexes: NAME is reversed, W holds signed numbers
// and C has a separate indexkeysize1. The bit count check in the fuzz entry expects 3, so adding a
// record here means changing it there.
const char kSet[] =
    "[dataset]\nbase = f\nindexes = yes\n"
    "[index NAME]\nsizes = 20 1 1\ntype = N\nreverse = yes\n"
    "[index W]\nsizes = 8 1 1\ntype = FP01\nsigned = 50\nindexkeysize = 8\n"
    "[index C]\nsizes = 10 1 1\ntype = N\nindexkeysize = 10\nindexkeysize1 = 3\n"
    "[mask search 1 ini]\nrow NAME : Name\n"
    "[mask search 2 ini]\nrow NAME : NAME\nrow W : W\nrow C : C\n"
    "[record]\nNAME = BENZENE\nW = -12.5\nC = ABCDEF\n"
    "[record]\nNAME = BENZOL\nW = 3\nC = ABCXY\n"
    "[record]\nNAME = TOLUENE\nW = 44.4\nC = AB\n";

// Installs the host, builds the data set and opens it, once for each process. A failure at any
// step aborts, because without the data set every query would be meaningless. The result is always
// true and serves only to initialise the static in the fuzz entry.
bool Open() {
    static PortableHost host;
    SetHost(&host);
    std::string dir = (std::filesystem::temp_directory_path() / ("qvx-query-fuzz-" + std::to_string(getpid()))).string();
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string error;
    if (!qvxtools::ParseDataSet(kSet, &d, &error) || !qvxtools::BuildDataSet(d, dir, &b, &error)) {
        std::fprintf(stderr, "query_fuzz: %s\n", error.c_str());
        std::abort();
    }
    if (!loadengineinit(b.iniFile) || !opentextdataset()) std::abort();
    // The files are kept until exit because later inputs query the same data set. atexit takes a
    // plain function, so the lambda captures nothing and works out the path again from the process
    // id.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("qvx-query-fuzz-" + std::to_string(getpid())),
                                    ec);
    });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool opened = Open();
    (void)opened;
    // The cast holds because Open installed a PortableHost, so it must come after the static
    // above.
    PortableHost& h = static_cast<PortableHost&>(host());
    h.boxes.clear();
    h.messages.clear();
    std::string input(reinterpret_cast<const char*>(data), size);
    // The <= lets an empty input run one empty query. "a\n" runs two, "a" and then an empty one at
    // p = 2, before p becomes 3 and the loop ends.
    for (size_t p = 0; p <= input.size();) {
        size_t e = input.find('\n', p);
        if (e == std::string::npos) e = input.size();
        if (RunCmdLineQuery(input.substr(p, e - p))) {
            // Results are numbered from 1, so the count is also the number of the newest one.
            QuerySet* s = const_cast<QuerySet*>(QueryResult(QueryResultCount()));
            long count = QuerySetCount(s);
            long bits = 0;
            // Counts the bits by walking them until a negative record number, as a check on
            // QuerySetCount that does not rely on it.
            for (long b = QuerySetFirst(s); b >= 0; b = QuerySetNext(s, b)) ++bits;
            if (count != bits || s->nBits != 3) std::abort();
        }
        p = e + 1;
    }
    ClearQueryResults();
    return 0;
}
