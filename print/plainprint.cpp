/*
 * Prints records as plain text lines on a paged device, with the position, margins and page count
 * of the run held in the global PrintPage. printplainrecords drives it: each hit is composed into
 * SgmlPrintLines, plainlines lays those chunks out as fixed-width rows, and printline draws each
 * row and breaks full pages. The layout subtracts margins and footer lines, so both must be set
 * before plainpagelayout; the run counts the footer lines itself but takes the margins as they
 * stand. A cancel takes effect when a page ends or when the run finishes.
 */
#include "print/plainprint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/sgmlglobals.h"
#include "display/sgmluser.h"
#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "platform/sgmltables.h"
#include "print/pageheader.h"
#include "print/recordprint.h"
#include "print/units.h"
#include "display/composer.h"
#include "display/linelist.h"
#include "display/recoptions.h"
#include "support/resource.h"
#include "support/vubit.h"

namespace qvx {

PrintPageLayout PrintPage;

namespace {

// The default is text as well, so an absent key goes through the same parse as a stored one.
double Pref(const char* key, const char* def) {
    char buf[64];
    getinistring(nullptr, kTsPrefsSection, key, def, buf, sizeof buf, 0);
    return ParseMargin(buf);
}

// Lines count from 1, so the first one starts a line height below the top margin: nTop 100 and
// height 40 give y = 140.
int32_t LineY() { return PrintPage.nTop + PrintPage.nLine * PrintPage.nLineHeight; }

void Advance() {
    ++PrintPage.nLine;
    PrintPage.yOffset = PrintPage.nLine * PrintPage.nLineHeight;
}

// A text centred on the line, cut at its end (nCharsPerLine).
std::string Centred(const std::string& s) {
    const size_t width = size_t(std::max(PrintPage.nCharsPerLine, 0));
    // With 80 characters a line, a text of 10 starts at column 40 - 5 = 35. A text wider than the
    // line starts at column 0.
    const size_t col = size_t(std::max(0, PrintPage.nCharsPerLine / 2 - int(s.size()) / 2));
    if (col >= width) return std::string();
    return std::string(col, ' ') + s.substr(0, width - col);
}

// A rule across the line from column `from` to the end of the text.
void Rule(PlainPrinter& p, int from) {
    const int32_t y = LineY() + PrintPage.nLineHeight / 2;
    p.Line(PrintPage.nLeft + PrintPage.nCharWidth * from, y,
           PrintPage.nLeft + PrintPage.nCharWidth * PrintPage.nCharsPerLine, y);
}

// The page is full: its number line, EndPage, a new page.
int BreakPage(PlainPrinter& p) {
    // The number line belongs to the page being closed, so it is drawn before EndPage. It leaves
    // nLine at the foot of the page, and the reset to 1 below brings the text back to the top.
    if (!printpagefooter(p)) return 0;
    PrintPage.nEndPageResult = p.EndPage();
    if (PrintPage.nEndPageResult < 0 || bPrintCancel) return 0;
    PrintPage.nLine = 1;
    return p.StartPage() ? 1 : 0;
}

// A line is to go on a full page: the page ends first.
bool RoomForALine(PlainPrinter& p) { return PrintPage.nLine <= PrintPage.nLinesPerPage || BreakPage(p); }

}  // namespace

void readprintmargins() {
    char units[32];
    getinistring(nullptr, kTsPrefsSection, "Units", "inch", units, sizeof units, 0);
    PrintUnits u = ParseUnits(units, PrintUnits::kInch);
    // Left and right scale by the horizontal resolution, top and bottom by the vertical one, as
    // the two may differ on a printer.
    PrintPage.nLeft = MarginPixels(Pref("Left", "0.0"), u, PrintPage.nLogPixelsX);
    PrintPage.nRight = MarginPixels(Pref("Right", "0.0"), u, PrintPage.nLogPixelsX);
    PrintPage.nTop = MarginPixels(Pref("Top", "0.0"), u, PrintPage.nLogPixelsY);
    PrintPage.nBottom = MarginPixels(Pref("Bottom", "0.0"), u, PrintPage.nLogPixelsY);
}

bool plainpagelayout(int32_t horzRes, int32_t vertRes, int32_t lineHeight, int32_t charWidth) {
    PrintPage.nLineHeight = lineHeight;
    PrintPage.nCharWidth = charWidth;
    if (lineHeight <= 0 || charWidth <= 0) return false;
    // For vertRes 3300, no margins, height 50 and 5 footer lines: 3285 / 50 gives 65, less 1 and
    // less 5 leaves 59 text lines.
    int32_t lines = (vertRes - 15 - PrintPage.nTop - PrintPage.nBottom) / lineHeight - 1 - PrintPage.nFooterLines;
    int32_t chars = (horzRes - 10 - PrintPage.nLeft - PrintPage.nRight) / charWidth;
    if (lines <= 0 || chars <= 0) return false;
    PrintPage.nLinesPerPage = lines;
    PrintPage.nCharsPerLine = chars;
    PrintPage.nLine = 1;
    PrintPage.yOffset = lineHeight;
    return true;
}

void countfooterlines() {
    std::vector<std::string> lines;
    readfooterlines(InitSettings.szFooterFile, &lines);
    PrintPage.nFooterLines = 5 + int32_t(lines.size());
}

int printline(const std::string& text, PlainPrinter& p) {
    if (!RoomForALine(p)) return 0;
    // y is taken after the room check, because a page break moves nLine back to 1.
    const int32_t y = LineY();
    if (!InitSettings.bSupers) {
        p.Text(PrintPage.nLeft, y, text);
    } else {
        // '^' raises and '$' lowers the character after it; a marker at the
        // end prints nothing; x goes on by a character per character.
        int32_t x = PrintPage.nLeft;
        const int32_t q = PrintPage.nLineHeight / 4;
        // Unmarked characters gather here and are drawn in one call. With nLeft 0, width 10 and
        // height 40, "m^2x" draws "m" at x 0, "2" at x 10 and 10 pixels higher, then "x" at x 20.
        std::string run;
        int32_t runX = x;
        auto flush = [&] {
            if (!run.empty()) p.Text(runX, y, run);
            run.clear();
        };
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if ((c == '^' || c == '$') && i + 1 < text.size()) {
                flush();
                p.Text(x, c == '^' ? y - q : y + q, std::string(1, text[i + 1]));
                x += PrintPage.nCharWidth;
                // Steps over the character just drawn, so a marker can itself be raised or
                // lowered: "^^" draws a raised '^'.
                ++i;
                runX = x;
                continue;
            }
            // Only a marker in the last place gets here, so leaving the loop loses no other
            // character.
            if (c == '^' || c == '$') break;
            if (run.empty()) runX = x;
            run += c;
            x += PrintPage.nCharWidth;
        }
        // Draws what follows the last marker; a text without markers is drawn here as a whole.
        flush();
    }
    Advance();
    return 1;
}

int printseparator(int startColumn, int nChars, PlainPrinter& p) {
    if (!RoomForALine(p)) return 0;
    const int32_t y = LineY() + PrintPage.nLineHeight / 2;
    // The end is cut at the text width: start 1 and 80 characters on an 80-character line give 80,
    // not 81.
    const int end = std::min(startColumn + nChars, PrintPage.nCharsPerLine);
    p.Line(PrintPage.nLeft + PrintPage.nCharWidth * startColumn, y, PrintPage.nLeft + PrintPage.nCharWidth * end, y);
    Advance();
    return 1;
}

int printfooter(PlainPrinter& p) {
    // The rule under the last line of a full page, else on the page's last line.
    PrintPage.nLine = std::max(PrintPage.nLine, PrintPage.nLinesPerPage);
    Rule(p, 0);
    Advance();
    std::vector<std::string> lines;
    if (readfooterlines(InitSettings.szFooterFile, &lines)) {
        for (const std::string& l : lines) {
            p.Text(PrintPage.nLeft, LineY(), Centred(l));
            Advance();
        }
    }
    return 1;
}

int printpagefooter(PlainPrinter& p) {
    ++PrintPage.nPage;
    PrintPage.nLine = PrintPage.nLinesPerPage + PrintPage.nFooterLines - 2;
    p.Text(PrintPage.nLeft, LineY(), Centred("-Page " + std::to_string(PrintPage.nPage) + "-"));
    PrintPage.yOffset = PrintPage.nLine * PrintPage.nLineHeight;
    return 1;
}

std::vector<std::string> plainlines(const std::vector<std::string>& chunks, int nChars) {
    std::vector<std::string> out;
    if (nChars <= 0) return out;
    ListGlobal L;
    for (const std::string& c : chunks) QvxListGlobalAdd(nullptr, &L, kGhnd, 0, c.c_str(), 0);
    SgmlFormatContext X;
    X.fontData.device = std::make_shared<SgmlCellDevice>();
    // A column is 8 units wide here, so the width holds nChars columns. The huge height leaves
    // page breaks to printline.
    X.formatRect = SgmlRect{0, 0, nChars * 8, 1 << 30};
    X.visibleRect = X.formatRect;
    X.controlTable = &SgmlControlTable;
    X.entityTable = &SgmlEntityTable;
    X.fontTable = &SgmlFontTable;
    X.pageTable = &SgmlPageTable;
    // User controls (pictures) take their source and print no text.
    X.userCallback = SgmlUserCallback;
    SgmlDocument D;
    if (QvxSgmlFormat(&X, &L, &D, nullptr)) {
        for (const SgmlRow& row : D.rows) {
            std::string line;
            const SgmlLine* l = &D.lines[size_t(row.line)];
            for (int i = row.first; i < row.first + row.count; ++i) {
                const SgmlItem* it = SgmlLineItem(l, i);
                if (!it || it->kind != kSgmlItemText) continue;
                size_t col = size_t(std::max(0, it->x / 8));
                // A gap before the item is filled with blanks; an item that overlaps earlier text
                // overwrites it in place. After "abc", an item at x 40 goes to column 5, behind
                // two blanks.
                if (line.size() < col) line.resize(col, ' ');
                line.replace(col, std::min(line.size() - col, size_t(it->len)),
                             D.text.substr(size_t(it->text), size_t(it->len)));
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            // A row without text still yields an empty line, which keeps the vertical spacing.
            out.push_back(line);
        }
    }
    QvxSgmlFreeDocument(&X, &D);
    QvxListGlobalFree(nullptr, &L);
    return out;
}

bool updateprintpage(SgmlPageRecord* page, const char* units, double left, double right, double top,
                     double bottom) {
    if (!page) return false;
    const bool inch = ParseUnits(units, PrintUnits::kCm) == PrintUnits::kInch;
    // The old unit must be read before the flag changes below, since it decides whether lengths
    // are converted.
    const bool was = (page->flags & kSgmlPageInches) != 0;
    if (inch != was) {
        const double f = inch ? 1.0 / kCmPerInch : kCmPerInch;
        // Only these four need converting, as the margins are overwritten below with values
        // already in the new unit. Going to inches, a gap of 2.54 becomes 1.0.
        for (int off : {kSgmlPageHeaderGap, kSgmlPageFooterGap, kSgmlPageLength3, kSgmlPageLength4})
            SgmlPageValue(*page, off) *= f;
    }
    if (inch)
        page->flags |= kSgmlPageInches;
    else
        page->flags &= ~kSgmlPageInches;
    for (int off : {kSgmlPageLeft, kSgmlPageHeaderLeft, kSgmlPageFooterLeft, kSgmlPageLeft4, kSgmlPageLeft5})
        SgmlPageValue(*page, off) = left;
    for (int off : {kSgmlPageRight, kSgmlPageHeaderRight, kSgmlPageFooterRight, kSgmlPageRight4, kSgmlPageRight5})
        SgmlPageValue(*page, off) = right;
    SgmlPageValue(*page, kSgmlPageTop) = top;
    SgmlPageValue(*page, kSgmlPageBottom) = bottom;
    return true;
}

int printplainrecords(int nList, long first, long last, int32_t horzRes, int32_t vertRes,
                      int32_t lineHeight, int32_t charWidth, PlainPrinter& p, void* owner) {
    // A negative or reversed range is refused without a message and before any state changes.
    if (first < 0 || first > last) return 0;
    countfooterlines();
    if (!plainpagelayout(horzRes, vertRes, lineHeight, charWidth)) {
        ErrorBox(owner, 96);
        return 0;
    }
    bPrintCancel = 0;
    PrintPage.nPage = 0;
    char name[64];
    std::snprintf(name, sizeof name, "Print Records %ld to %ld", first, last);
    if (!p.StartDoc(name)) {
        ErrorBox(owner, 76);
        return 0;
    }
    bPrintRunning = 1;
    bool early = false, firstRecord = true;
    lPrintingFirst = lPrintingThis = lPrintingLast = int32_t(first);
    lPrintingEnd = int32_t(last);
    while (lPrintingThis <= lPrintingEnd) {
        // The search starts at lPrintingLast itself. With hits 3 and 7 in the range 0..9 it finds
        // 3 from 0, 7 from 4 and nothing from 8, which ends the run normally.
        long rec = NextSetBit(nList, lPrintingLast);
        if (rec < 0 || rec > lPrintingEnd) break;
        lPrintingLast = int32_t(rec);
        // A continuous run starts a page here for its first record only; its later pages come from
        // the break in printline.
        if ((firstRecord || !bPrintContinuous) && !p.StartPage()) {
            early = true;
            break;
        }
        firstRecord = false;
        SgmlPrintLines.clear();
        if (!adl_print(rec)) {
            // The page is already open, so it is ended before the document is aborted.
            p.EndPage();
            early = true;
            break;
        }
        for (const std::string& line : plainlines(SgmlPrintLines, PrintPage.nCharsPerLine))
            if (!printline(line, p)) {
                early = true;
                break;
            }
        SgmlPrintLines.clear();
        if (early) break;
        if (!bPrintContinuous) {
            printfooter(p);
            printpagefooter(p);
            PrintPage.nEndPageResult = p.EndPage();
            if (PrintPage.nEndPageResult < 0 || bPrintCancel) {
                early = true;
                break;
            }
            PrintPage.nLine = 1;
        } else if (!printseparator(1, PrintPage.nCharsPerLine, p)) {
            early = true;
            break;
        }
        PrintPage.yOffset = PrintPage.nLine * PrintPage.nLineHeight;
        lPrintingLast = lPrintingThis = int32_t(rec + 1);
    }
    bPrintRunning = 0;
    // The last page of a continuous run is still open and needs its footer. If firstRecord is
    // still true, no hit was found and no page was started.
    if (!early && bPrintContinuous && !firstRecord) {
        printfooter(p);
        printpagefooter(p);
        PrintPage.nEndPageResult = p.EndPage();
        if (PrintPage.nEndPageResult < 0) early = true;
    }
    if (early || bPrintCancel) {
        p.AbortDoc();
        return 0;
    }
    // A range without hits also ends here: the document is closed with no pages and the result is
    // 1.
    p.EndDoc();
    return 1;
}

}  // namespace qvx
