// qvxq history INIT FILE COMMAND ...: a search history file (HIT) of the
// data set, read through the program's own checks into a working history;
// the commands that change it write it back to FILE safely.
//   list         one line an entry: "N KIND DB HITS TITLE" (N from 1, KIND
//                0 combination, 1 search, 2 structure, DB the sub-database,
//                HITS -1 for an entry saved without hits)
//   load N       entry N as the search screen takes it back: its rows
//                "row CONNECTOR<TAB>CAPTION<TAB>TEXT" in row order, "hits H"
//                and the 0-based records
//   add          searches on standard input (as qvxq search reads them, a
//                blank line between two) become entries: "entry N hits H";
//                a FILE that does not exist starts a new history
//   combine EXPR the entries combined ("1 OR 2 NOT 3", left to right) become
//                an entry: "entry N hits H" and the records
//   remove N     entry N removed, the later ones renumbered
//   save OUT [nohits]  the history saved as OUT (nohits: every count -1)
// A refused file, entry or expression prints "error N: TEXT" (N the
// message) and exits with 2.
//
// qvxq bookmarks INIT FILE [save [merge]]: reads the bookmark file (LST)
// as the current hit list ("hits H" and the records), or saves the records
// on standard input (0-based, one a line) as the marked ones, merged with
// the file's with `merge`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "qvxq.h"
#include "search/bookmarks.h"
#include "search/historycmds.h"
#include "search/historystore.h"
#include "search/savedquery.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "search/strategy.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"

namespace qvxq {

namespace {

bool FileThere(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

void PrintRecords(int nList) {
    const long n = qvx::lRecordCount;
    Out("hits %ld\n", n > 0 ? qvx::CountBits(nList, 0, n - 1) : 0L);
    for (long b = qvx::NextSetBit(nList, 0); b >= 0 && b < n; b = qvx::NextSetBit(nList, b + 1)) Out("%ld\n", b);
}

// A 1-based entry number argument, 0 when it is none.
int EntryArg(const char* s) {
    char* end = nullptr;
    long n = s ? std::strtol(s, &end, 10) : 0;
    return s && *s && !*end && n >= 1 && n <= qvx::kHistoryMaxEntries ? int(n) : 0;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

const char* ConnectorName(int code) { return code == qvx::kConnOr ? "or" : code == qvx::kConnNot ? "not" : "and"; }

int List() {
    qvx::HistoryImage image;
    if (!qvx::readworkinghistory(nullptr, &image)) return PrintError("the history cannot be read");
    for (size_t n = 0; n < image.entries.size(); ++n) {
        const qvx::HistoryEntry& e = image.entries[n];
        Out("%zu %d %d %ld %s\n", n + 1, e.kind(), e.slot(), long(e.hits),
            qvx::historyentrytitle(image, int(n)).c_str());
    }
    return 0;
}

int Load(const char* arg) {
    const int n = EntryArg(arg);
    long hits = 0;
    if (!n || !qvx::loadhistoryentry(nullptr, n - 1, qvx::kBitsText, 1, 1, &hits, nullptr))
        return PrintError("there is no such entry");
    const qvx::FieldTable& t = qvx::SearchFields[qvx::nCurrentSlave];
    for (int r = 0; r < qvx::nMaskRows; ++r)
        if (qvx::ghRowText[r])
            Out("row %s\t%s\t%s\n", ConnectorName(qvx::gSavedConnector[r]), Trim(t.aRows[r].szLabel).c_str(),
                qvx::ghRowText[r]->c_str());
    PrintRecords(qvx::kBitsText);
    return 0;
}

// One search of `add`: 0, or 2 after its message.
int AddSearch(std::vector<qvx::SearchRowInput>& rows) {
    qvx::SearchInput input;
    input.rows = rows;
    rows.clear();
    qvx::HistoryStoreLink link(&input);
    qvx::SearchLinks links;
    links.history = &link;
    ClearMessages();
    const int before = qvx::nHistoryCount;
    qvx::SearchOutcome o = qvx::runsearch(input, links);
    if (o == qvx::kSearchFailed || qvx::nHistoryCount == before) return PrintError("no entry was added");
    Out("entry %d hits %ld\n", qvx::nHistoryCount,
        qvx::lRecordCount > 0 ? qvx::CountBits(qvx::kBitsText, 0, qvx::lRecordCount - 1) : 0L);
    return 0;
}

int Add() {
    std::vector<qvx::SearchRowInput> rows;
    std::string line;
    while (std::getline(std::cin, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty()) {
            if (!rows.empty() && AddSearch(rows)) return 2;
            continue;
        }
        qvx::SearchRowInput r;
        if (!ParseRowLine(line, &r)) return 1;
        rows.push_back(r);
    }
    return rows.empty() ? 0 : AddSearch(rows);
}

int Combine(const char* expr) {
    std::vector<std::string> lines;
    qvx::historylistlines(nullptr, &lines);
    if (!qvx::combineentries(nullptr, expr, int(lines.size()))) return PrintError("the entries cannot be combined");
    if (!qvx::addcombination(nullptr)) return PrintError("no entry was added");
    Out("entry %d hits %ld\n", qvx::nHistoryCount,
        qvx::lRecordCount > 0 ? qvx::CountBits(qvx::kBitsText, 0, qvx::lRecordCount - 1) : 0L);
    for (long b = qvx::NextSetBit(qvx::kBitsText, 0); b >= 0 && b < qvx::lRecordCount;
         b = qvx::NextSetBit(qvx::kBitsText, b + 1))
        Out("%ld\n", b);
    return 0;
}

}  // namespace

int History(char** args) {
    const char* file = args[0];
    const char* cmd = args[1];
    ClearMessages();
    qvx::nMaskRows = qvx::SearchFields[qvx::nCurrentSlave].nRows;
    qvx::ghMaskOps = qvx::GlobalBlockAlloc(qvx::kMaskOpsSize);
    if (!qvx::createhistoryfile(nullptr)) return PrintError("no working history");
    struct Cleanup {
        ~Cleanup() { qvx::deletehistoryfile(nullptr); }
    } cleanup;
    const bool adding = std::strcmp(cmd, "add") == 0;
    if ((!adding || FileThere(file)) && !qvx::openhistoryfile(nullptr, file))
        return PrintError("the history file cannot be read");
    int rc;
    bool write = false;
    if (std::strcmp(cmd, "list") == 0) {
        rc = List();
    } else if (std::strcmp(cmd, "load") == 0) {
        rc = Load(args[2]);
    } else if (adding) {
        rc = Add();
        write = rc == 0;
    } else if (std::strcmp(cmd, "combine") == 0 && args[2]) {
        rc = Combine(args[2]);
        write = rc == 0;
    } else if (std::strcmp(cmd, "remove") == 0) {
        const int n = EntryArg(args[2]);
        std::vector<std::string> lines;
        qvx::historylistlines(nullptr, &lines);
        rc = n && n <= int(lines.size()) && qvx::removehistoryentry(nullptr, n - 1) ? 0 : PrintError("there is no such entry");
        write = rc == 0;
    } else if (std::strcmp(cmd, "save") == 0 && args[2]) {
        const bool hits = !(args[3] && std::strcmp(args[3], "nohits") == 0);
        rc = qvx::savehistoryto(nullptr, args[2], hits) ? 0 : PrintError("the history cannot be saved");
    } else {
        std::fprintf(stderr, "qvxq: history takes list, load N, add, combine EXPR, remove N or save OUT [nohits]\n");
        return 1;
    }
    if (write && !qvx::savehistoryto(nullptr, file, true)) rc = PrintError("the history cannot be saved");
    Flush();
    return rc;
}

int Bookmarks(char** args) {
    const char* file = args[0];
    ClearMessages();
    if (!args[1]) {
        if (!qvx::loadbookmarksfrom(nullptr, file)) return PrintError("the bookmarks cannot be read");
        PrintRecords(qvx::kBitsText);
        Flush();
        return 0;
    }
    const bool merge = args[2] && std::strcmp(args[2], "merge") == 0;
    if (std::strcmp(args[1], "save") != 0 || (args[2] && !merge)) {
        std::fprintf(stderr, "qvxq: bookmarks takes save [merge]\n");
        return 1;
    }
    qvx::ClearBits(qvx::kBitsMarked, 0, qvx::GetBitsCount(qvx::kBitsMarked) - 1, 0);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (Trim(line).empty()) continue;
        char* end = nullptr;
        long r = std::strtol(line.c_str(), &end, 10);
        if (r < 0 || r >= qvx::lRecordCount || Trim(end).size()) {
            std::fprintf(stderr, "qvxq: not a record of the data set: %s\n", line.c_str());
            return 1;
        }
        qvx::SetBits(qvx::kBitsMarked, r, r);
    }
    if (!qvx::savebookmarksto(nullptr, file, merge)) return PrintError("the bookmarks cannot be saved");
    PrintRecords(qvx::kBitsMarked);
    Flush();
    return 0;
}

}  // namespace qvxq
