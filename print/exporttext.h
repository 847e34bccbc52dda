// The export target: a text file or the document writer's document, and
// the word-processor font of report and record documents.
#pragma once

#include <cstdio>
#include <string>

namespace qvx {

// The file type chosen in the save dialog: 1 a document, 2 a text file.
enum : int { kExportDocument = 1, kExportText = 2 };
extern int nExportKind;
extern std::FILE* hExportFile;   // the open text file, null when none
// When set, a text file's bytes go here instead, to be saved whole at the end.
extern std::string* pExportBuffer;
extern int bExportWriteError;    // a write to the target failed
// Record exports with a proportional word font turn blank runs into tabs.
extern int bWordFontProportional;

// Label and text column widths of a record export document, twips.
extern long nExportLabelWidth, nExportValueWidth;

// The default face of report and document text.
extern const char kDefaultWordFace[];
extern char szWordFont[64];
extern int nWordPoints;
// The largest word font size, points (the print set-up's bound).
constexpr int kMaxWordPoints = 200;
// Reads "WordFont" and "WordPoints" of the report section once; clear
// bWordFontRead to read them again.
extern int bWordFontRead;
void loadwordfont();

// Appends text to the export target. A text file: written whole, a short
// write sets bExportWriteError (and later writes are skipped). A document:
// QvxWordText in pieces of at most 32000 bytes; with bWordFontProportional
// a text of at most 100 bytes has its runs of 4 or more blanks replaced by
// ceil(run / 8) tabs.
void writeexporttext(const std::string& text);
// The text a proportional document gets for a short text.
std::string blankrunstotabs(const std::string& text);

}  // namespace qvx
