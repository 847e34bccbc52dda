// The search history while the program runs: the working file (the
// history kept in a temporary file, search/historyfile.h), the entries'
// state, and the routines that add, load and remove entries and check
// that a history belongs to the open database.
//
// Every routine reads the working file whole through the validating walk
// (readhistoryimage) and writes it either in place at the end of its data
// (an entry added) or whole through the host's safe save (an entry
// removed, a history opened), so a failure leaves the history as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/historyfile.h"

namespace qvx {

extern std::string ofHistory;      // the working file's path ("" before the first)
extern int nHistoryCount;          // entries: counted when the list is refilled, raised by each added
extern int nHistoryStrucCount;     // structure-search entries among them
extern int nHistorySel;            // the entry whose hits are loaded, -1 none
extern uint32_t bHistoryDirty;     // changed since it was last saved or begun
extern std::string szHistoryName;  // the history file last opened ("" after a new history)
extern std::string szLineText;     // a title on its way through the naming dialog
// The expression of the combination being added ("" none).
extern std::string szCombineExpression;

// What the history asks of the windows; the Windows side installs its
// own, tests fake it.
class HistoryUi {
public:
    virtual ~HistoryUi() = default;
    // Naming dialog nTemplate (20 or 40) with *text in its edit: 1 OK (*text
    // the edit's text, at most 500 characters), 0 cancelled.
    virtual int namesearch(void* owner, int nTemplate, std::string* text) { return 1; }
    // The search rows cleared (command 38 in the combined layout).
    virtual void clearsearchrows() {}
    // The search screen's hit-count window shows `text`.
    virtual void showhitcount(const std::string& text) {}
    // The main window's buttons follow the history (enablebuttons).
    virtual void enablebuttons() {}
    // The bit lists reset for the database (after a new or opened history):
    // pfnResetBitLists.
    virtual void resetbitlists();
};
// Resets the bit lists for the open database; installed by the shell.
extern void (*pfnResetBitLists)();
// Installs `ui` (not owned); nullptr restores the one that does nothing.
HistoryUi* sethistoryui(HistoryUi* ui);
HistoryUi& historyui();

// A history file as the walk read it.
struct HistoryImage {
    std::vector<uint8_t> bytes;
    std::vector<HistoryEntry> entries;
    size_t end() const { return historyend(entries); }
};

// Reads the history file `path` and walks it, each hit list the bit lists'
// byte size unless !bListSize: 1, else 0 after message 180 (it cannot be
// opened) or 182 with its path (short, or refused by the walk).
int readhistoryimage(void* hWnd, const std::string& path, HistoryImage* out, bool bListSize = true);
// The working file read and walked.
int readworkinghistory(void* hWnd, HistoryImage* out);

// A new working file of 256 unused entries (the old one deleted): 1, or 0
// after message 180 (no temporary file) or 181.
int createhistoryfile(void* hWnd);
void deletehistoryfile(void* hWnd);

// An entry's parts handed to the caller by loadhistoryentry.
struct HistoryCopy {
    uint8_t flags = 0;
    uint32_t textLen = 0, listLen = 0;
    int32_t hits = 0;
    std::vector<uint8_t> text;  // kind-1 text part when the query was asked for
    std::vector<uint8_t> list;
};
// Entry nEntry (0..254) into bit list nList (0..9), cleared first; with
// bQuery a kind-1 entry's rows go back into the saved rows; an entry saved
// without hits (-1) loads empty; bits past the records are cleared; with
// bLoad its hits become the saved total. Without bLoad and pCopy only
// *plHits is set. With pCopy the list goes there instead. 1 on success.
int loadhistoryentry(void* hWnd, int nEntry, int nList, int bQuery, int bLoad, long* plHits,
                     HistoryCopy* pCopy);
// Rewrites the working file without entry nEntry: the later entries move
// up; combinations' titles are renumbered (references to the entry
// removed become "?"). 1 on success; the history is then changed.
int removehistoryentry(void* hWnd, int nEntry);

// The title of entry nEntry of the working file ("" when there is none).
std::string historyentrytitle(const HistoryImage& image, int nEntry);

// nMode 1: a search on the search mask, pszText its strategy text, `rows`
// its field records (by index number; by mask row, the form saying so, when
// an index number would load some row into another row); nMode 2: a
// combination. nList holds the hits. 1 when
// added (named, written, selected), 0 when refused (254 entries), cancelled
// or not written (message 181).
int addhistoryentry(const char* pszText, void* hWnd, int nList, int nMode,
                    const std::vector<HistoryRow>& rows = {});
// A structure search's result: list 1 (bFromStructureList) or the current
// hit list; bQuiet without the naming dialog. 1 when added.
int savestructurehistory(void* hWnd, int bFromStructureList, int bQuiet);
// The naming dialog for [INIT] "NameSearch": 0 cancelled, else 1; *pShown
// tells whether a dialog was shown.
int namesearchdialog(void* hWnd, int bStructure, bool* pShown = nullptr);
// Puts a kind-1 text part's rows into the saved query rows.
void restorehistoryquery(void* hWnd, const uint8_t* pText, size_t nLen, uint8_t bFlags);
// 1 when the history `image` belongs to the open database: its first
// entry's database name (any case, the whole name) and every hit list's
// size; else 0 after message 204.
int checkhistorydatabase(void* hWnd, const HistoryImage& image);

// A language string with its first "%d" or "%ld" replaced by n.
std::string numberedstring(int id, long n);

}  // namespace qvx
