// Browse lists: the sorted terms of an index with the number of records of
// each, which the browse dialog pages through. Each list is an open-list
// object (BrowseListFiles), so two lists can be open at once; the functions
// named after the dialog's calls work on the current one (usebrowselist).
//
// Files on the BrowseFile base path, NN = the browse file number b (0-based,
// two digits); first list ".wNN" with its B-tree ".vNN", second list ".lNN"
// with ".kNN"; with [INIT] Update Yes only the B-trees ".xNN" / ".mNN".
//
// Flat list: fixed-length records, k = BROWSEKEYSIZE of b
//   record length   k + 10 ([INIT] KEY_EXTRA 1, the default) or k + 4 (KEY_EXTRA 0)
//   record 0        header: its last 4 bytes u32 LE the number of terms
//                   (cut to the records present, at most 2^31 - 1)
//   record t + 1    term t:
//     0 .. k-1        the term, ended by a zero byte when shorter
//     k .. k+5        KEY_EXTRA 1 only: not read (zeros)
//     k+6 .. / k ..   u32 LE the number of records with the term
//   A record cut short by the end of the file reads as zeros past the end.
//
// B-tree (ISAM, type 1 keys, duplicates): key = browsetermkey of the term,
// cut to the browse key size (below); data word 1 + t. Update form: the tree
// is the whole list, the key is the term shown and the data word its count;
// positions are counted from the first key.
//
// Display line: at most kBrowseLineMax characters; the count from column 0
// (counts of seven digits or more as "1234k" / "4294M", at most six
// characters), the shaped term from column 7; while the TOC long names are
// loaded, a code's long-name line in place of the term (textdb/toc.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "isam/lio.h"
#include "textdb/keyform.h"

namespace qvx {

constexpr int kBrowseTermColumn = 7;
constexpr size_t kBrowseLineMax = 189;   // a line fits a 190-byte buffer
constexpr int kBrowseListFirst = 0;      // nBrowseListSel of the first list
constexpr int kBrowseListSecond = 3;     // and of the second
constexpr int32_t kMaxBrowseTerms = 0x7FFFFFFF;

// What turns a typed term into its browse B-tree key.
struct BrowseKeySettings {
    int method = 0;          // REORDERBROWSETERMS (sort key, textdb/sortkey.h)
    int keySize = 19;        // BROWSEKEYSIZE
    int btKeySize = 0;       // BROWSEBTKEYSIZE (MAX_BROWSE_BTREE when unset), 0 none
    int edition = 1;         // cDataType
    bool removeHyphens = false;  // the CASM index of editions 2 and 3
    KeyIndex number;         // type bits 4 / 8, decimals or offset, |SIGNED|

    // BROWSEKEYSIZE, or BROWSEBTKEYSIZE when that is set and smaller.
    int KeySize() const;
};

// A typed term as it meets the browse B-tree.
struct BrowseTermKey {
    std::string key;
    bool justified = false;  // digits right-justified to the key size
    bool number = false;     // a decimal or offset-integer list, or digits only
    bool negative = false;   // a number whose key is below 0
    bool dash = false;       // "-" on a decimal list: the top of the list
};
// findindex's steps up to the search: capitals (not for formulae, method 3),
// the sort key, hyphens removed on CASM, the cut to BROWSEBTKEYSIZE outside
// edition 1, digits right-justified (not with method 4, nor without
// `justify`), then integer and decimal keys. The builder files every term
// under this key of its text.
BrowseTermKey browsetermkey(const std::string& term, const BrowseKeySettings& s, bool justify = true);

// Everything one list reads.
struct BrowseSettings {
    BrowseKeySettings key;
    int browseFile = 0;          // b, 0-based
    int list = kBrowseListFirst; // nBrowseListSel
    std::string flatPath;        // the flat list (none in the Update form)
    std::string treePath;        // its B-tree
    bool update = false;         // [INIT] Update
    int keyExtra = 1;            // [INIT] KEY_EXTRA
    bool rightAlignDigits = false;  // [INIT] RightAlignDigits
    // Edition-2 shaping on the indexes found by tag.
    bool subsetIndex = false;    // SUBS: subset codes shown as titles
    bool refIndex = false;       // SURN: reference prefixes, TITL= titles expanded
    bool casIndex = false;       // CASM: registry-number form
    // The TOCN index's second list: the list of the chosen TOC type
    // (textdb/toc.h), on the Text folder.
    bool tocList = false;
    void* owner = nullptr;       // owner of message 188

    int RecordLength() const { return key.keySize + (keyExtra == 0 ? 4 : 10); }
};

// Browse file b of the open data set with the current INIT settings; the
// paths are on the BrowseFile base (datapath applied), the TOCN index's
// second list of edition 2 that of TOC type nTocType (textdb/toc.h).
BrowseSettings browsesettingsof(int b, int list);

// Calls into later layers; each may stay null.
struct BrowseHooks {
    // A registry number in its form with hyphens; false when its check digit
    // is wrong (the term is then shown as stored).
    bool (*regnumberform)(const std::string& digits, std::string* formed) = nullptr;
};
extern BrowseHooks gBrowseHooks;

// The term of a line as the dialog shows it (leading blanks dropped,
// numbers turned back, edition-2 codes and prefixes written out; with
// RightAlignDigits all-digit terms right-justified to BROWSEKEYSIZE).
std::string shapebrowseterm(const std::string& stored, const BrowseSettings& s);
// The count as a line shows it: at most six characters.
std::string browsecounttext(uint32_t count);
// A decimal key k shown as k / 10^dd - |SIGNED| with dd decimals, exactly;
// the text unchanged when it is no integer.
std::string showfloatkey(const std::string& key, int dd, long signedOffset);
// An offset-integer key shown as its value - 100 * param.
std::string showintegerkey(const std::string& key, int param);

// One open browse list.
class BrowseListFiles {
public:
    BrowseListFiles() = default;
    ~BrowseListFiles() { Close(); }
    BrowseListFiles(const BrowseListFiles&) = delete;
    BrowseListFiles& operator=(const BrowseListFiles&) = delete;

    // openbrowsefile: false after message 188 with the failing path.
    bool Open(const BrowseSettings& s);
    // getbrowsecount: the number of terms; with bOpen the files are opened
    // for the count and closed again; -1 when they do not open.
    int32_t Count(bool bOpen);
    // getbrowseline: the display line of term lTerm; iLine 0 positions the
    // list there, iLine > 0 reads the term after the previous line's.
    std::string Line(int32_t lTerm, int iLine);
    // findindex: 1 + the number of the first term not below `term`, 0 for
    // "-" on a decimal list, -1 when nothing is open or found.
    int32_t Find(const std::string& term);
    void Close();

    bool IsOpen() const { return tree_ != nullptr; }
    const BrowseSettings& Settings() const { return s_; }

private:
    bool OpenFlat(bool quiet);
    bool OpenTree(bool quiet);
    int32_t FlatCount();
    bool ReadRecord(std::string* term, uint32_t* count);
    bool TreeAt(int32_t lTerm, std::string* key, uint32_t* data);
    int32_t Search(const BrowseTermKey& k, const std::string& first, const std::string& last);
    int32_t TreePosition();

    BrowseSettings s_;
    std::FILE* flat_ = nullptr;   // hBrowseFlat
    LioFile* tree_ = nullptr;     // hBrowseTree
    int32_t flatTerms_ = 0;       // terms present in the flat list
    int32_t cursor_ = -1;         // Update form: the term the tree's cursor is on
    std::string cursorKey_;
    uint32_t cursorData_ = 0;
};

// The list the functions below work on (a process-wide list unless set);
// returns the one used before.
BrowseListFiles* usebrowselist(BrowseListFiles* list);
BrowseListFiles* currentbrowselist();

// "BROWSEFILE" (0-based) of row iRow's (0-based) first index; 0 when the
// row has none.
int browsefileofrow(int iRow);
// "BROWSEKEYSIZE" of the current row's browse file.
int currentbrowsekeysize();
// Opens list nBrowseListSel of the current row (nCurrentIndex): 1, or 0
// after message 188.
int openbrowsefile();
int32_t getbrowsecount(int bOpen);
int getbrowseline(int32_t lTerm, std::string& szLine, int iLine);
int32_t findindex(const std::string& szTerm);
int closebrowsefiles();
// Appends the current row's label and the list's name.
std::string& browsetitle(std::string& szTitle);

}  // namespace qvx
