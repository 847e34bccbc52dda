// Tool bars in this process: the pictures as qvx.exe holds them, and a bar of
// "Tool Bar Class" docked on an owner window of the test: its place, its
// runs, and what a click posts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "shell/apptoolbars.h"
#include "shell/win32/toolbar_win.h"
#include "support/cmdids.h"

namespace {

using namespace qvx;

// Maps qvx.exe for the life of a test so that its resources can be read. A failed load leaves h_
// null, so a test must check get() before using it.
class ProgramModule {
public:
    // LOAD_LIBRARY_AS_DATAFILE maps the file without running its code or loading the DLLs it
    // imports; resource calls work on such a handle.
    ProgramModule() { h_ = LoadLibraryExA((qvxdrv::BinDir() + "qvx.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    ~ProgramModule() {
        if (h_) FreeLibrary(h_);
    }
    HMODULE get() const { return h_; }

private:
    HMODULE h_ = nullptr;
};

TEST(ToolBarPictures, EveryTableImageLoadsAtItsSizeAndDepth) {
    ProgramModule m;
    ASSERT_NE(nullptr, m.get());
    const std::vector<uint16_t> ids = toolbarimageids();
    // Pins the size of the image table: a picture added to it or taken out changes this number
    // too.
    EXPECT_EQ(64u, ids.size());
    for (uint16_t id : ids) {
        SCOPED_TRACE(id);
        // LR_CREATEDIBSECTION keeps the picture's own colour depth. Without it the bitmap would be
        // converted to the screen's format and the depth check below would say nothing about the
        // resource.
        HBITMAP b = HBITMAP(LoadImageA(m.get(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(nullptr, b);
        DIBSECTION ds{};
        // GetObjectA returns the bytes it filled in. It fills a whole DIBSECTION for a DIB
        // section, but just the smaller BITMAP for a device bitmap, so this also proves the kind
        // of bitmap.
        ASSERT_EQ(int(sizeof ds), GetObjectA(b, sizeof ds, &ds));
        // Images 660 to 662 are 100 pixels wide, the others 36; the height is 27 for both kinds.
        EXPECT_EQ(id >= 660 && id <= 662 ? 100 : 36, ds.dsBm.bmWidth);
        EXPECT_EQ(27, ds.dsBm.bmHeight);
        EXPECT_EQ(24, ds.dsBm.bmBitsPixel);
        DeleteObject(b);
    }
}

TEST(ToolBarPictures, BrowseButtonsAreWholeBitmapFiles) {
    ProgramModule m;
    ASSERT_NE(nullptr, m.get());
    struct Case {
        const char* name;
        int bits;
    } cases[] = {{"RCB_BROWSEIN", 24},     {"RCB_BROWSEOUT", 24},     {"RCB_SSSUPARROWIN", 4},
                 {"RCB_SSSUPARROWOUT", 4}, {"RCB_SSSDNARROWIN", 4}, {"RCB_SSSDNARROWOUT", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These are stored under a resource type of their own, file header included. An ordinary
        // bitmap resource has no file header and LoadImageA would find it, so here the bytes are
        // taken apart by hand.
        HRSRC r = FindResourceA(m.get(), c.name, "BrowseButton");
        ASSERT_NE(nullptr, r);
        const DWORD size = SizeofResource(m.get(), r);
        const auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(m.get(), r)));
        ASSERT_NE(nullptr, p);
        // Both headers, 14 + 40 = 54 bytes, must lie within the resource before they are copied
        // out.
        ASSERT_GE(size, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)));
        BITMAPFILEHEADER fh;
        BITMAPINFOHEADER ih;
        // The info header starts at offset 14, which is not a multiple of four, so the headers are
        // copied into aligned variables and not read in place.
        std::memcpy(&fh, p, sizeof fh);
        std::memcpy(&ih, p + sizeof fh, sizeof ih);
        // 0x4D42 is the letters "BM" read as a little-endian word, the mark of a bitmap file.
        EXPECT_EQ(0x4D42, fh.bfType);
        EXPECT_EQ(size, fh.bfSize);
        EXPECT_EQ(40u, ih.biSize);
        EXPECT_EQ(22, ih.biWidth);
        EXPECT_EQ(22, ih.biHeight);
        EXPECT_EQ(c.bits, ih.biBitCount);
        ASSERT_LE(fh.bfOffBits, size);
        // It makes a bitmap.
        HDC dc = GetDC(nullptr);
        // The pixels start at bfOffBits, counted from the file header. The info is passed from the
        // resource and not from ih, because the colour table that the 4-bit pictures need follows
        // the header there.
        HBITMAP b = CreateDIBitmap(dc, &ih, CBM_INIT, p + fh.bfOffBits, reinterpret_cast<const BITMAPINFO*>(p + sizeof fh),
                                   DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        EXPECT_NE(nullptr, b);
        if (b) DeleteObject(b);
    }
    // The program's icon is there too.
    EXPECT_NE(nullptr, FindResourceA(m.get(), "cd_icon", MAKEINTRESOURCEA(14)));  // RT_GROUP_ICON
}

// An owner window that records the commands posted to it.
struct Owner {
    HWND w = nullptr;
    // One list for the whole process, since the static window procedure has no Owner to store
    // into. The constructor empties it, so a test should have one Owner at a time.
    static std::vector<unsigned>& Commands() {
        static std::vector<unsigned> c;
        return c;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        // The low word is the command ID; the notification code in the high word is dropped.
        if (msg == WM_COMMAND) Commands().push_back(LOWORD(wp));
        return DefWindowProcA(h, msg, wp, lp);
    }
    Owner() {
        // A window class can be registered once per process under a name, so the static
        // initializer runs this for the first Owner and later ones reuse the result.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "ToolBarTestOwner";
            return RegisterClassA(&wc) && RegisterToolBarClass(GetModuleHandleA(nullptr));
        }();
        EXPECT_TRUE(registered);
        Commands().clear();
        w = CreateWindowA("ToolBarTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 700, 400, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~Owner() {
        if (w) DestroyWindow(w);
    }
    // Posted commands stay in the thread's queue until this runs, so a test calls it before
    // looking at Commands(). It returns as soon as the queue is empty.
    void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
};

HWND MainBar(HWND owner) {
    ToolBarInfo info = toolbarstart("Main", "", nullptr, nullptr);
    info.items = toolbaritems(mainbartable(true));
    // The images come from this program's own resources (the same pictures).
    return CreateToolBar(GetModuleHandleA(nullptr), owner, std::move(info));
}

TEST(ToolBarWindow, DockedAcrossTheTopAndFollowsTheOwner) {
    Owner o;
    ASSERT_NE(nullptr, o.w);
    HWND bar = MainBar(o.w);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(qvxdrv::DockedAtTop(bar, o.w));
    RECT r;
    GetWindowRect(bar, &r);
    // The picture's 27 pixels and four border heights: 31 where a border is 1 pixel.
    EXPECT_EQ(27 + 2 * GetSystemMetrics(SM_CYBORDER) + 2 * GetSystemMetrics(SM_CYBORDER), r.bottom - r.top);
    // Buttons by command: the visible one; not on the bar: none.
    HWND search = GetToolBarButton(bar, IDM_SEARCH);
    ASSERT_NE(nullptr, search);
    EXPECT_TRUE(IsWindowVisible(search));
    EXPECT_EQ(nullptr, GetToolBarButton(bar, 29));
    EXPECT_EQ(nullptr, GetToolBarButton(nullptr, IDM_SEARCH));
    // A real window that is not a tool bar gives nullptr, just as a null handle does.
    EXPECT_EQ(nullptr, GetToolBarButton(o.w, IDM_SEARCH));
    // The owner moves and grows: the bar follows.
    MoveWindow(o.w, 80, 90, 600, 300, TRUE);
    RECT client;
    GetClientRect(o.w, &client);
    // This owner's procedure does not pass size or move messages on to the bar, so the test makes
    // the calls itself.
    SizeToolBar(bar, client.right, client.bottom, 0, 0);
    EXPECT_TRUE(qvxdrv::DockedAtTop(bar, o.w));
    // A move alone: the bar goes along.
    MoveWindow(o.w, 20, 30, 600, 300, TRUE);
    MoveToolBar(bar, 0, 0, 0, 0);
    EXPECT_TRUE(qvxdrv::DockedAtTop(bar, o.w));
}

TEST(ToolBarWindow, RunsSwitchTheVisibleButton) {
    Owner o;
    HWND bar = MainBar(o.w);
    ASSERT_NE(nullptr, bar);
    // A run is several buttons under one command with one of them visible. GetToolBarButton
    // returns the visible one, so its answer changes with the run's state.
    HWND first = GetToolBarButton(bar, IDM_TOGGLEHISTORY);
    ASSERT_NE(nullptr, first);
    SetToolBarButtonState(bar, IDM_TOGGLEHISTORY, kRunNext);
    HWND second = GetToolBarButton(bar, IDM_TOGGLEHISTORY);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_EQ(qvxdrv::RectIn(first, bar).left, qvxdrv::RectIn(second, bar).left);
    // The second step wraps round: this run has two buttons, so next after the last is the first.
    SetToolBarButtonState(bar, IDM_TOGGLEHISTORY, kRunNext);
    EXPECT_EQ(first, GetToolBarButton(bar, IDM_TOGGLEHISTORY));
    SetToolBarButtonState(bar, IDM_KEYPAD, kRunLast);
    HWND shown = GetToolBarButton(bar, IDM_KEYPAD);
    // kRunLast names a place and is not a step, so repeating it changes nothing, unlike kRunNext.
    SetToolBarButtonState(bar, IDM_KEYPAD, kRunLast);
    EXPECT_EQ(shown, GetToolBarButton(bar, IDM_KEYPAD));
    SetToolBarButtonState(bar, IDM_KEYPAD, kRunFirst);
    EXPECT_NE(shown, GetToolBarButton(bar, IDM_KEYPAD));
    // A button without a run, and a bar that is none, change nothing.
    HWND search = GetToolBarButton(bar, IDM_SEARCH);
    SetToolBarButtonState(bar, IDM_SEARCH, kRunNext);
    EXPECT_EQ(search, GetToolBarButton(bar, IDM_SEARCH));
    SetToolBarButtonState(nullptr, IDM_KEYPAD, kRunNext);
}

TEST(ToolBarWindow, AReleaseInsidePostsTheCommandOutsideNothing) {
    Owner o;
    HWND bar = MainBar(o.w);
    ASSERT_NE(nullptr, bar);
    HWND clear = GetToolBarButton(bar, IDM_CLEARSEARCH);
    ASSERT_NE(nullptr, clear);
    SendMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The button handles the sent release at once, but the command it causes is posted, hence the
    // Pump before the check.
    SendMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    o.Pump();
    EXPECT_EQ(std::vector<unsigned>{IDM_CLEARSEARCH}, Owner::Commands());
    Owner::Commands().clear();
    SendMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Released to the left of the button, and in the second pair below it; neither may leave a
    // command in the queue.
    SendMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(-20, 5));
    SendMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(5, 200));
    o.Pump();
    EXPECT_TRUE(Owner::Commands().empty());
    // The edges count as inside.
    RECT rc;
    GetClientRect(clear, &rc);
    SendMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // GetClientRect's right and bottom lie one past the last pixel, so this point is just outside
    // by the usual rule, yet it must still post the command.
    SendMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(rc.right, rc.bottom));
    o.Pump();
    EXPECT_EQ(std::vector<unsigned>{IDM_CLEARSEARCH}, Owner::Commands());
}

TEST(ToolBarWindow, AFloatingBarKeepsItsPlaceAndItsItemsSize) {
    Owner o;
    ToolBarInfo info = toolbarstart("Main", "", nullptr, nullptr);
    info.options |= kBarFloat | kBarBorder | (3u << kBarFixedShift);
    info.x = 300;
    info.y = 200;
    info.items = toolbaritems(mainbartable(false));
    HWND bar = CreateToolBar(GetModuleHandleA(nullptr), o.w, std::move(info));
    ASSERT_NE(nullptr, bar);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(300, r.left);
    EXPECT_EQ(200, r.top);
    // 7 buttons of 38 and gaps 5, 5, 5; no border, and not the owner's width.
    const int b = GetSystemMetrics(SM_CXBORDER);
    // With a border of 1 pixel: 7 * 38 + 15 + 2 = 283.
    EXPECT_EQ(7 * (36 + 2 * b) + 15 + 2 * b, r.right - r.left);
    EXPECT_EQ(0, GetWindowLongA(bar, GWL_STYLE) & WS_BORDER);
    // Sizes and moves that would shift a docked bar must leave the floating one at 300, 200.
    SizeToolBar(bar, 100, 100, 0, 0);
    MoveToolBar(bar, 0, 0, 0, 0);
    RECT after;
    GetWindowRect(bar, &after);
    EXPECT_EQ(r.left, after.left);
    EXPECT_EQ(r.top, after.top);
}

// A bar of the general kinds: an edit that searches a pop-up list, the
// button that opens it beside the edit, and the list that fills the edit.
TEST(ToolBarWindow, APopUpListOpensBelowItsAnchorAndFillsTheEdit) {
    Owner o;
    constexpr uint16_t kEdit = 70, kOpen = 71, kList = 72;
    ToolBarItem edit;
    edit.kind = kToolEdit;
    edit.command = kEdit;
    edit.width = -12;
    // The items refer to each other by command: the edit and the button name the list, and the
    // list names the edit as its anchor.
    edit.listId = kList;
    ToolBarItem open;
    open.kind = kToolBitmapButton;
    open.command = kOpen;
    open.image[0] = 414;
    open.listId = kList;
    open.altAnchorId = kEdit;
    ToolBarItem list;
    list.kind = kToolPopupList;
    list.command = kList;
    list.anchorId = kEdit;
    list.strings = {"acetone", "benzene", "butane", "ethanol"};
    ToolBarInfo info = toolbarstart("Test", "", nullptr, nullptr);
    info.items = {edit, open, list};
    HWND bar = CreateToolBar(GetModuleHandleA(nullptr), o.w, std::move(info));
    ASSERT_NE(nullptr, bar);
    HWND e = GetToolBarButton(bar, kEdit), b = GetToolBarButton(bar, kOpen), popup = GetToolBarButton(bar, kList);
    ASSERT_TRUE(e && b && popup);
    // The list is found by its command although it is still hidden.
    EXPECT_FALSE(IsWindowVisible(popup));
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(IsWindowVisible(popup));
    RECT er, pr;
    GetWindowRect(e, &er);
    GetWindowRect(popup, &pr);
    EXPECT_EQ(er.left, pr.left);
    // The window's bottom is already the first row below the edit, so the extra 1 leaves one row
    // free between them.
    EXPECT_EQ(er.bottom + 1, pr.top);
    // Typing selects the first string that begins with the text.
    HWND box = GetDlgItem(popup, kList);
    ASSERT_NE(nullptr, box);
    // Setting the text notifies the edit's parent as typing does. "bu" passes over "benzene" and
    // selects "butane", index 2.
    SetWindowTextA(e, "bu");
    EXPECT_EQ(2, SendMessageA(box, LB_GETCURSEL, 0, 0));
    // A double click puts the string into the edit and goes on to the owner.
    o.Pump();
    Owner::Commands().clear();
    // LB_SETCURSEL sends no notification, so the double click is sent by hand in the form a list
    // box uses: ID and code in wParam, its handle in lParam.
    SendMessageA(box, LB_SETCURSEL, 1, 0);
    SendMessageA(popup, WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK), LPARAM(box));
    EXPECT_EQ("benzene", qvxdrv::Program::Text(e));
    o.Pump();
    EXPECT_NE(Owner::Commands().end(), std::find(Owner::Commands().begin(), Owner::Commands().end(), kList));
    // The button again hides it; so does a new size of the owner.
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(IsWindowVisible(popup));
    // Opened once more so that the new size has a visible list to hide.
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    SizeToolBar(bar, 500, 300, 0, 0);
    EXPECT_FALSE(IsWindowVisible(popup));
}

}  // namespace
