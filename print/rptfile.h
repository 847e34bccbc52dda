// Report definition files ("RPT"): a report's columns and page keys saved
// as text and loaded again into the report section, also by another
// installation of the same data set.
//
// The file: text lines, each ended by CR LF, in this order:
//
//   Database=NAME      the base name of the open database's [INIT] "Text" path
//   Field1=NAME,FACE,POINTS,WIDTH,STYLE,SORT
//   Field2=...         one a column, numbered from 1 without gaps; NAME as
//                      the report field table spells it (no headings)
//   Left=1.0           the report section's margins as text ("1.0" when absent)
//   Right=1.0
//   Top=1.0
//   Bottom=1.0
//   Units=inch         "Units" ("inch" when absent)
//   Header=            "Header" (empty when absent)
//   HeadNums=          "HeadNums" (empty when absent)
//   WordFont=Arial     "WordFont" (the word font when absent)
//   WordPoints=10      "WordPoints" as a whole number (the word font's size when absent)
//
// Page values are taken as text of at most 79 characters. The reader takes
// every line of the form key=value: the key is the text before the first
// '=', the value the rest of the line without its line end (CR LF, LF or
// CR); a line without '=' is ignored, and so is whatever follows the 119th
// character of a line. Keys of any name are taken, also ones added by hand
// ("Border"). The file is checked whole before anything is stored.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "print/reportcols.h"

namespace qvx {

using KeyValue = std::pair<std::string, std::string>;

// A section of keys in the order written, looked up without regard to
// case as the profile functions do (the report section held in memory).
struct KeySection {
    std::vector<KeyValue> keys;
    // The value of `key`, null when there is none.
    const std::string* find(const std::string& key) const;
    std::string get(const std::string& key, const std::string& def = "") const;
    // Replaces the value of an existing key (keeping its place), else adds it.
    void set(const std::string& key, const std::string& value);
};

// The keys of `section` of the preferences file, in file order.
KeySection readprefssection(const char* section);

// The databases a definition may name: names[i] is database i + 1's name,
// `current` the open one (from 1).
struct RptDatabases {
    std::vector<std::string> names;
    int current = 1;
};

// The databases of the installation as the INIT reader found them.
RptDatabases currentrptdatabases();

constexpr int kRptLineMax = 119;   // characters of a line that count
constexpr int kRptColumns = 15;    // keys "Field1" .. "Field15"
constexpr int kMsgRptOtherDatabase = 204;
constexpr int kMsgRptNotDefinition = 182;

// Reads a definition file whole. 0 with its keys in file order, or the
// message that refuses it: kMsgRptOtherDatabase when a "Database" line
// names no database of the installation exactly (any case), or names
// another than the open one, or when a key comes before the "Database"
// line while the open database is not the first; kMsgRptNotDefinition for
// bytes that are no text (a NUL byte), hold no key line, or hold a key no
// section can keep (empty, starting with '[' or holding ']': stored, it
// would write a section line into the preferences file).
int readreportdefinition(const std::string& bytes, const RptDatabases& dbs,
                         std::vector<KeyValue>* keys);

// Stores accepted keys: "Field1" .. "Field15" are written empty first, then
// every key of the file in its order.
void applyreportdefinition(const std::vector<KeyValue>& keys,
                           const std::function<void(const std::string&, const std::string&)>& write);

// The bytes of a definition file: `columns` as the report section's
// columns load (their names as the report field table spells them), `get`
// reads the report section ("" when a key is absent).
std::string formatreportdefinition(const std::string& databaseName, const std::vector<ReportColumn>& columns,
                                   const std::function<std::string(const std::string&)>& get,
                                   const std::string& wordFont, int wordPoints);

// Saving a definition of the report section (its columns loaded afresh;
// the layout dialog's copy kept and put back) to `path`: "" when saved,
// else the box text (savewholefile).
std::string savereportdefinitionfile(const std::string& path);
// Loading one into the report section: 0 when loaded; -1 when the file
// cannot be read (no message); else the refusing message (the section is
// then as it was). `write` stores a key (null: the preferences file's
// report section).
int loadreportdefinitionfile(const std::string& path,
                             const std::function<void(const std::string&, const std::string&)>& write = nullptr);

// Saves `bytes` as `path` through the host's safe save: a new file beside
// it, flushed, then put in its place. "" when saved, else the text of the
// box to show: "Unable to create file" (nothing could be made beside the
// target) or "Error writing file"; the target is then as it was.
std::string savewholefile(const std::string& path, const std::string& bytes);

// Reads the whole file; false when it cannot be opened or read.
bool readwholefile(const std::string& path, std::string* bytes);

}  // namespace qvx
