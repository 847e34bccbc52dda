// qvxq export INIT [--rows FILE] [--marked R,R...] [--current R] [--prefs FILE]
//                  (--text OUT | --rtf OUT):
// writes what Export Records writes. The hit list is every record, or the
// hits of FILE's rows ("-": standard input); --marked marks records
// (0-based), which the export then takes instead; --current exports record
// R of the hit list alone (the range dialog's current record). The
// document has no printer: A4, the word font of the report section and the
// margins and "ExportFieldWidth" of "QVX - TextSearchPrefs" (of the
// preferences file FILE with --prefs). A failing export prints
// "error 0: TEXT" (the box's text) and exits with 2, so does a page without
// room (message 96 on standard error, no file); nothing to export exits
// with 1.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/prefs.h"
#include "print/exporttext.h"
#include "print/exportsource.h"
#include "print/recexport.h"
#include "support/resource.h"
#include "qvxq.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvxq {

namespace {

bool ParseList(const char* s, std::vector<long>* out) {
    std::string t = s;
    size_t at = 0;
    for (;;) {
        size_t c = t.find(',', at);
        long v = 0;
        if (!ParseNumber(t.substr(at, c == std::string::npos ? c : c - at).c_str(), &v) || v < 0 ||
            v >= qvx::lRecordCount)
            return false;
        out->push_back(v);
        if (c == std::string::npos) return true;
        at = c + 1;
    }
}

}  // namespace

int Export(char** args) {
    const char* rowsFile = nullptr;
    const char* out = nullptr;
    bool document = false;
    std::vector<long> marked;
    long current = -1;
    for (int i = 0; args[i]; i += 2) {
        const char* v = args[i + 1];
        if (!v) {
            std::fprintf(stderr, "qvxq: %s takes a value\n", args[i]);
            return 1;
        }
        if (std::strcmp(args[i], "--rows") == 0) {
            rowsFile = v;
        } else if (std::strcmp(args[i], "--prefs") == 0) {
            std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", v);
        } else if (std::strcmp(args[i], "--marked") == 0) {
            if (!ParseList(v, &marked)) {
                std::fprintf(stderr, "qvxq: --marked takes records of the data set, R,R...: %s\n", v);
                return 1;
            }
        } else if (std::strcmp(args[i], "--current") == 0) {
            if (!ParseNumber(v, &current) || current < 0 || current >= qvx::lRecordCount) {
                std::fprintf(stderr, "qvxq: --current takes a record of the data set: %s\n", v);
                return 1;
            }
        } else if (std::strcmp(args[i], "--text") == 0 || std::strcmp(args[i], "--rtf") == 0) {
            out = v;
            document = std::strcmp(args[i], "--rtf") == 0;
        } else {
            std::fprintf(stderr, "qvxq: export takes --rows, --marked, --current, --prefs, --text or --rtf: %s\n", args[i]);
            return 1;
        }
    }
    if (!out) {
        std::fprintf(stderr, "qvxq: export needs --text OUT or --rtf OUT\n");
        return 1;
    }
    if (rowsFile) {
        std::vector<qvx::SearchRowInput> rows;
        if (!ReadRowsFile(rowsFile, &rows)) return 1;
        if (int rc = RunRowsForRecord(rows)) return rc;
    }
    qvx::nWhichList = qvx::kBitsText;
    for (long r : marked) qvx::SetBits(qvx::kBitsMarked, r, r);
    const int list = qvx::exportlistof(qvx::nWhichList);
    std::vector<long> records =
        qvx::exportrecordsof(list, qvx::nWhichList, current >= 0, current, 0, long(qvx::lRecordCount) - 1);
    if (records.empty()) {
        std::fprintf(stderr, "qvxq: no hit to export\n");
        return 1;
    }
    qvx::DataSetExportSource source;
    if (!source.ok()) {
        ClearMessages();
        return PrintError("Cannot open the record store");
    }
    qvx::loadwordfont();
    std::string box = qvx::exportrecordfile(out, document, source, records, nullptr);
    if (qvx::bPageFailed) return 2;  // message 96 said why
    if (!box.empty()) {
        std::printf("error 0: %s\n", box.c_str());
        return 2;
    }
    return 0;
}

}  // namespace qvxq
