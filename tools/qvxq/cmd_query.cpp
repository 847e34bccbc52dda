// qvxq query INIT [--bl DIR]: queries in the query language from standard
// input, one a line (a trailing CR dropped; an empty line answers none).
// Each answer is "hits N" and a line of the 0-based records, ascending and
// separated by single blanks (empty for no records), or "none". A query
// that answers a set becomes the next #n. On standard error: "message N:
// TEXT" for each message shown, "query K: ignored: REST" for the text after
// a complete query on line K. With --bl, result n is also written as
// DIR/PREV%04d.BL (a bit-list file); a file that cannot be written ends the
// command with exit code 1 after the last query.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "qvxq.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/querypane.h"

namespace qvxq {

namespace {

// Writes the last result into `dir`; false when the file cannot be written.
bool WriteResult(const std::string& dir) {
    int n = qvx::QueryResultCount();
    std::string path = qvx::PreviousResultPath(n, dir);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = false;
    if (f) {
        qvx::QueryFileStream out(f);
        ok = qvx::QuerySetWrite(const_cast<qvx::QuerySet*>(qvx::QueryResult(n)), out) == 1;
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) std::fprintf(stderr, "qvxq: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int Query(char** args) {
    std::string dir;
    if (args[0]) {
        if (std::strcmp(args[0], "--bl") != 0 || !args[1]) {
            std::fprintf(stderr, "qvxq: query INIT [--bl DIR]\n");
            return 1;
        }
        dir = args[1];
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    }
    int rc = 0;
    std::string line;
    for (int k = 1; std::getline(std::cin, line); ++k) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ClearMessages();
        std::string ignored;
        int answered = qvx::RunCmdLineQuery(line, &ignored);  // its messages go to stderr as shown
        if (!ignored.empty()) std::fprintf(stderr, "query %d: ignored: %s\n", k, ignored.c_str());
        if (!answered || !qvx::bTextSearchDone) {
            Out("none\n");
        } else {
            const long n = qvx::GetBitsCount(qvx::kBitsText);
            Out("hits %ld\n", qvx::CountBits(qvx::kBitsText, 0, n - 1));
            const char* gap = "";
            for (long b = qvx::NextSetBit(qvx::kBitsText, 0); b >= 0; b = qvx::NextSetBit(qvx::kBitsText, b + 1)) {
                Out("%s%ld", gap, b);
                gap = " ";
            }
            Out("\n");
            if (!dir.empty() && !WriteResult(dir)) rc = 1;
        }
        Flush();
    }
    return rc;
}

}  // namespace qvxq
