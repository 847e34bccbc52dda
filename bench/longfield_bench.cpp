// Long fields of unclosed style controls in the record window: one record
// each whose description is "<b><p><p>" 250, 2,000 and 7,200 times, and one
// of 2,000 closed only at the end, composed through the book layout (cut at
// each "<p>") and the field-a-line layout (cut at each "<p><p>"). The cases
// take turns round after round; per case it prints the minimum and the
// median time of a display, that time per 1,000 controls (flat when the
// work is in proportion to the field), the chunks' bytes and the message
// boxes of one display, with the load average before and after.
//
//   build/native/bin/longfield_bench [ROUNDS]     (default 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "display/composer.h"
#include "display/layouts.h"
#include "support/host_portable.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "tools/lib/dataset.h"

namespace {

std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The controls field counts repeats of the group, not single tags: 2,000 repeats of "<b><p><p>"
// hold 6,000 tags. It divides the median for the per-1,000 column, so it must match the count the
// text was made with.
struct Case {
    std::string name;
    int controls;
    std::string text;
};

// A case's place in this list is also its record number, since Description writes the records in
// this order and main displays record c for case c. The unclosed texts run from 250 * 9 = 2,250
// bytes to 7,200 * 9 = 64,800.
std::vector<Case> Cases() {
    std::vector<Case> c;
    for (int n : {250, 2000, 7200}) c.push_back({"unclosed " + std::to_string(n), n, Times("<b><p><p>", n)});
    c.push_back({"closed at the end 2000", 2000, Times("<b>w<p><p>", 2000) + Times("</b>", 2000)});
    return c;
}

// Both masks show the same two fields at different positions, so the layouts differ while the
// records stay the same. The mask numbers 1 and 2 are the ones that main's layouts table selects.
std::string Description(const std::vector<Case>& cases) {
    std::string d =
        "[dataset]\nbase = long\ntype = wyl-talvo\nsgml = yes\n"
        "[index NAME]\nsizes = 60 1 1\ntype = N\n"
        "[index DESC]\nsizes = 250 1 120\ntype = N\n"
        "[mask display 1 ini]\ntitle = Book\n"
        "row NAME 0 0 18 0 20 0 58 : Name\nrow DESC 0 0 18 0 20 0 58 : Description\n"
        "[mask display 2 ini]\ntitle = Full entry\n"
        "row NAME 0 0 14 0 16 0 44 : Name\nrow DESC 0 0 14 0 16 0 44 : Description\n"
        "set [COLOURFIELD] 02 = 8\n";
    for (const Case& c : cases) d += "[record]\nNAME = " + c.name + "\nDESC = " + c.text + "\n";
    return d;
}

// Chunks are counted and dropped. The sum runs on from call to call, so main sets it to zero
// before each display.
struct CountingSink : qvx::ChunkSink {
    size_t bytes = 0;
    void addchunk(int, std::string chunk) override { bytes += chunk.size(); }
};

std::string LoadAverage() {
    double l[3];
    if (getloadavg(l, 3) != 3) return "load average unknown";
    char buf[64];
    std::snprintf(buf, sizeof buf, "load average %.2f %.2f %.2f", l[0], l[1], l[2]);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, and max lifts that to 1, so each result has at
    // least one time for front() and the median to read.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::vector<Case> cases = Cases();
    namespace fs = std::filesystem;
    const std::string dir =
        (fs::temp_directory_path() / ("qvx-longfield-bench-" + std::to_string(std::random_device()()))).string();
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet built;
    std::string error;
    if (!qvxtools::ParseDataSet(Description(cases), &d, &error) || !qvxtools::BuildDataSet(d, dir, &built, &error)) {
        std::fprintf(stderr, "longfield_bench: %s\n", error.c_str());
        return 1;
    }
    qvx::PortableHost host;
    qvx::SetHost(&host);
    if (!qvx::loadengineinit(built.iniFile) || !qvx::opentextdataset()) {
        std::fprintf(stderr, "longfield_bench: the data set does not open\n");
        return 1;
    }
    qvx::AllocBits(2, qvx::lRecordCount);
    qvx::nWhichList = 2;
    CountingSink sink;
    qvx::ComposerPorts old = qvx::SetComposerPorts({&sink, nullptr, nullptr, nullptr});

    struct Layout {
        int mask;
        const char* name;
    } layouts[] = {{1, "book"}, {2, "field a line"}};
    struct Result {
        std::vector<double> ms;
        size_t bytes = 0, boxes = 0;
    };
    // One slot per layout and case, layout first: with four cases, layout 1 and case 2 use slot 1
    // * 4 + 2 = 6.
    std::vector<Result> results(2 * cases.size());
    std::printf("%s\n", LoadAverage().c_str());
    for (int round = 0; round < rounds; ++round) {
        for (int l = 0; l < 2; ++l) {
            qvx::nDisplayMask = layouts[l].mask;
            qvx::reloaddisplaymask(nullptr);
            for (size_t c = 0; c < cases.size(); ++c) {
                Result& res = results[size_t(l) * cases.size() + c];
                sink.bytes = 0;
                host.boxes.clear();
                host.messages.clear();
                // Only the display call, with the sink's adding up inside it, falls between the
                // two clock readings; the mask loading, the resets and the storing of results are
                // left out.
                const auto t0 = std::chrono::steady_clock::now();
                const int ok = qvx::adl_display(long(c));
                const auto t1 = std::chrono::steady_clock::now();
                if (!ok) {
                    std::fprintf(stderr, "longfield_bench: record %zu did not compose\n", c);
                    return 1;
                }
                res.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                // Bytes and boxes are overwritten each round, so the table shows those of the last
                // one, while the times pile up one per round.
                res.bytes = sink.bytes;
                res.boxes = host.boxes.size();
            }
        }
    }
    qvx::SetComposerPorts(old);
    std::printf("%-13s %-23s %10s %10s %14s %10s %6s\n", "layout", "field", "min ms", "median ms",
                "median/1000", "bytes", "boxes");
    for (int l = 0; l < 2; ++l) {
        for (size_t c = 0; c < cases.size(); ++c) {
            Result& res = results[size_t(l) * cases.size() + c];
            std::sort(res.ms.begin(), res.ms.end());
            // For an even number of rounds this is the upper of the middle two: 15 rounds take
            // index 7, the eighth time, and 4 rounds take index 2, the third.
            const double median = res.ms[res.ms.size() / 2];
            // A median of 5 ms over 2,000 controls prints as 2.5 per 1,000, and 1 ms over 250 as
            // 4.
            std::printf("%-13s %-23s %10.3f %10.3f %14.3f %10zu %6zu\n", layouts[l].name, cases[c].name.c_str(),
                        res.ms.front(), median, median * 1000.0 / cases[c].controls, res.bytes, res.boxes);
        }
    }
    std::printf("%s\n", LoadAverage().c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
