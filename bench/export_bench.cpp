// Export Records over 10,000 records of a built data set (five fields laid
// out by an INI print mask with a rule and a structure row): the whole
// export into a text file and into an RTF document, through the report
// field writers and the safe save, as the command writes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "print/exportsource.h"
#include "print/exporttext.h"
#include "print/recexport.h"
#include "print/reportfields.h"
#include "support/host_portable.h"
#include "textdb/zbtree.h"
#include "tools/lib/dataset.h"

namespace {

constexpr long kRecords = 10000;

struct ExportSet {
    // As the first member the host is destroyed last, after the folder has been removed.
    qvx::PortableHost host;
    std::string dir;
    // Becomes true only when the set is built, loaded and opened; Export checks it before using
    // the engine.
    bool ok = false;
    ExportSet() {
        qvx::SetHost(&host);
        dir = (std::filesystem::temp_directory_path() / ("qvx-export-bench-" + std::to_string(std::random_device()())))
                  .string();
        // The print mask names the same five fields that have an index section and that each
        // record below fills.
        std::string d =
            "[dataset]\nbase = big\ntype = wyl-talvo\nflatdata = yes\ncompress = none\nsgml = yes\ntitle = NAME\n"
            "[index NAME]\nsizes = 60 1 1\ntype = B\n[index SYNS]\nsizes = 60 1 4\ntype = L\n"
            "[index MOLF]\nsizes = 20 1 1\ntype = N\n[index DESC]\nsizes = 60 1 4\ntype = L\n"
            "[index REF]\nsizes = 60 1 2\ntype = L\n"
            "[mask print 1 ini]\nrow NAME 0 0 14 0 16 0 44 : Name\nrow 0 : [STRUCTURE]\n"
            "row SYNS 0 0 14 0 16 0 44 : Synonyms\nrow 0 0 0 60 : [SEPARATOR]\n"
            "row MOLF 0 0 14 0 16 0 44 : Formula\nrow DESC 0 0 14 0 16 0 44 : Description\n"
            "row REF 0 0 14 0 16 0 44 : Reference\nset [COLOURFIELD] 02 = 128\n";
        for (long r = 0; r < kRecords; ++r) {
            // The values follow from the record number alone, so each run exports the same text.
            // Record 100 gets Synonym 700, formula C21H22O2, 100 C and vol. 3.
            d += "[record]\nNAME = Compound " + std::to_string(r) + "\nSYNS = Synonym " + std::to_string(r * 7) +
                 "\nMOLF = C" + std::to_string(r % 40 + 1) + "H" + std::to_string(r % 80 + 2) +
                 "O2\nDESC = A <b>white</b> crystalline solid, soluble in water; melts near " +
                 std::to_string(r % 300) + " C.\nREF = Handbook, vol. " + std::to_string(r % 97) + "\n";
        }
        qvxtools::DataSetDescription desc;
        qvxtools::BuiltDataSet built;
        std::string error;
        if (!qvxtools::ParseDataSet(d, &desc, &error) || !qvxtools::BuildDataSet(desc, dir, &built, &error)) {
            std::fprintf(stderr, "export bench: %s\n", error.c_str());
            // Returning here leaves ok false, so both benchmarks are skipped with a message
            // instead of exporting from an unopened set.
            return;
        }
        qvx::installreportfieldhook();
        ok = qvx::loadengineinit(built.iniFile) && qvx::opentextdataset();
    }
    ~ExportSet() {
        // A folder that cannot be removed is ignored, because the error goes into ec and is not
        // thrown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

ExportSet& Set() {
    // The text and RTF benchmarks share one set, built by whichever runs first and removed at
    // program exit.
    static ExportSet s;
    return s;
}

void Export(benchmark::State& state, bool document) {
    ExportSet& s = Set();
    if (!s.ok) {
        state.SkipWithError("the data set did not build");
        return;
    }
    std::vector<long> records;
    // Record numbers start at 0 here, so the list runs from 0 to 9999 and covers the whole set in
    // order.
    for (long r = 0; r < kRecords; ++r) records.push_back(r);
    // The output lies in the folder of the set and goes away with it. From the second iteration
    // on, the export meets the file left by the one before.
    const std::string out = s.dir + (document ? "/out.rtf" : "/out.txt");
    // Done once before the loop, so loading the font is not timed.
    qvx::loadwordfont();
    for (auto _ : state) {
        // A new source for each iteration keeps its set-up within the measured time and carries
        // nothing over in the object from the export before.
        qvx::DataSetExportSource source;
        // An empty result means success; otherwise the returned text is the message and becomes
        // the reason for skipping.
        std::string box = qvx::exportrecordfile(out, document, source, records, nullptr);
        if (!box.empty()) state.SkipWithError(box.c_str());
    }
    // Items are records, not whole exports, so the rate reads as records per second.
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ExportRecordsText(benchmark::State& state) { Export(state, false); }
void BM_ExportRecordsRtf(benchmark::State& state) { Export(state, true); }
BENCHMARK(BM_ExportRecordsText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRecordsRtf)->Unit(benchmark::kMillisecond);

}  // namespace
