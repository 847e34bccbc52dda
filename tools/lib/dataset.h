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
//     sgml = no / sgmlstrip = no     [DATA] "SGML", "SGMLStrip"; every INIT file
//                                  also gets the formatter's sections and
//                                  [SGML Paired Controls] (tools/lib/sgmlini.h)
//     partdelim = ;                  [DATA] "PartDelim"
//     compress = none | zlib         flat store plain (.rdx/.rdt) or zlib (.cdx/.cdt)
//     indexkeysize = 19              [INDEX] "indexkeysize"
//     browsekeysize = 19             [INDEX] "browsekeysize"
//     title = NAME                   [INDEX] "title" (index name or 1-based number)
//     master = NAME                  [INDEX] "master"
//     toc = A B N                    [TOC] letters
//     update = no                    [INIT] "Update" (yes: browse lists as B-trees alone)
//     hittitles = 41                 the hit-title file BASE.dsp ([INIT]
//                                  "DisplayHitsFile"), lines of this width
//     mainentries = yes              the main-entry bit file BASE.ENT: bit i
//                                  (first byte's 0x80 first) set when record
//                                  i is a [record], not a [subrecord]
//     testindex = 0                  [TEST] "BTREEOpenFile"
//     indexes = yes                  key B-trees, postings, direct trees
//                                  (tools/lib/dataset_index.h) and browse
//                                  lists (tools/lib/dataset_browse.h)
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
//   [toc]                          the TOC files of an edition-2 data set
//     type L C : NAME                a line of TOCN.TYP: the type letter L, the
//                                  entry's code character C, four blanks, NAME
//     long CODE : TEXT               a line of TOCN.LON: four blanks, the
//                                  six-character CODE, TEXT ("\xHH" a byte)
//                                  (both files in OUTDIR, lines ending CR LF,
//                                  in the order given; written when the
//                                  section is)
//   In edition 2 the index TOCN has both browse lists: its first list as
//   any index's, and in place of its second one list per offered TOC type
//   ([dataset] toc, none: all six of ABNPVX), OUTDIR/"TOCN" + letter + ".lNN"
//   with its B-tree ".kNN" (NN its number, as for every list), holding the TOCN terms that
//   begin with that letter (not in the Update form, which keeps ".mNN").
//
//   [spec]  set [SECTION] KEY = VALUE  extra or overriding specification entries
//   [init]  set [SECTION] KEY = VALUE  extra or overriding INIT entries
//
//   [record]                       one record; "FIELD = text" lines, FIELD an
//     NAME = Benzene                 index name; a repeated field continues the
//     SYNS = Benzol                  text on a new line (CR LF between); fields
//                                  not given are empty; "\xHH" (two hex digits)
//                                  in a text is that byte
//     generic = 7 Title              (repeatable) an entry of the record's
//                                  generics list: its document number and
//                                  title (tools/lib/dataset_extras.cpp)
//     hittitle = Text                its line of the hit-title file ([dataset]
//                                  hittitles) in place of its title field's
//   [subrecord]                    a record of the block of the [record] before
//                                  it; with an index named RECORDS every record
//                                  of a block that gives no RECORDS text gets
//                                  "FIRST-LAST", the block's 1-based records
//
//   [structure]                    the structure drawing of the record before it
//     title = Benzene                index-record title (at most 40 characters)
//     name = 71-43-2                 index-record name (at most 40)
//     smiles = c1ccccc1              what tools/sample/structures.py draws from
//     atom N SYMBOL X Y [opts]       object N (numbered in order from 1) at X Y
//                                  (pixels, y down); SYMBOL an element. Carbon
//                                  is type 2, another element its type code
//                                  with b5 0x20 and the charge in b1; b4 the
//                                  atomic number. opts:
//                                    H=n        implicit hydrogens (not stored)
//                                    charge=+n  charge=-n
//                                    show       a carbon shows its label
//                                    label=TEXT@k  a type-185 label showing
//                                               TEXT (a name record, at most
//                                               23), bonds attached at k
//     bond A B KIND [ring] [other] [reverse]
//                                  KIND single double triple wedge hash wavy
//                                  bold dotted or kind=N (0-15); stored in
//                                  both atoms' runs; wedges narrow at A
//     text X Y TEXT                a text item at X Y, 12 characters a piece
//     entry HEX                    a raw 24-byte entry, in place
//     count = N / position = HEX8 / flags = N   override index bytes 0,
//                                  119-122 and 124
//   Structure r is record r (a record without a section has no drawing);
//   when a record has more than one, structures are numbered in order and
//   the record mapping file BASE.mpg says which record each belongs to.
//   [dataset] strucs = plain | huff | zlib   BASE.idx/.dat, or BASE.idz/.daz
//   (Huffman with the model "vugzip.dat" written into OUTDIR, or zlib
//   method 4); [INIT] "Structures" (BASE, found beside the INIT file; at
//   most 80 characters) and "StrucsCompressed". A drawing the reader would
//   refuse is an error. A labelled atom's charge is part of its TEXT.
//
//   [picture NAME]                 a picture records name with "picture = NAME"
//     kind = wmf | bmp | zol | raw   (a record may name one metafile and one
//                                  ZOL drawing)
//     wmf: box = L T R B, inch = N (default 1440), then drawing statements
//       pen RRGGBB [W] / brush RRGGBB | none / line X1 Y1 X2 Y2 /
//       rect L T R B / ellipse L T R B / polygon X Y X Y X Y ... / text X Y TEXT
//     bmp: row RRGGBB RRGGBB ...   pixel rows from the top (24-bit file)
//     zol: zol = TEXT              the drawing's lines as written, CR LF ended
//     raw: hex = HEX ...           the bytes as they stand (broken pictures)
//   [dataset] keys for pictures:
//     pictures = files | store       per-record files in the picture folder, or
//                                  the stores (default store)
//     imagepath = pics               [INIT] "ImagePath", a folder of OUTDIR
//     picturemethod = 0 | 1 | 2 | 3  [INIT] "WMFImagesCompressed" (store)
//     zolmethod = 1 | 2 | 3          [INIT] "ZOLImagesCompressed"
//     usebitmaps = yes | no          [INIT] "UseBitmaps"
//     structurepictures = yes | no   (store) each record without a metafile
//                                  of its own gets its first structure's
//                                  drawing, painted as the program paints
//                                  it, as a placeable metafile (96 an inch)
//   files: edition 1 names a record's file by the digits of its "002MONO"
//   field ("%05ld"), edition 2 by its "ENTR" field; ".BMP" with usebitmaps
//   (the default), else ".WMF"; the kind must fit the extension. store:
//   metafiles in BASEpic.WDX/.WDT ([INIT] "WMFStyleImageFile",
//   "WMFImagesConcatenated"), ZOL drawings (edition 2) in ZOL.WDX/.WDT in
//   the picture folder; entry r for record r. Method 1 writes the model
//   "compwmf.dat" / "zol.dat" into OUTDIR.
//
// Files written into OUTDIR (BASE = [dataset] base):
//   BASE.ini  INIT file ([INIT] Text, SpecFile, MaskFile, QuickFile,
//             BrowseFile, FlatPtrFile, TextCompressed, Update; [TEST];
//             the formatter's sections and [SGML Paired Controls])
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
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qvx {
struct ConnectionTable;
class StrucMetrics;
}  // namespace qvx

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
    std::vector<std::string> pictures;  // [picture NAME] names
    int line = 0;  // where it starts in the description
    bool sub = false;  // a [subrecord] of the block before it
    std::vector<std::string> generics;  // "NUMBER TITLE" lines
    std::string hitTitle;  // its line of the hit-title file, when not its title field
};

struct DsStrucAtom {
    int number = 0;
    std::string symbol;
    long x = 0, y = 0;
    int hydrogens = 0;
    int charge = 0;
    bool show = false;
    bool hasLabel = false;
    std::string label;
    int attach = 0;
};

struct DsStrucBond {
    int a = 0, b = 0;
    int kind = 1;
    bool ring = false, other = false, reverse = false;
};

// One item of a drawing in description order.
struct DsStrucItem {
    enum Kind { kAtom, kText, kEntry } kind = kAtom;
    DsStrucAtom atom;
    long x = 0, y = 0;
    std::string text;               // text items
    std::vector<unsigned char> raw;  // entry: 24 bytes
};

struct DsStructure {
    int record = 0;  // 0-based record it follows
    int line = 0;
    std::string title, name, smiles;
    std::vector<DsStrucItem> items;
    std::vector<DsStrucBond> bonds;
    int count = -1, flags = -1;     // overrides, -1 none
    std::vector<unsigned char> position;  // 4 bytes when given
};

struct DsPicture {
    std::string name, kind;
    int line = 0;
    std::vector<std::string> statements;  // as written, in order
};

struct DsTocLine {
    bool isLong = false;  // a TOCN.LON line, else TOCN.TYP
    std::string code;     // TYP: letter and code character; LON: six characters
    std::string text;
};

struct DataSetDescription {
    std::vector<std::pair<std::string, std::string>> settings;  // [dataset]
    std::vector<DsIndex> indexes;
    std::vector<DsMask> masks;
    std::vector<IniEntry> specExtra, initExtra;
    std::vector<DsRecord> records;
    std::vector<DsStructure> structures;
    std::vector<DsPicture> pictures;
    bool hasToc = false;
    std::vector<DsTocLine> toc;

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

// Writes every file of the data set into `outDir` (created when missing):
// built in a folder of its own there and moved into place when every file
// (and what `finish` writes beside them) is written; a failed build leaves
// no file of its own in `outDir` and an earlier data set there unchanged.
bool BuildDataSet(const DataSetDescription& d, const std::string& outDir, BuiltDataSet* built,
                  std::string* error, const std::function<bool(BuiltDataSet*, std::string*)>& finish = nullptr);

// Called before each step of BuildDataSet with its name ("spec", "masks",
// "count", "flat", "fields", "indexes", "init", "extras", "generics", "toc",
// "structures", "pictures"): the seam where tests make the writes fail.
extern void (*buildStepHook)(const char* step);

// [INIT] `key` = `value` into the INIT file being built; false (with the
// reason) when it cannot be written.
bool SetInitKey(BuiltDataSet* b, const char* key, const std::string& value, std::string* error);

// One writer per file kind (BuildDataSet calls them in this order).
bool WriteSpecFile(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteMaskFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteRecordCount(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteFlatStore(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// The record count and the flat store (uncompressed or zlib) of `count`
// records that `record` fills in one at a time, in place of those a
// description without records gave (BuildDataSet's `finish`): for sets too
// big to hold whole as descriptions.
bool WriteRecordsFrom(const DataSetDescription& d, size_t count,
                      const std::function<void(size_t, DsRecord*)>& record, BuiltDataSet* b, std::string* error);
// Without the flat store (flatdata = no): field i of every record in the
// ISAM data file BASE.r%02d (i), one fixed-length record per record.
bool WriteFieldRecordFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteInitFile(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// The generics store BASE.PGX / BASE.PGT of the records' "generic" lines
// and [INIT] "ZEFGenericsFile" (after the INIT file); nothing without them.
bool WriteGenerics(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// TOCN.TYP and TOCN.LON of a [toc] section.
bool WriteTocFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// A `[toc]` statement into d; false with the reason.
bool ParseTocLine(const std::string& line, DataSetDescription* d, std::string* why);
// The structure database and its INIT keys (after the INIT file).
bool WriteStructures(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// The picture files or stores and their INIT keys (after the INIT file).
bool WritePictures(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
// The bytes of picture `p` (a ZOL drawing's text), or false with the reason.
bool PictureBytes(const DsPicture& p, std::vector<uint8_t>* bytes, std::string* why);
// A `[structure]` statement into s; false with the reason.
bool ParseStructureLine(const std::string& line, DsStructure* s, std::string* why);
// The 24-byte entries of a drawing, as the reader walks them.
bool StructureEntries(const DsStructure& s, std::vector<unsigned char>* run, std::string* why);
// The drawing loaded into `ct` through the reader's walk, as the program
// would have it from the library (charge labels placed with `m`).
bool LoadStructureDrawing(const DsStructure& s, qvx::ConnectionTable& ct, const qvx::StrucMetrics& m,
                          std::string* why);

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
