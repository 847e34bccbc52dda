// The "SGML View Window" in a host window of the test: new lines, scroll
// bars, page-width layout, the entry-name strip, the hand cursor, a drag
// and Copy, a box during a drag, a picture file drawn, a structure
// metafile taken over from the clipboard, and links followed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/ini.h"
#include "display/hyperjump.h"
#include "display/sgmlglobals.h"
#include "display/win32/sgmluser_win.h"
#include "display/win32/sgmlview_win.h"
#include "platform/win32/qvxsgml_win.h"
#include "qvxdriver.h"
#include "structures/picsettings.h"
#include "structures/win32/picture_win.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "tools/lib/sgmlini.h"

namespace {

using qvx::SgmlViewData;

// The host is a borderless WS_POPUP window of this size at the screen's origin, so its client area
// is the full 480 by 320 pixels. View fills it unless a test asks for a smaller display.
constexpr int W = 480, H = 320;

// Empties the thread's message queue without waiting. SendMessage reaches a window procedure
// directly, so this is for what was posted and for paints, which Windows hands out only when the
// queue is asked. Call it before checking something that may depend on either.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Returns the clipboard's CF_TEXT, or an empty string when the clipboard can't be opened or holds
// no text. The data handle belongs to the clipboard, so the characters are copied into the string
// before it is unlocked and closed.
std::string ClipText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Builds the list form in which a view takes its record, one entry per string and in the order
// given. A record may be split over several chunks.
qvx::ListGlobal Chunks(std::initializer_list<std::string> chunks) {
    qvx::ListGlobal l;
    for (const std::string& c : chunks) qvx::QvxListGlobalAdd(nullptr, &l, qvx::kGhnd, 0, c.c_str(), 0);
    return l;
}

// A placeable metafile of a black square (100 x 100 window units) one inch wide.
std::string SquareWmf() {
    // A null file name makes the metafile in memory. The brush and the pen are stock objects, so
    // nothing has to be selected back or deleted after recording.
    HDC rec = CreateMetaFileA(nullptr);
    SetWindowOrgEx(rec, 0, 0, nullptr);
    SetWindowExtEx(rec, 100, 100, nullptr);
    SelectObject(rec, GetStockObject(BLACK_BRUSH));
    SelectObject(rec, GetStockObject(BLACK_PEN));
    Rectangle(rec, 0, 0, 100, 100);
    HMETAFILE mf = CloseMetaFile(rec);
    // The first call, with no buffer, only returns the byte count; the second fills a string of
    // exactly that size. The handle can go afterwards because the bits are now a copy.
    UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
    std::string bits(n, '\0');
    GetMetaFileBitsEx(mf, n, &bits[0]);
    DeleteMetaFile(mf);
    // A 22-byte placeable header goes in front of the plain metafile bits, its 16-bit fields
    // stored low byte first: 1440 is 0x05A0, so A0 then 05. The left and top fields stay zero,
    // which gives 1440 units at 1440 per inch, one inch each way.
    unsigned char h[22] = {0xD7, 0xCD, 0xC6, 0x9A};
    h[10] = 1440 & 0xFF, h[11] = 1440 >> 8;  // right
    h[12] = 1440 & 0xFF, h[13] = 1440 >> 8;  // bottom
    h[14] = 1440 & 0xFF, h[15] = 1440 >> 8;  // units per inch
    return std::string(reinterpret_cast<char*>(h), sizeof h) + bits;
}

// Runs real view windows inside a plain host window. The formatter's tables and fonts are process
// globals, loaded once for the suite; each test gets a new host, which is registered as the record
// window in the view frame. SetUp saves the edition, the display flag and the format options and
// TearDown puts them back, so a test may change those three freely.
class SgmlViewWin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The special-symbol font has to be known to the process before QvxSgmlCreateFonts runs
        // below, or GDI would pick some other face for it.
        font_ = qvxdrv::BinDir() + "qvxspec.ttf";
        AddFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr);
        std::string ini = qvxtools::FormatterIniSections();
        // The 17 is the length of the section header with its line end, 15 + 2 characters, so the
        // three keys become the first lines of that section. They tie the struc, back and /back
        // tags to user codes 1, 24 and 25; the structure test looks for its item by code 1.
        ini.insert(ini.find("[SGML Controls]\r\n") + 17, "struc=user,1\r\nback=user,24\r\n/back=user,25\r\n");
        iniPath_ = qvxdrv::FreshDir("sgmlview") + "qvx.ini";
        qvxdrv::WriteText(iniPath_, ini);
        const char* f = iniPath_.c_str();
        ASSERT_TRUE(qvx::QvxSgmlLoadEntities(nullptr, f, 0, &qvx::SgmlEntityTable));
        ASSERT_TRUE(qvx::QvxSgmlLoadControls(nullptr, f, 0, &qvx::SgmlControlTable));
        ASSERT_TRUE(qvx::QvxSgmlLoadFonts(nullptr, f, 0, &qvx::SgmlFontTable));
        ASSERT_TRUE(qvx::QvxSgmlLoadPages(nullptr, f, 0, &qvx::SgmlPageTable));
        // Comes after the font table is loaded, since the created font handles are kept in that
        // table's entries.
        ASSERT_TRUE(qvx::QvxSgmlCreateFonts(GetDesktopWindow(), &qvx::SgmlFontTable));
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "SgmlViewHost";
        RegisterClassA(&wc);
        WNDCLASSA have{};
        // A window class can be registered only once per module in a process, and a second attempt
        // fails. Asking first lets the suite run after other code has already registered the view.
        if (!GetClassInfoA(GetModuleHandleA(nullptr), "SGML View Window", &have)) {
            ASSERT_TRUE(qvx::RegisterSgmlView(GetModuleHandleA(nullptr)));
        }
        qvx::InstallSgmlUserControls();
    }
    static void TearDownTestSuite() {
        // The fonts go before the tables are freed, because the table entries hold the handles
        // that have to be deleted.
        qvx::QvxSgmlDeleteFonts(GetDesktopWindow(), &qvx::SgmlFontTable);
        for (qvx::ListGlobal* t : {&qvx::SgmlEntityTable, &qvx::SgmlControlTable, &qvx::SgmlFontTable,
                                   &qvx::SgmlPageTable})
            qvx::QvxListGlobalFree(nullptr, t);
        qvx::SetSgmlUserPlatform(nullptr);
        // Windows removes a font resource only when the path and the flags match those it was
        // added with, which is why font_ is kept for the whole suite.
        RemoveFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr);
    }
    void SetUp() override {
        host_ = CreateWindowExA(0, "SgmlViewHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, host_);
        // Names the host as the record window. Calls made with host_ instead of a view, such as
        // IsSgmlSelection or CopySgmlSelection, depend on this registration.
        qvx::SgmlViewFrame f;
        f.hViewWnd = host_;
        qvx::setsgmlviewframe(f);
        edition_ = qvx::cDataType;
        sgml_ = qvx::bSgmlDisplay;
        options_ = qvx::SgmlFormatOptions;
        // Edition 1 is the starting point of each test. Those about the entry-name strip sharing a
        // selection and about compounds switch to 2 before they create a view.
        qvx::cDataType = 1;
        qvx::bSgmlDisplay = 1;
        Pump();
    }
    void TearDown() override {
        // A test that ends in the middle of a drag could leave the pointer confined to a window
        // that is about to vanish, so the confinement is lifted first.
        ClipCursor(nullptr);
        // Destroying the host takes its child views with it. The check after the pump holds the
        // view to clearing hSgmlViewWnd when it goes, so that no stale handle reaches the next
        // test.
        DestroyWindow(host_);
        Pump();
        EXPECT_EQ(nullptr, qvx::hSgmlViewWnd);
        qvx::setsgmlviewframe(qvx::SgmlViewFrame{});
        qvx::cDataType = edition_;
        qvx::bSgmlDisplay = sgml_;
        qvx::SgmlFormatOptions = options_;
    }
    // The record display over the whole host, painted.
    HWND View(std::initializer_list<std::string> chunks, int w = W, int h = H) {
        // Creates the display from the chunks, releases the local list, records the window in
        // hSgmlViewWnd and only then sizes it. The update and the pump at the end mean that
        // layout, scroll ranges and hot spots can be read as soon as this returns.
        qvx::ListGlobal l = Chunks(chunks);
        HWND v = qvx::CreateSgmlView(GetModuleHandleA(nullptr), host_, &l);
        EXPECT_NE(nullptr, v);
        qvx::QvxListGlobalFree(nullptr, &l);
        qvx::hSgmlViewWnd = v;
        MoveWindow(v, 0, 0, w, h, TRUE);
        UpdateWindow(v);
        Pump();
        return v;
    }
    // The reference is good only while the window lives. After a view is destroyed or a link is
    // followed, fetch the data of the new window instead. A window that is not a view must not be
    // passed, as the result is dereferenced unchecked.
    static SgmlViewData& Data(HWND v) { return *qvx::FindSgmlViewData(v); }
    // The client area as drawn, 0x00RRGGBB, row by row.
    std::vector<uint32_t> Capture(HWND v, int* cw, int* ch) {
        // Outstanding paints are carried out and GDI's batch is flushed before the pixels are
        // read; otherwise the picture could lag behind the state just tested. The pixel at x, y is
        // found at index y * cw + x.
        UpdateWindow(v);
        Pump();
        GdiFlush();
        qvxdrv::Shot s = qvxdrv::CaptureClient(v);
        *cw = s.w;
        *ch = s.h;
        return s.px;
    }
    void SaveBmp(const std::vector<uint32_t>& px, int w, int h, const std::string& name) {
        qvxdrv::WriteBmp32(qvxdrv::BinDir() + name, px.data(), w, h);
    }
    // All three channels must be below 100, so 0x636363 (99 each) counts as dark and 0x640000 does
    // not, because its red is exactly 100. Brightly coloured text is therefore left out.
    static bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100; }

    static std::string font_, iniPath_;
    HWND host_ = nullptr;
    uint8_t edition_ = 0;
    uint32_t sgml_ = 0;
    qvx::SgmlOptions options_{};
};
std::string SgmlViewWin::font_, SgmlViewWin::iniPath_;

// Sixty paragraphs overflow the 320-pixel host as soon as a row is 6 pixels high (60 * 6 = 360),
// so the vertical scroll bar is needed with any readable font.
std::string LongRecord() {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "Line " + std::to_string(i) + " of a long record<p>";
    return s;
}

TEST_F(SgmlViewWin, NewLinesResetPositionsAndSelection) {
    HWND v = View({LongRecord()});
    SgmlViewData& vd = Data(v);
    ASSERT_TRUE(vd.flags & qvx::kViewVertScrollBar) << "a long record shows the bar";
    EXPECT_TRUE(GetWindowLongA(v, GWL_STYLE) & WS_VSCROLL);
    // From the top, a page down adds pageHeight and the arrow key adds one vertStep, so the
    // position must be their exact sum. nSgmlViewPos has to follow the view's own position at each
    // move.
    SendMessageA(v, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(v, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(vd.pageHeight + vd.vertStep, vd.vertPos);
    EXPECT_EQ(vd.vertPos, qvx::nSgmlViewPos);
    // The lowest position is the document's height less one page: with a height of 900 and a page
    // of 320 it would be 580, which puts the last row at the bottom edge.
    SendMessageA(v, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(vd.documentHeight - vd.pageHeight, vd.vertPos) << "clamped to the last page";
    ASSERT_EQ(1, qvx::SelectAllSgml(v));
    EXPECT_EQ(1, qvx::IsSgmlSelection(nullptr, v));
    EXPECT_EQ(1, qvx::IsSgmlSelection(nullptr, host_)) << "the record window stands for its display";

    qvx::ListGlobal next = Chunks({"A short record"});
    // The same window takes the new lines, so vd stays valid. Position, selection and scroll bar
    // all belong to the old text and must be reset together, or a short record could open scrolled
    // out of sight.
    ASSERT_EQ(1, qvx::SetSgmlViewLines(v, &next));
    Pump();
    EXPECT_EQ(0, vd.vertPos);
    EXPECT_EQ(0, vd.horzPos);
    EXPECT_EQ(0, qvx::IsSgmlSelection(&vd, v));
    EXPECT_FALSE(vd.flags & qvx::kViewVertScrollBar) << "a short record hides the bar";
    EXPECT_FALSE(GetWindowLongA(v, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(0, GetScrollPos(v, SB_VERT));
    EXPECT_EQ(0, qvx::SetSgmlViewLines(host_, nullptr)) << "not a view";
}

TEST_F(SgmlViewWin, AWidthChangeReformatsUnlessThePageWidthIsLaidOut) {
    HWND v = View({LongRecord()}, 400, 200);
    SgmlViewData& vd = Data(v);
    // Copied as a value, because the move below lays the document out again and overwrites the
    // field.
    const int32_t before = vd.document.formatRect.right;
    MoveWindow(v, 0, 0, 250, 200, TRUE);
    UpdateWindow(v);
    EXPECT_LT(vd.document.formatRect.right, before) << "formatted at the new width";
    DestroyWindow(v);

    // Set before the second view is created, so that its very first layout uses the page width.
    // TearDown restores the options.
    qvx::SgmlFormatOptions.flags |= qvx::kSgmlFormatPageWidth;
    v = View({LongRecord()}, 400, 200);
    EXPECT_TRUE(GetWindowLongA(v, GWL_STYLE) & WS_HSCROLL);
    SgmlViewData& pd = Data(v);
    const int32_t page = pd.document.formatRect.right;
    const size_t rows = pd.document.rows.size();
    MoveWindow(v, 0, 0, 250, 200, TRUE);
    UpdateWindow(v);
    EXPECT_EQ(page, pd.document.formatRect.right) << "the page keeps its width";
    EXPECT_EQ(rows, pd.document.rows.size());
    // The left and right edges are both part of the page, hence the + 1.
    EXPECT_EQ(page - pd.document.formatRect.left + 1, pd.horzRange);
    SendMessageA(v, WM_HSCROLL, SB_PAGEDOWN, 0);
    // A page to the right is one client width, clamped to the end of the range. With a client of
    // 250, a range of 600 gives min(250, 350) = 250, while a range of 400 gives min(250, 150) =
    // 150.
    EXPECT_EQ(std::min(pd.clientWidth, pd.horzRange - pd.clientWidth), pd.horzPos);
}

TEST_F(SgmlViewWin, TheEntryNameStripNeverShowsAScrollBar) {
    std::string name = "<data=1,1,1><b>";
    // Twelve parts come to about 150 characters, meant to be more than one row of the strip holds,
    // so that it has to grow beyond a single line.
    for (int i = 0; i < 12; ++i) name += "Name part " + std::to_string(i) + " ";
    name += "</b></data>";
    qvx::ListGlobal l = Chunks({name});
    HWND v = View({LongRecord()});
    HWND strip = qvx::CreateEntryNameView(GetModuleHandleA(nullptr), host_, &l);
    ASSERT_NE(nullptr, strip);
    // The test stores the handle itself, as View does for the display. The strip must set it back
    // to null when it is destroyed, which the last check confirms.
    qvx::hwylentryname = strip;
    Pump();
    SgmlViewData& sd = Data(strip);
    RECT sr;
    GetClientRect(strip, &sr);
    EXPECT_GE(sr.bottom, sd.document.height) << "the strip grows to its text";
    EXPECT_TRUE(sd.flags & qvx::kViewFixed);
    EXPECT_FALSE(sd.flags & qvx::kViewVertScrollBar);
    EXPECT_FALSE(GetWindowLongA(strip, GWL_STYLE) & WS_VSCROLL);
    // The display now starts below it.
    RECT vr, swr;
    GetWindowRect(v, &vr);
    GetWindowRect(strip, &swr);
    // The display begins one border height below the strip, so a strip that grows pushes the
    // display down.
    EXPECT_EQ(swr.bottom + GetSystemMetrics(SM_CYBORDER), vr.top);
    // Forces a height of 20 pixels on the strip. kViewFixed must win here even though the text no
    // longer fits.
    MoveWindow(strip, 0, 0, 300, 20, TRUE);
    UpdateWindow(strip);
    EXPECT_FALSE(GetWindowLongA(strip, GWL_STYLE) & WS_VSCROLL) << "not even when its text is taller";
    DestroyWindow(strip);
    EXPECT_EQ(nullptr, qvx::hwylentryname);
}

TEST_F(SgmlViewWin, TheCursorIsAHandOverALink) {
    HWND v = View({"See <ht>ABCDE01</ht> here, and plain text."});
    SgmlViewData& vd = Data(v);
    ASSERT_EQ(1u, vd.hotspots.size());
    const qvx::SgmlHotSpot h = vd.hotspots[0];
    const HCURSOR hand = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(301));
    ASSERT_NE(nullptr, hand) << "cursor 301 is among the program's resources";
    // The message is sent, not posted, so the handler has set the cursor by the time GetCursor is
    // asked, and the real mouse need not move. The point is the middle of the link's box.
    SendMessageA(v, WM_MOUSEMOVE, 0, MAKELPARAM((h.left + h.right) / 2, (h.top + h.bottom) / 2));
    EXPECT_EQ(hand, GetCursor());
    SendMessageA(v, WM_MOUSEMOVE, 0, MAKELPARAM(h.right + 40, h.top + 2));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), GetCursor());
    // The left bottom corner lies exactly on two edges, so this fails if the hit test leaves out
    // its upper bound.
    SendMessageA(v, WM_MOUSEMOVE, 0, MAKELPARAM(h.left, h.bottom));
    EXPECT_EQ(hand, GetCursor()) << "the edges belong to the hot spot";
}

TEST_F(SgmlViewWin, ADragInvertsAndCopyGivesTheText) {
    HWND v = View({"Benzene is a colourless liquid.<p>Second line"});
    SgmlViewData& vd = Data(v);
    ASSERT_FALSE(vd.document.rows.empty());
    int cw, ch;
    std::vector<uint32_t> before = Capture(v, &cw, &ch);
    // Halfway down the first row, so the drag stays within that row and the second paragraph must
    // stay out of both the inversion and the copied text.
    const int y = vd.document.rows[0].top + vd.document.rows[0].height / 2;
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, y));
    SendMessageA(v, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, y));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(150, y));
    EXPECT_EQ(1, qvx::IsSgmlSelection(&vd, v));
    EXPECT_EQ(1, qvx::bCanCopy);
    GdiFlush();
    std::vector<uint32_t> after = Capture(v, &cw, &ch);
    SaveBmp(after, cw, ch, "sgml_view_drag.bmp");
    int changedIn = 0, changedOut = 0;
    const qvx::SgmlRow& row = vd.document.rows[0];
    for (int yy = 0; yy < ch; ++yy)
        for (int xx = 0; xx < cw; ++xx) {
            if (before[size_t(yy * cw + xx)] == after[size_t(yy * cw + xx)]) continue;
            // The drag ends at 150; the limit of 160 leaves room for a character that straddles
            // the release point. A changed pixel to the right of that or in another row counts as
            // outside, and none is allowed.
            bool in = yy >= row.top && yy < row.top + row.height && xx < 160;
            (in ? changedIn : changedOut)++;
        }
    EXPECT_GT(changedIn, 500) << "the dragged stretch is inverted";
    EXPECT_EQ(0, changedOut);

    qvx::CopySgmlSelection(host_);
    std::string text = ClipText(host_);
    EXPECT_EQ(0u, text.find("Benzene is")) << text;
    EXPECT_EQ(std::string::npos, text.find('<')) << "plain text";
    EXPECT_EQ(std::string::npos, text.find("Second"));

    // A press and release at one point leaves no selection, and nothing to copy.
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, y));
    // With press and release at the same x the range is empty. That has to clear the selection and
    // bCanCopy, and the picture must match the one taken before the drag pixel for pixel.
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(30, y));
    EXPECT_EQ(0, qvx::IsSgmlSelection(&vd, v));
    EXPECT_EQ(0, qvx::bCanCopy);
    std::vector<uint32_t> cleared = Capture(v, &cw, &ch);
    EXPECT_EQ(before, cleared) << "the old selection is erased";
}

TEST_F(SgmlViewWin, AModalBoxDuringADragFreesThePointer) {
    HWND v = View({"Benzene is a colourless liquid."});
    SgmlViewData& vd = Data(v);
    RECT free{};
    ClipCursor(nullptr);
    // The pointer's unconfined range on this machine, kept to compare with after the box.
    GetClipCursor(&free);
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(vd.flags & qvx::kViewSelecting);
    RECT clip{}, vr{};
    GetClipCursor(&clip);
    GetWindowRect(v, &vr);
    EXPECT_LE(clip.right - clip.left, vr.right - vr.left) << "confined to the view";
    {
        // Has to exist before MessageBoxA, which doesn't return until somebody answers the box. No
        // button release is ever sent, so the box alone must end the drag: confinement lifted,
        // capture given up and the selecting flag cleared.
        qvxdrv::InProcessBoxAnswer answer(IDOK);
        MessageBoxA(host_, "A box", "QVX", MB_OK);
        EXPECT_EQ("A box", answer.Text());
    }
    RECT after{};
    GetClipCursor(&after);
    EXPECT_TRUE(EqualRect(&free, &after)) << "the pointer is free again";
    EXPECT_FALSE(vd.flags & qvx::kViewSelecting);
    EXPECT_NE(v, GetCapture());
}

TEST_F(SgmlViewWin, ATestWrittenMetafileIsDrawnCentred) {
    const std::string dir = qvxdrv::FreshDir("sgmlview-pictures");
    // The picture number in the record is padded to five digits for the file name, so 12 is found
    // as 00012.WMF.
    ASSERT_TRUE(qvxdrv::WriteText(dir + "00012.WMF", SquareWmf()));
    std::snprintf(qvx::InitSettings.szImagePath, sizeof qvx::InitSettings.szImagePath, "%s", dir.c_str());
    qvx::InitSettings.bWMFImagesConcatenated = 0;
    // Runs after the image path is set, since the lookup is built for the directory named there.
    qvx::LoadPictureLookup();
    qvx::pfnGetPrintMetafile = qvx::getprintmetafile;
    HWND v = View({"Picture:<p><pimage>12</pimage><p>below"});
    SgmlViewData& vd = Data(v);
    const qvx::SgmlItem* pic = nullptr;
    for (const qvx::SgmlLine& l : vd.document.lines)
        for (long i = 0; i < l.items.count; ++i)
            if (qvx::SgmlLineItem(&l, i)->userCode == 9) pic = qvx::SgmlLineItem(&l, i);
    ASSERT_NE(nullptr, pic) << "the file was read";
    HDC dc = GetDC(v);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(v, dc);
    // The product is cut to a whole number: at 96 dots per inch, 96 * 1.3 = 124.8 gives 124. In a
    // client area 480 wide the left edge is then (480 - 124) / 2 = 178.
    EXPECT_EQ(int(dpi * 1.3), pic->w) << "one inch, times 1.3";
    int cw, ch;
    std::vector<uint32_t> px = Capture(v, &cw, &ch);
    SaveBmp(px, cw, ch, "sgml_view_picture.bmp");
    EXPECT_EQ((cw - pic->w) / 2, pic->x);
    // The box starts inside out, so the first dark pixel sets all four sides, and right stays at
    // -1 when nothing was drawn. Only the picture's own rows are searched, which keeps the text
    // above and below out of the measurement.
    int left = cw, right = -1, top = ch, bottom = -1;
    for (int y = pic->y; y < std::min(ch, pic->y + pic->h); ++y)
        for (int x = 0; x < cw; ++x)
            if (Dark(px[size_t(y * cw + x)])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "the square is drawn";
    EXPECT_NEAR(pic->x, left, 2);
    EXPECT_NEAR(pic->x + pic->w - 1, right, 2);
    EXPECT_NEAR((cw - 1) / 2.0, (left + right) / 2.0, 2.0) << "centred";
    EXPECT_NEAR(pic->y, top, 2);
    qvx::pfnGetPrintMetafile = nullptr;
}

// Serves as the structure hook: puts a metafile of a rectangle on the clipboard and returns 1, or
// 0 if the clipboard can't be opened. In MM_ANISOTROPIC the extents are hundredths of a
// millimetre, so 2000 by 1000 is 20 by 10 mm. Once set, the memory and the metafile belong to the
// clipboard and are not freed here.
int ClipboardStructure(HWND hWnd, const char*) {
    HDC rec = CreateMetaFileA(nullptr);
    Rectangle(rec, 0, 0, 50, 50);
    HMETAFILE mf = CloseMetaFile(rec);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* p = static_cast<METAFILEPICT*>(GlobalLock(g));
    p->mm = MM_ANISOTROPIC;
    p->xExt = 2000;
    p->yExt = 1000;
    p->hMF = mf;
    GlobalUnlock(g);
    if (!OpenClipboard(hWnd)) return 0;
    EmptyClipboard();
    SetClipboardData(CF_METAFILEPICT, g);
    CloseClipboard();
    return 1;
}

TEST_F(SgmlViewWin, AClipboardMetafileOutlivesEmptyClipboard) {
    qvx::pfnStructureToClipboard = ClipboardStructure;
    METAFILEPICT mfp{};
    ASSERT_TRUE(qvx::GetStructureMetaFilePict(host_, 0, 0, "caffeine", &mfp));
    EXPECT_EQ(2000, mfp.xExt);
    ASSERT_TRUE(OpenClipboard(host_));
    // Reads the handle the clipboard itself holds. EmptyClipboard destroys that metafile, so the
    // caller's must be a different one; a shared handle would be dead after the next copy by any
    // program.
    HANDLE clip = GetClipboardData(CF_METAFILEPICT);
    HMETAFILE theirs = clip ? static_cast<METAFILEPICT*>(GlobalLock(clip))->hMF : nullptr;
    if (clip) GlobalUnlock(clip);
    EXPECT_NE(theirs, mfp.hMF) << "a copy of its own";
    EmptyClipboard();
    CloseClipboard();
    // Asked for the size alone, the call returns 0 for a handle that is no longer valid. The copy
    // belongs to the caller, who deletes it.
    EXPECT_GT(GetMetaFileBitsEx(mfp.hMF, 0, nullptr), 0u) << "still there after the clipboard let go";
    DeleteMetaFile(mfp.hMF);

    // In a record: the structure is shown at its size in the device's pixels.
    HWND v = View({"<struc>caffeine</struc>"});
    const qvx::SgmlItem* s = nullptr;
    for (const qvx::SgmlLine& l : Data(v).document.lines)
        for (long i = 0; i < l.items.count; ++i)
            if (qvx::SgmlLineItem(&l, i)->userCode == 1) s = qvx::SgmlLineItem(&l, i);
    ASSERT_NE(nullptr, s);
    EXPECT_GT(s->w, s->h) << "20 by 10 millimetres";
    // With the hook gone, a new view is created from the same record, so that the structure is
    // asked for again and can't be had.
    qvx::pfnStructureToClipboard = nullptr;
    DestroyWindow(v);
    // Without the structure link: a framed placeholder with the name.
    v = View({"<struc>caffeine</struc>"});
    int cw, ch;
    std::vector<uint32_t> px = Capture(v, &cw, &ch);
    int dark = 0;
    for (uint32_t p : px) dark += Dark(p);
    EXPECT_GT(dark, 50);
}

// The combined edition: the entry-name strip and the record display keep
// one selection between them, and the record window stands for the one
// clicked last.
TEST_F(SgmlViewWin, TheStripAndTheDisplayShareOneSelection) {
    qvx::cDataType = 2;
    HWND v = View({"<scl>Benzene, the display's text<p>more"});
    qvx::ListGlobal name = Chunks({"<b>BENZENE</b> entry name"});
    HWND strip = qvx::CreateEntryNameView(GetModuleHandleA(nullptr), host_, &name);
    ASSERT_NE(nullptr, strip);
    qvx::hwylentryname = strip;
    Pump();
    // Presses at x0, moves and releases at x1, all 8 pixels below the window's top. Equal values
    // make it a plain click, which the last step uses to clear the selection.
    auto drag = [](HWND w, int x0, int x1) {
        SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, 8));
        SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, 8));
        SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x1, 8));
    };
    drag(v, 2, 80);
    EXPECT_EQ(1, qvx::IsSgmlSelection(nullptr, v));
    EXPECT_EQ(0, qvx::bClickedInTop);
    drag(strip, 2, 200);
    EXPECT_EQ(1, qvx::bClickedInTop) << "the release was in the strip";
    EXPECT_EQ(1, qvx::IsSgmlSelection(nullptr, strip));
    EXPECT_EQ(0, qvx::IsSgmlSelection(nullptr, v)) << "a press in the strip clears the display's";
    EXPECT_EQ(1, qvx::IsSgmlSelection(nullptr, host_)) << "the record window stands for the strip";
    qvx::CopySgmlSelection(host_);
    EXPECT_EQ("BENZENE", ClipText(host_).substr(0, 7));
    // The strip was clicked last, yet Select All on the record window goes to the display. This
    // differs from Copy just above, which took its text from the strip.
    ASSERT_EQ(1, qvx::SelectAllSgml(host_)) << "Select All: the record display";
    EXPECT_EQ(1, qvx::IsSgmlSelection(nullptr, v));
    EXPECT_EQ(0, qvx::IsSgmlSelection(nullptr, strip)) << "and the strip loses its own";
    drag(v, 5, 5);
    EXPECT_EQ(0, qvx::bClickedInTop);
    EXPECT_EQ(0, qvx::IsSgmlSelection(nullptr, host_));
    DestroyWindow(strip);
}

TEST_F(SgmlViewWin, PaintsLeaveTheFocusWhereItIsAndAClickTakesIt) {
    WNDCLASSA have{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "SGML View Window", &have));
    EXPECT_TRUE(have.style & CS_OWNDC) << "a view keeps its DC: it must be its own";
    EXPECT_TRUE(have.style & CS_DBLCLKS);
    EXPECT_EQ(nullptr, have.hCursor) << "the view sets the cursor itself";
    HWND v = View({"First record"});
    // An edit box placed at x = 600, beyond the 480-pixel host, so it covers no part of the view
    // while it holds the focus.
    HWND other = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 600, 0, 100, 30, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    SetFocus(other);
    ASSERT_EQ(other, GetFocus());
    qvx::ListGlobal next = Chunks({"Second record"});
    qvx::SetSgmlViewLines(v, &next);
    InvalidateRect(v, nullptr, TRUE);
    UpdateWindow(v);
    Pump();
    EXPECT_EQ(other, GetFocus()) << "a paint takes no focus";
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(host_, GetFocus()) << "a click gives it to the record window";
    DestroyWindow(other);
}

TEST_F(SgmlViewWin, ACompoundIsScrolledToTheTopWithinTheRange) {
    qvx::cDataType = 2;
    std::string text = "<scl>Main entry<p>";
    // Forty lines put the second heading well below the top, and thirty more keep it above the
    // last full page, so it can be scrolled exactly to the top edge. The third heading is too near
    // the end for that.
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "<p>";
    text += "<scl>Second compound<p>";
    for (int i = 0; i < 30; ++i) text += "its line " + std::to_string(i) + "<p>";
    text += "<scl>Third<p>last";
    HWND v = View({text});
    SgmlViewData& vd = Data(v);
    ASSERT_TRUE(vd.flags & qvx::kViewVertScrollBar);
    // The entry is located by its distance from the first number: 1001 - 1000 = 1, the second
    // marker counted from zero. 1002 gives the last marker, whose position is cut to the range,
    // and 1007 lies past the upper bound and falls back to the top.
    qvx::ScrollCompoundIntoView(1001, 1000, 1002);
    const int32_t second = qvx::SgmlCompoundMarkerY(vd.document, 1);
    ASSERT_GT(second, 0);
    ASSERT_LT(second, vd.documentHeight - vd.pageHeight);
    EXPECT_EQ(second, vd.vertPos) << "the second compound at the top";
    EXPECT_EQ(second, GetScrollPos(v, SB_VERT));
    qvx::ScrollCompoundIntoView(1002, 1000, 1002);
    EXPECT_EQ(vd.documentHeight - vd.pageHeight, vd.vertPos) << "the last one: no further than the range";
    EXPECT_EQ(vd.vertPos, qvx::nSgmlViewPos);
    qvx::ScrollCompoundIntoView(1007, 1000, 1002);
    EXPECT_EQ(0, vd.vertPos) << "no such marker: the top";
}

// A record with what the view shows besides text, for a look at
// sgml_view.bmp: links, the chevron, the structure icon, a framed
// placeholder and a picture.
TEST_F(SgmlViewWin, AShowRecordForTheEye) {
    const std::string dir = qvxdrv::FreshDir("sgmlview-show");
    qvxdrv::WriteText(dir + "00012.WMF", SquareWmf());
    std::snprintf(qvx::InitSettings.szImagePath, sizeof qvx::InitSettings.szImagePath, "%s", dir.c_str());
    qvx::LoadPictureLookup();
    qvx::pfnGetPrintMetafile = qvx::getprintmetafile;
    // Three chunks make up one record. The view has to read them as continuous text.
    HWND v = View({"<chev>&chev;&chev;</chev><b>Benzene</b> C<d>6</d>H<d>6</d><p>",
                   "See also <ht>TOLUE01 toluene</ht> and <ht>PHENO01 <high>phenol</high></ht>.<p>",
                   "<image> </image><p><struc>benzene</struc><p><pimage>12</pimage>"});
    int cw, ch;
    std::vector<uint32_t> px = Capture(v, &cw, &ch);
    SaveBmp(px, cw, ch, "sgml_view.bmp");
    EXPECT_EQ(4u, Data(v).hotspots.size()) << "two links, the chevron and the icon";
    qvx::pfnGetPrintMetafile = nullptr;
}

// The record window of these tests: its title names the record shown.
long gShown = 4;
int gFollowed = 0;
// Receives the record counted from zero and shows it counted from one in the title: 11 becomes
// "Record 12".
void FollowLink(HWND recordWindow, long lRecord) {
    ++gFollowed;
    gShown = lRecord;
    SetWindowTextA(recordWindow, ("Record " + std::to_string(lRecord + 1)).c_str());
}

// Makes one row of the link table. The code is cut to the field's size and stays terminated.
// Targets here count records from one.
qvx::HtLink Link(const char* code, int32_t target) {
    qvx::HtLink l;
    std::snprintf(l.code, sizeof l.code, "%s", code);
    l.target = target;
    return l;
}

TEST_F(SgmlViewWin, ALinkShowsItsTargetAndAnUnknownOneSays1527) {
    qvx::SgmlViewFrame f = qvx::sgmlviewframe();
    f.followlink = FollowLink;
    qvx::setsgmlviewframe(f);
    const int32_t records = qvx::lRecordCount;
    qvx::lRecordCount = 20;
    gShown = 4;
    gFollowed = 0;
    // With 20 records, target 21 is out of range, and XYLEN has no row at all. TOLUE is listed
    // twice to show that the first row wins: target 12 is passed on as record 11, where the second
    // row would give 2. The links carry longer codes, such as TOLUE01, than the table does.
    qvx::HtLinkTable = {Link("TOLUE", 12), Link("PHENO", 21), Link("TOLUE", 3)};
    const char* chunks = "See <ht>TOLUE01 toluene</ht>, <ht>PHENO01 <high>phenol</high></ht> "
                         "and <ht>XYLEN01 xylene</ht>.";

    // The record composed into the screen list and handed to a new display.
    qvx::AddSgmlText(1, chunks, -1);
    ASSERT_EQ(1u, qvx::SgmlViewLines.size());
    ASSERT_EQ(1, qvx::ShowSgmlView());
    HWND v = qvx::hSgmlViewWnd;
    ASSERT_NE(nullptr, v);
    EXPECT_TRUE(qvx::SgmlViewLines.empty()) << "the display owns the chunks";
    EXPECT_EQ(host_, GetParent(v));
    UpdateWindow(v);
    Pump();
    ASSERT_EQ(3u, Data(v).hotspots.size());
    int cw, ch;
    std::vector<uint32_t> px = Capture(v, &cw, &ch);
    SaveBmp(px, cw, ch, "sgml_view_links.bmp");
    auto click = [](HWND w, const qvx::SgmlHotSpot& h) {
        // The point is worked out before any message is sent, because h may refer into the view's
        // own data, which disappears with the view when a link is followed. For the same reason
        // the release is sent only if the window still exists.
        const LPARAM at = MAKELPARAM((h.left + h.right) / 2, (h.top + h.bottom) / 2);
        SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (IsWindow(w)) SendMessageA(w, WM_LBUTTONUP, 0, at);
        Pump();
    };

    // A target past the record count and a code without a row: string 1527,
    // captioned with the program's name, and nothing moves.
    for (size_t k : {size_t(1), size_t(2)}) {
        const qvx::SgmlHotSpot h = Data(v).hotspots[k];
        std::string caption;
        // Set up before the click, which doesn't return while the box is open. The callback runs
        // with the box on screen, the only time its caption can be read and its picture taken.
        qvxdrv::InProcessBoxAnswer answer(IDOK, "", [&caption, k](HWND box) {
            char t[128] = {};
            GetWindowTextA(box, t, sizeof t);
            caption = t;
            if (k != 2) return;
            // Makes the box and its controls paint at once, so that the capture doesn't catch them
            // half drawn.
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            qvxdrv::Shot shot = qvxdrv::CaptureClient(box);
            qvxdrv::WriteBmp32(qvxdrv::BinDir() + "sgml_view_unknown_link.bmp", shot.px.data(), shot.w,
                               shot.h);
        });
        click(v, h);
        const std::string text = answer.Text();
        EXPECT_EQ(std::string(qvx::LangString(1527)), text) << "link " << k;
        EXPECT_NE(std::string::npos, text.find("cross-reference")) << text;
        EXPECT_EQ(std::string(qvx::szExeName), caption);
        EXPECT_TRUE(IsWindow(v));
        EXPECT_EQ(0, gFollowed);
    }

    // A known link: the view goes and the record window shows the target.
    click(v, Data(v).hotspots[0]);
    // Following the link destroys the view and clears its global handle. From here on neither v
    // nor data taken from it may be used.
    EXPECT_FALSE(IsWindow(v));
    EXPECT_EQ(nullptr, qvx::hSgmlViewWnd);
    EXPECT_EQ(1, gFollowed);
    EXPECT_EQ(11, gShown) << "the first TOLUE row";
    EXPECT_EQ("Record 12", qvxdrv::Program::Text(host_));

    qvx::HtLinkTable.clear();
    qvx::lRecordCount = records;
}

HWND gReturnedTo = nullptr;
void ReturnFromJump(HWND recordWindow) { gReturnedTo = recordWindow; }

// The "return" hot spot of a link span 24 hands the click to the record
// window, which shows the record left by the last jump.
TEST_F(SgmlViewWin, TheReturnHotSpotTakesTheJumpBack) {
    // Starts from the current frame so that the host set in SetUp is kept and only the callback is
    // added.
    qvx::SgmlViewFrame f = qvx::sgmlviewframe();
    f.returnfromjump = ReturnFromJump;
    qvx::setsgmlviewframe(f);
    gReturnedTo = nullptr;
    HWND v = View({"Go <back>BACK01 back</back> to the entry."});
    ASSERT_EQ(1u, Data(v).hotspots.size());
    const qvx::SgmlHotSpot h = Data(v).hotspots[0];
    EXPECT_EQ(qvx::kHotReturn, h.kind);
    const LPARAM at = MAKELPARAM((h.left + h.right) / 2, (h.top + h.bottom) / 2);
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(v, WM_LBUTTONUP, 0, at);
    Pump();
    EXPECT_EQ(host_, gReturnedTo);
    // Outside it a press starts a selection and nothing is taken back.
    gReturnedTo = nullptr;
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(h.right + 40, h.top + 1));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(h.right + 40, h.top + 1));
    EXPECT_EQ(nullptr, gReturnedTo);
}

// An accented letter is drawn in the font of the text around it, on its
// baseline: its ink starts and ends on the rows of its neighbours' (small capitals,
// and an accent entity the table lacks, so that the letter stands
// alone).
TEST_F(SgmlViewWin, AnAccentLetterStandsInItsRowsFont) {
    HWND v = View({"<sm>HHHH<ac>E<ac>&nosuch;</a>HHHH</sm> <i>and</i> plain"});
    SgmlViewData& vd = Data(v);
    const qvx::SgmlItem* accent = nullptr;
    const qvx::SgmlItem* before = nullptr;
    for (const qvx::SgmlLine& l : vd.document.lines)
        for (long i = 0; i < l.items.count; ++i) {
            const qvx::SgmlItem* it = qvx::SgmlLineItem(&l, i);
            if (it->kind == qvx::kSgmlItemUser && it->userCode == 32000) accent = it;
            // Takes the first text item ahead of the accent, which is the run of four capitals
            // used for comparison.
            if (it->kind == qvx::kSgmlItemText && !accent && !before) before = it;
        }
    ASSERT_NE(nullptr, accent);
    ASSERT_NE(nullptr, before);
    int cw, ch;
    std::vector<uint32_t> px = Capture(v, &cw, &ch);
    SaveBmp(px, cw, ch, "sgml_view_accent.bmp");
    // The first and last rows with ink in columns [x0, x1).
    auto inkRows = [&](int x0, int x1, int* top, int* bottom) {
        *top = *bottom = -1;
        for (int y = 0; y < ch; ++y)
            for (int x = std::max(0, x0); x < std::min(cw, x1); ++x)
                if (Dark(px[size_t(y * cw + x)])) {
                    if (*top < 0) *top = y;
                    *bottom = y;
                }
    };
    int ht, hb, et, eb;
    inkRows(before->x, before->x + before->w, &ht, &hb);
    inkRows(accent->x, accent->x + accent->w, &et, &eb);
    ASSERT_GE(ht, 0) << "the capitals are drawn";
    ASSERT_GE(et, 0) << "the letter is drawn";
    EXPECT_NEAR(ht, et, 1) << "the letter's top is the capitals' top";
    EXPECT_NEAR(hb, eb, 1) << "the letter stands on their baseline";
    // About as heavy as one of the capitals beside it.
    int inkE = 0, inkH = 0;
    // The run is four equal letters, so a quarter of its width is one H. The accented letter must
    // have more than a third of that letter's ink, which a missing or much smaller glyph would not
    // reach.
    const int hw = before->w / 4;
    for (int y = 0; y < ch; ++y) {
        for (int x = accent->x; x < accent->x + accent->w && x < cw; ++x) inkE += Dark(px[size_t(y * cw + x)]);
        for (int x = before->x; x < before->x + hw && x < cw; ++x) inkH += Dark(px[size_t(y * cw + x)]);
    }
    EXPECT_GT(inkE, inkH / 3);
}

// Copy puts the escapes on the clipboard as their characters.
TEST_F(SgmlViewWin, CopyGivesEscapesAsTheirCharacters) {
    HWND v = View({"a &amp; b &lt;c&gt; d&scolon; e"});
    ASSERT_EQ(1, qvx::SelectAllSgml(v));
    // Copies through the view itself, where other tests go through the record window. The whole
    // string is compared, so stray markup or an escape left as written would fail.
    qvx::CopySgmlSelection(v);
    EXPECT_EQ("a & b <c> d; e", ClipText(host_));
}

}  // namespace
