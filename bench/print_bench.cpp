// Record printing over fixed-cell metrics: every record of the sample
// dictionary composed for print (display mask 3) and paginated as pages of
// "<print page>" with their headers, through the SGML print engine, on a
// device whose page calls do nothing. The counter gives the time of 1,000
// records (aim: under 0.5 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "config/ini.h"
#include "display/composer.h"
#include "display/recoptions.h"
#include "display/sgmluser.h"
#include "formattertables.h"
#include "platform/sgmlcell.h"
#include "print/recordprint.h"
#include "support/host_portable.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/maskchoice.h"
#include "textdb/zbtree.h"
#include "tools/lib/dataset.h"

namespace {

class PageDevice : public qvx::SgmlCellDevice {
public:
    bool StartDoc(const char*) override { return true; }
    bool StartPage() override { return true; }
    bool EndPage() override { return true; }
    bool EndDoc() override { return true; }
    bool AbortDoc() override { return true; }
};

// The ok flag turns true only after both the loading and the building succeed, and ini is set only
// then. The directory has a random suffix, so that two runs at once do not share it, and the
// destructor removes it.
struct Sample {
    std::string dir, ini;
    bool ok = false;
    Sample() {
        namespace fs = std::filesystem;
        dir = (fs::temp_directory_path() / ("qvx-print-bench-" + std::to_string(std::random_device()()))).string();
        qvxtools::DataSetDescription d;
        qvxtools::BuiltDataSet built;
        std::string error;
        if (!qvxtools::LoadDataSetFile(std::string(QVX_SOURCE_DIR) + "/tools/sample/compounds.qds", &d, &error) ||
            !qvxtools::BuildDataSet(d, dir, &built, &error)) {
            std::fprintf(stderr, "print_bench: %s\n", error.c_str());
            return;
        }
        ini = built.iniFile;
        ok = true;
    }
    ~Sample() {
        // The overload with an error code reports a failed removal without throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

qvx::PortableHost gHost;

void BM_PrintSampleRecords(benchmark::State& state) {
    qvx::SetHost(&gHost);
    // The library may call this function several times while it settles the number of passes. The
    // sample is built on the first call only, but the data set is opened again on each one.
    static Sample sample;
    if (!sample.ok || !qvx::loadengineinit(sample.ini) || !qvx::opentextdataset()) {
        state.SkipWithError("the sample does not open");
        return;
    }
    if (qvx::applymaskchoice(qvx::kMaskDisplay, 3)) qvx::reloaddisplaymask(nullptr);
    const long n = qvx::lRecordCount;
    qvx::AllocBits(qvx::kBitsText, n);
    // Both ends are included, so n records are bits 0 to n - 1; printsgmlrecords gets the same
    // bounds.
    qvx::SetBits(qvx::kBitsText, 0, n - 1);
    qvxtools::FormatterTables tables;
    if (!tables.Load(sample.ini)) {
        state.SkipWithError("no formatter tables");
        return;
    }
    qvx::RecordPrintHost host;
    long records = 0;
    for (auto _ : state) {
        qvx::SgmlFormatContext X = tables.Context(794, 1123, std::make_shared<PageDevice>());
        X.flags &= ~qvx::kSgmlFlagScreen;
        X.userCallback = qvx::SgmlUserCallback;
        // This global outlives a pass; setting it to -1 starts each one from the same value
        // instead of from whatever the pass before left there.
        qvx::lLastPrintedBlock = -1;
        if (!qvx::printsgmlrecords(&X, qvx::kBitsText, 0, n - 1, false, host, nullptr)) {
            state.SkipWithError("the run stopped");
            break;
        }
        records += n;
    }
    state.SetItemsProcessed(records);
    // The rate divides by the time and the inversion turns it over: 500 records in 0.2 s give 0.5
    // / 0.2 = 2.5, shown as 0.4 s per 1,000.
    state.counters["s/1000 records"] = benchmark::Counter(double(records) / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintSampleRecords)->Unit(benchmark::kMillisecond);

}  // namespace
