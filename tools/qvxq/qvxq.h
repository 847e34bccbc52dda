// qvxq: what its commands share. A command is one file (cmd_NAME.cpp) and
// one row of the table in main.cpp.
#pragma once

#include <string>
#include <vector>

#include "search/searchrun.h"
#include "tools/lib/toolhost.h"

namespace qvx {
struct SearchRowInput;
}

namespace qvxq {

// One command: "qvxq NAME INIT ARGS...", run with the data set of INIT open
// (without INIT when it needs no data set).
struct Command {
    const char* name;
    const char* usage;        // its line of the usage text, after "qvxq "
    int args;                 // arguments after INIT
    int (*run)(char** args);  // the exit code; the arguments end with a null
    bool dataset = true;      // false: no INIT, no data set opened
    int optional = 0;         // further arguments it may be given
};

// The host the commands run on: boxes are recorded, each message goes to
// stderr as "message N: TEXT", nothing is written.
qvxtools::ToolHost& Host();

// Reads the INIT file and opens its data set; false after a line on stderr
// (the INIT file missing, a folder, unreadable or empty; naming no data set;
// the data set not opening).
bool OpenDataSet(const char* ini);

// Forgets the messages shown so far.
void ClearMessages();
// Prints "error N: TEXT" for the first message shown since ClearMessages (N
// its number, as on stderr), or "error 0: " and `none` when no box was
// shown. Returns 2, the exit code of a failing row.
int PrintError(const char* none);

// A record composed for the record window: its chunks and its entry-name
// strip (edition 2).
struct ComposedRecord {
    std::vector<std::string> chunks;
    bool hasStrip = false;
    std::string strip;
    // A data set without SGML: what the plain-text view is fed, in order;
    // a piece of text (CR LF lines, highlight codes 20 and 14 in it), or a
    // diagram line of slot `slot` drawing structure record `struc`.
    struct Fed {
        bool diagram = false;
        std::string text;
        int slot = 0;
        long struc = -1;
    };
    bool plain = false;
    std::vector<Fed> fed;
};
// "N [--mask D]": composes record N (0-based) with display mask D, the hit
// list holding N and N the current record. 0, or the exit code after its
// line (1 for bad arguments on stderr, 2 after PrintError when a message
// was shown).
int ComposeRecord(char** args, ComposedRecord* out);
// The search rows of FILE ("-": standard input), one a line, blank lines
// skipped; false after a line on stderr.
bool ReadRows(const char* file, std::vector<qvx::SearchRowInput>* rows);

// TEXT as qvxq record writes it: "\\", tab, CR and LF as \\ \t \r \n and
// every other byte outside 0x20-0x7E as \xHH.
std::string EscapedText(const std::string& s);

// A whole decimal number.
bool ParseNumber(const char* s, long* v);
// The structure records of text record `arg` (the record itself as a
// structure record with `struc`), in order; none when it has no structure.
// False after a line on stderr when it is no record of the data set.
bool StructuresOfRecord(const char* arg, bool struc, std::vector<long>* out);
// Runs the search rows of standard input as "qvxq search" does, printing
// nothing but a failing row's error: bit list 2 holds the last search's
// hits (it is left as it was without rows). The exit code.
int RunSearchesQuietly();
// Runs the rows as one search (its hits in list 2): 0, or 2 after the
// failing row's "error N: TEXT".
int RunRowsForRecord(const std::vector<qvx::SearchRowInput>& rows);
// The search rows of FILE ("-": standard input), one a line; false after a
// line on stderr.
bool ReadRowsFile(const char* file, std::vector<qvx::SearchRowInput>* rows);

// Standard output for answers, written in blocks of 64 KB; Flush ends an
// answer (and main flushes at the end). OutNumbers writes each number on a
// line of its own, without printf.
void Out(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void OutNumbers(const long* v, long n);
void Flush();

// A search row as the search commands read it from standard input:
//   CONNECTOR <TAB> CAPTION <TAB> TEXT
// (and / or / not, any case; CAPTION a row caption of search mask 1). False
// after a line on stderr saying what is wrong.
bool ParseRowLine(const std::string& line, qvx::SearchRowInput* row);

}  // namespace qvxq
