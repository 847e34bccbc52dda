/*
 * Fills the row tables of the search, display, print and index masks for the database slot in
 * nCurrentSlave, and answers questions about their rows, titles and browse lists. loadmaskfile
 * takes an INI mask if there is one, else a text mask, else builds rows from the available fields;
 * mask lines pass through addmaskline, which merges search rows with equal labels, and
 * parsemaskline, which cuts the columns. Lines are added after the rows already counted, so a
 * table has to be emptied before a load. The row tables exist once per slot, while mask numbers,
 * strip texts, titles and browse flags are shared by all slots.
 */
#include "textdb/masks.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <set>
#include <strings.h>

#include "support/debuglog.h"
#include "support/host.h"
#include "support/profile.h"
#include "support/resource.h"
#include "textdb/isamprobe.h"

namespace qvx {

FieldTable SearchFields[kMaxDatabases];
FieldTable DisplayFields[kMaxDatabases];
FieldTable PrintFields[kMaxDatabases];
FieldTable IndexFields[kMaxDatabases];
char aszStripLeadingText[kMaskRows][64];
char aszPrintStripLeadingText[kMaskRows][64];
int32_t nSearchMask = 1, nDisplayMask = 1, nPrintMask = 1, nIndexMask = 1;
uint8_t cDisplayView = 1;
int32_t nWidestLine[kMaxDatabases];
// Zero-based; -1 when the mask names no stage index or is not an INI mask.
int32_t nStageIndex = -1;
char szDisplayMaskTitle[144];
uint32_t bDisplayScheme = 0;
char aszDisplayMaskTitles[9][32];
int32_t nStructureMaskPos = 0;
int32_t anStructureMask[20][100];
char acPositionAtLetter[kMaxIndexes];
char aszTocnTypeLabels[6][128];
// Bit 1 stands for the main browse list and bit 2 for the second one; refilled only when
// setbrowseflags probes.
uint8_t abIndexBrowseFlags[kMaxIndexes];
uint32_t anRowBrowseFlags[kMaxIndexes];
uint32_t bBrowseListMain = 0, bBrowseListSecond = 0;

namespace {

// Both extension tables are indexed by mask kind, 1 to 4; the empty entry 0 only fills the place
// before the first kind.
const char* const kIniExt[5] = {"", ".sf%d", ".df%d", ".pf%d", ".if%d"};
const char* const kTextExt[5] = {"", ".sm%d", ".dm%d", ".pm%d", ".im%d"};
constexpr int kLineChars = 90;

int Slot() { return int(nCurrentSlave); }

int32_t* MaskNumber(int nKind) {
    switch (nKind) {
        case kMaskSearch: return &nSearchMask;
        case kMaskDisplay: return &nDisplayMask;
        case kMaskPrint: return &nPrintMask;
        default: return &nIndexMask;
    }
}

int ValidMask(int n) { return n < 1 || n > 9 ? 1 : n; }

void CopyText(char* dst, size_t size, const char* src) {
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// maxLen leaves out the closing zero, so a caller copying into a 64-byte buffer passes 63.
std::string Ini(const std::string& file, const char* section, const char* key, size_t maxLen) {
    std::string v = DataProfileString(section, key, "", file);
    if (v.size() > maxLen) v.resize(maxLen);
    return v;
}

// A key number as "%02d" writes it (the mask files' keys), into `key`.
const char* KeyNumber(int n, char (&key)[16]) {
    char* p = key;
    // One digit gets a leading zero and longer numbers stay as they are: 7 becomes "07" and 100
    // stays "100".
    if (n >= 0 && n < 10) *p++ = '0';
    *std::to_chars(p, key + sizeof key - 1, n).ptr = 0;
    return key;
}

// A decimal number in three characters: blanks, an optional sign, digits.
int32_t Number3(const char* line, size_t len, size_t col) {
    if (col >= len) return 0;
    // The number ends after three columns or at the end of the line, so digits of the next column
    // are not drawn in: "12345" read at column 0 gives 123.
    size_t p = col, end = col + 3 < len ? col + 3 : len;
    while (p < end && line[p] == ' ') ++p;
    bool neg = false;
    if (p < end && (line[p] == '-' || line[p] == '+')) neg = line[p++] == '-';
    int32_t v = 0;
    while (p < end && line[p] >= '0' && line[p] <= '9') v = v * 10 + (line[p++] - '0');
    return neg ? -v : v;
}

// The field number of columns 0 and 1; INT32_MIN when they hold no number.
int32_t FieldNumber(const char* line) {
    size_t len = std::strlen(line);
    if (len == 0) return INT32_MIN;
    // Copying two characters keeps strtol from reading on into the rest of the line: "125" gives
    // 12.
    char two[3] = {line[0], len > 1 ? line[1] : char(0), 0};
    char* end = nullptr;
    long v = std::strtol(two, &end, 10);
    // No digits were converted. INT32_MIN keeps this apart from a genuine field 0, which is the
    // structure row.
    if (end == two) return INT32_MIN;
    return int32_t(v);
}

// A line shorter than the label column gives an empty label instead of a pointer past its end.
const char* LabelAt(const char* line, size_t col) {
    size_t len = std::strlen(line);
    return col < len ? line + col : "";
}

// These arrays lie beside the rows and are not touched by clearmaskfields, so a full reset needs
// both.
void ClearExtras(FieldTable* t) {
    std::memset(t->abSpecial, 0, sizeof t->abSpecial);
    std::memset(t->anRestriction, 0, sizeof t->anRestriction);
    std::memset(t->abColourField, 0, sizeof t->abColourField);
    std::memset(t->abDisplaySpecial, 0, sizeof t->abDisplaySpecial);
}

void ClearOrderMaps(int nKind) {
    for (int s = 0; s < kMaxDatabases; ++s)
        std::memset(masktable(nKind, s)->anOrder, 0, sizeof masktable(nKind, s)->anOrder);
}

const MaskField* RowAtPosition(const FieldTable& t, int iPos) {
    if (iPos < 0 || iPos >= t.nRows || iPos >= kMaskRows) return nullptr;
    // The order map holds 1-based row numbers; a cleared entry of 0 becomes -1 here and yields no
    // row.
    int r = t.anOrder[iPos] - 1;
    if (r < 0 || r >= t.nRows) return nullptr;
    return &t.aRows[r];
}

// The title a text mask gives on its first ";TITLE " line; false when none.
bool TextMaskTitle(const std::string& path, std::string* title) {
    std::FILE* f = std::fopen(datapath(path).c_str(), "r");
    if (!f) return false;
    char line[kLineChars + 1];
    bool found = false;
    while (readfileline(f, line, kLineChars) >= 0) {
        // The match is case-sensitive and includes the blank after the word; the title is whatever
        // follows those seven characters. Without such a line the caller's string is left as it
        // was.
        if (std::strncmp(line, ";TITLE ", 7) == 0) {
            *title = line + 7;
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found;
}

bool FileOpens(const std::string& path) {
    std::FILE* f = std::fopen(datapath(path).c_str(), "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Limits the message about too many rows to one per load; loadmaskfile resets it.
bool gRowLimitLogged = false;
// The INI mask file being loaded (its per-row sections are read by addmaskline).
std::string gLoadingIni;

}  // namespace

FieldTable* masktable(int nKind, int slot) {
    if (slot < 0 || slot >= kMaxDatabases) return nullptr;
    switch (nKind) {
        case kMaskSearch: return &SearchFields[slot];
        case kMaskDisplay: return &DisplayFields[slot];
        case kMaskPrint: return &PrintFields[slot];
        case kMaskIndex: return &IndexFields[slot];
        default: return nullptr;
    }
}

// An unknown kind counts as search and a mask number outside 1 to 9 as 1, so a name always
// results. Display mask 3 gets the extension ".df3" as INI and ".dm3" as text.
std::string maskfilename(int nKind, int nMask, bool bIni) {
    if (nKind < kMaskSearch || nKind > kMaskIndex) nKind = kMaskSearch;
    const char* fmt = bIni ? kIniExt[nKind] : kTextExt[nKind];
    return changeextension(CurrentDb().szMaskFile,
                           numberedext(fmt, ValidMask(nMask)).c_str());
}

// Returns the length of the line, 0 for a blank one and -1 at the end of the file. nMax leaves out
// the closing zero, so the buffer needs nMax + 1 bytes.
int readfileline(std::FILE* fp, char* szBuf, int nMax) {
    int n = 0;
    int c = 0;
    while ((c = std::fgetc(fp)) != EOF && c != '\n') {
        if (n < nMax) {
            szBuf[n++] = char(c);
        } else {
            // The rest of an overlong line is read and dropped; otherwise the next call would
            // return it as a line of its own.
            while ((c = std::fgetc(fp)) != EOF && c != '\n') {
            }
            break;
        }
    }
    // A CR of a CR LF file read in binary mode ends the line too.
    if (n > 0 && szBuf[n - 1] == '\r') --n;
    szBuf[n] = 0;
    // A last line without a newline is still delivered, because it has characters; the call after
    // it returns -1.
    if (c == EOF && (n == 0 || std::ferror(fp))) return -1;
    return n;
}

int fieldavailable(int bIndex, int i) {
    // -1 is field number 0 less one, the structure row, which has no file of its own to test.
    if (i == -1) return 1;
    if (i < 0 || i >= describedindexcount() || i >= kMaxIndexes) return 0;
    const std::string text = CurrentDb().szText;
    if (bIndex) {
        if (DbSpec.aIndex[i].bQuickIndex) return 1;
        // The index file is found through nIndexFile, which may differ from i, whereas the record
        // file below is numbered by i itself.
        return isamcanopen(
            changeextension(text, numberedext(".n%02d", DbSpec.aIndex[i].nIndexFile).c_str()));
    }
    if (bFlatData) return 1;
    return isamcanopen(changeextension(text, numberedext(".r%02d", i).c_str()));
}

void clearmaskfields(FieldTable* pTable, int nSlot) {
    for (int r = 0; r < kMaskRows - 1; ++r) {
        MaskField& row = pTable->aRows[r];
        // Only the first index is cleared here; resetsearchmask and a search load set the others
        // to -1 too, since findsearchrow takes the first -1 as the free place.
        row.aIndex[0] = -1;
        std::memset(row.aLayout, 0, sizeof row.aLayout);
        row.szLabel[0] = 0;
    }
    if (nSlot >= 0 && nSlot < kMaxDatabases) nWidestLine[nSlot] = 0;
}

void clearstructuremasks() {
    nStructureMaskPos = 0;
    std::memset(anStructureMask, 0, sizeof anStructureMask);
}

// Every bit of the view must be set in the row. With view 1, flags 0x81 pass and flags 2 do not;
// with view 3 a row needs both bits. The 0x80 bit is masked out and plays no part.
bool displayfieldshown(const MaskField& f) { return (f.bFlags & 0x0F & cDisplayView) == cDisplayView; }

// Returns 1 when the row was filled and 0 when the line was dropped. Columns 0 and 1 hold the
// field number; a text mask then has numbers at columns 3 and 7 and its label at 11, an INI mask
// twelve numbers from column 3 and its label at 51.
int parsemaskline(int nKind, int iRow, MaskField* pRow, int32_t* pOrder, const char* szLine,
                  int bIniMask, int bFlags, int bLabelAt3) {
    int32_t field = FieldNumber(szLine);
    if (field < 0) {
        DebugLogf("mask line without a field number dropped: %.20s", szLine);
        return 0;
    }
    // The test takes a zero-based number. Search rows need the field's index file, the other kinds
    // its record file. Nothing has been written yet, so a dropped line leaves the row and its
    // order entry unchanged.
    if (!fieldavailable(nKind == kMaskSearch, field - 1)) return 0;
    size_t len = std::strlen(szLine);
    pRow->aIndex[0] = field;
    if (bLabelAt3) {
        CopyText(pRow->szLabel, sizeof pRow->szLabel, LabelAt(szLine, 3));
    } else if (!bIniMask) {
        pRow->aLayout[0] = Number3(szLine, len, 3);
        pRow->aLayout[4] = Number3(szLine, len, 7);
        CopyText(pRow->szLabel, sizeof pRow->szLabel, LabelAt(szLine, 11));
    }
    if (bIniMask) {
        pRow->bFlags = uint8_t(bFlags);
        char key[16];
        // ALLINDEX is keyed without a leading zero, "7" rather than "07", unlike the mask lines
        // themselves.
        std::snprintf(key, sizeof key, "%d", field);
        if (strcasecmp(Ini(currentspecfile(), "ALLINDEX", key, 79).c_str(), "yes") == 0)
            pRow->bFlags |= 0x80;
        if (!bLabelAt3) {
            // Each number takes three columns and a separator: k = 0 starts at column 3, k = 11 at
            // 47, and the label follows at 3 + 4 * 12 = 51.
            for (int k = 0; k < 12; ++k) pRow->aLayout[k] = Number3(szLine, len, size_t(3 + 4 * k));
            CopyText(pRow->szLabel, sizeof pRow->szLabel, LabelAt(szLine, 51));
            if (nKind == kMaskDisplay) {
                int32_t* w = &nWidestLine[Slot()];
                // The twelve numbers are taken in groups of four, and the largest sum of a group's
                // first and third is kept for the slot: 5 and 40 raise the width to 45 if it was
                // lower.
                for (int k = 0; k < 12; k += 4)
                    if (pRow->aLayout[k] + pRow->aLayout[k + 2] > *w)
                        *w = pRow->aLayout[k] + pRow->aLayout[k + 2];
            }
        }
    }
    *pOrder = iRow + 1;
    return 1;
}

// Returns 1 when the line was taken, either as a new row or as a further index of an existing
// search row. *piRow moves on only for a new row.
int addmaskline(int nKind, int* piRow, const char* szLine, int bFlags) {
    FieldTable* t = masktable(nKind, Slot());
    if (!t) return 0;
    int r = *piRow;
    bool ini = t->bIniMask != 0;
    if (nKind == kMaskSearch) {
        const char* label = LabelAt(szLine, ini ? 51 : 11);
        int slot = -1;
        int found = findsearchrow(label, &slot);
        if (found >= 0) {
            int32_t field = FieldNumber(szLine);
            if (field < 0) return 0;
            // A line with a known label adds its field at that row's first free index place. When
            // all places are used the row stays as it is and the line still counts as taken.
            if (slot >= 0) t->aRows[found].aIndex[slot] = field;
            return 1;
        }
    }
    if (r < 0 || r >= kMaskRows) {
        if (!gRowLimitLogged) DebugLogf("mask kind %d: more than %d rows, line dropped", nKind, kMaskRows);
        gRowLimitLogged = true;
        return 0;
    }
    if (!parsemaskline(nKind, r, &t->aRows[r], &t->anOrder[r], szLine, ini, bFlags, 0)) return 0;
    // During a load the sections come from the file being loaded, whose number may differ from the
    // current mask; at other times the current mask's INI name is used.
    std::string file = gLoadingIni.empty() ? maskfilename(nKind, *MaskNumber(nKind), true) : gLoadingIni;
    // The per-row sections are keyed by the field characters as they stand in the line, not by the
    // number of the mask entry the line came from.
    char key[3] = {szLine[0], szLine[0] ? szLine[1] : char(0), 0};
    auto byteOf = [&](const char* section) {
        return uint8_t(DataProfileInt(section, key, 0, file));
    };
    if (nKind == kMaskSearch) {
        // In a text search mask a negative first number is a restriction, not a layout value: -2
        // is moved to anRestriction and the layout is set to 0.
        if (!ini && t->aRows[r].aLayout[0] < 0) {
            t->anRestriction[r] = t->aRows[r].aLayout[0];
            t->aRows[r].aLayout[0] = 0;
        }
        if (ini) t->abSpecial[r] = byteOf("SPECIAL");
    } else if (nKind == kMaskDisplay || nKind == kMaskPrint) {
        t->abColourField[r] = byteOf("COLOURFIELD");
        t->abSpecial[r] = byteOf("SPECIAL");
        t->abDisplaySpecial[r] = byteOf("DISPLAY SPECIAL");
        CopyText(nKind == kMaskDisplay ? aszStripLeadingText[r] : aszPrintStripLeadingText[r], 64,
                 Ini(file, "STRIPLEADINGTEXT", key, 63).c_str());
    }
    // The table's count and the caller's row number advance together, so the next line lands
    // directly behind this row.
    t->nRows++;
    (*piRow)++;
    return 1;
}

// Loads one mask into the current slot without emptying the table first; callers reset nRows and
// the rows beforehand. It does not make nMask the current mask number.
int loadmaskfile(int nKind, int nMask) {
    FieldTable* t = masktable(nKind, Slot());
    if (!t) return 0;
    nMask = ValidMask(nMask);
    gRowLimitLogged = false;
    std::string iniName = maskfilename(nKind, nMask, true);
    // Lets addmaskline read the per-row sections of this mask for as long as the load runs.
    gLoadingIni = iniName;
    if (nKind == kMaskSearch)
        for (auto& row : t->aRows)
            for (int32_t& x : row.aIndex) x = -1;
    // New lines go behind the rows already counted, hence the need for nRows to be 0 on a fresh
    // load.
    int row = t->nRows;
    bool textOrAll = true;
    if (host().FileExists(datapath(iniName))) {
        t->bIniMask = 1;
        textOrAll = false;
        // The existing keys are fetched once, so the loop reads values only for entries that are
        // present.
        const std::set<std::string> first = DataProfileKeys("MASK", iniName);
        const std::set<std::string> second = DataProfileKeys("MASK2", iniName);
        // Entries are taken in number order and gaps are allowed. For each number the MASK line
        // comes before the MASK2 line, so rows of the two views interleave.
        for (int k = 1; k <= 100; ++k) {
            char key[16];
            KeyNumber(k, key);
            std::string a = first.count(key) ? Ini(iniName, "MASK", key, kLineChars) : std::string();
            if (!a.empty()) addmaskline(nKind, &row, a.c_str(), 1);
            std::string b = second.count(key) ? Ini(iniName, "MASK2", key, kLineChars) : std::string();
            if (!b.empty()) addmaskline(nKind, &row, b.c_str(), 2);
        }
        if (nKind == kMaskSearch) {
            // The file counts indexes from 1; a missing entry reads as 0 and becomes -1, meaning
            // none.
            nStageIndex = int32_t(DataProfileInt("SPECIAL", "Stage", 0, iniName) - 1);
            readrangewarnings(iniName);
        }
    } else {
        t->bIniMask = 0;
        std::string textName = maskfilename(nKind, nMask, false);
        std::FILE* f = std::fopen(datapath(textName).c_str(), "r");
        if (f) {
            char line[kLineChars + 1];
            // Lines starting with a semicolon are remarks; the title line is one of them and is
            // read separately.
            while (readfileline(f, line, kLineChars) >= 0)
                if (line[0] != ';') addmaskline(nKind, &row, line, 1);
            std::fclose(f);
            if (nKind == kMaskDisplay) nWidestLine[Slot()] = 0;
        } else {
            int n = 0;
            bool asIndex = nKind == kMaskSearch;
            // With neither mask file, each available field gets a row labelled "#" and its number.
            // Stopping one short of kMaskRows keeps room for the closing row below.
            for (int i = 0; i < indexcount() && n < kMaskRows - 1; ++i) {
                if (!fieldavailable(asIndex, i)) continue;
                MaskField& m = t->aRows[n];
                m.aIndex[0] = i + 1;
                std::snprintf(m.szLabel, sizeof m.szLabel, "#%d", i + 1);
                std::memset(m.aLayout, 0, sizeof m.aLayout);
                m.aLayout[4] = 10;
                m.bFlags = 1;
                t->anOrder[n] = n + 1;
                ++n;
            }
            if (nKind != kMaskSearch) {
                MaskField& m = t->aRows[n];
                // An index mask closes with an unlabelled row of index -1 and no view flags;
                // display and print masks close with field 0, the structure row.
                m.aIndex[0] = nKind == kMaskIndex ? -1 : 0;
                std::memset(m.aLayout, 0, sizeof m.aLayout);
                CopyText(m.szLabel, sizeof m.szLabel, nKind == kMaskIndex ? "" : "[STRUCTURE]");
                m.bFlags = nKind == kMaskIndex ? 0 : 1;
                t->anOrder[n] = n + 1;
                ++n;
            }
            // The count is replaced, not added to, because these rows were written from row 0.
            t->nRows = n;
        }
    }
    // Must be empty again before anyone calls addmaskline outside a load, or it would read the
    // sections of this file.
    gLoadingIni.clear();
    if (nKind == kMaskPrint && t->bIniMask && gEngineHooks.pfnReadReportFields)
        gEngineHooks.pfnReadReportFields(iniName.c_str());
    if (nKind == kMaskDisplay) {
        nStructureMaskPos = int32_t(DataProfileInt("MASK", "StructureMaskPos", 0, iniName));
        if (nStructureMaskPos != 0) {
            for (int l = 0; l < 20; ++l) {
                std::memset(anStructureMask[l], 0, sizeof anStructureMask[l]);
                char section[32];
                std::snprintf(section, sizeof section, "STRUCTUREMASK%d", l + 1);
                int n = 0;
                const std::set<std::string> listed = DataProfileKeys(section, iniName);
                for (int k = 1; k <= 100; ++k) {
                    char key[16];
                    KeyNumber(k, key);
                    std::string v = listed.count(key) ? Ini(iniName, section, key, 79) : std::string();
                    // n counts only entries with a value, so gaps close up: keys "01" and "05"
                    // fill places 0 and 1. At most 100 keys are read, which is the width of the
                    // array.
                    if (!v.empty()) anStructureMask[l][n++] = int32_t(std::strtol(v.c_str(), nullptr, 10));
                }
            }
        }
    }
    if (nKind == kMaskSearch) {
        std::memset(acPositionAtLetter, 0, sizeof acPositionAtLetter);
        std::memset(aszTocnTypeLabels, 0, sizeof aszTocnTypeLabels);
        if (textOrAll) {
            // Stage index and range warnings exist only in INI masks; without this reset those of
            // a previously loaded INI mask would remain in force.
            nStageIndex = -1;
            for (auto& ix : DbSpec.aIndex) ix.bRangeWarning = 0;
        } else {
            const std::set<std::string> listed = DataProfileKeys("POSITION INDEX AT A", iniName);
            for (int i = 0; i < indexcount(); ++i) {
                char key[16];
                KeyNumber(i + 1, key);
                std::string v = listed.count(key) ? Ini(iniName, "POSITION INDEX AT A", key, 79) : std::string();
                // "yes" in any case stands for the letter a; any other value gives its first
                // character, and a missing entry leaves 0.
                if (strcasecmp(v.c_str(), "yes") == 0) acPositionAtLetter[i] = 'a';
                else if (!v.empty()) acPositionAtLetter[i] = v[0];
            }
            // The order of these letters fixes the places in aszTocnTypeLabels: A is 0, N is 2 and
            // X is 5.
            const char* keys[6] = {"A", "B", "N", "P", "V", "X"};
            for (int k = 0; k < 6; ++k)
                CopyText(aszTocnTypeLabels[k], 128, Ini(iniName, "TOCN Types", keys[k], 127).c_str());
        }
    }
    return 1;
}

// Clears all four kinds but loads three; the index mask stays empty until reloadmask is called for
// it.
int loaddbmasks() {
    int s = Slot();
    for (int k = kMaskSearch; k <= kMaskIndex; ++k) {
        FieldTable* t = masktable(k, s);
        clearmaskfields(t, s);
        ClearExtras(t);
        t->nRows = 0;
    }
    std::memset(aszStripLeadingText, 0, sizeof aszStripLeadingText);
    std::memset(aszPrintStripLeadingText, 0, sizeof aszPrintStripLeadingText);
    loadmaskfile(kMaskSearch, nSearchMask);
    loadmaskfile(kMaskDisplay, nDisplayMask);
    loadmaskfile(kMaskPrint, nPrintMask);
    return 1;
}

// With bReload 0 the table is left empty for a caller that loads it itself, as reloadmask does.
void resetsearchmask(int bReload) {
    FieldTable* t = masktable(kMaskSearch, Slot());
    t->nRows = 0;
    clearmaskfields(t, Slot());
    // A search row lists its indexes until the first -1: none stays behind.
    for (auto& row : t->aRows)
        for (int32_t& x : row.aIndex) x = -1;
    ClearOrderMaps(kMaskSearch);
    // addmaskline writes a restriction only for a negative number, so an old one would otherwise
    // stay on a row that has none.
    std::memset(t->anRestriction, 0, sizeof t->anRestriction);
    if (bReload) {
        loadmaskfile(kMaskSearch, nSearchMask);
        // Has to follow the load, since it assigns browse flags to the rows just read.
        setbrowseflags(0);
    }
}

int reloadmask(void* hWnd, int nKind) {
    FieldTable* t = masktable(nKind, Slot());
    if (!t) return 0;
    if (nKind == kMaskSearch) {
        resetsearchmask(0);
    } else {
        t->nRows = 0;
        clearmaskfields(t, Slot());
        ClearOrderMaps(nKind);
        // Index rows get no colour or special values from addmaskline, so there is nothing to
        // clear for them.
        if (nKind != kMaskIndex) {
            std::memset(t->abColourField, 0, sizeof t->abColourField);
            std::memset(t->abSpecial, 0, sizeof t->abSpecial);
        }
    }
    loadmaskfile(nKind, *MaskNumber(nKind));
    if (nKind == kMaskSearch) setbrowseflags(0);
    return 1;
}

void reloaddisplaymask(void* hWnd) {
    readdisplaymasktitle();
    reloadmask(hWnd, kMaskDisplay);
    if (InitSettings.bPrintMaskFollowsDisplay) {
        // The print mask takes over the display mask's number before its own reload, which looks
        // up the file by that number.
        nPrintMask = nDisplayMask;
        reloadmask(hWnd, kMaskPrint);
    }
}

// Sets the warning of each index to on or off, so indexes the file does not list lose a warning
// left by an earlier mask.
void readrangewarnings(const std::string& szMaskFile) {
    const std::set<std::string> listed = DataProfileKeys("RANGE-WARNING", szMaskFile);
    for (int i = 0; i < kMaxIndexes; ++i) {
        char key[16];
        KeyNumber(i + 1, key);
        DbSpec.aIndex[i].bRangeWarning =
            listed.count(key) && strcasecmp(Ini(szMaskFile, "RANGE-WARNING", key, 79).c_str(), "yes") == 0;
    }
}

// The form is that of the mask file the load takes (INI when its file
// exists), not the table's, which may still hold the previous mask.
void readdisplaymasktitle() {
    std::string file = maskfilename(kMaskDisplay, nDisplayMask, true);
    if (host().FileExists(datapath(file))) {
        std::string scheme = Ini(file, "TITLE", "Scheme", 79);
        if (scheme.empty()) bDisplayScheme = 0;
        else if (strcasecmp(scheme.c_str(), "yes") == 0) bDisplayScheme = 1;
        std::string title = Ini(file, "TITLE", "Title", 143);
        if (title.empty())
            std::snprintf(szDisplayMaskTitle, sizeof szDisplayMaskTitle, "Mask %d", ValidMask(nDisplayMask));
        else
            CopyText(szDisplayMaskTitle, sizeof szDisplayMaskTitle, title.c_str());
        return;
    }
    file = maskfilename(kMaskDisplay, nDisplayMask, false);
    // When neither form of the mask can be found, the title already in the buffer stays.
    if (!FileOpens(file)) return;
    std::string title;
    if (TextMaskTitle(file, &title))
        CopyText(szDisplayMaskTitle, sizeof szDisplayMaskTitle, title.c_str());
    else
        std::snprintf(szDisplayMaskTitle, sizeof szDisplayMaskTitle, "Mask %d", ValidMask(nDisplayMask));
}

// A mask without a file or a title gets an empty entry here, not the "Mask n" text used for the
// current mask.
void readdisplaymasktitles() {
    for (int n = 1; n <= 9; ++n) {
        aszDisplayMaskTitles[n - 1][0] = 0;
        std::string file = maskfilename(kMaskDisplay, n, true);
        std::string title;
        if (host().FileExists(datapath(file)))
            title = Ini(file, "TITLE", "Title", 31);
        else if (!TextMaskTitle(maskfilename(kMaskDisplay, n, false), &title))
            title.clear();
        CopyText(aszDisplayMaskTitles[n - 1], 32, title.c_str());
    }
}

int searchfieldcount() { return SearchFields[Slot()].nRows; }

// iPos is a zero-based position that goes through the order map, not a row number. A position
// without a row gives "", so the result is never null.
const char* searchfieldlabel(int iPos) {
    const MaskField* r = RowAtPosition(SearchFields[Slot()], iPos);
    return r ? r->szLabel : "";
}
const char* displayfieldlabel(int iPos) {
    const MaskField* r = RowAtPosition(DisplayFields[Slot()], iPos);
    return r ? r->szLabel : "";
}
const char* printfieldlabel(int iPos) {
    const MaskField* r = RowAtPosition(PrintFields[Slot()], iPos);
    return r ? r->szLabel : "";
}
const char* fieldlabel(int bDisplay, int iPos) {
    return bDisplay ? displayfieldlabel(iPos) : printfieldlabel(iPos);
}

// Returns a zero-based index. -1 stands for field 0, and -2 for a row out of range as well as a
// cleared row, whose -1 becomes -2.
int searchfieldindex(int iRow) {
    const FieldTable& t = SearchFields[Slot()];
    if (iRow < 0 || iRow >= kMaskRows) return -2;
    return t.aRows[iRow].aIndex[0] - 1;
}

// A negative nIndex searches the search mask whatever nKind says and includes restricted rows: -3
// finds the row of zero-based index 3. From 0 upwards nKind selects the table and restricted
// search rows are skipped. INT_MIN is refused because it cannot be negated.
int findmaskrow(int nIndex, int nKind) {
    if (nIndex == INT_MIN || (nIndex >= 0 && (nKind < kMaskSearch || nKind > kMaskPrint))) return -1;
    const FieldTable* t = masktable(nIndex < 0 ? kMaskSearch : nKind, Slot());
    bool search = nIndex < 0;
    int want = search ? -nIndex : nIndex;
    for (int r = 0; r < t->nRows && r < kMaskRows; ++r) {
        if (!search && nKind == kMaskSearch && t->anRestriction[r] != 0) continue;
        if (t->aRows[r].aIndex[0] - 1 == want) return r;
    }
    return -1;
}

// Labels must match exactly, case included. *piSlot gets the first free index place, or -1 if the
// row is full, and is not written when no row matches.
int findsearchrow(const char* szLabel, int* piSlot) {
    const FieldTable& t = SearchFields[Slot()];
    for (int r = 0; r < t.nRows && r < kMaskRows; ++r) {
        if (std::strcmp(t.aRows[r].szLabel, szLabel) != 0) continue;
        *piSlot = -1;
        for (int k = 0; k < kRowIndexes; ++k)
            if (t.aRows[r].aIndex[k] == -1) {
                *piSlot = k;
                break;
            }
        return r;
    }
    return -1;
}

int getrowrestriction(int iRow) {
    if (iRow < 0 || iRow >= kMaskRows) return 0;
    return SearchFields[Slot()].anRestriction[iRow];
}

int getrowspecial(int iRow, int bFromFile) {
    if (iRow < 0 || iRow >= kMaskRows) return 0;
    return SearchFields[Slot()].abSpecial[iRow];
}

// nCurrentIndex is 1-based; with an empty search mask it becomes -1.
void setfirstsearchindex() { nCurrentIndex = SearchFields[Slot()].aRows[0].aIndex[0]; }

int setcurrentindex(int n) {
    nCurrentIndex = n;
    return 1;
}

// Without bProbe the flags found by the last probe are kept and only their assignment to rows is
// redone, which is enough after a mask change and avoids testing the lists again.
int setbrowseflags(int bProbe) {
    std::memset(anRowBrowseFlags, 0, sizeof anRowBrowseFlags);
    if (bProbe) {
        std::memset(abIndexBrowseFlags, 0, sizeof abIndexBrowseFlags);
        for (int i = 0; i < indexcount() && i < kMaxIndexes; ++i) {
            // browselistexists takes its index and list from these globals, so the loop has to set
            // them before each call. Afterwards the list choice returns to 0 and the current index
            // to that of the first search row.
            nCurrentIndex = i + 1;
            nBrowseListSel = 3;
            if (browselistexists(1)) abIndexBrowseFlags[i] |= 2;
            nBrowseListSel = 0;
            if (browselistexists(1)) abIndexBrowseFlags[i] |= 1;
        }
        nBrowseListSel = 0;
    }
    const FieldTable& t = SearchFields[Slot()];
    for (int r = 0; r < t.nRows && r < kMaxIndexes; ++r) {
        int first = t.aRows[r].aIndex[0] - 1;
        if (first < 0 || first >= kMaxIndexes) continue;
        // The flags are those of the index named by nBrowseFile, so indexes that share a browse
        // list also share its flags.
        int b = DbSpec.aIndex[first].nBrowseFile;
        if (b >= 0 && b < kMaxIndexes) anRowBrowseFlags[r] = abIndexBrowseFlags[b];
    }
    setfirstsearchindex();
    setcurrentindex(nCurrentIndex);
    return 1;
}

// The answer is in the two globals, not in the return value, which is always 0. An index out of
// range clears both.
int getbrowseflags() {
    int p = nCurrentIndex - 1;
    uint32_t f = p >= 0 && p < kMaxIndexes ? anRowBrowseFlags[p] : 0;
    bBrowseListMain = (f & 1) != 0;
    bBrowseListSecond = (f & 2) != 0;
    return 0;
}

// Tests the list chosen by nBrowseListSel, 3 for the second and anything else for the main one.
// Without bProbe any index in range counts as having a list.
int browselistexists(int bProbe) {
    int i = nCurrentIndex - 1;
    if (i < 0 || i >= kMaxIndexes) return 0;
    bool second = nBrowseListSel == 3;
    const std::string base = CurrentDb().szBrowseFile;
    if (InitSettings.bUpdate) {
        if (!bProbe) return 1;
        // File numbers are zero-based: current index 5 probes ".x04" for the main list and ".m04"
        // for the second.
        return isamcanopen(changeextension(base, numberedext(second ? ".m%02d" : ".x%02d", i).c_str()));
    }
    if (!bProbe) return 1;
    if (nCurrentDatabase == 2)
        return host().FileExists(datapath(
            changeextension(base, numberedext(second ? ".l%02d" : ".w%02d", i).c_str())));
    // Here no file is opened; bit 1 of the index type tells of the main list and bit 2 of the
    // second.
    return (DbSpec.aIndex[i].nIndexType[Slot()] & (second ? 2 : 1)) != 0;
}

// Returns 0 when the mask has no file, 1 when it has a file but no title, and 2 when the title was
// found.
int maskfiletitle(int nKind, int nMask, bool bIni, std::string* title) {
    title->clear();
    std::string file = maskfilename(nKind, nMask, bIni);
    if (bIni) {
        if (!host().FileExists(datapath(file))) return 0;
        *title = Ini(file, "TITLE", "Title", 90);
        return title->empty() ? 1 : 2;
    }
    if (!FileOpens(file)) return 0;
    if (!TextMaskTitle(file, title)) {
        title->clear();
        return 1;
    }
    return 2;
}

// Masks without a file get no line, so a line's position is not its mask number; maskofchooserline
// converts it back. *pSelected is zero-based and stays 0 when the current mask is not listed.
void maskchooserlines(int nKind, std::vector<std::string>* lines, int* pSelected) {
    lines->clear();
    *pSelected = 0;
    FieldTable* t = masktable(nKind, Slot());
    bool ini = t && t->bIniMask;
    for (int n = 1; n <= 9; ++n) {
        std::string title;
        int found = maskfiletitle(nKind, n, ini, &title);
        if (!found) continue;
        if (found == 1) {
            char buf[256];
            std::snprintf(buf, sizeof buf, LangString1500(2), n);
            title = buf;
        }
        if (n == *MaskNumber(nKind)) *pSelected = int(lines->size());
        lines->push_back(title);
    }
}

int maskofchooserline(int nKind, int nLine) {
    FieldTable* t = masktable(nKind, Slot());
    const bool ini = t && t->bIniMask;
    std::string title;
    for (int n = 1, line = 0; n <= 9; ++n)
        if (maskfiletitle(nKind, n, ini, &title) && ++line == nLine) return n;
    return 0;
}

std::string browselistchoicelabel() { return searchfieldlabel(nCurrentIndex - 1); }

}  // namespace qvx
