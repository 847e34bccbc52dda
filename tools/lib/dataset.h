// The data-set builder: turns a readable, diffable description into the files
// the program opens (INIT file, specification file, masks, record count and
// the flat record store).
//
// Description format (UTF-8 or plain ASCII text, one statement a line):
//
//   # comment                      a line whose first non-blank is '#'
//   [dataset]                      data-set settings, "key = value":
//     base = compounds               base name of every file (required)
//     type = wyl-talvo               [DATA] "Type" (edition)
//     flatdata = yes                 [DATA] "Flatdata" (default yes)
//     longdata = no                  [DATA] "Longdata": u32 field lengths
//     sgml = no / sgmlstrip = no     [DATA] "SGML", "SGMLStrip"
//     partdelim = ;                  [DATA] "PartDelim"
//     compress = none | zlib         flat store plain (.rdx/.rdt) or zlib (.cdx/.cdt)
//     indexkeysize = 19              [INDEX] "indexkeysize"
//     browsekeysize = 19             [INDEX] "browsekeysize"
//     title = NAME                   [INDEX] "title" (index name or 1-based number)
//     master = NAME                  [INDEX] "master"
//     toc = A B N                    [TOC] letters
//     update = no                    [INIT] "Update"
//     testindex = 0                  [TEST] "BTREEOpenFile"
//     indexes = yes                  key B-trees, postings, direct trees
//                                  (tools/lib/dataset_index.h)
//
//   [index NAME]                   one per index, in field order; NAME at most
//     sizes = 40 2 1                 29 characters; first (at most 9999), second, third size
//     type = B                       N L B Fxdd Sddd WADJ (or any text)
//     fieldtype = REF                [FIELDTYPE]
//     attribute = 1                  [INDEX] "AT%d"
//     signed = 500                   [SIGNED]
//     reverse = yes                  [REVERSE INDEXING]
//     keepcase = yes                 [BrowseUpr] "0"
//     browsefile / indexfile / alternative = NAME or number (1-based)
//     indexkeysize / indexkeysize1 / browsekeysize / browsebtkeysize / reorder = n
//     highlight = NAME NAME ...      [HIGHLIGHT] (the index itself is implied)
//     allindex = yes                 [ALLINDEX]
//     line = <text>                  the [INDEX] line exactly as written (tests)
//
//   [mask KIND NUMBER FORM]        KIND search|display|print|index, NUMBER 1..9,
//                                  FORM ini|text
//     title = Full entry             [TITLE] "Title" / ";TITLE " line
//     row FIELD [N ...] : LABEL      next key (01, 02, ...) of [MASK]; FIELD an
//                                  index name or number (0 pseudo-field); N the
//                                  layout numbers (ini: up to 12; text: label
//                                  column and data column)
//     row@KK FIELD ... : LABEL       key KK of [MASK] (gaps allowed)
//     row2@KK FIELD ... : LABEL      key KK of [MASK2]
//     comment = text                 text mask: a ";text" line
//     raw = <text>                   text mask: a line exactly as written
//     set [SECTION] KEY = VALUE      any other INI mask entry ([SPECIAL],
//                                  [COLOURFIELD], [REPORT], [TOCN Types] ...)
//
//   [spec]  set [SECTION] KEY = VALUE  extra or overriding specification entries
//   [init]  set [SECTION] KEY = VALUE  extra or overriding INIT entries
//
//   [record]                       one record; "FIELD = text" lines, FIELD an
//     NAME = Benzene                 index name; a repeated field continues the
//     SYNS = Benzol                  text on a new line (CR LF between); fields
//                                  not given are empty; "\xHH" (two hex digits)
//                                  in a text is that byte
//   [subrecord]                    a record of the block of the [record] before
//                                  it; with an index named RECORDS every record
//                                  of a block that gives no RECORDS text gets
//                                  "FIRST-LAST", the block's 1-based records
//
// Files written into OUTDIR (BASE = [dataset] base):
//   BASE.ini  INIT file ([INIT] Text, SpecFile, MaskFile, QuickFile,
//             BrowseFile, FlatPtrFile, TextCompressed, Update; [TEST];
//             [SGML Paired Controls]: the style pairs, "<high>", "<curr>",
//             "<ht>" and "<data=" with their end controls)
//   BASE.spc  specification file
//   BASE.sfN/.dfN/.pfN/.ifN  INI masks; BASE.smN/.dmN/.pmN/.imN  text masks
//   BASE.ndx  record count (u32 LE)
//   BASE.r00 ..    per-field record files (ISAM data files) when flatdata = no
//   BASE.rdx/.rdt  flat record store, or BASE.cdx/.cdt when compressed:
//
//     .rdx  offset 4*r: u32 LE byte offset of record r in .rdt
//     .rdt  records back to back; a record = for each field in index order
//           u16 LE length (u32 with longdata) + the bytes
//     .cdt  each record stored as u16 LE expanded size + one zlib stream
//           (a record over 65535 bytes cannot be stored this way: error)
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvxtools {

struct IniEntry {
    std::string section, key, value;
};

struct DsIndex {
    std::string name;
    long size1 = 40, size2 = 0, size3 = 1;
    std::string type = "N";
    std::vector<std::pair<std::string, std::string>> settings;  // key, value as written
    bool hasRawLine = false;
    std::string rawLine;
};

struct DsMaskRow {
    int key = 0;           // [MASK] key number (ini form)
    bool second = false;   // [MASK2]
    std::string field;     // index name or number
    std::vector<long> layout;
    std::string label;
    bool raw = false;      // text form: `label` is the whole line
    bool comment = false;  // text form: a ";" line
};

struct DsMask {
    int kind = 1;  // 1 search, 2 display, 3 print, 4 index
    int number = 1;
    bool ini = true;
    std::string title;
    std::vector<DsMaskRow> rows;
    std::vector<IniEntry> extra;
};

struct DsRecord {
    std::vector<std::pair<std::string, std::string>> fields;  // name, text
    int line = 0;  // where it starts in the description
    bool sub = false;  // a [subrecord] of the block before it
};

struct DataSetDescription {
    std::vector<std::pair<std::string, std::string>> settings;  // [dataset]
    std::vector<DsIndex> indexes;
    std::vector<DsMask> masks;
    std::vector<IniEntry> specExtra, initExtra;
    std::vector<DsRecord> records;

    std::string Setting(const std::string& key, const std::string& def = "") const;
    // 0-based number of the index named `name`, or of a 1-based number; -1 none.
    int IndexNumber(const std::string& nameOrNumber) const;
};

// Paths of the files written.
struct BuiltDataSet {
    std::string dir, base;  // base = dir + [dataset] base
    std::string iniFile, specFile;
    std::vector<std::string> files;
};

bool ParseDataSet(const std::string& text, DataSetDescription* out, std::string* error);
bool LoadDataSetFile(const std::string& path, DataSetDescription* out, std::string* error);

// Writes every file of the data set into `outDir` (created when missing).
bool BuildDataSet(const DataSetDescription& d, const std::string& outDir, BuiltDataSet* built,
                  std::string* error);

// One writer per file kind (BuildDataSet calls them in this order).
bool WriteSpecFile(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteMaskFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteRecordCount(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteFlatStore(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// Without the flat store (flatdata = no): field i of every record in the
// ISAM data file BASE.r%02d (i), one fixed-length record per record.
bool WriteFieldRecordFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteInitFile(const DataSetDescription& d, BuiltDataSet* b, std::string* error);

// The record `r` as the flat store holds it (before compression).
bool FlatRecordBytes(const DataSetDescription& d, const DsRecord& r, std::string* bytes,
                     std::string* error);

// An INI file kept in order; Set replaces an existing key.
class IniDoc {
public:
    void Set(const std::string& section, const std::string& key, const std::string& value);
    std::string Text() const;  // CR LF lines
    bool Save(const std::string& path, std::string* error) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    std::vector<Section> sections_;
};

}  // namespace qvxtools
