/*
 * Replaces, opens and saves the history as a whole, lays out its entries as text lines, and
 * combines entries by number. Opening and saving read and check an image first, and the shared
 * history variables change after the write has succeeded. A combination runs from combineentries
 * to evaluatecombination, which parses the expression, folds the entries' hit lists in lists 8 and
 * 9 and leaves the result in 7. addcombination has to follow a successful combineentries, because
 * it stores that result and may use szCombineExpression as the title.
 */
#include "search/historycmds.h"

#include <cstdio>

#include "config/ini.h"
#include "display/sgmlglobals.h"
#include "platform/qvxsgml.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/vuutil.h"
#include "textdb/dbopen.h"

namespace qvx {

namespace {

// Blanks are the one separator, and a run of them yields no empty word: "1  OR 2" gives "1", "OR"
// and "2".
std::vector<std::string> Words(const std::string& expr) {
    std::vector<std::string> w;
    size_t at = 0;
    while (at < expr.size()) {
        while (at < expr.size() && expr[at] == ' ') ++at;
        size_t end = expr.find(' ', at);
        if (end == std::string::npos) end = expr.size();
        if (end > at) w.push_back(expr.substr(at, end - at));
        at = end;
    }
    return w;
}

bool SameWord(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sameuptonocase(a.c_str(), b.c_str(), a.size());
}

// The connector code of a word, -1 for none.
int ConnectorOf(const std::string& word) {
    for (int code = 0; code < 3; ++code) {
        std::string w = LangString(1011 + code);
        while (!w.empty() && w.back() == ' ') w.pop_back();
        if (SameWord(word, w)) return code;
    }
    return -1;
}

// Cuts the end alone; Words skips leading blanks itself. Line ends must go here, because Words
// would keep them as part of the last word.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

void FreeWorkLists() {
    for (int l : {7, 8, 9}) ClearBits(l, 0, 0, 1);
}

// Loads entry `entry` (from 1) into nList; 0 after the message of a load
// that failed or of an entry without its hits.
int LoadForCombination(void* hWnd, int entry, int nList) {
    long hits = 0;
    if (!loadhistoryentry(hWnd, entry - 1, nList, 0, 1, &hits, nullptr)) return 0;
    // A count of -1 marks an entry whose stored list is not loaded; folding it in would give a
    // wrong result, so the combination stops.
    if (hits == -1) {
        ErrorBoxText(hWnd, 34, (" " + std::to_string(entry)).c_str());
        return 0;
    }
    return 1;
}

// One fold: list 8 := 8 AND 9, 8 OR 9, or 8 AND NOT 9 (through list 9).
int combinestep(void* hWnd, int nConn, int nLeft, int nRight, bool bFirst) {
    // The first step alone loads its left operand. In later steps list 8 already holds the result
    // so far, and loading nLeft would overwrite it.
    if (bFirst && !LoadForCombination(hWnd, nLeft, 8)) return 0;
    if (!LoadForCombination(hWnd, nRight, 9)) return 0;
    switch (nConn) {
        case 0: ANDBITLISTS(9, 8); break;
        case 1: ORBITLISTS(9, 8); break;
        default:
            // The difference ends up in list 9, so it is copied back to list 8, where the next
            // step expects the running result.
            NOTBITLISTS(8, 9);
            CopyBits(8, GetBitsHandle(9), 1);
            break;
    }
    return 1;
}

}  // namespace

int newhistory(void* hWnd) {
    // Name and counts go before the file is made, so a failed creation leaves a nameless history
    // without entries. The bit lists are reset in either case.
    szHistoryName.clear();
    nHistoryCount = 0;
    nHistoryStrucCount = 0;
    nHistorySel = -1;
    int ok = createhistoryfile(hWnd);
    historyui().resetbitlists();
    return ok;
}

int openhistoryfile(void* hWnd, const std::string& path) {
    HistoryImage image;
    // The list size is the database's question (message 204), not the file's.
    if (!readhistoryimage(hWnd, path, &image, false)) return 0;
    if (!checkhistorydatabase(hWnd, image)) return 0;
    image.bytes.resize(image.end());
    if (!host().SaveFileSafely(ofHistory, image.bytes.data(), image.bytes.size())) {
        ErrorBoxText(hWnd, 181, (" " + ofHistory).c_str());
        return 0;
    }
    szHistoryName = path;
    nHistoryCount = int(image.entries.size());
    bHistoryDirty = 0;
    nHistorySel = 0;
    historyui().resetbitlists();
    return 1;
}

std::string savehistorytarget(int nCmd) {
    if (InitSettings.bSaveHitsInStrategyFile && nCmd == 12 && !szHistoryName.empty()) return szHistoryName;
    return "";
}

int savehistoryto(void* hWnd, const std::string& path, bool bHits) {
    HistoryImage image;
    if (!readworkinghistory(hWnd, &image)) return 0;
    image.bytes.resize(image.end());
    // The list bytes and their lengths stay, so the saved file still passes the walk.
    // puthistoryentry also marks the following entry unused, which the next pass puts right from
    // image.entries; the loop must therefore run in ascending order.
    if (!bHits)
        for (size_t n = 0; n < image.entries.size(); ++n) {
            const HistoryEntry& e = image.entries[n];
            puthistoryentry(image.bytes.data(), int(n), e.flags, e.textLen, e.listLen, -1);
        }
    if (!host().SaveFileSafely(HostPath(path), image.bytes.data(), image.bytes.size())) {
        ErrorBoxText(hWnd, 181, (" " + path).c_str());
        return 0;
    }
    szHistoryName = path;
    bHistoryDirty = 0;
    return 1;
}

std::string historylistline(int number, long hits, const std::string& title) {
    const bool numbered = InitSettings.iNameSearch == 3;
    std::string line(128, ' ');
    auto put = [&line](size_t at, const std::string& s) {
        if (line.size() < at + s.size()) line.resize(at + s.size(), ' ');
        line.replace(at, s.size(), s);
    };
    if (numbered) put(0, std::to_string(number));
    // A count of -1 leaves its column blank. With numbers shown, entry 3 with 120 hits has "3" at
    // column 0, "120" at 5 and the title at 14.
    if (hits >= 0) put(numbered ? 5 : 0, std::to_string(hits));
    put(numbered ? 14 : 9, title.substr(0, 200));
    return line;
}

int historylistlines(void* hWnd, std::vector<std::string>* lines) {
    lines->clear();
    nHistoryCount = 0;
    nHistoryStrucCount = 0;
    HistoryImage image;
    if (!readworkinghistory(hWnd, &image)) return 0;
    for (size_t n = 0; n < image.entries.size(); ++n) {
        const HistoryEntry& e = image.entries[n];
        lines->push_back(historylistline(int(n) + 1, e.hits, historyentrytitle(image, int(n))));
        ++nHistoryCount;
        if (e.kind() == kHistoryStructure) ++nHistoryStrucCount;
    }
    return 1;
}

std::string combinelistline(int number, const std::string& historyLine) {
    if (InitSettings.iNameSearch == 3) return historyLine;
    char head[8];
    std::snprintf(head, sizeof head, "%3d. ", number);
    return std::string(head).substr(0, 5) + historyLine;
}

std::vector<std::string> historyprintlines(void* hWnd, const HistoryImage& image) {
    std::vector<std::string> lines;
    for (size_t n = 0; n < image.entries.size(); ++n) {
        char number[32];
        std::snprintf(number, sizeof number, "%3d ", int(n) + 1);
        // The format gives four characters for numbers up to 999, so a fifth is added as a blank
        // below.
        std::string num = std::string(number).substr(0, 5);
        num.resize(5, ' ');
        const std::string title = historyentrytitle(image, int(n));
        BlockHandle markup = QvxSgmlTextToMarkup(hWnd, &SgmlEntityTable, &SgmlControlTable, "&amp;", "&scolon;",
                                                 "&lt;", "&gt;", 0, title.c_str());
        lines.push_back("<left>" + num + (markup ? std::string(markup->text()) : title) + "<right>" +
                        std::to_string(image.entries[n].hits));
    }
    return lines;
}

// Words alternate between entry and connector: "1 OR 2 NOT 3" gives the first entry 1 and the
// steps (1, 2) and (2, 3). Success means at least one step; after a fault `steps` holds those read
// before it.
int parsecombination(const std::string& expr, int nLines, int* pFirst, std::vector<CombineStep>* steps,
                     std::string* pWord) {
    steps->clear();
    std::vector<std::string> w = Words(Trimmed(expr));
    auto entry = [nLines](const std::string& word) {
        // 0 stands for text that is no number and for a number beyond the list alike: with 5
        // lines, "6" gives 0.
        int n = parsehistoryref(word);
        return n >= 1 && n <= nLines ? n : 0;
    };
    if (w.size() < 2) return 30;
    *pFirst = entry(w[0]);
    if (!*pFirst) return 31;
    for (size_t i = 1; i < w.size(); i += 2) {
        CombineStep s;
        s.connector = ConnectorOf(w[i]);
        if (s.connector < 0) {
            if (pWord) *pWord = w[i];
            return 32;
        }
        if (i + 1 >= w.size()) return 33;
        s.entry = entry(w[i + 1]);
        if (!s.entry) return 55;
        steps->push_back(s);
    }
    return 0;
}

// Connector words parse as 0, so without the test n > 0 a question for entry 0 would match them.
bool combinationnames(const std::string& expr, int n) {
    for (const std::string& w : Words(expr))
        if (parsehistoryref(w) == n && n > 0) return true;
    return false;
}

// Numbers are compared, not spellings, so "1 OR 01" counts as a repeat. Words that parse as 0 are
// skipped.
bool combinationrepeats(const std::string& expr) {
    std::vector<int> seen;
    for (const std::string& w : Words(expr)) {
        int n = parsehistoryref(w);
        if (!n) continue;
        for (int s : seen)
            if (s == n) return true;
        seen.push_back(n);
    }
    return false;
}

int evaluatecombination(void* hWnd, const std::string& expr, int nLines) {
    int first = 0;
    std::vector<CombineStep> steps;
    std::string word;
    int msg = parsecombination(expr, nLines, &first, &steps, &word);
    if (msg) {
        if (msg == 32) ErrorBoxText(hWnd, 32, (" " + word).c_str());
        else ErrorBox(hWnd, msg);
        return 0;
    }
    // Parsing came first, so a faulty expression returns with nothing allocated. From here on each
    // failing exit frees all three lists.
    for (int l : {7, 8, 9}) {
        if (!AllocBits(l, lRecordCount)) {
            FreeWorkLists();
            return 0;
        }
    }
    int left = first;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!combinestep(hWnd, steps[i].connector, left, steps[i].entry, i == 0)) {
            FreeWorkLists();
            return 0;
        }
        left = steps[i].entry;
    }
    // List 7 stays allocated for the caller to copy and free, as combineentries does.
    CopyBits(7, GetBitsHandle(8), 1);
    ClearBits(8, 0, 0, 1);
    ClearBits(9, 0, 0, 1);
    return 1;
}

int combineentries(void* hWnd, const std::string& expr, int nLines) {
    if (Trimmed(expr).find_first_not_of(' ') == std::string::npos) {
        ErrorBox(hWnd, 53);
        return 0;
    }
    if (combinationrepeats(expr)) {
        ErrorBox(hWnd, 56);
        return 0;
    }
    // Kept before the evaluation and cleared when that fails, so a failed expression cannot title
    // a later entry. The copy is cut to 511 characters; the evaluation uses the whole text.
    szCombineExpression = Trimmed(expr).substr(0, 511);
    if (!evaluatecombination(hWnd, expr, nLines)) {
        szCombineExpression.clear();
        return 0;
    }
    CopyBits(kBitsText, GetBitsHandle(7), 1);
    ClearBits(7, 0, 0, 1);
    nWhichList = kBitsText;
    return 1;
}

int addcombination(void* hWnd) {
    int added = addhistoryentry(nullptr, hWnd, kBitsText, 2);
    szCombineExpression.clear();
    return added;
}

}  // namespace qvx
