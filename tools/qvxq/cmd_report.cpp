// qvxq report INIT [--rows FILE] [--prefs FILE] [--hits FROM TO] [--hitlist]
//                  [--pages [--dpi N]] [--rtf OUT]
// The hits (of FILE's search rows, else every record) as a report: the
// text export's bytes; --pages the printed pages as the report recorder
// lists them (an A4 page at 96 dots an inch, or N, structures placed and
// printed as on such paper, the screen 96 dots an inch); --rtf the document written
// to OUT. --prefs names the preferences file holding the report section;
// --hits the range of hit numbers (from 1); --hitlist the printed hit
// list's columns ([INIT] "PrintReportList").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/prefs.h"
#include "print/exporttext.h"
#include "print/reportcols.h"
#include "print/reportexport.h"
#include "print/reportfields.h"
#include "print/reportrender.h"
#include "platform/qvxword.h"
#include "qvxq.h"
#include "search/searchrun.h"
#include "structures/recstrucs.h"
#include "support/host.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvxq {

namespace {

bool Count(const char* s, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end && end != s && !*end && *v >= 0;
}

std::string ReadAll(std::FILE* f) {
    std::string out;
    std::rewind(f);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

}  // namespace

int Report(char** args) {
    const char* rowsFile = nullptr;
    const char* rtf = nullptr;
    bool pages = false, hitList = false;
    long from = 0, to = 0, dpi = 96;
    for (int i = 0; args[i]; ++i) {
        const char* a = args[i];
        if (std::strcmp(a, "--rows") == 0 && args[i + 1]) {
            rowsFile = args[++i];
        } else if (std::strcmp(a, "--prefs") == 0 && args[i + 1]) {
            std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", args[++i]);
        } else if (std::strcmp(a, "--hits") == 0 && args[i + 1] && args[i + 2] && Count(args[i + 1], &from) &&
                   Count(args[i + 2], &to)) {
            i += 2;
        } else if (std::strcmp(a, "--rtf") == 0 && args[i + 1]) {
            rtf = args[++i];
        } else if (std::strcmp(a, "--pages") == 0) {
            pages = true;
        } else if (std::strcmp(a, "--dpi") == 0 && args[i + 1] && Count(args[i + 1], &dpi) && dpi >= 72 &&
                   dpi <= 2400) {
            ++i;
        } else if (std::strcmp(a, "--hitlist") == 0) {
            hitList = true;
        } else {
            std::fprintf(stderr, "qvxq: report takes --rows FILE, --prefs FILE, --hits FROM TO, --hitlist, "
                                 "--pages, --dpi N, --rtf OUT: %s\n", a);
            return 1;
        }
    }
    const long n = qvx::lRecordCount;
    if (rowsFile) {
        std::vector<qvx::SearchRowInput> rows;
        if (!ReadRowsFile(rowsFile, &rows)) return 1;
        if (int rc = RunRowsForRecord(rows)) return rc;
    } else {
        qvx::AllocBits(qvx::kBitsText, n);
        if (n > 0) qvx::SetBits(qvx::kBitsText, 0, n - 1);
    }
    qvx::ReportRows rows;
    for (long r = n > 0 ? qvx::NextSetBit(qvx::kBitsText, 0) : -1; r >= 0 && r < n;
         r = qvx::NextSetBit(qvx::kBitsText, r + 1))
        rows.hits.push_back(r);
    rows.first = 0;
    rows.count = rows.hits.size();
    qvx::bRangeByHits = 0;
    if (from > 0 || to > 0) {
        long total = long(rows.hits.size());
        if (from < 1 || from > total) from = 1;
        if (to < 1 || to > total) to = total;
        rows.first = size_t(from - 1);
        rows.count = to >= from ? size_t(to - from + 1) : 0;
        qvx::bRangeByHits = 1;
    }
    qvx::bPrintHitList = hitList;
    qvx::pfnReportStructure = qvx::recordtostruc;
    if (hitList)
        qvx::getreportcolumns(0);
    else
        qvx::loadreportcolumns(0);
    qvx::loadreportfooter();
    qvx::bWordFontRead = 0;
    qvx::loadwordfont();
    int ok = 0;
    if (pages) {
        qvx::ReportRecorder recorder{int(dpi)};
        recorder.readStructures = true;
        qvx::ReportDevice device = qvx::a4device(int(dpi));
        qvx::cReportMode = qvx::kReportPrinter;
        qvx::pReportCanvas = &recorder;
        ok = qvx::runreport(rows, &device);
        qvx::pReportCanvas = nullptr;
        for (size_t p = 0; p < recorder.pages.size(); ++p) {
            Out("page %lu\n", static_cast<unsigned long>(p + 1));
            for (const std::string& line : recorder.pages[p]) Out("%s\n", line.c_str());
        }
    } else if (rtf) {
        const std::string box = qvx::exportreportfile(rtf, true, rows, nullptr);
        if (qvx::bPageFailed) return 2;  // message 96 said why; no file
        if (!box.empty()) {
            std::fprintf(stderr, "qvxq: %s: %s\n", box.c_str(), rtf);
            return 1;
        }
        ok = 1;
    } else {
        std::string temp = qvx::host().TempFileName("qvr");
        std::FILE* f = temp.empty() ? nullptr : std::fopen(temp.c_str(), "w+b");
        if (!f) {
            std::fprintf(stderr, "qvxq: no temporary file for the export\n");
            return 1;
        }
        qvx::cReportMode = qvx::kReportExport;
        qvx::nExportKind = qvx::kExportText;
        qvx::hExportFile = f;
        ok = qvx::runreport(rows, nullptr);
        qvx::hExportFile = nullptr;
        std::string bytes = ReadAll(f);
        std::fclose(f);
        std::remove(temp.c_str());
        Out("%s", bytes.c_str());
    }
    qvx::freereportfooter();
    qvx::freereportcolumns(0);
    if (!ok) {
        std::fprintf(stderr, "qvxq: the report cannot be drawn\n");
        return 1;
    }
    return 0;
}

}  // namespace qvxq
