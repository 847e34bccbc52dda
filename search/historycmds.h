// The commands on the history as a whole, without their windows: a new
// history, opening and saving history files, the history list's lines,
// the printed lines, and combining entries by number.
//
// A combination expression: entry numbers (one to three digits, from 1)
// joined by the connector words (strings 1011 AND, 1012 OR, 1013 NOT, any
// case), separated by blanks, folded strictly left to right:
// "1 OR 2 NOT 3" is (1 OR 2) NOT 3.
#pragma once

#include <string>
#include <vector>

#include "search/historystore.h"

namespace qvx {

// A new, empty history: no name, no entries, a new working file and the
// bit lists reset for the database. 1, or 0 when no working file was made.
int newhistory(void* hWnd);
// Opens the history file `path`: read and checked whole (message 182 with
// its path), checked against the open database (204), and only then made
// the working history (unchanged, the first entry selected, the bit lists
// reset). 1 when loaded; otherwise the history stays as it was.
int openhistoryfile(void* hWnd, const std::string& path);
// The file a save writes without asking: with [INIT]
// "SaveHitsInStrategyFile", command 12 and a history name, that name; ""
// when the user is asked.
std::string savehistorytarget(int nCmd);
// Saves the working history as `path` through the safe save; without
// `bHits` every entry's hit count is -1. 1 when saved (the history is then
// unchanged and named `path`); 0 after message 180/182 or 181, the history
// still changed and the old file as it was.
int savehistoryto(void* hWnd, const std::string& path, bool bHits);

// A line of the history list for entry `number` (from 1).
std::string historylistline(int number, long hits, const std::string& title);
// The history list's lines from the working file; sets nHistoryCount and
// nHistoryStrucCount. 0 after message 180 or 182 (the lines then hold the
// entries before).
int historylistlines(void* hWnd, std::vector<std::string>* lines);
// A line of the combination dialog's list: the history line, preceded by
// "%3d. " unless [INIT] "NameSearch" is 3 (its lines begin with
// their number).
std::string combinelistline(int number, const std::string& historyLine);
// The printed history's lines (record SGML): "<left>", the number as
// "%3d " in five characters, the title as markup, "<right>" and the count.
std::vector<std::string> historyprintlines(void* hWnd, const HistoryImage& image);

// One step of a combination: the connector code and the entry (from 1).
struct CombineStep {
    int connector = 0;
    int entry = 0;
};
// Checks `expr` against `nLines` history lines: 0 with the first entry and
// the steps, else the message to show (30 nothing after the first word, 31
// the first word no line's number, 32 no connector word (*pWord the word),
// 33 no entry after a connector, 55 a later word no line's number).
int parsecombination(const std::string& expr, int nLines, int* pFirst, std::vector<CombineStep>* steps,
                     std::string* pWord);
// Whether entry number n occurs as a word of `expr`; whether any occurs twice.
bool combinationnames(const std::string& expr, int n);
bool combinationrepeats(const std::string& expr);
// Evaluates `expr` into bit list 7 (lists 8 and 9 its work lists, freed
// after): 1 on success, else 0 after its message; an entry saved without
// its hits is refused (message 34).
int evaluatecombination(void* hWnd, const std::string& expr, int nLines);
// The combination dialog's OK: message 53 for an empty expression, 56 for
// a number given twice, else the evaluation; on success the result is the
// current hit list (list 2) and the expression is kept for the entry's
// title. 1 then.
int combineentries(void* hWnd, const std::string& expr, int nLines);
// Adds the combination just evaluated as an entry (its hits in list 2) and
// forgets the expression; 1 when added.
int addcombination(void* hWnd);

}  // namespace qvx
