// qvxq browse INIT INDEX TERM N [--second]: the page of a browse list the
// browse dialog shows after TERM is typed into its position edit.
//   INDEX   a row caption of search mask 1 (as the mask writes it), or a
//           1-based browse file number
//   TERM    as typed ("" = the top of the list)
//   N       lines per page (1 to 128)
// Prints "terms T", then one line per term of the page:
//   P <TAB> COUNT <TAB> TERM
// P the 0-based term, COUNT what the line shows before column 7, TERM the
// line from column 7, trailing blanks cut. A list that does not open prints
// "message N: TEXT" on standard error and exits with 2.
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvxq.h"
#include "search/browselist.h"
#include "search/browsetext.h"
#include "textdb/browse.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {

std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool Digits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

}  // namespace

int Browse(char** args) {
    const char* index = args[0];
    const std::string typed = args[1];
    const long n = std::atol(args[2]);
    const bool second = args[3] && std::strcmp(args[3], "--second") == 0;
    if ((args[3] && !second) || n < 1 || n > qvx::kBrowseMaxPage) {
        std::fprintf(stderr, "qvxq: browse INIT INDEX TERM N [--second], N from 1 to %d\n", qvx::kBrowseMaxPage);
        return 1;
    }
    int b = 0;
    if (Digits(index)) {
        b = std::atoi(index) - 1;
        if (b < 0 || b >= qvx::indexcount()) {
            std::fprintf(stderr, "qvxq: the data set has no index %s\n", index);
            return 1;
        }
    } else {
        int slot = 0;
        int row = qvx::findsearchrow(index, &slot);
        if (row < 0) {
            std::fprintf(stderr, "qvxq: no row of search mask 1 has the caption %s\n", index);
            return 1;
        }
        qvx::setcurrentindex(row + 1);
        b = qvx::browsefileofrow(row);
    }
    qvx::BrowseSettings s = qvx::browsesettingsof(b, second ? qvx::kBrowseListSecond : qvx::kBrowseListFirst);
    qvx::BrowseListFiles files;
    // The host has put message 188 on standard error.
    if (!files.Open(s)) return 2;
    qvx::BrowseFilesSource source(files);
    qvx::MemoryListBox box;
    qvx::VirtualBrowseList list(source, box);
    const int32_t terms = list.Init(int(n));
    Out("terms %ld\n", long(terms));
    list.Fill();
    std::string term = qvx::browsepositionterm(typed, s.refIndex);
    if (!term.empty()) list.Position(term);
    const int32_t top = list.State().lTop;
    for (int32_t i = 0; i < n && top + i < terms && size_t(i) < box.items.size(); ++i) {
        const std::string& line = box.items[size_t(i)];
        std::string count = Trimmed(line.substr(0, qvx::kBrowseTermColumn));
        std::string text = line.size() > size_t(qvx::kBrowseTermColumn) ? line.substr(qvx::kBrowseTermColumn) : "";
        while (!text.empty() && text.back() == ' ') text.pop_back();
        Out("%ld\t%s\t%s\n", long(top + i), count.c_str(), text.c_str());
    }
    Flush();
    return 0;
}

}  // namespace qvxq
