/*
 * Implements tool bars with one window class whose procedure serves the bar, its picture buttons
 * and its pop-up lists, told apart by the extra bytes of each window. CreateToolBar loads the
 * pictures, lays the bar out and makes the windows; the class must be registered by then. The bar
 * window owns its ToolBarInfo from creation until WM_DESTROY, and the lookups reach it through
 * InfoOf. A click or a control's notification is matched to an item and posted to the owner as
 * WM_COMMAND, while lists and edits of the same bar are first linked to each other here.
 */
#include "shell/win32/toolbar_win.h"

#include <cstring>
#include <memory>

#include "display/win32/sgmlview_win.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/viewwnd.h"
#include "support/debuglog.h"

namespace qvx {

namespace {

const char kClassName[] = "Tool Bar Class";
// Window longs: the kind word of an item (0 for a bar), the bar's
// ToolBarInfo (a bar), the paint state of a button.
constexpr int kLongKind = 0, kLongInfo = 4, kLongPaint = 8;
enum : LONG { kPaintUp = 0, kPaintPressed = 1, kPaintDisabled = 2 };
// What a bitmap button is when its bitmap does not load: an empty raised button.
constexpr int kEmptyButtonWidth = 36, kEmptyButtonHeight = 27;

// The extra bytes mean something only in windows of this class, so this test comes before reading
// them. The 14-character name fits the buffer; a longer class name is cut at 31 characters and
// still does not match.
bool IsBarClass(HWND w) {
    char cls[32];
    return w && GetClassNameA(w, cls, sizeof cls) && !std::strcmp(cls, kClassName);
}

// Gives null for a null or foreign window, for an item window (its kind word is not 0) and for a
// bar whose WM_DESTROY has already cleared the slot. Callers rely on that null as their test for
// "no bar".
ToolBarInfo* InfoOf(HWND w) {
    if (!IsBarClass(w) || GetWindowLongA(w, kLongKind) != 0) return nullptr;
    return reinterpret_cast<ToolBarInfo*>(GetWindowLongPtrA(w, kLongInfo));
}

// The bar of a bar window or of one of its buttons.
HWND BarOf(HWND w) {
    if (InfoOf(w)) return w;
    // For a child button this is the bar. For a pop-up GetParent gives the owner window, which is
    // the bar itself when it floats but the top-level window above a docked bar, so a docked bar's
    // pop-up list yields null here.
    HWND parent = GetParent(w);
    return InfoOf(parent) ? parent : nullptr;
}

// The rectangle starts zeroed, so a window that does not exist gives 0, 0, 0, 0.
ToolRect ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// Finds in `info` as findtoolbaritem does; copies the visible match out.
bool Find(const ToolBarInfo* info, const std::function<bool(const ToolBarItem&)>& match, ToolBarItem* out,
          FoundItem* where) {
    // A null `info` leaves both `out` and `where` untouched. Otherwise `where` is filled before
    // the result is tested, so it is written even when no visible item matches.
    if (!info) return false;
    const FoundItem f = findtoolbaritem(info->items, match, where != nullptr);
    if (where) *where = f;
    if (!f.Found()) return false;
    if (out) *out = info->items[size_t(f.visible)];
    return true;
}

// The measuring functions put into the result keep `dc` itself, so they may be called only while
// the caller still holds it. Without a DC the text metrics keep their defaults and text extents
// are 0.
ToolBarMetrics MeasureFor(HDC dc) {
    ToolBarMetrics m;
    m.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    m.borderWidth = GetSystemMetrics(SM_CXBORDER);
    m.borderHeight = GetSystemMetrics(SM_CYBORDER);
    m.vscrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.iconWidth = GetSystemMetrics(SM_CXICON);
    m.iconHeight = GetSystemMetrics(SM_CYICON);
    TEXTMETRICA tm{};
    if (dc && GetTextMetricsA(dc, &tm)) {
        m.aveCharWidth = tm.tmAveCharWidth;
        m.charHeight = tm.tmHeight;
        m.externalLeading = tm.tmExternalLeading;
    }
    auto extent = [dc](const std::string& s) {
        SIZE sz{};
        if (dc) GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &sz);
        return sz;
    };
    m.textWidth = [extent](const std::string& s) { return int(extent(s).cx); };
    m.stringsExtent = [extent](const std::vector<std::string>& v, int* w, int* h) {
        *w = *h = 0;
        // Takes the widest and the tallest separately: strings of 40 x 16 and 55 x 14 give 55 x
        // 16. An empty list gives 0 x 0.
        for (const auto& s : v) {
            const SIZE sz = extent(s);
            *w = std::max(*w, int(sz.cx));
            *h = std::max(*h, int(sz.cy));
        }
    };
    return m;
}

void LoadImages(HINSTANCE hInst, ToolBarItem& it) {
    for (int i = 0; i < 3; ++i) {
        // Id 0 means the item has no picture for that state. A picture that fails to load leaves a
        // null handle, which PaintButton has to cope with.
        if (!it.image[i]) continue;
        if (it.Kind() == kToolBitmapButton)
            it.imageHandle[i] = LoadBitmapA(hInst, MAKEINTRESOURCEA(it.image[i]));
        else
            it.imageHandle[i] = LoadIconA(hInst, MAKEINTRESOURCEA(it.image[i]));
    }
}

// Ends the life of the record: called by WM_DESTROY, or by CreateToolBar when no bar window came
// to own it.
void FreeToolBar(ToolBarInfo* info) {
    if (!info) return;
    for (ToolBarItem& it : info->items)
        for (void*& h : it.imageHandle) {
            if (!h) continue;
            if (it.Kind() == kToolBitmapButton)
                DeleteObject(HGDIOBJ(h));
            else
                DestroyIcon(HICON(h));
            h = nullptr;
        }
    delete info;
}

// Pop-up lists are windows of their own in screen coordinates and do not travel with the bar. They
// are hidden when it moves, and ToggleToolBarList works out their place again when they are next
// opened.
void HidePopups(ToolBarInfo& info) {
    for (const ToolBarItem& it : info.items)
        if (it.Kind() == kToolPopupList && it.window && IsWindowVisible(HWND(it.window)))
            ShowWindow(HWND(it.window), SW_HIDE);
}

// Moves a docked bar to its corner of a client area cx x cy (`full`: the
// bar's length becomes the client's).
void Reanchor(HWND hBar, ToolBarInfo& info, int cx, int cy, bool full, int dx, int dy) {
    dockedtoolbar(info, cx, cy, full);
    // dx and dy go into the window position but not into `info`, so repeated calls do not add up:
    // with info.x at 10 and dx 3 the window lands at 13 each time.
    MoveWindow(hBar, info.x + dx, info.y + dy, info.cx, info.cy, TRUE);
    HidePopups(info);
}

// Shows the help of `it`, or clears both kinds of help when it is null, has no help id or no
// string module, or is a pop-up list. An item's own string module goes before the bar's. An item
// passed in must have a window, since the bubble is placed by its rectangle;
// FindToolBarItemAtPoint ensures that.
void Help(HWND hBar, const ToolBarInfo& info, const ToolBarItem* it) {
    void* module = it ? (it->stringModule ? it->stringModule : info.stringModule) : nullptr;
    const bool none = !it || !module || !it->helpId || it->Kind() == kToolPopupList;
    if (none) {
        if (info.Has(kBarBubbleHelp)) toolbarbubblehelp(GetParent(hBar), nullptr, 0, nullptr);
        if (info.Has(kBarStatusHelp)) toolbarstatushelp(HWND(info.statusBar), nullptr, 0);
        return;
    }
    RECT rc{};
    GetWindowRect(HWND(it->window), &rc);
    if (info.Has(kBarBubbleHelp))
        toolbarbubblehelp(GetParent(HWND(it->window)), HINSTANCE(module), it->helpId, &rc);
    if (info.Has(kBarStatusHelp)) toolbarstatushelp(HWND(info.statusBar), HINSTANCE(module), it->helpId);
}

// A second click on the button closes the list again. If neither the list nor its anchor is found
// as a visible item, nothing is opened.
void ToggleToolBarList(HWND hBar, unsigned listId, unsigned anchorId, unsigned altAnchorId) {
    ToolBarInfo* info = InfoOf(hBar);
    ToolBarItem list, anchor;
    if (!info || !Find(info, [listId](const ToolBarItem& it) { return it.command == listId; }, &list, nullptr)) return;
    HWND popup = HWND(list.window);
    if (IsWindowVisible(popup)) {
        ShowWindow(popup, SW_HIDE);
        return;
    }
    const unsigned at = anchorId ? anchorId : altAnchorId;
    if (!Find(info, [at](const ToolBarItem& it) { return it.command == at; }, &anchor, nullptr)) return;
    const ToolRect now = ScreenRect(popup);
    const ToolRect want = popuplistrect(*info, ScreenRect(HWND(anchor.window)), now.Width(), now.Height());
    // The list keeps its size, because popuplistrect is given the present width and height. It is
    // moved while still hidden, so no repaint is asked for and it does not flash at its old place.
    if (!(want == now)) MoveWindow(popup, want.left, want.top, want.Width(), want.Height(), FALSE);
    ShowWindow(popup, SW_SHOW);
}

// The list's prefix search, from after the first string round to the top.
void SelectListFromEdit(HWND edit, HWND listBox) {
    char text[256];
    GetWindowTextA(edit, text, sizeof text);
    // The search starts after index 0 and ignores case: with "Abel" and "Abbot" in the list,
    // typing "ab" selects "Abbot" at index 1, and "Abel" is reached only when nothing after it
    // matches.
    const LRESULT at = SendMessageA(listBox, LB_FINDSTRING, WPARAM(0), LPARAM(text));
    // With no match the old selection stays, and a match that is already selected is not set
    // again.
    if (at != LB_ERR && at != SendMessageA(listBox, LB_GETCURSEL, 0, 0)) SendMessageA(listBox, LB_SETCURSEL, WPARAM(at), 0);
}

// Handles a notification from a control of the bar or from the list box inside a pop-up list. Two
// pairs are linked on the way: typing in an edit moves the selection of its list, and a double
// click in a list copies the string to its anchor. Known ids are then posted to the owner; an id
// that belongs to no visible item is dropped.
void ItemCommand(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    const unsigned id = LOWORD(wParam);
    HWND bar = InfoOf(hWnd) ? hWnd : nullptr;
    ToolBarItem it;
    bool found = bar && Find(InfoOf(bar), [id](const ToolBarItem& i) { return i.command == id; }, &it, nullptr);
    if (!found) {
        // A pop-up list's list box: the pop-up knows its bar.
        HWND owner = IsBarClass(hWnd) ? reinterpret_cast<HWND>(GetWindowLongPtrA(hWnd, kLongInfo)) : nullptr;
        // InfoOf checks that the stored value really is a bar window before it is used.
        if (InfoOf(owner)) {
            bar = owner;
            found = Find(InfoOf(bar), [id](const ToolBarItem& i) { return i.command == id; }, &it, nullptr);
        }
    }
    if (!found) return;
    const ToolBarInfo* info = InfoOf(bar);
    HWND owner = HWND(info->owner);
    if (it.Kind() == kToolEdit && HIWORD(wParam) == EN_UPDATE && it.listId) {
        ToolBarItem list;
        const unsigned lid = it.listId;
        if (Find(info, [lid](const ToolBarItem& i) { return i.command == lid; }, &list, nullptr))
            SelectListFromEdit(HWND(lParam), GetDlgItem(HWND(list.window), int(lid)));
    } else if (it.Kind() == kToolPopupList && HIWORD(wParam) == LBN_DBLCLK && it.anchorId) {
        HWND box = HWND(lParam);
        const LRESULT sel = SendMessageA(box, LB_GETCURSEL, 0, 0);
        // Without a selection the length is set to LB_ERR too, so the one test below covers both
        // failures.
        const LRESULT len = sel == LB_ERR ? LB_ERR : SendMessageA(box, LB_GETTEXTLEN, WPARAM(sel), 0);
        if (len != LB_ERR) {
            // LB_GETTEXT also writes a closing zero, so a string of 5 characters needs 6 bytes.
            std::string s(size_t(len) + 1, '\0');
            SendMessageA(box, LB_GETTEXT, WPARAM(sel), LPARAM(&s[0]));
            SetDlgItemTextA(bar, it.anchorId, s.c_str());
        }
    }
    // Posted, not sent, so the owner acts after the control has finished its notification. The
    // original wParam and lParam go along, which keeps the notification code and the control's
    // handle.
    PostMessageA(owner, WM_COMMAND, wParam, lParam);
}

void PaintButton(HWND hWnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when the item is not found; without them the window would
    // stay invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(hWnd, &ps);
    ToolBarItem it;
    const bool found = FindToolBarItemByWindow(BarOf(hWnd), hWnd, &it);
    RECT rc;
    GetClientRect(hWnd, &rc);
    const LONG state = GetWindowLongA(hWnd, kLongPaint);
    if (found && it.Kind() == kToolIconButton) {
        // An icon button draws its first picture in each state; pressed and disabled look the
        // same.
        if (it.imageHandle[0]) DrawIcon(dc, 0, 0, HICON(it.imageHandle[0]));
    } else if (found) {
        // Falls back to the normal picture when the state has none of its own.
        int i = 0;
        if (state == kPaintPressed && it.imageHandle[1]) i = 1;
        if (state == kPaintDisabled && it.imageHandle[2]) i = 2;
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        if (HBITMAP b = HBITMAP(it.imageHandle[i])) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, b);
            BITMAP bm{};
            GetObjectA(b, sizeof bm, &bm);
            // The smaller of picture and item counts: a bitmap 40 wide in an item 36 wide is
            // copied 36 wide.
            const int w = std::min(int(bm.bmWidth), it.width), h = std::min(int(bm.bmHeight), it.height);
            BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
            // A disabled button without a picture of its own shows its normal
            // one behind a veil of every other pixel in the face colour.
            if (state == kPaintDisabled && i == 0) {
                const COLORREF face = GetSysColor(COLOR_BTNFACE);
                // Leaves a frame of two pixels untouched and shifts odd rows by one, which makes a
                // chequerboard: row 2 sets x = 2, 4, 6 and row 3 sets x = 3, 5, 7.
                for (int y = 2; y < h - 2; ++y)
                    for (int x = 2 + (y & 1); x < w - 2; x += 2) SetPixel(dc, x, y, face);
            }
            // The bitmap has to leave the memory DC before the DC goes, since a bitmap still
            // selected into a DC cannot be deleted or selected into another.
            SelectObject(mem, old);
            DeleteDC(mem);
        } else {
            RECT face = {0, 0, std::min(kEmptyButtonWidth, int(rc.right)), std::min(kEmptyButtonHeight, int(rc.bottom))};
            DrawEdge(dc, &face, state == kPaintPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
    }
    EndPaint(hWnd, &ps);
}

// Ends a press. The click counts only if the button is released over it; a release elsewhere
// clears the help instead. The button is drawn up again in either case.
LRESULT ButtonUp(HWND hWnd, LPARAM lParam) {
    ReleaseCapture();
    SetWindowLongA(hWnd, kLongPaint, kPaintUp);
    InvalidateRect(hWnd, nullptr, FALSE);
    HWND bar = BarOf(hWnd);
    const ToolBarInfo* info = InfoOf(bar);
    if (!info) return 0;
    RECT rc;
    GetClientRect(hWnd, &rc);
    // With the mouse captured the point can lie left of or above the button, so the words are read
    // as signed: 65531 becomes -5.
    const POINT p = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    ToolBarItem it;
    const bool inside = p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom;
    if (inside && FindToolBarItemByWindow(bar, hWnd, &it)) {
        // A button with a list opens or closes that list and does not send its own command.
        if (it.listId) {
            ToggleToolBarList(bar, it.listId, it.anchorId, it.altAnchorId);
        } else if (it.command) {
            PostMessageA(HWND(info->owner), WM_COMMAND, WPARAM(it.command), 0);
        }
    } else if (!inside) {
        Help(bar, *info, nullptr);
    }
    // Clicking a floating bar can make it the active window; this gives activation back to the
    // owner.
    SetActiveWindow(HWND(info->owner));
    return 0;
}

}  // namespace

ATOM RegisterToolBarClass(HINSTANCE hInst) {
    WNDCLASSA wc{};
    // With CS_DBLCLKS the second press of a double click arrives as WM_LBUTTONDBLCLK, which gets
    // the default handling and is not drawn pressed. Its release still comes through ButtonUp, so
    // two quick clicks give two commands.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ToolBarWndProc;
    // Room for the three longs at offsets 0, 4 and 8. The slot at 4 holds a pointer or window
    // handle in four bytes, the 32-bit size.
    wc.cbWndExtra = 12;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc);
}

void ReadToolBarSettings(HWND, ToolBarInfo& info) {
    ReadToolBarSettings(info, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Takes over `given`, and owns it through the unique_ptr until the bar window exists. The pictures
// are loaded before the layout because bitmap buttons are measured by their real size.
HWND CreateToolBar(HINSTANCE hInst, HWND hOwner, ToolBarInfo given) {
    auto info = std::make_unique<ToolBarInfo>(std::move(given));
    info->owner = hOwner;
    HDC dc = GetDC(hOwner);
    ToolBarMetrics m = MeasureFor(dc);
    for (ToolBarItem& it : info->items) LoadImages(hInst, it);
    // Sizes a bitmap by the id of its normal picture, from the first bitmap button that loaded it.
    // If none did, the size of the empty button stands, the same that PaintButton draws.
    m.bitmapSize = [&info](uint16_t id, int* w, int* h) {
        *w = kEmptyButtonWidth;
        *h = kEmptyButtonHeight;
        for (const ToolBarItem& it : info->items) {
            if (it.Kind() != kToolBitmapButton || it.image[0] != id || !it.imageHandle[0]) continue;
            BITMAP bm{};
            if (GetObjectA(HBITMAP(it.imageHandle[0]), sizeof bm, &bm)) {
                *w = bm.bmWidth;
                *h = bm.bmHeight;
            }
            return;
        }
    };
    // Has to run before the ReleaseDC below, as the text measuring in `m` works on this DC.
    layouttoolbar(*info, m);
    if (dc) ReleaseDC(hOwner, dc);
    const bool docked = !info->Has(kBarFloat);
    if (docked) {
        RECT client{};
        GetClientRect(hOwner, &client);
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        dockedtoolbar(*info, client.right, client.bottom, info->Has(kBarFull));
    }
    // A docked bar is a child of the owner's client area (an owned pop-up
    // there does not stay above its owner under Wine); a floating one a pop-up.
    DWORD style = docked ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP;
    if (info->Has(kBarCaption)) style |= WS_CAPTION | WS_SYSMENU;
    if (docked && info->Has(kBarBorder)) style |= WS_BORDER;
    // The leading 0 is the kind word that marks a bar. WM_CREATE copies the values during
    // CreateWindowExA, so a local array is enough.
    LONG_PTR block[3] = {0, reinterpret_cast<LONG_PTR>(info.get()), 0};
    HWND bar = CreateWindowExA(0, kClassName, info->Has(kBarCaption) ? info->name.c_str() : "", style, info->x,
                               info->y, info->cx, info->cy, hOwner, nullptr, hInst, block);
    if (!bar) {
        FreeToolBar(info.release());
        return nullptr;
    }
    ToolBarInfo* bi = info.release();  // the bar's now; freed on WM_DESTROY
    HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    for (ToolBarItem& it : bi->items) {
        // Items that are not overlays start out visible. An overlay shows once
        // SetToolBarButtonState picks it.
        if (!it.Overlay()) it.state |= kItemVisible;
        DWORD s = WS_CHILD;
        if (it.state & kItemBorder) s |= WS_BORDER;
        if (it.kind & kToolDisabled) s |= WS_DISABLED;
        if (it.Visible()) s |= WS_VISIBLE;
        const ToolRect r = itemwindowrect(*bi, it, m);
        HMENU id = HMENU(UINT_PTR(it.command));
        HWND w = nullptr;
        // A pop-up list keeps its bar (its owner is the bar's top-level window).
        LONG_PTR itemBlock[3] = {LONG_PTR(it.kind), it.Kind() == kToolPopupList ? LONG_PTR(bar) : 0,
                                 it.kind & kToolDisabled ? kPaintDisabled : kPaintUp};
        switch (it.Kind()) {
            case kToolBitmapButton:
            case kToolIconButton:
                w = CreateWindowExA(0, kClassName, "", s, r.left, r.top, it.width, it.height, bar, id, hInst, itemBlock);
                break;
            case kToolPushButton:
                w = CreateWindowExA(0, "button", it.text.c_str(), s | BS_PUSHBUTTON, r.left, r.top, it.width,
                                    it.height, bar, id, hInst, nullptr);
                break;
            case kToolStaticText:
                w = CreateWindowExA(0, "static", it.text.c_str(), s | SS_CENTER, r.left, r.top, it.width, it.height,
                                    bar, id, hInst, nullptr);
                break;
            case kToolEdit:
                w = CreateWindowExA(0, "edit", it.text.c_str(), s | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                                    it.width, it.height, bar, id, hInst, nullptr);
                break;
            case kToolPopupList: {
                // Uses its own style instead of `s`: without WS_VISIBLE the list stays hidden
                // until ToggleToolBarList shows it. A pop-up window has no child id, so none is
                // passed.
                w = CreateWindowExA(0, kClassName, "", WS_POPUP | WS_BORDER, r.left, r.top, it.width, it.height, bar,
                                    nullptr, hInst, itemBlock);
                DWORD ls = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY;
                if (it.kind & kToolSorted) ls |= LBS_SORT;
                // The list box inside carries the item's command id. ItemCommand needs this twice:
                // to recognise its notifications and to find the box with GetDlgItem.
                HWND box = w ? CreateWindowExA(0, "listbox", "", ls, 0, 0, it.width, it.height, w, id, hInst, nullptr)
                             : nullptr;
                if (box) {
                    SendMessageA(box, WM_SETFONT, WPARAM(font), FALSE);
                    for (const auto& str : it.strings) SendMessageA(box, LB_ADDSTRING, 0, LPARAM(str.c_str()));
                }
                break;
            }
            case kToolDropDownList:
                w = CreateWindowExA(0, "combobox", "", s | CBS_DROPDOWNLIST | WS_VSCROLL, r.left, r.top, it.width,
                                    it.height, bar, id, hInst, nullptr);
                if (w)
                    for (const auto& str : it.strings) SendMessageA(w, CB_ADDSTRING, 0, LPARAM(str.c_str()));
                break;
            default:
                break;
        }
        // Depends on the numeric order of the kinds. The pop-up window has no text of its own; its
        // list box was given the font above.
        if (w && it.Kind() >= kToolPushButton && it.Kind() != kToolPopupList) SendMessageA(w, WM_SETFONT, WPARAM(font), FALSE);
        // Stays null when the window could not be made or the kind is unknown, so code that uses
        // it has to test it.
        it.window = w;
    }
    // The bar was made without WS_VISIBLE, so it appears together with its items, and without
    // taking the activation.
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    UpdateWindow(bar);
    return bar;
}

void SizeToolBar(HWND hBar, int cxClient, int cyClient, int dx, int dy) {
    ToolBarInfo* info = InfoOf(hBar);
    if (!info || info->Has(kBarFloat)) return;
    Reanchor(hBar, *info, cxClient, cyClient, info->Has(kBarFull), dx, dy);
}

void MoveToolBar(HWND hBar, int, int, int dx, int dy) {
    ToolBarInfo* info = InfoOf(hBar);
    if (!info || info->Has(kBarFloat)) return;
    RECT client{};
    GetClientRect(HWND(info->owner), &client);
    // A move leaves the client size as it was, so the bar keeps its length; SizeToolBar is where a
    // full bar is stretched. The position arguments are not used.
    Reanchor(hBar, *info, client.right, client.bottom, false, dx, dy);
}

bool FindToolBarItemByWindow(HWND hBar, HWND hItem, ToolBarItem* out) {
    if (hBar == MainWnd() || (hBar && hBar == hViewWnd)) return false;
    return Find(InfoOf(hBar), [hItem](const ToolBarItem& it) { return it.window == hItem; }, out, nullptr);
}

bool FindToolBarItemByCommand(HWND hBar, unsigned nCmd, ToolBarItem* out, FoundItem* where) {
    // Items without a command carry 0, so a search for 0 would hit one of those.
    if (!nCmd) return false;
    return Find(InfoOf(hBar), [nCmd](const ToolBarItem& it) { return it.command == nCmd; }, out, where);
}

bool FindToolBarItemAtPoint(HWND hBar, POINT pt, ToolBarItem* out) {
    return Find(InfoOf(hBar),
                [pt](const ToolBarItem& it) {
                    if (!it.window) return false;
                    const ToolRect r = ScreenRect(HWND(it.window));
                    // Right and bottom are excluded, so of two buttons that meet at x = 36 the
                    // point 36 belongs to the second only.
                    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
                },
                out, nullptr);
}

HWND GetToolBarButton(HWND hBar, unsigned nCmd) {
    ToolBarItem it;
    return FindToolBarItemByCommand(hBar, nCmd, &it) ? HWND(it.window) : nullptr;
}

void SetToolBarButtonState(HWND hBar, unsigned nCmd, int nCode) {
    ToolBarInfo* info = InfoOf(hBar);
    FoundItem f;
    // Asking for `where` yields the run around the match, which chooserunitem needs. Success also
    // proves that `info` is not null.
    if (!FindToolBarItemByCommand(hBar, nCmd, nullptr, &f)) return;
    const int to = chooserunitem(f, nCode);
    if (to < 0) return;
    // Works on the bar's own items, since the lookups hand out copies and a change to a copy would
    // be lost.
    ToolBarItem& was = info->items[size_t(f.visible)];
    ToolBarItem& now = info->items[size_t(to)];
    // Clear before set, and hide before show: if the chosen item is the one already shown, it ends
    // up visible.
    was.state &= ~kItemVisible;
    now.state |= kItemVisible;
    // The new one takes the state of the one it replaces.
    if (was.window && now.window) EnableWindow(HWND(now.window), IsWindowEnabled(HWND(was.window)));
    if (was.window) ShowWindow(HWND(was.window), SW_HIDE);
    if (now.window) ShowWindow(HWND(now.window), SW_SHOWNA);
}

LRESULT CALLBACK ToolBarWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            const auto* block = static_cast<const LONG_PTR*>(cs->lpCreateParams);
            if (block) {
                SetWindowLongA(hWnd, kLongKind, LONG(block[0]));
                SetWindowLongPtrA(hWnd, kLongInfo, block[1]);
                SetWindowLongA(hWnd, kLongPaint, LONG(block[2]));
            }
            return 0;
        }
        case WM_DESTROY:
            if (ToolBarInfo* info = InfoOf(hWnd)) {
                // The bar gets WM_DESTROY before its children do. Clearing the slot first makes
                // InfoOf return null for whatever they still ask, instead of a freed record.
                SetWindowLongPtrA(hWnd, kLongInfo, 0);
                FreeToolBar(info);
            }
            return 0;
        case WM_ENABLE: {
            // The stored word is the item's whole kind with its flags; the low byte is compared
            // with the button kinds.
            const int kind = GetWindowLongA(hWnd, kLongKind) & 0xFF;
            if (kind == kToolBitmapButton || kind == kToolIconButton) {
                // Keeps the drawn state in step with EnableWindow, which SetToolBarButtonState
                // also uses. The state at creation comes from the block instead.
                SetWindowLongA(hWnd, kLongPaint, wParam ? kPaintUp : kPaintDisabled);
                InvalidateRect(hWnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_PAINT: {
            const int kind = GetWindowLongA(hWnd, kLongKind) & 0xFF;
            if (kind == kToolBitmapButton || kind == kToolIconButton) {
                PaintButton(hWnd);
                return 0;
            }
            break;
        }
        case WM_LBUTTONDOWN: {
            const int kind = GetWindowLongA(hWnd, kLongKind) & 0xFF;
            if (kind == kToolBitmapButton || kind == kToolIconButton) {
                // The capture brings the button-up here even if the mouse has left the button, so
                // it cannot stay drawn pressed.
                SetCapture(hWnd);
                SetWindowLongA(hWnd, kLongPaint, kPaintPressed);
                InvalidateRect(hWnd, nullptr, FALSE);
                return 0;
            }
            break;
        }
        case WM_LBUTTONUP: {
            const int kind = GetWindowLongA(hWnd, kLongKind) & 0xFF;
            if (kind == kToolBitmapButton || kind == kToolIconButton) return ButtonUp(hWnd, lParam);
            break;
        }
        case WM_SETCURSOR: {
            // The default handling of a pop-up bar: the class's arrow. (The
            // default handling of a child would first ask the owner, whose
            // own help would clear the bar's.)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            HWND bar = BarOf(hWnd);
            if (const ToolBarInfo* info = InfoOf(bar)) {
                POINT pt;
                GetCursorPos(&pt);
                ToolBarItem it;
                // The item is found by the cursor and not by hWnd, because system controls and
                // disabled buttons have this message handled by the bar. Where no item lies under
                // the cursor the null clears the help.
                Help(bar, *info, FindToolBarItemAtPoint(bar, pt, &it) ? &it : nullptr);
            }
            return 0;
        }
        case WM_COMMAND:
            ItemCommand(hWnd, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            if (const ToolBarInfo* info = InfoOf(hWnd)) {
                // A floating bar keeps its system commands, such as moving and closing. A docked
                // bar swallows them and hands activation to the owner.
                if (info->Has(kBarFloat)) break;
                SetActiveWindow(HWND(info->owner));
            }
            return 0;
        case WM_CHAR:
            DebugLog("tool char");
            // Characters typed while the record window's bar has the focus go on to the text: to
            // the SGML view if there is one, otherwise to the record window. Other bars drop them.
            if (hWnd == hViewToolBar) {
                HWND to = hSgmlViewWnd ? hSgmlViewWnd : hViewWnd;
                if (to) PostMessageA(to, WM_CHAR, wParam, lParam);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace qvx
