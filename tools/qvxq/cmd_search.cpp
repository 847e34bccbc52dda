// qvxq search INIT [--counts]: search rows from standard input, one a line:
//   CONNECTOR <TAB> CAPTION <TAB> TEXT
// (and / or / not; CAPTION a row caption of search mask 1). The rows run as
// the search screen runs them: list 2 starts as every record and each row
// with text folds into it by its own connector, the first one included.
// Prints "hits N" and the 0-based records, one a line; with --counts first
// "row K H T" for each row with text (K its line from 1, H its hits, T the
// total after it). A blank line ends a search and starts the next (their
// answers are separated by blank lines). A failing row prints
// "error N: TEXT" and the command ends with exit code 2; a line that is no
// row, or a caption that no row has, ends it with exit code 1.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "qvxq.h"
#include "search/searchrun.h"
#include "support/vubit.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {

// Off while another command runs the searches for their hits alone.
bool gPrintAnswers = true;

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

// The 0-based search-mask row with this caption, -1 none.
int RowOfCaption(const std::string& caption) {
    const qvx::FieldTable& t = qvx::SearchFields[qvx::nCurrentSlave];
    for (int r = 0; r < t.nRows && r < qvx::kMaskRows; ++r)
        if (SameCaption(Trim(t.aRows[r].szLabel), Trim(caption))) return r;
    return -1;
}

// The rows' counts as the screen would show them.
class CountsView : public qvx::SearchView {
public:
    struct Count {
        int entry;
        std::string hits, total;
    };
    void rowhits(int entry, const std::string& text) override {
        if (!text.empty()) counts.push_back({entry, text, total()});
    }
    std::vector<Count> counts;
};

// Runs one search; prints its answer. 0, or 2 after a failing row.
int RunSearch(const std::vector<qvx::SearchRowInput>& rows, bool counts) {
    qvx::SearchInput input;
    input.rows = rows;
    CountsView view;
    qvx::SearchLinks links;
    links.view = &view;
    ClearMessages();
    if (qvx::runsearch(input, links) == qvx::kSearchFailed) return PrintError("the row cannot be searched");
    if (!gPrintAnswers) return 0;
    if (counts)
        for (const CountsView::Count& c : view.counts)
            Out("row %d %s %s\n", c.entry + 1, c.hits.c_str(), c.total.c_str());
    const long n = qvx::lRecordCount;
    long count = n > 0 ? qvx::CountBits(qvx::kBitsText, 0, n - 1) : 0;
    Out("hits %ld\n", count);
    for (long b = qvx::NextSetBit(qvx::kBitsText, 0); b >= 0 && b < n; b = qvx::NextSetBit(qvx::kBitsText, b + 1))
        Out("%ld\n", b);
    return 0;
}

}  // namespace

bool ParseSearchRow(const std::string& line, qvx::SearchRowInput* out) {
    size_t t1 = line.find('\t');
    size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) {
        std::fprintf(stderr, "qvxq: a row is CONNECTOR<TAB>CAPTION<TAB>TEXT: %s\n", line.c_str());
        return false;
    }
    std::string conn = line.substr(0, t1);
    qvx::SearchRowInput r;
    if (SameCaption(conn, "and")) r.connector = 0;
    else if (SameCaption(conn, "or")) r.connector = 1;
    else if (SameCaption(conn, "not")) r.connector = 2;
    else {
        std::fprintf(stderr, "qvxq: the connector is and, or or not: %s\n", conn.c_str());
        return false;
    }
    std::string caption = line.substr(t1 + 1, t2 - t1 - 1);
    r.nRow = RowOfCaption(caption);
    if (r.nRow < 0) {
        std::fprintf(stderr, "qvxq: no row of search mask 1 has the caption %s\n", caption.c_str());
        return false;
    }
    r.text = line.substr(t2 + 1);
    *out = r;
    return true;
}

int RunRowsForRecord(const std::vector<qvx::SearchRowInput>& rows) {
    qvx::SearchInput input;
    input.rows = rows;
    qvx::SearchView view;
    qvx::SearchLinks links;
    links.view = &view;
    ClearMessages();
    if (qvx::runsearch(input, links) == qvx::kSearchFailed) return PrintError("the row cannot be searched");
    return 0;
}

int Search(char** args) {
    bool counts = false;
    if (args && args[0]) {
        if (std::strcmp(args[0], "--counts") != 0) {
            std::fprintf(stderr, "qvxq: search takes --counts only: %s\n", args[0]);
            return 1;
        }
        counts = true;
    }
    std::vector<qvx::SearchRowInput> rows;
    std::string line;
    int rc = 0;
    bool first = true;
    auto flush = [&] {
        if (rows.empty()) return;
        if (!first && gPrintAnswers) Out("\n");
        first = false;
        int r = RunSearch(rows, counts);
        Flush();
        if (r) rc = r;
        rows.clear();
    };
    while (std::getline(std::cin, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty()) {
            flush();
            continue;
        }
        qvx::SearchRowInput r;
        if (!ParseSearchRow(line, &r)) return 1;
        rows.push_back(r);
    }
    flush();
    return rc;
}

int RunSearchesQuietly() {
    gPrintAnswers = false;
    int rc = Search(nullptr);
    gPrintAnswers = true;
    return rc;
}

}  // namespace qvxq
