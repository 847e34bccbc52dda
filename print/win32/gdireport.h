// The report canvas on a GDI device context: a printer page, the printer's
// information context (the preview's measuring), or a window.
#pragma once

#include <windows.h>

#include "print/reportcanvas.h"
#include "print/reportrender.h"

namespace qvx {

class GdiReportCanvas : public ReportCanvas {
public:
    explicit GdiReportCanvas(HDC dc);
    ~GdiReportCanvas() override;
    HDC dc() const { return dc_; }
    int LogPixelsX() override;
    int LogPixelsY() override;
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
    // Deletes the fonts (the context's own font selected back).
    void FreeFonts();
    // A printer run's progress box: "Printing Page N" from the page the
    // run is on; its Cancel (seen while drawing) sets bPrintCancel.
    void ShowProgress(HWND box);

private:
    void Progress(const char* text);
    HDC dc_;
    HWND box_ = nullptr;
    int page_ = 0;
    HFONT fonts_[kReportFonts] = {};
    int heights_[kReportFonts] = {};
    int maxCharWidth_ = 0;
    HGDIOBJ oldFont_ = nullptr;
};

// What GetDeviceCaps tells of the context.
ReportDevice reportdevice(HDC dc);

}  // namespace qvx
