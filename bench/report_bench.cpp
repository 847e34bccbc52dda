// Reports over the generated data set: 10,000 hits, five columns (name,
// synonym, code, weight, formula), sorted by name and then weight. Printed
// pages laid out on the report recorder's fixed metrics (every row
// measured, broken into pages and drawn), and the same report written as a
// text export. The time column is milliseconds per report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/genset.h"
#include "print/exporttext.h"
#include "print/reportcols.h"
#include "print/reportfields.h"
#include "print/reportrender.h"
#include "print/reportsort.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "config/ini.h"

namespace {

constexpr size_t kHits = 10000;

qvxbench::GeneratedSet& DataSet() {
    static qvxbench::GeneratedSet o("qvx-report-bench");
    return o;
}

// The report field table and the columns, as a print mask and a report
// section would give them.
bool Prepare(qvx::ReportRows* rows) {
    if (!DataSet().ok || !qvx::openflatfiles(qvx::CurrentDb().szFlatPtrFile)) return false;
    const char* names[5] = {"Name", "Synonym", "Code", "Weight", "Formula"};
    const int fields[5] = {1, 2, 3, 5, 7};
    std::memset(qvx::ReportFields, 0, sizeof qvx::ReportFields);
    qvx::ReportColumns = qvx::ColumnList();
    qvx::ReportColumns.loaded = true;
    for (int i = 0; i < 5; ++i) {
        qvx::ReportFields[i].nField = uint32_t(fields[i]);
        std::snprintf(qvx::ReportFields[i].szName, sizeof qvx::ReportFields[i].szName, "%s", names[i]);
        qvx::ReportColumn c;
        c.iField = i;
        std::snprintf(c.szFace, sizeof c.szFace, "Arial");
        c.nPoints = 10;
        c.nWidth = 1440;
        std::snprintf(c.szHeading, sizeof c.szHeading, "%s", names[i]);
        qvx::ReportColumns.columns.push_back(c);
    }
    qvx::nReportFields = 5;
    qvx::iSortPrimary = 0;
    qvx::iSortSecondary = 3;
    rows->hits.clear();
    for (long r = 0; r < qvx::lRecordCount && rows->hits.size() < kHits; r += 7) rows->hits.push_back(r);
    rows->first = 0;
    rows->count = rows->hits.size();
    return true;
}

void PrintedPages(benchmark::State& state) {
    qvx::ReportRows rows;
    if (!Prepare(&rows)) {
        state.SkipWithError("the data set could not be built or opened");
        return;
    }
    size_t pages = 0;
    for (auto _ : state) {
        qvx::ReportRecorder rec(300);
        rec.recordLines = false;
        qvx::ReportDevice d = qvx::a4device(300);
        qvx::cReportMode = qvx::kReportPrinter;
        qvx::pReportCanvas = &rec;
        qvx::runreport(rows, &d);
        qvx::pReportCanvas = nullptr;
        pages = rec.pages.size();
    }
    state.counters["rows"] = double(rows.count);
    state.counters["pages"] = double(pages);
}

void TextExport(benchmark::State& state) {
    qvx::ReportRows rows;
    if (!Prepare(&rows)) {
        state.SkipWithError("the data set could not be built or opened");
        return;
    }
    long bytes = 0;
    for (auto _ : state) {
        std::FILE* f = std::tmpfile();
        qvx::cReportMode = qvx::kReportExport;
        qvx::nExportKind = qvx::kExportText;
        qvx::hExportFile = f;
        qvx::runreport(rows, nullptr);
        qvx::hExportFile = nullptr;
        bytes = std::ftell(f);
        std::fclose(f);
    }
    state.counters["rows"] = double(rows.count);
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK(PrintedPages)->Unit(benchmark::kMillisecond);
BENCHMARK(TextExport)->Unit(benchmark::kMillisecond);
