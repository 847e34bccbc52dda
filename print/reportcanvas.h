// What report drawing needs of a device: the five report fonts, text
// extents and drawing. The GDI canvas draws on a printer or window context;
// the recording canvas measures with fixed metrics and records what is
// drawn, page by page (tests, qvxq report --pages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

// The five report fonts of one set.
enum ReportFont : int { kFontCell, kFontScript, kFontItalic, kFontBold, kFontBoldItalic, kReportFonts };

// A set of report fonts: the cell font's face and height (device units,
// from points x LOGPIXELSY / 72), its weight and italic flag; the script
// font's height (0: half the cell font's); a symbol field's cell font is the
// special-symbol font.
struct ReportFontSet {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool symbol = false;
    int scriptHeight = 0;
};

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    virtual int LogPixelsX() = 0;
    virtual int LogPixelsY() = 0;
    // Makes the set's fonts and uses its cell font; false when a font
    // cannot be made (the device's font then stays).
    virtual bool MakeFonts(const ReportFontSet& set) = 0;
    virtual void UseFont(ReportFont f) = 0;
    // tmHeight of a font of the set.
    virtual int FontHeight(ReportFont f) = 0;
    // tmMaxCharWidth of the cell font.
    virtual int MaxCharWidth() = 0;
    // Extent of the bytes in the font in use.
    virtual int Extent(const char* p, size_t n) = 0;
    virtual void Text(int x, int y, const char* p, size_t n) = 0;
    // A solid line of `pen` width in the window-text colour.
    virtual void Line(int x0, int y0, int x1, int y1, int pen) = 0;
    // The preview's dotted blue page-break line.
    virtual void BreakLine(int x0, int x1, int y) = 0;
    virtual void Invert(int left, int top, int right, int bottom) = 0;
    virtual void Bookmark(int left, int top, int right, int bottom) = 0;
    // The structure of record lStruc in a cell from xLeft to xRight at y:
    // its height (0: none); drawn when bDraw.
    virtual int Structure(long lStruc, int xLeft, int xRight, int y, int lineHeight, bool bDraw) = 0;
    // Pages of a printer: false when the page cannot be started.
    virtual bool StartPage() { return true; }
    virtual void EndPage() {}
    virtual void SetOrigin(int x, int y) {}
};

// Fixed metrics: a font of height h has h as tmHeight and every byte
// (h + 1) / 2 wide; records each call as a line of its page. Structure
// cells are placed as on a printer (a 96-dpi screen's drawing).
class ReportRecorder : public ReportCanvas {
public:
    explicit ReportRecorder(int dpi = 96, int structureHeight = 40);
    int LogPixelsX() override { return dpi_; }
    int LogPixelsY() override { return dpi_; }
    bool MakeFonts(const ReportFontSet& set) override;
    void UseFont(ReportFont f) override;
    int FontHeight(ReportFont f) override;
    int MaxCharWidth() override;
    int Extent(const char* p, size_t n) override;
    void Text(int x, int y, const char* p, size_t n) override;
    void Line(int x0, int y0, int x1, int y1, int pen) override;
    void BreakLine(int x0, int x1, int y) override;
    void Invert(int left, int top, int right, int bottom) override;
    void Bookmark(int left, int top, int right, int bottom) override;
    int Structure(long lStruc, int xLeft, int xRight, int y, int lineHeight, bool bDraw) override;
    bool StartPage() override;
    void EndPage() override;
    void SetOrigin(int x, int y) override;

    // Each page's lines; the first page is open from the start.
    std::vector<std::vector<std::string>> pages;
    int failStartPage = -1;  // >= 0: the start of that page (from 0) fails
    bool recordLines = true; // false: only text is recorded
    // Structure cells read the structure record (else a square of the
    // structure height stands for every structure).
    bool readStructures = false;

private:
    void Add(const std::string& line);
    int Height(ReportFont f) const;
    int dpi_, structureHeight_;
    ReportFontSet set_;
    ReportFont font_ = kFontCell;
    int started_ = 1;
};

}  // namespace qvx
