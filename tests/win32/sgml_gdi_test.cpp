// The formatter on GDI: a record laid out with the fonts of the default
// tables and the special-symbol font, painted into a window and a bitmap.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/sgmlfixture.h"
#include "platform/sgmllayout.h"
#include "platform/win32/qvxsgml_win.h"
#include "qvxdriver.h"
#include "support/greek.h"

namespace {

using qvx::SgmlItem;

const char kRecord[] = "<b>Benzene</b> C<d>6</d>H<d>6</d> &alpha;<p><red>red</red>";

// A window, a 32-bit bitmap of the same size and the formatter's tables, with
// the special-symbol font added for the process.
class SgmlGdi : public ::testing::Test {
protected:
    static constexpr int W = 360, H = 120;

    void SetUp() override {
        font_ = qvxdrv::BinDir() + "qvxspec.ttf";
        ASSERT_GT(AddFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr), 0) << font_;
        ASSERT_TRUE(tables_.Load());
        wnd_ = CreateWindowExA(0, "STATIC", "SGML", WS_POPUP | WS_VISIBLE, 20, 20, W, H, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, wnd_);
        ASSERT_EQ(1, qvx::QvxSgmlCreateFonts(wnd_, &tables_.fonts));
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = W;
        bi.bmiHeader.biHeight = -H;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        mem_ = CreateCompatibleDC(nullptr);
        bmp_ = CreateDIBSection(mem_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        ASSERT_NE(nullptr, bmp_);
        old_ = SelectObject(mem_, bmp_);
        RECT all{0, 0, W, H};
        FillRect(mem_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

        X_ = tables_.Context(W, nullptr, H);
        ASSERT_EQ(1, qvx::QvxSgmlSelectDevice(wnd_, mem_, TRUE, &tables_.fonts, &X_.fontData));
        X_.hDC = mem_;
        L_ = qvxtest::SgmlChunks({kRecord});
        ASSERT_EQ(1, qvx::QvxSgmlFormat(&X_, &L_, &D_, nullptr));
    }
    void TearDown() override {
        qvx::QvxSgmlFreeDocument(&X_, &D_);
        X_ = qvx::SgmlFormatContext{};
        qvx::QvxSgmlDeleteFonts(wnd_, &tables_.fonts);
        if (mem_) {
            SelectObject(mem_, old_);
            DeleteObject(bmp_);
            DeleteDC(mem_);
        }
        if (wnd_) DestroyWindow(wnd_);
        RemoveFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr);
    }

    std::vector<const SgmlItem*> TextItems() {
        std::vector<const SgmlItem*> v;
        for (const qvx::SgmlLine& l : D_.lines)
            for (long i = 0; i < l.items.count; ++i)
                if (qvx::SgmlLineItem(&l, i)->kind == qvx::kSgmlItemText) v.push_back(qvx::SgmlLineItem(&l, i));
        return v;
    }
    std::string TextOf(const SgmlItem* it) { return D_.text.substr(size_t(it->text), size_t(it->len)); }
    COLORREF Pixel(int x, int y) {
        uint32_t p = bits_[y * W + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    static bool IsRed(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; }
    static bool IsInk(COLORREF c) { return GetRValue(c) < 160 || GetGValue(c) < 160 || GetBValue(c) < 160; }
    void Paint() {
        X_.visibleRect = qvx::SgmlRect{0, 0, W, H};
        ASSERT_EQ(1, qvx::QvxSgmlPaint(&X_, &D_, &L_, 0, 0));
        GdiFlush();
    }
    // Writes the bitmap as a BMP file beside the test program.
    void Save(const std::string& name) { qvxdrv::WriteBmp32(qvxdrv::BinDir() + name, bits_, W, H); }

    qvxtest::ScopedPortableHost portable_;
    qvxtest::SgmlTables tables_;
    std::string font_;
    HWND wnd_ = nullptr;
    HDC mem_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
    qvx::SgmlFormatContext X_;
    qvx::ListGlobal L_;
    qvx::SgmlDocument D_;
};

// Every run is as wide as GDI measures it, and the extent is the widest row.
TEST_F(SgmlGdi, ExtentEqualsMeasuredRuns) {
    int32_t right = 0;
    for (const SgmlItem* it : TextItems()) {
        HGDIOBJ old = SelectObject(mem_, qvx::QvxSgmlDeviceFont(&X_.fontData, it->font));
        SIZE s{};
        std::string t = TextOf(it);
        ASSERT_TRUE(GetTextExtentPoint32A(mem_, t.c_str(), int(t.size()), &s));
        SelectObject(mem_, old);
        EXPECT_EQ(s.cx, it->w) << t;
        right = std::max(right, it->x + it->w);
    }
    qvx::SgmlSize size{};
    ASSERT_EQ(1, qvx::QvxSgmlDocumentExtent(&X_, &D_, &size));
    EXPECT_EQ(right, size.cx);
    EXPECT_EQ(D_.rows.back().top + D_.rows.back().height, size.cy);
    EXPECT_EQ(2u, D_.rows.size());
    EXPECT_GT(X_.deviceMetrics.lineHeight, 10);
    EXPECT_GT(X_.deviceMetrics.charWidth, 3);
}

// Red ink only where the red item is; the subscript's ink goes below the
// baseline of its row and below the ink of the letters beside it.
TEST_F(SgmlGdi, PaintedColoursAndSubscripts) {
    Paint();
    Save("sgml_gdi.bmp");
    const SgmlItem* red = nullptr;
    const SgmlItem* sub = nullptr;
    const SgmlItem* c = nullptr;
    for (const SgmlItem* it : TextItems()) {
        if (it->attrs & qvx::kSgmlAttrRed) red = it;
        if (it->shift > 0 && !sub) sub = it;
        if (TextOf(it) == " C") c = it;
    }
    ASSERT_TRUE(red && sub && c);
    int redInside = 0, redOutside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!IsRed(Pixel(x, y))) continue;
            bool in = x >= red->x && x < red->x + red->w && y >= red->y && y < red->y + red->h;
            (in ? redInside : redOutside)++;
        }
    EXPECT_GT(redInside, 10);
    EXPECT_EQ(0, redOutside);

    auto lowestInk = [&](const SgmlItem* it) {
        int lowest = -1;
        for (int y = it->y; y < std::min(H, it->y + it->h + 4); ++y)
            for (int x = it->x; x < it->x + it->w; ++x)
                if (IsInk(Pixel(x, y))) lowest = y;
        return lowest;
    };
    int baseline = D_.rows[0].top + D_.rows[0].ascent;
    int subInk = lowestInk(sub), cInk = lowestInk(c);
    EXPECT_GT(subInk, baseline);
    EXPECT_GT(subInk, cInk);
    EXPECT_GT(sub->baseline, baseline);

    // The same document painted into the window; read back from the screen,
    // its red ink lies in the same box.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    HDC wdc = GetDC(wnd_);
    RECT all{0, 0, W, H};
    FillRect(wdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    X_.hDC = wdc;
    Paint();
    FillRect(mem_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(BitBlt(mem_, 0, 0, W, H, wdc, 0, 0, SRCCOPY));
    ReleaseDC(wnd_, wdc);
    GdiFlush();
    Save("sgml_window.bmp");
    int redOnScreen = 0;
    for (int y = red->y; y < red->y + red->h; ++y)
        for (int x = red->x; x < red->x + red->w; ++x) redOnScreen += IsRed(Pixel(x, y));
    EXPECT_GT(redOnScreen, 10);
}

// Greek letters come from the special-symbol face, selected by its symbol
// character set; every special-symbol byte has a glyph there.
TEST_F(SgmlGdi, SymbolFace) {
    const SgmlItem* alpha = nullptr;
    for (const SgmlItem* it : TextItems())
        if (TextOf(it) == "\xE1") alpha = it;
    ASSERT_TRUE(alpha);
    EXPECT_EQ(qvx::kSgmlSymbolFace, qvx::SgmlFontFace(alpha->font));
    HGDIOBJ old = SelectObject(mem_, qvx::QvxSgmlDeviceFont(&X_.fontData, alpha->font));
    char face[LF_FACESIZE] = {};
    GetTextFaceA(mem_, sizeof face, face);
    EXPECT_STREQ("qvxspec", face);
    EXPECT_EQ(SYMBOL_CHARSET, GetTextCharset(mem_));
    std::string special;
    for (int b = 1; b < 256; ++b) {
        char ch = char(b);
        if (qvx::isgreekchar(&ch)) special += ch;
    }
    ASSERT_EQ(93u, special.size());
    std::vector<WORD> glyphs(special.size());
    ASSERT_NE(GDI_ERROR, GetGlyphIndicesA(mem_, special.c_str(), int(special.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS));
    for (size_t i = 0; i < special.size(); ++i) {
        EXPECT_NE(0xFFFF, glyphs[i]) << int(static_cast<unsigned char>(special[i]));
        EXPECT_NE(0, glyphs[i]) << int(static_cast<unsigned char>(special[i]));
    }
    // Plain text of search rows shows in the font too.
    std::vector<WORD> plain(3);
    ASSERT_NE(GDI_ERROR, GetGlyphIndicesA(mem_, "aZ5", 3, plain.data(), GGI_MARK_NONEXISTING_GLYPHS));
    for (WORD g : plain) EXPECT_NE(0xFFFF, g);
    // The special bytes drawn, 32 a line, for a look.
    for (size_t i = 0; i < special.size(); i += 32) {
        std::string part = special.substr(i, 32);
        TextOutA(mem_, 4, 4 + int(i / 32) * 24, part.c_str(), int(part.size()));
    }
    GdiFlush();
    Save("sgml_symbols.bmp");
    SelectObject(mem_, old);
}

// A selection inverted twice leaves the bitmap as it was.
TEST_F(SgmlGdi, InvertedRangeRestores) {
    Paint();
    std::vector<uint32_t> before(bits_, bits_ + W * H);
    qvx::SgmlTextPos a{}, b{};
    ASSERT_EQ(1, qvx::QvxSgmlSelectAll(&X_, &D_, 0, &a, &b));
    ASSERT_EQ(1, qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &a, &b, 0));
    GdiFlush();
    EXPECT_NE(0, std::memcmp(before.data(), bits_, before.size() * 4));
    ASSERT_EQ(1, qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &b, &a, 0));
    GdiFlush();
    EXPECT_EQ(0, std::memcmp(before.data(), bits_, before.size() * 4));
}

// The screen fonts of the table, made once and deleted again, and the
// resolutions the page-width layout needs.
TEST_F(SgmlGdi, ScreenFontsAndDeviceInfo) {
    for (int face = 0; face < 2; ++face)
        for (uintptr_t f : qvx::SgmlFontAt(&tables_.fonts, face)->screenFonts) EXPECT_NE(0u, f);
    qvx::SgmlDeviceInfo info{};
    qvx::SgmlDeviceMetrics metrics;
    ASSERT_EQ(1, qvx::QvxSgmlDeviceInfo(wnd_, &tables_.fonts, &info, &metrics));
    EXPECT_GT(info.screenDpiX, 0);
    EXPECT_EQ(info.screenDpiY, metrics.screenDpiY);
    EXPECT_EQ(info.printerDpiX, metrics.printerDpiX);
    // A screen device draws with the table's fonts.
    HFONT bold = qvx::QvxSgmlDeviceFont(&X_.fontData, qvx::kSgmlFontBold);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bold), qvx::SgmlFontAt(&tables_.fonts, 0)->screenFonts[1]);
    qvx::QvxSgmlDeleteFonts(wnd_, &tables_.fonts);
    for (int face = 0; face < 2; ++face)
        for (uintptr_t f : qvx::SgmlFontAt(&tables_.fonts, face)->screenFonts) EXPECT_EQ(0u, f);
}

}  // namespace
