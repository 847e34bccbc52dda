// qvxq: asks the engine about a data set opened through its INIT file.
//
//   qvxq info INIT          record count, edition, the index list
//   qvxq title INIT N       the hit-list title of record N (0-based)
//   qvxq search INIT        rows from standard input, one a line:
//                             CONNECTOR <TAB> CAPTION <TAB> TEXT
//                           (and / or / not; the first row's connector is
//                           ignored; CAPTION a row caption of search mask 1);
//                           prints "hits N" and the 0-based records, one a
//                           line. A blank line ends a search and starts the
//                           next (their answers are separated by blank lines).
//
// A failing row prints "error N: TEXT" (message N, the text its box showed)
// and ends with exit code 2; other failures exit 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "support/host_portable.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/hittitle.h"
#include "textdb/rowsearch.h"
#include "textdb/zbtree.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: qvxq info INIT\n"
                 "       qvxq title INIT N\n"
                 "       qvxq search INIT   (rows CONNECTOR<TAB>CAPTION<TAB>TEXT on stdin)\n");
    return 1;
}

bool OpenDataSet(const char* ini) {
    if (!qvx::loadengineinit(ini)) {
        std::fprintf(stderr, "qvxq: %s names no SpecFile or Text\n", ini);
        return false;
    }
    if (!qvx::opentextdataset()) {
        std::fprintf(stderr, "qvxq: the data set of %s cannot be opened\n", ini);
        return false;
    }
    return true;
}

// The message number whose text a box showed (boxes of ErrorBoxText carry
// an addition after it); 0 when it is none of them.
int MessageOf(const std::string& text) {
    int best = 0;
    size_t bestLen = 0;
    for (int n = 0; n < 900; ++n) {
        std::string s = qvx::LangString(100 + n);
        if (!s.empty() && s.size() > bestLen && text.compare(0, s.size(), s) == 0) {
            best = n;
            bestLen = s.size();
        }
    }
    return best;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

bool SameCaption(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The 1-based search-mask row with this caption, 0 none.
int RowOfCaption(const std::string& caption) {
    const qvx::FieldTable& t = qvx::SearchFields[qvx::nCurrentSlave];
    for (int r = 0; r < t.nRows && r < qvx::kMaskRows; ++r)
        if (SameCaption(Trim(t.aRows[r].szLabel), Trim(caption))) return r + 1;
    return 0;
}

struct Row {
    int connector;
    int nRow;
    std::string text;
};

// Runs one search; prints its answer. 0, or 2 after a failing row.
int RunSearch(qvx::PortableHost& host, const std::vector<Row>& rows) {
    const long n = qvx::lRecordCount;
    qvx::AllocBits(2, n);
    qvx::CopyBits(2, qvx::GetBitsHandle(0), 1);
    bool first = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // As on the search screen, a row without text is not searched; the
        // first row searched is ANDed with the subset.
        if (r.text.find_first_not_of(' ') == std::string::npos) continue;
        if (r.nRow == 0) {
            std::printf("error 0: no row of search mask 1 has this caption\n");
            return 2;
        }
        std::string text = qvx::rewriteranges(nullptr, r.text);
        long total = 0;
        host.boxes.clear();
        long hits = qvx::runsearchline(nullptr, text, r.nRow, first ? 0 : r.connector, &total, 0, 0);
        first = false;
        if (hits < 0) {
            if (host.boxes.empty()) {
                std::printf("error 0: the row cannot be searched\n");
            } else {
                const std::string& box = host.boxes.front().text;
                std::printf("error %d: %s\n", MessageOf(box), box.c_str());
            }
            return 2;
        }
    }
    long count = n > 0 ? qvx::CountBits(2, 0, n - 1) : 0;
    std::printf("hits %ld\n", count);
    for (long b = qvx::NextSetBit(2, 0); b >= 0; b = qvx::NextSetBit(2, b + 1)) std::printf("%ld\n", b);
    return 0;
}

int Search() {
    qvx::PortableHost& host = static_cast<qvx::PortableHost&>(qvx::host());
    std::vector<Row> rows;
    std::string line;
    int rc = 0;
    bool first = true;
    auto flush = [&] {
        if (rows.empty()) return;
        if (!first) std::printf("\n");
        first = false;
        int r = RunSearch(host, rows);
        std::fflush(stdout);
        if (r) rc = r;
        rows.clear();
    };
    while (std::getline(std::cin, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty()) {
            flush();
            continue;
        }
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) {
            std::fprintf(stderr, "qvxq: a row is CONNECTOR<TAB>CAPTION<TAB>TEXT: %s\n", line.c_str());
            return 1;
        }
        std::string conn = line.substr(0, t1);
        Row r;
        if (SameCaption(conn, "and")) r.connector = 0;
        else if (SameCaption(conn, "or")) r.connector = 1;
        else if (SameCaption(conn, "not")) r.connector = 2;
        else {
            std::fprintf(stderr, "qvxq: the connector is and, or or not: %s\n", conn.c_str());
            return 1;
        }
        r.nRow = RowOfCaption(line.substr(t1 + 1, t2 - t1 - 1));
        r.text = line.substr(t2 + 1);
        rows.push_back(r);
    }
    flush();
    return rc;
}

int Info() {
    using namespace qvx;
    std::printf("records %ld\n", long(lRecordCount));
    std::printf("edition %d\n", int(cDataType));
    std::printf("indexes %d\n", indexcount());
    for (int i = 0; i < indexcount(); ++i) {
        const IndexSpec& x = DbSpec.aIndex[i];
        std::printf("index %d %s type %d file %d key %d", i + 1, x.szName, x.nIndexType[nCurrentSlave],
                    x.nIndexFile, x.nIndexKeySize);
        if (x.nAlternativeIndex >= 0) std::printf(" alternative %d", x.nAlternativeIndex + 1);
        std::printf(" %s\n", x.bQuickIndex ? "postings" : "direct");
    }
    return 0;
}

int Title(const char* arg) {
    char* end = nullptr;
    long r = std::strtol(arg, &end, 10);
    if (!end || *end || r < 0 || r >= qvx::lRecordCount) {
        std::fprintf(stderr, "qvxq: no record %s (the data set has %ld)\n", arg, long(qvx::lRecordCount));
        return 1;
    }
    if (!qvx::opentitlesource()) {
        std::fprintf(stderr, "qvxq: the titles cannot be read\n");
        return 1;
    }
    char buf[256] = {};
    int got = qvx::readrecordtitle(buf, qvx::nTitleIndex, r, 200, int(qvx::nCurrentSlave));
    qvx::closetitlesource();
    if (!got && !buf[0]) {
        std::fprintf(stderr, "qvxq: record %ld has no title\n", r);
        return 1;
    }
    std::printf("%s\n", buf);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string verb = argv[1];
    qvx::PortableHost host;
    qvx::SetHost(&host);
    if (verb == "info" && argc == 3) return OpenDataSet(argv[2]) ? Info() : 1;
    if (verb == "title" && argc == 4) return OpenDataSet(argv[2]) ? Title(argv[3]) : 1;
    if (verb == "search" && argc == 3) return OpenDataSet(argv[2]) ? Search() : 1;
    return Usage();
}
