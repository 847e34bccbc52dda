// Record export: whole records, field by field as the print mask lays them
// out, into a text file or a word-processor document (platform/qvxword.h).
//
// Text file, per record:
//   a field with text        its lines (exportfieldtext)
//   first "[STRUCTURE]"      CR LF "Structure" CR LF, when the record has one
//   "[SEPARATOR]"            CR LF, 70 '-', CR LF; not right after another rule
//   end of the record        form feed (0x0C)
// Document, per record: each field with text a two-cell table row (label in
// bold, then the text; one cell as wide as both with 0x80), the structure
// as a row "Structure" and its picture, rules and the form feed as running
// text.
//
// The fields are written by the report field writers (reportfields.h). A
// text file goes to memory and is saved once at the end through the host's
// safe save, so a failed export leaves an earlier file as it was; so does
// the document writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/qvxword.h"
#include "print/reportrender.h"

namespace qvx {

// One print-mask position as the export reads it: its label.
struct ExportRow {
    std::string label;
};

// Where the records come from: the open data set (exportsource.h) or a test's.
class ExportSource {
public:
    virtual ~ExportSource() = default;
    // The print mask's positions in order.
    virtual std::vector<ExportRow> rows() = 0;
    // Loads record r's text; false when it cannot be read (it is skipped).
    virtual bool loadrecord(long r) = 0;
    // Writes position p of record r to the export target (a text file's
    // lines or a document's table row); false when it has no text.
    virtual bool writefield(long r, int p, bool document) = 0;
    virtual bool hasstructure(long r) = 0;
    // The record's structure as a picture for a document; false when none
    // can be made.
    virtual bool structurepicture(long r, QvxPicture* out) { return false; }
    virtual void releaserecord() {}
};

// Writes `records` (in order) to the export target (exporttext.h;
// nExportKind says which): 1.
int exportrecordrange(ExportSource& source, const std::vector<long>& records);

// A text export: what `write` writes (writeexporttext) kept in memory,
// then saved whole at `path` ("" or the box text, as below).
std::string exporttextfile(const std::string& path, const std::function<void()>& write);

// The whole export once its dialogs are done: the records written to
// `path` as a text file or a document (its page from "QVX -
// TextSearchPrefs" on `device`, the printer, or A4 without one; the footer
// file's text as its footer). "" when written, else the text of the
// box to show (the path its caption): "Unable to create file", "Unable to
// create word file" or "Error writing file". The target is replaced only
// by a complete file; a failure leaves it as it was. A document page
// without room (documentpagehasroom) shows message 96, sets bPageFailed,
// writes nothing and gives "".
// The document's font is the word font (szWordFont, nWordPoints); with
// bWordFontProportional short running texts get tabs for blank runs.
std::string exportrecordfile(const std::string& path, bool document, ExportSource& source,
                             const std::vector<long>& records, const ReportDevice* device);

}  // namespace qvx
