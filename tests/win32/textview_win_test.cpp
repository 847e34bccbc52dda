// The plain-text view in a host window laid out as the record window is: a
// bar of 25 pixels at the top, the scroll-bar control (id 190) at the right,
// the text below the bar. The host's window procedure calls the view where
// the record window does; the tests read back the pixels and the clipboard.
#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "display/win32/textview_win.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/qslots.h"
#include "structures/strucview.h"
#include "structures/win32/painter_win.h"
#include "tools/lib/paintset.h"
#include "qvxdriver.h"
#include "config/ini.h"
#include "config/win32/logfont_win.h"
#include "platform/win32/wndclass.h"
#include "support/host_portable.h"
#include "support/resource.h"
#include "testutil.h"
#include "winshot.h"

using namespace qvx;
using qvxtest::AnyInk;
using qvxtest::Capture;
using qvxtest::LowestInk;
using qvxtest::SaveBmp;
using qvxtest::Shot;

namespace {

constexpr int kBar = 25;
// Size of the client area. SetUp grows the window rectangle from it, so the coordinates the tests
// compute are client pixels.
constexpr int kClientW = 560, kClientH = 360;

// Both windows are children of the host and are destroyed with it. The WM_CREATE of the next
// test's window overwrites the handles.
HWND gBar = nullptr, gScroll = nullptr;

// Calls the view where the record window does.
class RecordHost : public QvxWindow {
public:
    LRESULT Message(HWND w, UINT m, WPARAM wp, LPARAM lp) override;
};

// Messages that break out of the switch, or have no case, end in DefWindowProcA. WM_CREATE arrives
// before QvxCreateWindow has returned, so the cases use w and not the fixture's wnd.
LRESULT RecordHost::Message(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_CREATE: {
            // The bar child gives the grey band its size; hidden, the view's band shows.
            gBar = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, kClientW, kBar, w, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
            // Created without a size; WM_SIZE gives it its place, once the client size is known.
            gScroll = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, w,
                                      HMENU(190), GetModuleHandleA(nullptr), nullptr);
            TextViewFrame f;
            f.hViewWnd = w;
            f.hViewBarWnd = gBar;
            f.hViewScrollBar = gScroll;
            // The frame and then the cell size are set here in WM_CREATE, so both are in place
            // when the first WM_SIZE lays the view out.
            settextviewframe(f);
            settextmetrics();
            return 0;
        }
        case WM_SIZE: {
            const int cx = LOWORD(lp), cy = HIWORD(lp), sb = GetSystemMetrics(SM_CXVSCROLL);
            // With a scroll bar 17 pixels wide, a client of 560 x 360 puts it at x 543, y 25, with
            // a height of 335.
            MoveWindow(gScroll, cx - sb, kBar, sb, cy - kBar, TRUE);
            sizetextview(w, cx, cy);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            painttextview(w, &ps);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_VSCROLL:
            // The thumb position is the 16-bit high word, read as signed.
            scrolltextview(LOWORD(wp), short(HIWORD(wp)));
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // The GET_ macros keep the sign. While the mouse is captured a drag can leave the
            // window to the left or top, and LOWORD would turn -1 into 65535.
            mousetextview(w, m, wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return 0;
        case WM_DESTROY:
            closetextview();
            return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Drains the queue without waiting. Windows hands out WM_PAINT when nothing else is queued, so
// invalidated windows are painted here too; BeginPaint validates the area, which lets the loop
// end.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Returns the clipboard's text. The two bracketed strings keep a clipboard that won't open and one
// without text apart from an empty text, so a failed comparison shows which it was.
std::string ClipboardText() {
    std::string t;
    if (!OpenClipboard(nullptr)) return "(no clipboard)";
    // The handle stays the clipboard's property: it is unlocked after the copy but not freed.
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            t = p;
            GlobalUnlock(h);
        }
    } else {
        t = "(no text)";
    }
    CloseClipboard();
    return t;
}

// Diagram objects as pairs of class and y. Indices start at 1 and objectcount is one past the
// last: two entries give a count of 3, with 1 and 2 as valid indices. Index 0 would read before
// the vector.
struct FakeStructure : DiagramStructure {
    std::vector<std::pair<int, int>> objects;
    int objectcount() const override { return int(objects.size()) + 1; }
    int objectclass(int i) const override { return objects[i - 1].first; }
    int objecty(int i) const override { return objects[i - 1].second; }
    void setobjecty(int i, int y) override { objects[i - 1].second = y; }
};

class TextViewWin : public ::testing::Test {
protected:
    qvxtest::ScopedPortableHost host;
    RecordHost record;
    HWND wnd = nullptr;
    int cw = 0, lh = 0;

    // Runs once for the suite, as a window class name can be registered just once; each test then
    // creates its own window of this class.
    static void SetUpTestSuite() {
        QvxClass c;
        c.name = "QvxTextViewHost";
        c.instance = GetModuleHandleA(nullptr);
        c.cursor = LoadCursor(nullptr, IDC_ARROW);
        c.background = HBRUSH(COLOR_WINDOW + 1);
        QvxRegisterClass(c);
    }
    void SetUp() override {
        // The settings are global and must be set before the window is created, since WM_CREATE
        // already measures the cells. With bViewDFont at 0, cw and lh are those of the OEM font.
        InitSettings.iViewRibbonBar = 1;
        InitSettings.bSupers = 0;
        InitSettings.bViewDFont = 0;
        RECT rc = {0, 0, kClientW, kClientH};
        AdjustWindowRectEx(&rc, WS_POPUP, FALSE, WS_EX_TOPMOST);
        wnd = QvxCreateWindow(&record, WS_EX_TOPMOST, "QvxTextViewHost", "Record", WS_POPUP, 0, 0,
                              rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, GetModuleHandleA(nullptr));
        ASSERT_NE(nullptr, wnd);
        ShowWindow(wnd, SW_SHOW);
        UpdateWindow(wnd);
        Pump();
        // Valid from here on, because WM_CREATE ran settextmetrics inside QvxCreateWindow. A test
        // that changes the font must read textview again.
        cw = textview.cellwidth;
        lh = textview.lineheight;
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after the assertion in SetUp has failed, so wnd may be
        // null.
        if (wnd) DestroyWindow(wnd);
        Pump();
        // Some tests pass the address of a local structure, which has ended by now; the pointer
        // must not reach the next test.
        setdiagramstructure(nullptr);
    }
    // Replaces the page with these lines, each closed by the carriage return that ends a line in
    // the feed, and pumps so that they are painted before a capture.
    void Show(const std::vector<std::string>& lines) {
        begintextfeed();
        for (const std::string& l : lines) feedtext((l + "\r").c_str(), -1, -1);
        endtextfeed();
        Pump();
    }
    // Client pixel of cell (column, row) of the page.
    int X(int column) const { return column * cw; }
    // Top of a row while the view is not scrolled. With a line height of 18, row 1 starts at 25 +
    // 18 = 43.
    int Y(int row) const { return kBar + row * lh; }
    // Sent, not posted, so the view has handled the message on return. As with real input, the
    // button flag is set for press and drag but clear on release.
    void Mouse(UINT msg, int x, int y) {
        SendMessageA(wnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
};

TEST_F(TextViewWin, LinesArePaintedInOemCells) {
    // The cell and line height come from the OEM fixed font.
    HDC dc = GetDC(wnd);
    SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    ReleaseDC(wnd, dc);
    EXPECT_EQ(tm.tmAveCharWidth, cw);
    // Integer arithmetic: a font 12 high without leading gives lines of 18.
    EXPECT_EQ((tm.tmHeight + tm.tmExternalLeading) * 3 / 2, lh);
    ASSERT_EQ(kClientW - GetSystemMetrics(SM_CXVSCROLL) - 2, textview.pagewidth);

    Show({"M    M", "", "  WW"});
    Shot s = Capture(wnd);
    // The grey band over the bar.
    EXPECT_EQ(0xC0C0C0u, s.at(5, 5) & 0xFFFFFF);
    EXPECT_EQ(0xC0C0C0u, s.at(kClientW - 5, kBar - 1) & 0xFFFFFF);
    // Line 1: ink in cells 0 and 5 only, within its row.
    EXPECT_TRUE(AnyInk(s, X(0), X(1), Y(0), Y(1)));
    EXPECT_FALSE(AnyInk(s, X(1), X(5), Y(0), Y(1)));
    EXPECT_TRUE(AnyInk(s, X(5), X(6), Y(0), Y(1)));
    EXPECT_FALSE(AnyInk(s, X(6), X(40), Y(0), Y(1)));
    // Line 2 is empty, line 3 has cells 2 and 3.
    EXPECT_FALSE(AnyInk(s, 0, X(40), Y(1), Y(2)));
    EXPECT_FALSE(AnyInk(s, X(0), X(2), Y(2), Y(3)));
    EXPECT_TRUE(AnyInk(s, X(2), X(3), Y(2), Y(3)));
    EXPECT_TRUE(AnyInk(s, X(3), X(4), Y(2), Y(3)));
    EXPECT_FALSE(AnyInk(s, X(4), X(40), Y(2), Y(3)));
    EXPECT_FALSE(AnyInk(s, 0, X(40), Y(3), Y(6)));
}

TEST_F(TextViewWin, ViewDFontSetsTheCells) {
    LogFont f;
    // A negative height asks for the character height and not the cell height. Both font records
    // must hold the same request, or the metrics below would not be comparable.
    f.lfHeight = -22;
    f.lfWeight = FW_BOLD;
    f.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(f.lfFaceName, "Courier New");
    InitSettings.lfViewD = f;
    InitSettings.bViewDFont = 1;
    // The new font takes effect with this call, which measures the cells again.
    settextmetrics();
    LOGFONTA lf{};
    lf.lfHeight = -22;
    lf.lfWeight = FW_BOLD;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(wnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // A font can't be deleted while it is selected into a device context, so the old one goes back
    // first.
    SelectObject(dc, old);
    ReleaseDC(wnd, dc);
    DeleteObject(font);
    EXPECT_EQ(tm.tmAveCharWidth, textview.cellwidth);
    EXPECT_EQ((tm.tmHeight + tm.tmExternalLeading) * 3 / 2, textview.lineheight);
    // Guards the two checks above: if both fonts had equal metrics, they would pass without any
    // switch.
    EXPECT_NE(lh, textview.lineheight) << "not the OEM font's";
    InitSettings.bViewDFont = 0;
    settextmetrics();
    EXPECT_EQ(lh, textview.lineheight);
}

TEST_F(TextViewWin, SupersLowerTheCharacterAfterADollar) {
    InitSettings.bSupers = 1;
    Show({"H$2O", "H2O"});
    Shot s = Capture(wnd);
    // Three cells, the fourth empty.
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(AnyInk(s, X(c), X(c + 1), Y(0), Y(1) + lh / 4)) << c;
    EXPECT_FALSE(AnyInk(s, X(3), X(5), Y(0), Y(1)));
    // The 2 is a quarter line lower than in the plain line below.
    const int low = LowestInk(s, X(1), X(2), Y(0), Y(1));
    const int plain = LowestInk(s, X(1), X(2), Y(1), Y(2));
    ASSERT_GE(low, 0);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(lh / 4, (low - Y(0)) - (plain - Y(1)));
    // The O beside it is not moved.
    EXPECT_EQ(LowestInk(s, X(2), X(3), Y(0), Y(1)) - Y(0), LowestInk(s, X(2), X(3), Y(1), Y(2)) - Y(1));

    InitSettings.bSupers = 0;
    // The text is not fed again: a repaint is enough to show the changed setting.
    InvalidateRect(wnd, nullptr, TRUE);
    UpdateWindow(wnd);
    s = Capture(wnd);
    EXPECT_TRUE(AnyInk(s, X(3), X(4), Y(0), Y(1))) << "without Supers the dollar takes a cell";
}

TEST_F(TextViewWin, DragInvertsTheCellsBetweenThePoints) {
    // Spaces leave no ink, so a black pixel can only come from the inversion.
    const std::string blank(60, ' ');
    Show({blank, blank, blank, blank});
    // The points lie a few pixels inside their cells, yet the selection snaps to cell edges: it
    // starts at X(2) and ends at X(5), leaving cell 5 out.
    Mouse(WM_LBUTTONDOWN, X(2) + 3, Y(0) + 2);
    Mouse(WM_MOUSEMOVE, X(4) + 1, Y(1) + 1);
    Mouse(WM_MOUSEMOVE, X(5) + 1, Y(2) + 1);
    Mouse(WM_LBUTTONUP, X(5) + 1, Y(2) + 1);
    EXPECT_EQ(nullptr, GetCapture());
    Shot s = Capture(wnd);
    // Lines selected past their end are inverted to the page's edge, not to the end of their text.
    const int edge = textview.pagewidth;
    auto black = [&](int x, int y) { return (s.at(x, y) & 0xFFFFFF) == 0; };
    // First line from cell 2 to the edge.
    EXPECT_FALSE(black(X(2) - 1, Y(0)));
    EXPECT_TRUE(black(X(2), Y(0)));
    EXPECT_TRUE(black(edge - 1, Y(1) - 1));
    EXPECT_FALSE(black(edge, Y(0)));
    // The whole line between.
    EXPECT_TRUE(black(0, Y(1)));
    EXPECT_TRUE(black(edge - 1, Y(2) - 1));
    // The last line up to cell 5.
    EXPECT_TRUE(black(0, Y(2)));
    EXPECT_TRUE(black(X(5) - 1, Y(3) - 1));
    EXPECT_FALSE(black(X(5), Y(2)));
    EXPECT_FALSE(black(0, Y(3)));
    EXPECT_EQ(0xC0C0C0u, s.at(X(3), Y(0) - 1) & 0xFFFFFF) << "the band above stays";

    // A repaint inverts the selection again.
    InvalidateRect(wnd, nullptr, TRUE);
    UpdateWindow(wnd);
    Shot again = Capture(wnd);
    // Every pixel must match; a repaint that left the selection out or inverted it twice would
    // differ.
    EXPECT_EQ(s.px, again.px);
}

TEST_F(TextViewWin, CopyAndSelectAll) {
    // The control characters \017 and \016 are fed but must not reach the copied text.
    Show({"Benzene", "C6H6, \017boiling\016 point 80.1", "CAS 71-43-2"});
    Mouse(WM_LBUTTONDOWN, X(3) + 1, Y(0) + 1);
    Mouse(WM_MOUSEMOVE, X(3) + 1, Y(2) + 1);
    Mouse(WM_LBUTTONUP, X(3) + 1, Y(2) + 1);
    ASSERT_TRUE(istextselection());
    copytextselection();
    // Column 3 cuts "Benzene" to "zene" and the last line to "CAS". A partly selected last line
    // gets no line end, while selecting everything below does give one.
    EXPECT_EQ("zene\r\nC6H6, boiling point 80.1\r\nCAS", ClipboardText());

    // Selected upwards, the same.
    Mouse(WM_LBUTTONDOWN, X(3) + 1, Y(2) + 1);
    Mouse(WM_MOUSEMOVE, X(3) + 1, Y(0) + 1);
    Mouse(WM_LBUTTONUP, X(3) + 1, Y(0) + 1);
    copytextselection();
    EXPECT_EQ("zene\r\nC6H6, boiling point 80.1\r\nCAS", ClipboardText());

    selectalltext();
    Pump();
    copytextselection();
    EXPECT_EQ("Benzene\r\nC6H6, boiling point 80.1\r\nCAS 71-43-2\r\n", ClipboardText());
}

TEST_F(TextViewWin, SelectionOverADiagramCopiesABitmap) {
    FakeStructure st;
    setdiagramstructure(&st);
    begintextfeed();
    feedtext("Structure:\r", -1, -1);
    // Set before feeddiagram, so the objects are there when the diagram's height is worked out.
    st.objects = {{0, 10}, {0, 10 + 5 * lh}};  // 5 lines + 4
    feeddiagram(0);
    feedtext("below\r", -1, -1);
    endtextfeed();
    Pump();
    Shot s = Capture(wnd);
    EXPECT_TRUE(AnyInk(s, 0, textview.pagewidth, Y(1), Y(10))) << "the diagram's placeholder";

    selectalltext();
    copytextselection();
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Fails when there is text without a bitmap.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT) && !IsClipboardFormatAvailable(CF_BITMAP));
    HBITMAP bmp = HBITMAP(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    const bool got = bmp && GetObjectA(bmp, sizeof bm, &bm);
    // Closed after the bitmap's size has been read, as the handle is the clipboard's, and before
    // the assertion, which would otherwise leave the clipboard open.
    CloseClipboard();
    ASSERT_TRUE(got);
    EXPECT_EQ(textview.pagewidth + 12, bm.bmWidth);
    EXPECT_EQ(textring.outy, bm.bmHeight);
    // One line of text, nine rows for the diagram and one more line of text.
    EXPECT_EQ(11 * lh, textring.outy);
}

// With the structure program not painting, a diagram line shows its slot's
// drawing through the structure painter, over the line's rows and moving
// with the text.
TEST_F(TextViewWin, DiagramLinePaintsItsStructureAndScrolls) {
    qvxtools::DsStructure caffeine;
    std::string why;
    ASSERT_TRUE(qvxtools::FindStructure(qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds")),
                                        "Caffeine", &caffeine, &why));
    ConnectionTable& ct = CurrentStructure();
    ASSERT_TRUE(qvxtools::LoadStructureDrawing(caffeine, ct, DeviceStrucMetrics(), &why)) << why;
    // Read before the first paint, because painting moves the atoms of the current structure.
    const int nx = ct.atoms[2].x, ny = ct.atoms[2].y;  // an N, its label a cell at (x - dx, y - dy)
    ASSERT_EQ(atomlabeltext(ct, 2), "N");
    // Slot 3 is the number given to feeddiagram below, which ties the diagram line to this
    // drawing.
    savequeryslot(3);
    const LogFont font = InitSettings.lfAtomD;
    LOGFONTA f{};
    GetObjectA(GetStockObject(SYSTEM_FIXED_FONT), sizeof f, &f);
    InitSettings.lfAtomD = ToLogFont(f);  // as start-up has it
    setdiagramstructure(&CurrentDiagram());
    InstallStructurePainter();
    InitSettings.bVugPaintStructures = 0;
    begintextfeed();
    feedtext("Caffeine\r", -1, -1);
    feeddiagram(3);
    // Enough lines to overflow the page, so that the view can scroll.
    for (int i = 0; i < 40; ++i) feedtext(("line " + std::to_string(i) + "\r").c_str(), -1, -1);
    endtextfeed();
    Pump();
    // The drawing's top (y 24) one line below the diagram line's top (row 1).
    const int shift = 2 * lh - 24;
    // Looks for ink in the label cell of the N, rowsUp lines above its unscrolled place.
    auto labelInk = [&](const Shot& s, int rowsUp) {
        const int x = nx - DrawMetrics.nAtomLabelDx, y = kBar + ny + shift - DrawMetrics.nAtomLabelDy - rowsUp * lh;
        return AnyInk(s, x, x + DrawMetrics.nAtomLabelWidth, y, y + DrawMetrics.nAtomLabelHeight);
    };
    Shot s = Capture(wnd);
    SaveBmp(s, qvxdrv::BinDir() + "textview_caffeine.bmp");
    EXPECT_TRUE(labelInk(s, 0));
    EXPECT_FALSE(AnyInk(s, 200, textview.pagewidth, Y(1), Y(2) + 8 * lh)) << "nothing right of the drawing";
    SendMessageA(wnd, WM_VSCROLL, SB_LINEDOWN, LPARAM(gScroll));
    SendMessageA(wnd, WM_VSCROLL, SB_LINEDOWN, LPARAM(gScroll));
    Pump();
    s = Capture(wnd);
    EXPECT_TRUE(labelInk(s, 2));
    // Each paint starts from the slot's copy: the drawing moved with the view only.
    EXPECT_EQ(CurrentStructure().atoms[2].y, ny + shift - 2 * lh);
    // The hook, the slots and the settings are global, so they are put back for the tests that
    // follow.
    pfnPaintTextDiagram = nullptr;
    freequeryslots();
    InitSettings.bVugPaintStructures = 1;
    InitSettings.lfAtomD = font;
}

TEST_F(TextViewWin, ScrollRangeIsHalved) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    Show(lines);
    int lo = -1, hi = -1;
    GetScrollRange(gScroll, SB_CTL, &lo, &hi);
    EXPECT_EQ(0, lo);
    // The range is half the pixels that can be scrolled: 100 lines of 18 on a page of 324 give
    // (1800 - 324) / 2 = 738.
    EXPECT_EQ((100 * lh - textview.pageheight) / 2, hi);
    SendMessageA(wnd, WM_VSCROLL, SB_LINEDOWN, LPARAM(gScroll));
    SendMessageA(wnd, WM_VSCROLL, SB_LINEDOWN, LPARAM(gScroll));
    // viewtop counts full pixels and the bar half of them: two lines of 18 make 36 against a
    // position of 18.
    EXPECT_EQ(2 * lh, textview.viewtop);
    EXPECT_EQ(lh, GetScrollPos(gScroll, SB_CTL));
    SendMessageA(wnd, WM_VSCROLL, SB_BOTTOM, LPARAM(gScroll));
    EXPECT_EQ(hi, GetScrollPos(gScroll, SB_CTL));
    Shot s = Capture(wnd);
    EXPECT_TRUE(AnyInk(s, 0, X(10), Y(textview.linesperpage - 1), Y(textview.linesperpage)))
        << "the last line at the page's bottom";
    SendMessageA(wnd, WM_VSCROLL, SB_TOP, LPARAM(gScroll));
    EXPECT_EQ(0, GetScrollPos(gScroll, SB_CTL));
}

TEST_F(TextViewWin, MissingWindowDcIsMessage184) {
    TextViewFrame f = textviewframe();
    TextViewFrame gone = f;
    // Not a window's handle, so no device context can be had for it.
    gone.hViewWnd = HWND(uintptr_t(0xDEAD0));
    settextviewframe(gone);
    EXPECT_EQ(nullptr, gettextdc());
    // Restored before the assertions, since a failing ASSERT leaves the test at once and TearDown
    // still has to close the real window.
    settextviewframe(f);
    ASSERT_EQ(1u, host->messages.size());
    EXPECT_EQ(kMessageError, host->messages[0].kind);
    EXPECT_EQ(kMsgTextDc, host->messages[0].number);
    EXPECT_EQ(LangString(284), host->messages[0].text);
}

TEST_F(TextViewWin, Screenshot) {
    FakeStructure st;
    setdiagramstructure(&st);
    InitSettings.bSupers = 1;
    begintextfeed();
    feedtext("Benzene\r", -1, -1);
    feedtext("Formula: C$6H$6   Molecular weight: 78.11\r", 9, 14);
    feedtext("Boiling point: 80.1 C   Melting point: 5.5 C\r", -1, -1);
    feedtext("\r", -1, -1);
    // The objects span four lines here and are set before feeddiagram, as above.
    st.objects = {{0, 0}, {0, 4 * lh}};
    feeddiagram(0);
    feedtext("A colourless liquid with a sweet smell; an aromatic hydrocarbon.\r", 2, 11);
    feedtext("CAS 71-43-2\r", -1, -1);
    endtextfeed();
    Pump();
    // Selects the first 20 cells of the third line, so that the picture also shows an inversion.
    Mouse(WM_LBUTTONDOWN, X(0) + 1, Y(2) + 1);
    Mouse(WM_MOUSEMOVE, X(20) + 1, Y(2) + 1);
    Mouse(WM_LBUTTONUP, X(20) + 1, Y(2) + 1);
    Shot s = Capture(wnd);
    const std::string path = qvxdrv::BinDir() + "textview.bmp";
    SaveBmp(s, path);
    // Opened at its end, so tellg gives the file's size, which must exceed four bytes per pixel
    // because of the headers.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    EXPECT_GT(long(f.tellg()), long(s.px.size() * 4));
    InitSettings.bSupers = 0;
}

}  // namespace
