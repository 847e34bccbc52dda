// The window side of the utility library and the dialog helpers, on real
// windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/qvxdll_win.h"
#include "platform/win32/qvxword_win.h"
#include "platform/win32/vudialog.h"

using namespace qvx;

namespace {

// Every CreateWindowExA call in MakeWindow has to use this same name, because the class is
// registered under it once for the process.
const char kClass[] = "QvxDllTestWindow";

// The static flag is set only when registration succeeds, so a failed attempt is tried again on
// the next call. The result may be null, and the caller destroys the window.
HWND MakeWindow() {
    static bool registered = false;
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (!registered) {
        WNDCLASSA wc;
        std::memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = inst;
        // Room for two pointer-sized slots, at byte offsets 0 and sizeof(LONG_PTR). WindowData
        // uses both offsets, so shrinking this would take away the second slot.
        wc.cbWndExtra = 2 * sizeof(LONG_PTR);
        wc.lpszClassName = kClass;
        registered = RegisterClassA(&wc) != 0;
    }
    return CreateWindowExA(0, kClass, "t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                           inst, nullptr);
}

TEST(QvxDllWin, WindowData) {
    HWND w = MakeWindow();
    ASSERT_NE(nullptr, w);
    int got[3] = {0, 0, 0};
    // Nothing has been stored in the slot yet, so the read reports 0.
    EXPECT_EQ(0, QvxGetWindowData(w, 0, got, sizeof got));
    int data[3] = {1, 2, 3};
    ASSERT_EQ(1, QvxSetWindowData(w, 0, data, sizeof data));
    int other = 77;
    // The second slot holds a different value so that a mix-up of offsets would show in the reads
    // below.
    ASSERT_EQ(1, QvxSetWindowData(w, sizeof(LONG_PTR), &other, sizeof other));
    ASSERT_EQ(1, QvxGetWindowData(w, 0, got, sizeof got));
    EXPECT_EQ(3, got[2]);
    data[2] = 9;  // a copy was taken
    ASSERT_EQ(1, QvxGetWindowData(w, 0, got, sizeof got));
    EXPECT_EQ(3, got[2]);
    ASSERT_EQ(1, QvxSetWindowData(w, 0, data, sizeof data));  // replaced
    ASSERT_EQ(1, QvxGetWindowData(w, 0, got, sizeof got));
    EXPECT_EQ(9, got[2]);
    int small = 0;
    // The slot holds three ints but the buffer has room for one, so only the first value, 1,
    // arrives.
    ASSERT_EQ(1, QvxGetWindowData(w, 0, &small, sizeof small));  // bounded by the buffer
    EXPECT_EQ(1, small);
    QvxFreeWindowData(w, 0);
    EXPECT_EQ(0, QvxGetWindowData(w, 0, got, sizeof got));
    // Freeing slot 0 must leave slot 1 intact.
    ASSERT_EQ(1, QvxGetWindowData(w, sizeof(LONG_PTR), &small, sizeof small));
    EXPECT_EQ(77, small);
    QvxFreeWindowData(w, sizeof(LONG_PTR));
    QvxFreeWindowData(w, 0);  // twice: nothing
    DestroyWindow(w);
    // The handle no longer names a window, so storing must fail with 0.
    EXPECT_EQ(0, QvxSetWindowData(w, 0, data, sizeof data));
}

TEST(QvxDllWin, WindowTextThroughBlocks) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 200,
                                100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, edit);
    BlockHandle b = GlobalBlockAlloc(4);
    std::memcpy(b->data(), "abcd", 4);  // no terminator: the block's end ends it
    ASSERT_EQ(1, QvxSetWindowTextGlobal(edit, b.get(), 0));
    BlockHandle t = QvxGetWindowTextGlobal(edit);
    ASSERT_TRUE(t);
    EXPECT_STREQ("abcd", t->text());
    // Four characters plus the terminator that the source block lacked.
    EXPECT_EQ(5u, t->size());
    // Start and end are equal, so this is a caret between b and c with nothing selected. The
    // insert therefore replaces no text and abcd becomes abXYcd.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    QvxEditInsertText(edit, 0, "XY");
    t = QvxGetWindowTextGlobal(edit);
    EXPECT_STREQ("abXYcd", t->text());
    // Texts past 64 KB go through whole.
    HWND st = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, st);
    std::string big(70000, 'q');
    BlockHandle bb = GlobalBlockAlloc(big.size() + 1);
    std::memcpy(bb->data(), big.c_str(), big.size() + 1);
    ASSERT_EQ(1, QvxSetWindowTextGlobal(st, bb.get(), 0));
    t = QvxGetWindowTextGlobal(st);
    ASSERT_TRUE(t);
    EXPECT_EQ(big.size() + 1, t->size());
    EXPECT_EQ(big, t->text());
    DestroyWindow(st);
    DestroyWindow(edit);
    // A destroyed window yields an empty handle, not a block with empty text.
    EXPECT_FALSE(QvxGetWindowTextGlobal(edit));
}

TEST(QvxDllWin, AbortBoxCancel) {
    HWND box = QvxOpenAbortBox(nullptr, "Printing", "Printing", -1);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1, QvxUpdateAbortBox(box, 0, "Hit 1 of 3"));
    char text[64] = "";
    GetDlgItemTextA(box, 100, text, sizeof text);
    EXPECT_STREQ("Hit 1 of 3", text);
    HWND cancel = GetDlgItem(box, IDCANCEL);
    ASSERT_NE(nullptr, cancel);
    // Posting only queues the click, and the test runs no message loop of its own. The 2 expected
    // next therefore depends on the update call handling waiting messages itself.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
    EXPECT_EQ(2, QvxUpdateAbortBox(box, 0, "Hit 2 of 3"));
    QvxCloseAbortBox(box);
    EXPECT_FALSE(IsWindow(box));
    // A box that is already closed gives the same answer as a cancelled one, so a caller's loop
    // stops either way.
    EXPECT_EQ(2, QvxUpdateAbortBox(box, 0, nullptr));
}

INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog from a template in memory: buttons 10 and 11, radios 20..22.
HWND MakeDialog() {
    // Static storage lets the lambdas use the vector without capturing it. It must be cleared
    // because each call builds the template from the start.
    static std::vector<WORD> t;
    t.clear();
    // The vector counts 16-bit words, so an odd size means the next item would start off a DWORD
    // boundary. At 15 words, one zero is added to make 16.
    auto align = [] { if (t.size() % 2) t.push_back(0); };
    auto add = [](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
    auto str = [](const wchar_t* s) { for (; *s; ++s) t.push_back(WORD(*s)); t.push_back(0); };
    // Without DS_SETFONT no font fields may follow the title, and without WS_VISIBLE the dialog
    // stays hidden during the test.
    add(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    add(0);
    // Must match the number of entries in the items array, since the dialog manager reads exactly
    // this many.
    t.push_back(5);  // items
    t.push_back(0); t.push_back(0); t.push_back(200); t.push_back(100);
    t.push_back(0); t.push_back(0);  // no menu, default class
    str(L"dlg");
    struct { DWORD style; WORD id; WORD cls; const wchar_t* text; } items[] = {
        {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 0x80, L"One"},
        {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_DISABLED, 11, 0x80, L"Two"},
        {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20, 0x80, L"a"},
        {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 21, 0x80, L"b"},
        {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 22, 0x80, L"c"},
    };
    short y = 5;
    for (auto& it : items) {
        align();  // items start on a DWORD
        add(it.style);
        add(0);
        t.push_back(5); t.push_back(WORD(y)); t.push_back(50); t.push_back(12);
        y = short(y + 15);
        t.push_back(it.id);
        // 0xFFFF says that a predefined class number follows instead of a class name; 0x80 is the
        // button class.
        t.push_back(0xFFFF); t.push_back(it.cls);
        str(it.text);
        t.push_back(0);  // no creation data
    }
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                      reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                      DialogProc, 0);
}

TEST(VuDialog, DefaultButtonAndRadios) {
    HWND dlg = MakeDialog();
    ASSERT_NE(nullptr, dlg);
    // Starts with button 10 as default so that the move to 11 can be seen. Button 11 is created
    // disabled, so the call must enable it as well.
    SendMessageA(dlg, DM_SETDEFID, 10, 0);
    SetDefaultButton(dlg, 11);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 11)));
    EXPECT_EQ(11, LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)));
    // BS_PUSHBUTTON is 0 and BS_DEFPUSHBUTTON is 1, so testing this bit tells the two styles
    // apart.
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dlg, 11), GWL_STYLE) & BS_DEFPUSHBUTTON);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(dlg, 10), GWL_STYLE) & BS_DEFPUSHBUTTON);
    SetDefaultButton(dlg, 11);  // already the default
    EXPECT_EQ(11, LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)));

    // The expected value is the offset from the first radio, so 22 gives 2. With nothing checked
    // the result is also 0, the same as for radio 20.
    struct { int checked; int want; } cases[] = {{0, 0}, {20, 0}, {21, 1}, {22, 2}};
    for (auto& c : cases) {
        // CheckRadioButton needs an id within the group, so the case with none checked first
        // selects 20 and then clears it.
        CheckRadioButton(dlg, 20, 22, c.checked ? c.checked : 20);
        if (!c.checked)
            CheckDlgButton(dlg, 20, BST_UNCHECKED);
        EXPECT_EQ(c.want, GetCheckedRadio(dlg, 20, 22)) << c.checked;
    }
    repaintall();
    DestroyWindow(dlg);
}

TEST(QvxWordWin, BitmapToPicture) {
    // 8 x 2 monochrome: row 0 = 0xF0 (first four white), row 1 = 0x0F.
    const WORD bits[2] = {0x00F0, 0x000F};
    // Each row is padded to 16 bits and its low byte comes first in memory. 0x00F0 thus puts F0 in
    // the eight visible pixels and leaves 00 as padding.
    HBITMAP bmp = CreateBitmap(8, 2, 1, 1, bits);
    ASSERT_NE(nullptr, bmp);
    QvxPicture pic;
    ASSERT_TRUE(QvxPictureFromBitmap(bmp, &pic));
    // The bitmap goes before the checks, so the picture must hold its own pixels.
    DeleteObject(bmp);
    EXPECT_EQ(8, pic.width);
    EXPECT_EQ(2, pic.height);
    // One byte per pixel, top row first, without the row padding: 8 x 2 gives 16 values, with 255
    // for a set bit and 0 for a clear one.
    std::vector<uint8_t> want = {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(want, pic.grey);
    EXPECT_FALSE(QvxPictureFromBitmap(nullptr, &pic));
}

}  // namespace
