// Plain (non-SGML) record printing: the page layout of the printer in
// device pixels, the line printer with its page breaks, separators, the
// footer-file footer and the page number line; and the record margins.
// Everything draws through PlainPrinter, which the Windows side implements
// with the printer DC and tests record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct PrintPageLayout {
    int32_t nLogPixelsX = 0, nLogPixelsY = 0;
    int32_t nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
    int32_t nLineHeight = 0, nCharWidth = 0;
    int32_t nLinesPerPage = 0, nCharsPerLine = 0;
    int32_t nFooterLines = 5;
    int32_t nLine = 1, nPage = 0;
    int32_t nEndPageResult = 0;
    int32_t yOffset = 0;
};
extern PrintPageLayout PrintPage;

class PlainPrinter {
public:
    virtual ~PlainPrinter() = default;
    virtual void Text(int32_t x, int32_t y, const std::string& s) = 0;
    virtual void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
    virtual bool StartDoc(const std::string& name) { return true; }
    virtual bool StartPage() { return true; }
    virtual int EndPage() { return 1; }  // negative: failed
    virtual void EndDoc() {}
    virtual void AbortDoc() {}
};

// The record margins ("Units", "Left" ... of "QVX - TextSearchPrefs"; an
// absent unit reads as inches, absent margins as 0) into PrintPage, from its
// nLogPixelsX and nLogPixelsY.
void readprintmargins();
// Lines and characters of a page for the printer's size and font; false
// (PrintPage unchanged but the metrics) when no line fits: a zero line
// height or character width, or no line between the margins and the footer.
bool plainpagelayout(int32_t horzRes, int32_t vertRes, int32_t lineHeight, int32_t charWidth);
// nFooterLines = 5 + the footer file's lines.
void countfooterlines();

// One line at the current line ([INIT] "Supers": '^' raises and '$' lowers
// the next character by a quarter line); a full page is ended with its page
// number line and a new one started. 0 when a page could not be ended or
// started, or the run was cancelled.
int printline(const std::string& text, PlainPrinter& p);
int printseparator(int startColumn, int nChars, PlainPrinter& p);
// The rule and the footer file's lines, centred, at the foot of the page.
int printfooter(PlainPrinter& p);
// Counts the page and prints "-Page N-" centred on the page's last line.
int printpagefooter(PlainPrinter& p);

// The plain run over the hits of bit list nList from record first to last
// on a printer of horzRes x vertRes pixels whose font is lineHeight x
// charWidth (PrintPage's margins set): the document "Print Records F to L",
// each record's print list as lines, one record a page with the footer and
// the page number line, or one after another with separators. 1 when
// whole; 0 when refused before the document (message 96: no line fits;
// 76: StartDoc failed) or stopped early (the document aborted).
int printplainrecords(int nList, long first, long last, int32_t horzRes, int32_t vertRes,
                      int32_t lineHeight, int32_t charWidth, PlainPrinter& p, void* owner = nullptr);

// The lines of a composed print list laid out nChars wide over fixed-pitch
// metrics (the formatter's rows as text).
std::vector<std::string> plainlines(const std::vector<std::string>& chunks, int nChars);

// After the record print set-up's OK: the "<print page>" page record of the
// page table gets the record margins ("Units" inches in any case, else
// centimetres; absent margins 0). The four unit-bound lengths are converted
// when the unit changes (by 1/2.54 exactly). False when there is no such
// record.
struct SgmlPageRecord;
bool updateprintpage(SgmlPageRecord* page, const char* units, double left, double right, double top,
                     double bottom);

}  // namespace qvx
