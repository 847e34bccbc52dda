/*
 * Attaches data blocks to windows, passes window text through blocks, opens the default printer
 * and runs the box that lets the user stop printing. A data block hangs as an owning raw pointer
 * in the window's extra bytes: setting swaps it, reading copies from it, and it must be freed
 * explicitly because Windows knows nothing of it. The abort box is polled: its window procedure
 * records a cancel as a window property, and each update call pumps messages and then reads that
 * property. A cancel does not close the box; the caller does.
 */
#include "platform/win32/qvxdll_win.h"

#include <commdlg.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/win32/wndclass.h"

namespace qvx {

namespace {
// The slot must hold zero or a pointer stored by QvxSetWindowData, since its value is used as a
// block unchecked.
GlobalBlock* WindowBlock(HWND hwnd, int offset) {
    if (!hwnd || !IsWindow(hwnd))
        return nullptr;
    return reinterpret_cast<GlobalBlock*>(GetWindowLongPtrA(hwnd, offset));
}
}  // namespace

int QvxSetWindowData(HWND hwnd, int offset, const void* data, size_t size) {
    if (!hwnd || !IsWindow(hwnd) || (!data && size))
        return 0;
    BlockHandle h = GlobalBlockAlloc(size, kGhnd, hwnd);
    if (!h)
        return 0;
    if (size)
        std::memcpy(h->data(), data, size);
    GlobalBlock* old = WindowBlock(hwnd, offset);
    // SetWindowLongPtrA returns the previous value, which is 0 for a window's first block, so 0
    // alone is no failure. Clearing the last error first lets GetLastError tell the two cases
    // apart.
    SetLastError(0);
    if (!SetWindowLongPtrA(hwnd, offset, reinterpret_cast<LONG_PTR>(h.get())) &&
        GetLastError() != 0)
        return 0;
    // From here the window owns the new block. The old one goes only after the swap, so a failed
    // store leaves it in place.
    h.release();
    delete old;
    return 1;
}

int QvxGetWindowData(HWND hwnd, int offset, void* buffer, size_t size) {
    GlobalBlock* b = WindowBlock(hwnd, offset);
    if (!b || !buffer)
        return 0;
    // The smaller size wins: a 16-byte buffer gets the first 16 bytes of a 40-byte block, and a
    // larger buffer keeps its remaining bytes unchanged.
    std::memcpy(buffer, b->data(), size < b->size() ? size : b->size());
    return 1;
}

void QvxFreeWindowData(HWND hwnd, int offset) {
    GlobalBlock* b = WindowBlock(hwnd, offset);
    if (!b)
        return;
    // Clearing the slot before the delete makes a second call find nothing to free.
    SetWindowLongPtrA(hwnd, offset, 0);
    delete b;
}

BlockHandle QvxGetWindowTextGlobal(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd))
        return nullptr;
    int len = GetWindowTextLengthA(hwnd);
    BlockHandle h = GlobalBlockAlloc(size_t(len) + 1);
    if (!h)
        return nullptr;
    int got = GetWindowTextA(hwnd, h->text(), len + 1);
    // The length announced beforehand can exceed the text copied, so the block is cut to what
    // arrived plus the terminator; empty text leaves one zero byte.
    h->bytes.resize(size_t(got) + 1);
    h->bytes[size_t(got)] = 0;
    return h;
}

int QvxSetWindowTextGlobal(HWND hwnd, const GlobalBlock* block, int reserved) {
    if (!hwnd || !block)
        return 0;
    const void* z = std::memchr(block->data(), 0, block->size());
    if (z)
        return SetWindowTextA(hwnd, block->text()) != 0;
    // Without a terminator in the block, SetWindowTextA would read past its end; the string copy
    // supplies one.
    std::string text(block->text(), block->size());
    return SetWindowTextA(hwnd, text.c_str()) != 0;
}

void QvxEditInsertText(HWND edit, int reserved, const char* text) {
    if (edit && text)
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

HDC QvxGetPrinterDC(HWND owner, int, int, int) {
    PRINTDLGA pd;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    // PD_RETURNDEFAULT shows no dialog and requires hDevMode and hDevNames to be null on entry,
    // which the memset ensures.
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgA(&pd))
        return nullptr;
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    return pd.hDC;
}

// The abort box: a small popup with a text and a cancel button; the
// "cancelled" flag is a window property.
namespace {
const char kAbortClass[] = "QvxAbortBox";
const char kCancelled[] = "QvxAbortCancelled";
enum { kIdText = 100 };

LRESULT CALLBACK AbortProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == IDCANCEL) {
            SetPropA(hwnd, kCancelled, reinterpret_cast<HANDLE>(1));
            return 0;
        }
        break;
    case WM_CLOSE:
        SetPropA(hwnd, kCancelled, reinterpret_cast<HANDLE>(1));
        // Returning without DefWindowProcA keeps the window alive, so the flag can still be read.
        return 0;
    case WM_DESTROY:
        RemovePropA(hwnd, kCancelled);
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

bool RegisterAbortClass(HINSTANCE inst) {
    WNDCLASSA wc;
    if (GetClassInfoA(inst, kAbortClass, &wc))
        return true;
    QvxClass c;
    c.name = kAbortClass;
    c.proc = AbortProc;
    c.instance = inst;
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    c.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    return QvxRegisterClass(c) != 0;
}
}  // namespace

HWND QvxOpenAbortBox(HWND owner, const char* caption, const char* text, int) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (!RegisterAbortClass(inst))
        return nullptr;
    int w = 260, h = 130;
    RECT r;
    // Centred on the owner, or on the work area without one: an owner from 100 to 1100 puts x at
    // 100 + (1000 - 260) / 2 = 470.
    if (!owner || !GetWindowRect(owner, &r))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    int x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
    HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, kAbortClass, caption ? caption : "",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y, w, h, owner,
                               nullptr, inst, nullptr);
    if (!box)
        return nullptr;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND st = CreateWindowExA(0, "STATIC", text ? text : "", WS_CHILD | WS_VISIBLE | SS_CENTER, 10,
                              12, w - 26, 36, box, reinterpret_cast<HMENU>(kIdText), inst, nullptr);
    HWND bt = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              (w - 90) / 2, 56, 80, 26, box, reinterpret_cast<HMENU>(IDCANCEL), inst,
                              nullptr);
    SendMessageA(st, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessageA(bt, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    UpdateWindow(box);
    return box;
}

int QvxUpdateAbortBox(HWND box, int, const char* text) {
    if (!box || !IsWindow(box))
        return 2;
    if (text)
        SetDlgItemTextA(box, kIdText, text);
    MSG msg;
    // The null window filter takes messages for all windows of this thread, so other windows'
    // handlers can run inside this call.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message was meant for the program's main loop, so it is posted again and
            // pumping stops.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // Gives the box dialog keys although it is no dialog: Esc arrives in AbortProc as
        // IDCANCEL.
        if (!IsDialogMessageA(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return GetPropA(box, kCancelled) ? 2 : 1;
}

void QvxCloseAbortBox(HWND box) {
    if (box && IsWindow(box))
        DestroyWindow(box);
}

}  // namespace qvx
