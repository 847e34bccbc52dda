// The report field table of the print mask and the record fields of exports.
//
// [REPORT] of the print mask's INI form: "number" (0..100) and keys "01" ..
// one line each (at most 90 characters read):
//
//   columns  content
//   0..1     database field, 1-based
//   3..4     a byte kept, not used
//   6..7     kind: 1 = a field shown in the special-symbol font
//   9..10    default column width, inches
//   12..     column name, at most 31 characters
//
// A line shorter than a column gives 0 (numbers) or an empty name.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

constexpr int kMaxReportFields = 100;

struct ReportField {
    uint32_t nField;  // 1-based database field
    uint8_t bA;
    uint8_t bKind;    // 1: special-symbol font
    uint32_t nC;      // default width, inches
    char szName[32];
};

extern ReportField ReportFields[kMaxReportFields];
extern int nReportFields;
// The report section's name in the preferences file ([INIT] "ReportSection").
extern const char* lpszReportSection;

// Fills ReportFields from [REPORT] of the mask file. A missing key shows
// language string 7 with the path, names the key in the debug log and
// leaves the table empty. Returns nReportFields.
int readreportfields(const char* szMaskFile);
// Parses one [REPORT] line into `f` (zeroed first).
void parsereportfield(const char* szLine, ReportField* f);
// Installs readreportfields as the mask loader's [REPORT] reader.
void installreportfieldhook();

// The record's text into block slot 0 (readflat). Nothing is kept between
// calls, so the release calls have nothing to free.
int getcachedrecord(long lRecord, int bFlag);
void freecachedrecords();
void releasecachedblocks();

// A field text as an export writes it: the inline codes (0x82 .. 0x82)
// removed, the escaped tags (0xFF d 0xFF ...) shown as "<d>" ...; with
// bOneLine, CR and LF become blanks.
std::string exportplaintext(const std::string& text, bool bOneLine);

// Print-mask field position iPos of record lRecord as text lines to the
// export target: the whole label, the text at the data column (at least a
// blank after the label), its later lines at the data column too
// (COLOURFIELD 0x08: an empty line first; 0x80: the label on a line of its
// own). The text as printed: the stored leading text stripped, links as
// their text. 1, or 0 when the field has no text; `written` gets the bytes.
int exportfieldtext(int iPos, long lRecord, std::string* written = nullptr);
// The same field (its text as above) as a two-cell table row of the document.
int exportfieldword(int iPos, long lRecord);

}  // namespace qvx
