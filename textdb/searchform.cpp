/*
 * Builds the search mask of the current slave from lines of the form "NN caption", and writes and
 * reads such lines as form files. Captions get their index number from aMaskNames, so
 * buildmaskindexnames has to run before captions are applied or written; values read from a file
 * bring their own number. Both ways end in MakeRows, which replaces the mask. Query texts outlive
 * such a change if savesavetext runs before it and restoresavetext after it.
 */
#include "textdb/searchform.h"

#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "platform/qvxdll.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "textdb/specfile.h"

namespace qvx {

MaskNameEntry aMaskNames[kMaskRows];

namespace {

// Looked up anew at each use, so the functions here work on whichever slave is current at the time
// of the call.
int Slot() { return int(nCurrentSlave); }

// Cuts to size - 1 characters and always terminates. `size` must be at least 1, or size - 1 wraps
// around.
void CopyText(char* dst, size_t size, const char* src) {
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void LeaveOut(void* owner, const std::string& caption) {
    ErrorBoxText(owner, 193, (" " + caption.substr(0, 120)).c_str());
}

// The index number in a value's first two characters, -1 when none.
int ValueIndex(const std::string& value) {
    // "07 Title" gives 7 and "7 Title" gives -1. "00" gives 0, which the caller has to refuse
    // itself.
    if (value.size() < 2 || value[0] < '0' || value[0] > '9' || value[1] < '0' || value[1] > '9')
        return -1;
    return (value[0] - '0') * 10 + (value[1] - '0');
}

// Rows of the search mask from lines "NN caption" (each of a known index).
int MakeRows(const std::vector<std::string>& lines) {
    // The old mask is reset before the first line is parsed, so a list without a usable line
    // leaves a mask of no rows. A caller that wants the old mask back must copy it first.
    resetsearchmask(0);
    FieldTable& t = SearchFields[Slot()];
    int rows = 0;
    for (const std::string& line : lines) {
        if (rows >= kMaskRows - 1) break;
        // `rows` moves on only when a line is accepted, so a refused line leaves no gap: the next
        // one is parsed into the same row.
        if (parsemaskline(kMaskSearch, rows, &t.aRows[rows], &t.anOrder[rows], line.c_str(),
                          int(t.bIniMask), 1, 1))
            ++rows;
    }
    t.nRows = rows;
    setfirstsearchindex();
    setcurrentindex(nCurrentIndex);
    setbrowseflags(0);
    return rows;
}

std::string Line(int index, const std::string& caption) {
    char head[8];
    std::snprintf(head, sizeof head, "%02d ", index);
    // The cut at 120 keeps a value with a two-digit index at 123 characters or fewer, within the
    // kFormValueLen a reader keeps.
    return head + caption.substr(0, 120);
}

struct SavedText {
    bool present = false;
    std::string text;
};
// Indexed by index number, not by row, because rows move when the mask changes. There is one set
// for all slaves.
SavedText gSaveText[kMaxIndexes];

}  // namespace

int buildmaskindexnames() {
    std::memset(aMaskNames, 0, sizeof aMaskNames);
    const FieldTable& t = SearchFields[Slot()];
    int n = 0;
    // Stopping at kMaskRows - 1 leaves the last entry zero, which ends the table for
    // searchformindex.
    for (int r = 0; r < t.nRows && n < kMaskRows - 1; ++r) {
        // A row without a first index is skipped; its 0 would end the table early.
        if (t.aRows[r].aIndex[0] <= 0) continue;
        aMaskNames[n].nIndex = uint32_t(t.aRows[r].aIndex[0]);
        CopyText(aMaskNames[n].szName, sizeof aMaskNames[n].szName, t.aRows[r].szLabel);
        ++n;
    }
    return n;
}

int searchformindex(const char* szName) {
    size_t len = std::strlen(szName);
    if (len == 0) return -1;
    // The exact pass comes first so that a full name wins over an earlier, longer one: with "Title
    // word" before "Title", the name "Title" finds the second entry. Both passes are
    // case-sensitive.
    for (int e = 0; e < kMaskRows && aMaskNames[e].nIndex != 0; ++e)
        if (std::strcmp(aMaskNames[e].szName, szName) == 0) return int(aMaskNames[e].nIndex);
    for (int e = 0; e < kMaskRows && aMaskNames[e].nIndex != 0; ++e)
        if (std::strncmp(aMaskNames[e].szName, szName, len) == 0) return int(aMaskNames[e].nIndex);
    return -1;
}

// The captions' order becomes the row order. If none names a field, the mask is left without rows.
int applysearchformcaptions(const std::vector<std::string>& captions) {
    std::vector<std::string> lines;
    for (const std::string& caption : captions) {
        int idx = searchformindex(caption.c_str());
        if (idx < 1) {
            LeaveOut(nullptr, caption);
            continue;
        }
        lines.push_back(Line(idx, caption));
    }
    return MakeRows(lines);
}

int restoresearchmaskrows() {
    resetsearchmask(1);
    setfirstsearchindex();
    setcurrentindex(nCurrentIndex);
    return SearchFields[Slot()].nRows;
}

std::string searchformkey(const char* key) {
    std::string k = key;
    if (nCurrentDatabase > 1) k += std::to_string(nCurrentDatabase);
    return k;
}

void rememberfolder(const std::string& path, const char* key, char* setting, size_t size) {
    std::string dir = path;
    // QvxPathToDir edits the text in place; the added null closes the buffer, and the resize
    // afterwards cuts the string at the terminator it finds.
    dir.push_back('\0');
    QvxPathToDir(&dir[0]);
    dir.resize(std::strlen(dir.c_str()));
    // With no room for the setting the preference is not written either.
    if (size == 0) return;
    // The setting may be cut to fit its buffer, while the INIT file gets the whole folder.
    std::snprintf(setting, size, "%s", dir.c_str());
    writepreference(szIniFile, "INIT", searchformkey(key).c_str(), dir.c_str());
}

int writesearchform(void* owner, const std::string& path, const std::vector<std::string>& captions) {
    std::FILE* f = HostFopen(path, "wb");
    if (!f) {
        ErrorBoxText(owner, 80, (" " + path).c_str());
        return 0;
    }
    // The section line is written in binary mode so that its CR LF stays as it is. The file must
    // be closed before ProfileWrite adds keys to it by path.
    bool ok = std::fputs("[MASK]\r\n", f) >= 0;
    // fclose stands first so that it runs even after a failed fputs; it also reports errors of the
    // buffered write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        ErrorBoxText(owner, 82, (" " + path).c_str());
        return 0;
    }
    int key = 0;
    for (const std::string& caption : captions) {
        int idx = searchformindex(caption.c_str());
        if (idx < 1) {
            LeaveOut(owner, caption);
            continue;
        }
        // Counts accepted captions only. With the middle one of three left out the keys are 1 and
        // 2, as readsearchform stops at the first gap.
        const std::string k = std::to_string(++key);
        if (!host().ProfileWrite("MASK", k.c_str(), Line(idx, caption).c_str(), path)) {
            ErrorBoxText(owner, 82, (" " + path).c_str());
            return 0;
        }
    }
    return 1;
}

std::vector<std::string> readsearchform(const std::string& path) {
    std::vector<std::string> values;
    for (int k = 1; k <= kFormKeys; ++k) {
        std::string v = host().ProfileString("MASK", std::to_string(k).c_str(), "", path);
        // An empty value reads the same as a missing key and ends the form.
        if (v.empty()) break;
        if (v.size() > size_t(kFormValueLen)) v.resize(size_t(kFormValueLen));
        values.push_back(v);
    }
    return values;
}

std::string searchformcaption(const std::string& value) {
    // "07 Title" shows "Title". The length test matters because substr(3) throws on a value
    // shorter than three characters.
    return value.size() > 3 ? value.substr(3) : std::string();
}

int applysearchformvalues(void* owner, const std::vector<std::string>& values) {
    std::vector<std::string> lines;
    const int n = describedindexcount();
    for (const std::string& v : values) {
        int idx = ValueIndex(v);
        // The number is checked against the data set's index count, not against aMaskNames, so no
        // name table is needed here.
        if (idx < 1 || idx > n) {
            LeaveOut(owner, v);
            continue;
        }
        lines.push_back(v);
    }
    return MakeRows(lines);
}

int loaddefaultsearchform() {
    std::string path = host().ProfileString("INIT", searchformkey("DefaultSearchForm").c_str(), "", szIniFile);
    if (path.size() > 255) path.resize(255);
    if (path.empty()) return 0;
    std::vector<std::string> values = readsearchform(path);
    if (values.empty()) {
        DebugLogf("default search form without rows, the search mask stays: %s", path.c_str());
        return 0;
    }
    // A full copy, because applysearchformvalues resets the mask before it is known whether any
    // value makes a row.
    const FieldTable kept = SearchFields[Slot()];
    int rows = applysearchformvalues(hMainWnd, values);
    if (rows == 0) {
        DebugLogf("default search form without a usable row, the search mask stays: %s", path.c_str());
        SearchFields[Slot()] = kept;
        setfirstsearchindex();
        setbrowseflags(0);
    }
    return rows;
}

int savesavetext(const std::vector<std::string>& rowTexts) {
    // Drops texts of an earlier save, which could otherwise turn up in the next restore.
    freesavetext(1);
    const FieldTable& t = SearchFields[Slot()];
    for (int r = 0; r < t.nRows && size_t(r) < rowTexts.size(); ++r) {
        if (rowTexts[size_t(r)].empty()) continue;
        const int index = searchfieldindex(r);
        if (index < 0 || index >= kMaxIndexes) continue;
        // When two rows share a first index, the later non-empty text replaces the earlier one.
        gSaveText[index].present = true;
        gSaveText[index].text = rowTexts[size_t(r)];
        DebugLogf("allocated savetext %d,(entry window=%d)", index, r);
        DebugLog(rowTexts[size_t(r)].c_str());
    }
    return 1;
}

// Every row showing a saved index gets its text, even if two rows share it. A text whose index is
// not in the new mask is lost when the store is emptied at the end.
int restoresavetext(std::vector<std::string>* rowTexts) {
    const FieldTable& t = SearchFields[Slot()];
    rowTexts->assign(size_t(t.nRows > 0 ? t.nRows : 0), std::string());
    for (int r = 0; r < t.nRows; ++r) {
        const int index = searchfieldindex(r);
        if (index < 0 || index >= kMaxIndexes || !gSaveText[index].present) continue;
        DebugLogf("restoring to entry %d, index %d", r, index);
        DebugLog(gSaveText[index].text.c_str());
        (*rowTexts)[size_t(r)] = gSaveText[index].text;
    }
    freesavetext(1);
    return 1;
}

void freesavetext(int bFree) {
    for (int i = 0; i < kMaxIndexes; ++i) {
        // bFree decides only about the log line; the entries are emptied in either case.
        if (bFree && gSaveText[i].present) DebugLogf("free savetext %d", i);
        gSaveText[i] = SavedText();
    }
}

}  // namespace qvx
