// TOC type lists and long names of the combined edition. The TOCN index's
// second browse list is split by TOC type: the TOC type dialog offers the
// data set's types and each type's entries, the browse list then opens the
// chosen type's list (textdb/browse.h) and shows each code with its long name.
//
// Types: six, 0 to 5, the letters of kTocTypeLetters; a type is offered when
// [TOC]'s letters (szTocLetters) are none or hold its letter.
//
// Files in the folder of the Text path:
//   "TOCN.TYP"  type list, text; a line per entry, LF or CR LF ends:
//     column 0     the type letter
//     column 1     the entry's code character
//     columns 2-5  not read
//     column 6 on  the entry's name
//     Each line is cut to kTocTypeLineMax characters, then its markup (tags
//     "<" to ">", entities "&" to ";") is removed; lines past the
//     kTocTypeLinesMax-th are ignored (logged).
//   "TOCN.LON"  long names, text; a line per code, CR LF ends (LF alone read too):
//     columns 0-3  not read
//     columns 4-9  the code (its first two: type letter and code character)
//     column 10 on the long name: markup, '^' accent codes, two-character
//                  marks "~x" "&x" "_x" "|x" "@x" (deleted)
//     The index {code, the line's byte offset} is built from the real line
//     ends; a line is read up to the next line's offset (the last one to the
//     end of the file), at most kTocLongNameMax bytes.
//
// The display line of a code: the name of the first type-list line whose
// first two characters are the code's, a blank, the code, a blank, the long
// name's text; at most kTocLongNameMax characters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvx {

constexpr const char* kTocTypeLetters = "ABNPVX";
constexpr int kTocTypes = 6;
constexpr int kTocTypeLinesMax = 64;
constexpr size_t kTocTypeLineMax = 127;
constexpr size_t kTocNameColumn = 6;      // type list: the entry's name
constexpr size_t kTocCodeColumn = 4;      // long names: the code
constexpr size_t kTocCodeLength = 6;
constexpr size_t kTocTextColumn = 10;     // long names: the text
constexpr size_t kTocLongNameMax = 511;   // a long name fits a 512-byte buffer
constexpr int kTocLineCodes = 128;        // browse lines that keep their code

// Results of the TOC type dialog.
extern uint8_t nTocType;       // 0 to 5
extern uint8_t nTocSelection;  // the chosen entry's position within the type
extern uint8_t cTocEntryCode;  // its code character, 0 none
extern int32_t nTocFirstLine;  // the type-list line where the type starts, -1 none

// The lines of a type list file's bytes (cut, markup removed, at most 64).
std::vector<std::string> parsetoctypelist(const std::string& bytes);
// A line's markup removed: tags "<...>" and entities "&...;" (an unclosed
// '<' or '&' stays as text).
std::string removetocmarkup(const std::string& line);

// The type list the dialog and the long names use (read by readtoctypelist).
const std::vector<std::string>& toctypelines();
void settoctypelines(const std::vector<std::string>& lines);
// Reads "TOCN.TYP" of the current database: 1, or 0 after message 80 with
// its path (the list then stays as it was).
int readtoctypelist(void* hWnd);
std::string toctypelistpath();
std::string toclongnamepath();
// Type nType's browse list of browse file b: "TOCN" + its letter + ".lNN"
// in the Text folder, or with `tree` its B-tree ".kNN" beside it.
std::string toclistpath(int nType, int b, bool tree);

// Whether type nType is offered by the open data set's [TOC] letters.
bool toctypeoffered(int nType);
// The first type-list line of type nType, -1 when it has none.
int toctypefirstline(int nType);
// The entries' names (column 6 on) of type nType, in file order.
std::vector<std::string> toctypeentries(int nType);
// The code character of entry nSel of type nType; 0 when the type has no
// such entry.
uint8_t tocntypecode(int nType, int nSel);

// The long-name index over an open file.
class TocLongNames {
public:
    struct Entry {
        char code[kTocCodeLength + 1];
        uint32_t offset;
    };
    TocLongNames() = default;
    ~TocLongNames() { Close(); }
    TocLongNames(const TocLongNames&) = delete;
    TocLongNames& operator=(const TocLongNames&) = delete;

    // Builds the index of an open file and keeps the file (closed by Close,
    // and at once on failure); false after message 178 when memory fails or
    // message 179 when it cannot be read.
    bool Attach(void* owner, std::FILE* f);
    void Close();
    bool IsOpen() const { return f_ != nullptr; }
    const std::vector<Entry>& Entries() const { return entries_; }
    // The line of the first entry whose code is `code`: 1 with *raw its bytes
    // (at most kTocLongNameMax), 0 when no entry has it, -1 after message
    // 174 or 179 (with "TOCN.LON") when it cannot be read.
    int Read(void* owner, const std::string& code, std::string* raw);

private:
    std::FILE* f_ = nullptr;   // hTocnLongNameFile
    long size_ = 0;
    std::vector<Entry> entries_;
    std::vector<uint32_t> sorted_;  // entries by code, equal codes in file order
};

// While the long names are loaded, the term of browse line iLine of the TOC
// list: the code recorded for the line, and its display line when the file
// has one (cut to `max` characters), else the term itself. A file that
// cannot be read drops the long names after its one message.
std::string tocbrowseterm(const std::string& term, int iLine, size_t max);
// The display line of `code` from its long-name line `raw` and the type list.
std::string toclongnameline(const std::string& code, const std::string& raw, const std::vector<std::string>& types);

// loadtocnlongnames: builds the index of "TOCN.LON" of the current database
// (an old one dropped first): 1, or 0 after message 80 with the path (or 178
// or 179).
int loadtocnlongnames(void* hWnd);
void freetocnlongnames();
bool tocnlongnamesloaded();
// When szCode is one of the indexed codes, writes its display line into
// szOut (512 bytes, cleared by the caller) and records szCode as the code
// of browse line iLine; 1, also when not found (szOut then stays as it was),
// 0 after a message when the file cannot be read.
int gettocnlongname(void* hWnd, const char* szCode, char* szOut, int iLine);
// The code recorded for browse line iLine ("" none).
std::string tocnlinecode(int iLine);
void settocnlinecode(int iLine, const std::string& code);

}  // namespace qvx
