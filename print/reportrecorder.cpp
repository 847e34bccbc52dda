/*
 * Implements the report canvas as a log: drawing calls become text lines, collected per page, so a
 * layout can be compared as plain text. Sizes come from arithmetic on the font set last given to
 * MakeFonts, not from a device, which makes measuring repeatable. UseFont picks the variant that
 * Extent and Text work with. Structures take a fixed size, or their real drawing when
 * readStructures is set.
 */
#include <cstdio>

#include "print/reportcanvas.h"
#include "print/pagesize.h"
#include "print/reportstruc.h"
#include "print/structfit.h"
#include "structures/struccanvas.h"

namespace qvx {

namespace {

const char* const kFontNames[kReportFonts] = {"cell", "script", "italic", "bold", "bolditalic"};

// Bytes outside printable ASCII as "\xHH".
std::string Visible(const char* p, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        // The backslash is escaped as well, as \x5C, so that an escape in the log cannot be
        // confused with the same characters in the text.
        if (c >= 32 && c < 127 && c != '\\') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

// Starts with one page, because Add writes to pages.back() and drawing may come before any
// StartPage.
ReportRecorder::ReportRecorder(int dpi, int structureHeight)
    : pages(1), dpi_(dpi), structureHeight_(structureHeight) {}

void ReportRecorder::Add(const std::string& line) { pages.back().push_back(line); }

bool ReportRecorder::MakeFonts(const ReportFontSet& set) {
    set_ = set;
    // New fonts select the cell font again, so a caller wanting another variant has to call
    // UseFont after this.
    font_ = kFontCell;
    if (recordLines) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "font %s%s %d %d%s", set.symbol ? "symbol:" : "", set.face.c_str(),
                      set.height, set.weight, set.italic ? " italic" : "");
        Add(buf);
    }
    return true;
}

void ReportRecorder::UseFont(ReportFont f) { font_ = f; }

// A height of 40 gives 36 for italic, 38 for bold and, unless scriptHeight is set, 20 for script.
// No result is below 1, so line advances stay positive.
int ReportRecorder::Height(ReportFont f) const {
    const int h = set_.height > 0 ? set_.height : 1;
    switch (f) {
        case kFontScript: return set_.scriptHeight > 0 ? set_.scriptHeight : (h / 2 > 0 ? h / 2 : 1);
        case kFontItalic: return h - 4 > 0 ? h - 4 : 1;
        case kFontBold:
        case kFontBoldItalic: return h - 2 > 0 ? h - 2 : 1;
        default: return h;
    }
}

int ReportRecorder::FontHeight(ReportFont f) { return Height(f); }
int ReportRecorder::MaxCharWidth() { return (Height(kFontCell) + 1) / 2; }
// All characters are equally wide, half the font height rounded up: at height 15 that is 8, so
// four characters measure 32.
int ReportRecorder::Extent(const char* p, size_t n) { return int(n) * ((Height(font_) + 1) / 2); }

void ReportRecorder::Text(int x, int y, const char* p, size_t n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "text %d %d %s ", x, y, kFontNames[font_]);
    // The text is added outside the fixed buffer, so its length does not matter.
    Add(buf + Visible(p, n));
}

void ReportRecorder::Line(int x0, int y0, int x1, int y1, int pen) {
    if (!recordLines) return;
    char buf[80];
    std::snprintf(buf, sizeof buf, "line %d %d %d %d pen %d", x0, y0, x1, y1, pen);
    Add(buf);
}

void ReportRecorder::BreakLine(int x0, int x1, int y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "break %d %d %d", x0, x1, y);
    Add(buf);
}

void ReportRecorder::Invert(int l, int t, int r, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "invert %d %d %d %d", l, t, r, b);
    Add(buf);
}

void ReportRecorder::Bookmark(int l, int t, int r, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "bookmark %d %d %d %d", l, t, r, b);
    Add(buf);
}

int ReportRecorder::Structure(long lStruc, int xLeft, int xRight, int y, int lineHeight, bool bDraw) {
    if (lStruc < 0) return 0;
    StrucRect bounds;
    if (readStructures) {
        // The record's own drawing, at the screen's size of 96 dots an inch.
        if (!loadreportstructure(lStruc) || !reportstructurebounds(CurrentStructure(), 1, &bounds)) return 0;
    } else {
        // Without reading the drawing, the same extent serves for both directions and for any
        // record.
        bounds.right = bounds.bottom = structureHeight_;
    }
    StructureCell cell = placestructurecell(bounds, xLeft, xRight, y, lineHeight, dpi_, 96);
    if (bDraw) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "structure %ld %d %d %d %d", lStruc, cell.picture.left, cell.picture.top,
                      cell.picture.right, cell.picture.bottom);
        Add(buf);
        if (readStructures) {
            // Printed as on paper of this resolution, A4 (210 x 297 mm).
            RecordingCanvas paper;
            PrinterCaps caps;
            caps.horzRes = int32_t(TwipsToPixels(kA4WidthTwips, dpi_));
            caps.vertRes = int32_t(TwipsToPixels(kA4HeightTwips, dpi_));
            caps.horzSize = 210;
            caps.vertSize = 297;
            printstructure(paper, cell.picture, caps);
            for (const std::string& line : paper.lines()) Add("paint " + line);
        }
    }
    // The height is the same with or without bDraw, so a measuring pass agrees with the drawing
    // pass.
    return cell.height;
}

bool ReportRecorder::StartPage() {
    if (failStartPage == started_) {
        // A failed call is counted too, so only that one call fails, and no page is added for it.
        ++started_;
        return false;
    }
    ++started_;
    pages.emplace_back();
    return true;
}

void ReportRecorder::EndPage() { Add("end page"); }

void ReportRecorder::SetOrigin(int x, int y) {
    if (!recordLines) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "origin %d %d", x, y);
    Add(buf);
}

}  // namespace qvx
