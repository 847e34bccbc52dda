// Masks: the four field layouts of a data set (search, display, print, index),
// each numbered 1..9 and stored as an INI mask, else a text mask, else built
// from every available field.
//
// INI mask line ([MASK]/[MASK2] value, at most 90 characters read):
//
//   columns          content                                  checks
//   0..1             field number, 1-based, "00" pseudo-field  negative: line dropped
//   3..5, 7..9, ..   aLayout[0..11], three characters each     decimal, sign allowed
//   47..49
//   51..             label                                     at most 39 characters
//
// Text mask line (at most 90 characters kept, the rest of the line skipped):
//
//   columns  content
//   0..1     field number as above
//   3..5     aLayout[0] label column; negative in a search mask: restriction code
//   7..9     aLayout[4] data column
//   11..     label
//   a line beginning with ';' is a comment; ";TITLE " gives the mask's title
//
// Every table holds kMaskRows rows; lines beyond that are dropped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "textdb/specfile.h"

namespace qvx {

constexpr int kMaskRows = 101;
constexpr int kRowIndexes = 20;

enum MaskKind : int { kMaskSearch = 1, kMaskDisplay = 2, kMaskPrint = 3, kMaskIndex = 4 };

struct MaskField {
    int32_t aIndex[kRowIndexes];  // 1-based index numbers, -1 unused, 0 pseudo-field
    char szLabel[92];
    int32_t aLayout[12];
    uint8_t bFlags;
};

struct FieldTable {
    MaskField aRows[kMaskRows];
    int32_t nRows;
    int32_t anOrder[kMaskRows];  // position p shows row anOrder[p] - 1
    uint32_t bIniMask;
    uint8_t abSpecial[kMaskRows];
    int32_t anRestriction[kMaskRows];   // search rows
    uint8_t abColourField[kMaskRows];   // display and print rows
    uint8_t abDisplaySpecial[kMaskRows];
};

extern FieldTable SearchFields[kMaxDatabases];
extern FieldTable DisplayFields[kMaxDatabases];
extern FieldTable PrintFields[kMaxDatabases];
extern FieldTable IndexFields[kMaxDatabases];
extern char aszStripLeadingText[kMaskRows][64];
// The same for the rows of the print mask.
extern char aszPrintStripLeadingText[kMaskRows][64];

extern int32_t nSearchMask, nDisplayMask, nPrintMask, nIndexMask;
// The display view, 1 or 2: a display-mask field is shown when the low four
// bits of its flags ANDed with the view equal the view.
extern uint8_t cDisplayView;
bool displayfieldshown(const MaskField& f);
extern int32_t nWidestLine[kMaxDatabases];
extern int32_t nStageIndex;
extern char szDisplayMaskTitle[144];
extern uint32_t bDisplayScheme;
extern char aszDisplayMaskTitles[9][32];
extern int32_t nStructureMaskPos;
extern int32_t anStructureMask[20][100];
extern char acPositionAtLetter[kMaxIndexes];
extern char aszTocnTypeLabels[6][128];
extern uint8_t abIndexBrowseFlags[kMaxIndexes];
extern uint32_t anRowBrowseFlags[kMaxIndexes];
// The search screen's two browse buttons.
extern uint32_t bBrowseListMain, bBrowseListSecond;

// The table of kind `nKind` for slot `slot` (nullptr for a bad kind).
FieldTable* masktable(int nKind, int slot);
// The mask file of kind/number: INI form (".sf%d" ...) or text form (".sm%d" ...).
std::string maskfilename(int nKind, int nMask, bool bIni);

int loaddbmasks();
int loadmaskfile(int nKind, int nMask);
int addmaskline(int nKind, int* piRow, const char* szLine, int bFlags);
int parsemaskline(int nKind, int iRow, MaskField* pRow, int32_t* pOrder, const char* szLine,
                  int bIniMask, int bFlags, int bLabelAt3);
void clearmaskfields(FieldTable* pTable, int nSlot);
void resetsearchmask(int bReload);
int reloadmask(void* hWnd, int nKind);
void reloaddisplaymask(void* hWnd);
void readrangewarnings(const std::string& szMaskFile);
void readdisplaymasktitle();
void readdisplaymasktitles();
int fieldavailable(int bIndex, int i);
int readfileline(std::FILE* fp, char* szBuf, int nMax);
void clearstructuremasks();

int searchfieldcount();
const char* searchfieldlabel(int iPos);
const char* displayfieldlabel(int iPos);
const char* printfieldlabel(int iPos);
const char* fieldlabel(int bDisplay, int iPos);
int searchfieldindex(int iRow);
int findmaskrow(int nIndex, int nKind);
int findsearchrow(const char* szLabel, int* piSlot);
int getrowrestriction(int iRow);
int getrowspecial(int iRow, int bFromFile);
void setfirstsearchindex();
int setcurrentindex(int n);

int setbrowseflags(int bProbe);
int getbrowseflags();
int browselistexists(int bProbe);

// Whether mask nMask (1..9) of kind nKind exists as an INI mask (bIni) or a
// text mask; *title gets its title and the result is 2 when it has one, 1
// when it has none, 0 when there is no such mask.
int maskfiletitle(int nKind, int nMask, bool bIni, std::string* title);
// The lines of the mask chooser for kind nKind (one per mask that exists)
// and the position to select (the current mask's line, else 0).
void maskchooserlines(int nKind, std::vector<std::string>* lines, int* pSelected);
// The mask number of line nLine (from 1) of those lines, 0 when none.
int maskofchooserline(int nKind, int nLine);
// The caption the browse-list choice shows (the current row's label).
std::string browselistchoicelabel();

}  // namespace qvx
