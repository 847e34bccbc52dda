// qvxq search INIT [--counts]: search rows from standard input, one a line:
//   CONNECTOR <TAB> CAPTION <TAB> TEXT
// (and / or / not; CAPTION a row caption of search mask 1). The rows run as
// the search screen runs them: list 2 starts as every record and each row
// with text folds into it by its own connector, the first one included (its
// OR taken as AND).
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
    long batch[1024];
    for (long k, b = 0; b < n && (k = qvx::NextSetBits(qvx::kBitsText, b, batch, 1024)) > 0; b = batch[k - 1] + 1) {
        long m = 0;
        while (m < k && batch[m] < n) ++m;
        OutNumbers(batch, m);
        if (m < k) break;
    }
    return 0;
}

}  // namespace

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
        if (!ParseRowLine(line, &r)) return 1;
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
