// qvxq browse INIT INDEX TERM N [--second | --toc L]: the page of a browse
// list the browse dialog shows after TERM is typed into its position edit.
//   INDEX   a row caption of search mask 1 (as the mask writes it), or a
//           1-based browse file number
//   TERM    as typed ("" = the top of the list)
//   N       lines per page (1 to 128)
// Prints "terms T", then one line per term of the page:
//   P <TAB> COUNT <TAB> TERM
// P the 0-based term, COUNT what the line shows before column 7, TERM the
// line from column 7, trailing blanks cut. With --toc L (edition 2, INDEX
// the TOCN index's row) the second list is TOC type L's list, shown with the
// long names loaded; its lines are
//   P <TAB> COUNT <TAB> CODE <TAB> TEXT
// CODE the code the list keeps for the line. A list or file that does not
// open prints "message N: TEXT" on standard error and exits with 2.
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvxq.h"
#include "search/browselist.h"
#include "search/browsetext.h"
#include "textdb/browse.h"
#include "textdb/toc.h"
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
    const char* option = args[3];
    const char* value = option ? args[4] : nullptr;
    const bool toc = option && std::strcmp(option, "--toc") == 0;
    const char* letter = toc && value && value[0] && !value[1] ? std::strchr(qvx::kTocTypeLetters, value[0]) : nullptr;
    const bool second = toc || (option && std::strcmp(option, "--second") == 0);
    if ((option && !second) || (toc && !letter) || (value && !toc) || n < 1 || n > qvx::kBrowseMaxPage) {
        std::fprintf(stderr, "qvxq: browse INIT INDEX TERM N [--second | --toc L], N from 1 to %d, L one of %s\n",
                     qvx::kBrowseMaxPage, qvx::kTocTypeLetters);
        return 1;
    }
    if (toc) qvx::nTocType = uint8_t(letter - qvx::kTocTypeLetters);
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
    if (toc && !s.tocList) {
        std::fprintf(stderr, "qvxq: %s is not the TOCN index of an edition-2 data set\n", index);
        return 1;
    }
    if (toc && !(qvx::readtoctypelist(nullptr) && qvx::loadtocnlongnames(nullptr))) return 2;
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
        if (toc) Out("%ld\t%s\t%s\t%s\n", long(top + i), count.c_str(), qvx::tocnlinecode(int(i)).c_str(), text.c_str());
        else Out("%ld\t%s\t%s\n", long(top + i), count.c_str(), text.c_str());
    }
    if (toc) qvx::freetocnlongnames();
    Flush();
    return 0;
}

}  // namespace qvxq
