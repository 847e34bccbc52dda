// Search forms: search masks the user saves and loads again, the mask
// dialog's table of field names, and the query texts kept while the mask
// changes.
//
// Search form file (INI form; "[MASK]" and CR LF are written first):
//
//   [MASK]
//   1=NN caption     one key a row, from "1" without gaps; NN the row's
//   2=NN caption     index number (1-based, two digits), a blank, the caption
//
// A reader stops at the first missing key, reads at most 101 keys and at
// most 127 characters a value. [INIT] "MaskPath" (the folder of the last
// form saved) and "DefaultSearchForm" (the form loaded at start and when
// the search mask is reset) carry the database number as a suffix above
// database 1 ("MaskPath2").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textdb/masks.h"

namespace qvx {

// The mask dialog's field names, built once per opening from the search mask.
struct MaskNameEntry {
    uint32_t nIndex;  // 1-based, 0 ends the table
    char szName[92];
};
extern MaskNameEntry aMaskNames[kMaskRows];
int buildmaskindexnames();
// The index (1-based) of the entry named szName exactly, else of the first
// entry whose name begins with szName; -1 when none (an empty name matches
// nothing).
int searchformindex(const char* szName);
// Makes the search mask from captions (one row each, its index found by
// name); a caption that names no field is left out with message 193.
int applysearchformcaptions(const std::vector<std::string>& captions);
// The search mask's rows as its file gives them (each with all its indexes),
// after the search mask dialog's Reset; the number of rows.
int restoresearchmaskrows();

constexpr int kFormKeys = 101;
constexpr int kFormValueLen = 127;

// An [INIT] key of this module for the current database ("MaskPath",
// "MaskPath2" ...).
std::string searchformkey(const char* key);
// The folder of `path` becomes `setting` (`size` bytes) and is written to
// [INIT] `key` of the INIT file with the database suffix: where a file
// dialog starts the next time.
void rememberfolder(const std::string& path, const char* key, char* setting, size_t size);

// Writes a form file of the captions. A caption that names no field is left
// out with message 193. 1, or 0 after message 80 (the file cannot be made)
// or 82 (a write failed), each with the path.
int writesearchform(void* owner, const std::string& path, const std::vector<std::string>& captions);
// The values of a form file's [MASK] keys 1, 2, ... up to the first missing.
std::vector<std::string> readsearchform(const std::string& path);
// What a value shows: its text from column 3 on.
std::string searchformcaption(const std::string& value);
// Makes the search mask from form values, whose own two digits name the
// index; a value naming no index of the data set (outside 1 .. the index
// count) is left out with message 193. The rows made.
int applysearchformvalues(void* owner, const std::vector<std::string>& values);
// Loads the default form into the search mask: its rows, or 0 when none is
// set, or when the form is missing or gives no row (the mask then stays).
int loaddefaultsearchform();

// Query texts kept across a change of the search mask, one per index: the
// texts of the rows as they are now (row r of the current mask), saved
// under each row's first index; put back into the rows of the new mask that
// show the same first index. 0 when the texts cannot be kept.
int savesavetext(const std::vector<std::string>& rowTexts);
// Fills rowTexts (one per row of the current mask, "" for none), then drops
// the saved texts.
int restoresavetext(std::vector<std::string>* rowTexts);
// Drops the saved texts (bFree: they were kept; logged per text).
void freesavetext(int bFree);

}  // namespace qvx
