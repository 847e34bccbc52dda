// Record export: whole records, field by field as the print mask lays them
// out, into a text file or a word-processor document (platform/qvxword.h).
//
// Text file, per record:
//   a field with text        [CR LF when its COLOURFIELD has 0x08]
//                            [LABEL padded to the label column + 2, CR LF,
//                             when it has 0x80 (the label on its own line)]
//                            LABEL at column 0, the text from the data column
//                            (the label line's blanks; the text whole), trailing
//                            blanks cut, CR LF
//   first "[STRUCTURE]"      CR LF "Structure" CR LF, when the record has one
//   "[SEPARATOR]"            CR LF, 70 '-', CR LF; not right after another rule
//   end of the record        form feed (0x0C)
// Field texts are the plain form of report output; their style codes are
// dropped in a text file and kept for the document writer to render.
//
// Document, per record: each field with text a two-cell table row (label in
// bold, then the text; one cell as wide as both with 0x80), the structure
// as a row "Structure" and its picture, rules and the form feed as running
// text.
//
// Output goes to memory and is saved once at the end through the host's
// safe save, so a failed export leaves an earlier file as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/qvxword.h"
#include "print/pagesize.h"

namespace qvx {

// One print-mask position as the export reads it.
struct ExportRow {
    std::string label;
    int labelColumn = 0;   // aLayout[2]
    int dataColumn = 0;    // aLayout[4]
    uint8_t colour = 0;    // COLOURFIELD: 0x08 empty line first, 0x80 label line
};

// Where the records come from: the open data set (recordsource.h) or a test's.
class ExportSource {
public:
    virtual ~ExportSource() = default;
    // The print mask's positions in order.
    virtual std::vector<ExportRow> rows() = 0;
    // Loads record r's text; false when it cannot be read (it is skipped).
    virtual bool loadrecord(long r) = 0;
    // The text of position p of the loaded record, "" for none.
    virtual std::string fieldtext(long r, int p) = 0;
    virtual bool hasstructure(long r) = 0;
    // The record's structure as a picture for a document; false when none
    // can be made.
    virtual bool structurepicture(long r, QvxPicture* out) { return false; }
    virtual void releaserecord() {}
};

// The document's field table and font.
struct ExportDocument {
    long labelWidth = 1440, valueWidth = 1440;
    std::string wordFont = "Arial";
    int wordPoints = 10;
    bool proportional = false;   // the word font is proportional
};

// The export target: a text file's bytes in memory, or the open document.
class ExportWriter {
public:
    explicit ExportWriter(const ExportDocument* doc = nullptr) : doc_(doc) {}
    bool document() const { return doc_ != nullptr; }
    // writeexporttext: the text file's bytes, or running text of the
    // document (pieces of at most 32000 bytes; with a proportional word
    // font a text of at most 100 bytes has each run of 4 or more blanks
    // as one tab for every 8 blanks begun).
    void write(const std::string& text);
    // One field; false when it has no text.
    bool fieldtext(const ExportRow& row, const std::string& text);
    bool fieldword(const ExportRow& row, const std::string& text);
    void structure(const QvxPicture* picture);
    const std::string& bytes() const { return bytes_; }

private:
    const ExportDocument* doc_;
    std::string bytes_;
};

// The text sent for running text of a document (the blank rule above).
std::string exporttabs(const std::string& text, bool proportional);

// Writes `records` (in order) through the writer: 1.
int exportrecordrange(ExportSource& source, const std::vector<long>& records, ExportWriter& out);

// The two widths of a record export document: the label column from
// "ExportFieldWidth" (1440 when absent), the value column the rest of the
// page between the margins, 1440 when that is 1440 or less.
void exportcolumnwidths(long pageWidth, long left, long right, long fieldWidth, ExportDocument* doc);

// The page of a record export document from the keys `get` reads
// ("QVX - TextSearchPrefs"): margins "Left", "Right", "Top", "Bottom"
// (1.0 when absent or empty) in inches when "Units" is "inch" (any case,
// the default), else centimetres; the label column "ExportFieldWidth".
// The paper (twips) is the printer's, or A4 without one.
struct ExportPage {
    long width = kA4WidthTwips, height = kA4HeightTwips;
    long left = 1440, top = 1440, right = 1440, bottom = 1440;
};
ExportPage exportpage(long paperWidth, long paperHeight, bool portrait,
                      const std::function<std::string(const std::string&)>& get, ExportDocument* doc);

// The whole export once its dialogs are done: the records written to
// `path` as a text file or a document (with `page` and `footer`, the
// footer file's text, "" for none). "" when written, else the text of the
// box to show (the path its caption): "Unable to create file", "Unable to
// create word file" or "Error writing file". The target is replaced only
// by a complete file; a failure leaves it as it was.
std::string exportrecordfile(const std::string& path, bool document, ExportSource& source,
                             const std::vector<long>& records, const ExportDocument& doc,
                             const ExportPage& page, const std::string& footer);

}  // namespace qvx
