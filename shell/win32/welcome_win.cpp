/*
 * Shows the start-up welcome screens and paints bitmap files and bitmap resources. showwelcome
 * reads the INIT section, gathers picture, text and options into a WelcomeData and hands it to
 * openwelcome, which runs it as a modal dialog or keeps it as a modeless one. WelcomeDialog owns
 * that data, lays out its controls and draws them. gModeless and gModelessDialog hold the modeless
 * screen, its window and the object behind it, and closewelcome destroys the window before the
 * object. Bitmap files come in through loadbmpfile and are drawn by Stretch, while the buttons'
 * resources go through paintdibresource.
 */
#include "shell/win32/welcome_win.h"

#include <memory>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "search/searchstate.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/win32/langdialog.h"

namespace qvx {

namespace {

constexpr int kIdPicture = 340, kIdDivider = 341, kIdText = 342;
// Bits of WelcomeData::options. kWelcomeAuto makes the screen modeless and deaf to clicks; the
// other two say which parts are laid out and drawn.
constexpr unsigned kWelcomePicture = 1, kWelcomeHasText = 2, kWelcomeAuto = 4;
// Dialog templates in the language DLL; openwelcome takes the second when [INIT] "SplashOKButton"
// is set.
constexpr int kTemplatePlain = 36, kTemplateOk = 53;
constexpr UINT_PTR kRaiseTimer = 1;

struct WelcomeData {
    BmpFileData picture;
    std::string text;
    unsigned options = 0;
};

// The callers take an empty result as "key not set". The buffer holds at most 143 characters and
// the terminator.
std::string IniPath(const char* key) {
    char buf[144] = {};
    getinistring(szIniFile, "INIT", key, "", buf, sizeof buf, 1);
    return buf;
}

// The whole file, or false when it does not open.
bool ReadWhole(const std::string& path, std::string* out) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0, size = GetFileSize(f, &high);
    // A size with a high part, or one above 0x10000000 (256 MB), is refused before memory is taken
    // for it. An empty file passes: the loop below does not run and the result is true with an
    // empty string.
    if (high || size == INVALID_FILE_SIZE || size > 0x10000000) {
        CloseHandle(f);
        return false;
    }
    out->assign(size, '\0');
    DWORD done = 0;
    while (done < size) {
        // Read in pieces of at most 32767 bytes, so 70000 bytes come as 32767, 32767 and 4466. A
        // piece that comes back short counts as a failure; *out then has its full length but not
        // the full contents, so callers must not use it after false.
        DWORD piece = size - done < 32767 ? size - done : 32767, got = 0;
        if (!ReadFile(f, &(*out)[done], piece, &got, nullptr) || got != piece) {
            CloseHandle(f);
            return false;
        }
        done += got;
    }
    CloseHandle(f);
    return true;
}

// A file that does not open gives an empty text.
void ReadText(const std::string& path, std::string* text) {
    std::string file;
    text->clear();
    if (!ReadWhole(path, &file)) {
        DebugLogf("welcome text cannot be opened: %s", path.c_str());
        return;
    }
    // MakeWelcomeText may shorten the text; that is only logged, and the shortened text is shown.
    WelcomeText t = MakeWelcomeText(file);
    if (t.cut) DebugLogf("welcome text cut at %u characters: %s", unsigned(t.text.size()), path.c_str());
    *text = t.text;
}

void Stretch(HDC dc, const BmpFileData& b, int x, int y, int w, int h) {
    StretchDIBits(dc, x, y, w, h, 0, 0, b.width, b.height, b.bits,
                  reinterpret_cast<const BITMAPINFO*>(b.header), DIB_RGB_COLORS, SRCCOPY);
}

// The modeless screen's window, nullptr when none is up. Modal screens never set it.
HWND gModeless = nullptr;

// One welcome screen, modal or modeless. The object must live as long as its window, since the
// messages are answered from data_.
class WelcomeDialog : public QvxDialog {
public:
    explicit WelcomeDialog(std::unique_ptr<WelcomeData> d) : data_(std::move(d)) {}

    INT_PTR Message(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_INITDIALOG:
                Init(d);
                // An automatic screen stays over the main window once that is shown.
                if (data_->options & kWelcomeAuto) SetTimer(d, kRaiseTimer, 100, nullptr);
                return TRUE;
            case WM_TIMER:
                // The main window is still hidden when the screen opens, so every 100 ms the timer
                // looks whether the owner has become visible. The first time it has, the timer
                // ends and the screen is raised once, without taking the activation from the main
                // window.
                if (wParam == kRaiseTimer && IsWindowVisible(GetWindow(d, GW_OWNER))) {
                    KillTimer(d, kRaiseTimer);
                    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                }
                return TRUE;
            case WM_DRAWITEM: {
                const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                // Only a full redraw paints the picture; changes of focus or selection alone leave
                // it as it is.
                if (wParam == WPARAM(kIdPicture) && (di->itemAction & ODA_DRAWENTIRE) &&
                    (data_->options & kWelcomePicture)) {
                    const RECT& r = di->rcItem;
                    int old = SetStretchBltMode(di->hDC, COLORONCOLOR);
                    Stretch(di->hDC, data_->picture, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
                    SetStretchBltMode(di->hDC, old);
                }
                return TRUE;
            }
            case WM_PAINT:
                // With a background bitmap the text is drawn here by PaintText; without one the
                // text control got it in Init. FALSE leaves the dialog's own paint handling to
                // follow.
                if (InitSettings.szCopyrightBackGroundBitmap[0] && (data_->options & kWelcomeHasText)) PaintText(d);
                return FALSE;
            case WM_COMMAND: {
                const int id = LOWORD(wParam);
                // A click on any part of a modal screen closes it. Other ids, IDCANCEL among them,
                // are taken without effect, so Esc does not close the screen. An automatic screen
                // was not opened by a modal call, so EndDialog is kept from it and closewelcome
                // takes it down.
                if (id == IDOK || id == kIdPicture || id == kIdDivider || id == kIdText) {
                    if (data_->options & kWelcomeAuto) {
                        DebugLog("welcome click ignored");
                        return TRUE;
                    }
                    DebugLog("welcome closed");
                    EndDialog(d, 1);
                }
                return TRUE;
            }
            case WM_DESTROY:
                KillTimer(d, kRaiseTimer);
                // Clears the handle also when the window goes with its owner and not through
                // closewelcome, so no stale handle is left to destroy.
                if (d == gModeless) gModeless = nullptr;
                freebmpfile(&data_->picture);
                data_->text.clear();
                return FALSE;
            default:
                return FALSE;
        }
    }

    WelcomeData& data() { return *data_; }

private:
    void Init(HWND d) {
        const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
        const bool text = (data_->options & kWelcomeHasText) != 0, picture = (data_->options & kWelcomePicture) != 0;
        // The dialog gets its final size first, because the client rectangle read next is what the
        // controls are laid out in. The OK button keeps its template size; without a button that
        // size is 0 by 0.
        Box b = WelcomeDialogBox(W, H, text);
        MoveWindow(d, b.x, b.y, b.w, b.h, FALSE);
        RECT c;
        GetClientRect(d, &c);
        HWND ok = GetDlgItem(d, IDOK);
        RECT okr{};
        if (ok) GetWindowRect(ok, &okr);
        WelcomeControls lay = LayWelcome(c.right, c.bottom, okr.right - okr.left, okr.bottom - okr.top, picture, text);
        Put(d, kIdPicture, lay.picture);
        Put(d, kIdDivider, lay.divider);
        Put(d, kIdText, lay.text);
        if (ok) Put(d, IDOK, lay.ok);
        // The control gets the text only when PaintText will not draw it, so it does not appear
        // twice.
        if (text && !InitSettings.szCopyrightBackGroundBitmap[0]) SetDlgItemTextA(d, kIdText, data_->text.c_str());
        DebugLogf("welcome %s%s%s", picture ? "picture" : "", text ? " text" : "",
                  (data_->options & kWelcomeAuto) ? " automatic" : "");
    }
    static void Put(HWND d, int id, const Box& b) {
        // The template need not hold every control; one that is missing is passed over.
        HWND w = GetDlgItem(d, id);
        if (!w) return;
        MoveWindow(w, b.x, b.y, b.w, b.h, FALSE);
        ShowWindow(w, b.shown ? SW_SHOW : SW_HIDE);
    }
    void PaintText(HWND d) {
        HWND t = GetDlgItem(d, kIdText);
        if (!t) return;
        HDC dc = GetDC(t);
        // The bitmap goes first and the text over it with a transparent background. The file is
        // loaded again on each paint.
        paintbitmapfile(t, dc, InitSettings.szCopyrightBackGroundBitmap);
        DebugLog("set bitmap.c - transparent");
        SetBkMode(dc, TRANSPARENT);
        RECT r;
        GetClientRect(t, &r);
        DrawTextA(dc, data_->text.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK);
        ReleaseDC(t, dc);
        // Marks the control as painted; otherwise its own WM_PAINT would follow and draw over the
        // bitmap and text.
        ValidateRect(t, nullptr);
    }
    std::unique_ptr<WelcomeData> data_;
};

// Keeps the modeless dialog's object alive after openwelcome returns, as its window goes on
// sending messages to it.
std::unique_ptr<WelcomeDialog> gModelessDialog;

// Shows one screen; a modeless one is kept in gModelessDialog.
void openwelcome(HWND hWnd, bool ok, bool automatic, std::unique_ptr<WelcomeData> data) {
    if (automatic) data->options |= kWelcomeAuto;
    const int tmpl = ok ? kTemplateOk : kTemplatePlain;
    auto dialog = std::make_unique<WelcomeDialog>(std::move(data));
    if (!automatic) {
        // The local object is enough here, since the modal call returns only after the dialog has
        // ended.
        LangDialogBoxParam(hWnd, QvxDialogProc, tmpl, QvxDialogParam(dialog.get()));
        return;
    }
    // An earlier modeless screen goes first, because the two globals have room for one. If the new
    // window cannot be created, the object is dropped with the local pointer and both globals stay
    // empty.
    closewelcome(hWnd);
    HWND d = LangCreateDialogParam(hWnd, QvxDialogProc, tmpl, QvxDialogParam(dialog.get()));
    if (!d) return;
    ShowWindow(d, SW_SHOW);
    UpdateWindow(d);
    gModeless = d;
    gModelessDialog = std::move(dialog);
}

}  // namespace

int loadbmpfile(const char* szPath, BmpFileData* pBmp) {
    std::string file;
    // This first open is only a test that gives an unopenable file its own log message; ReadWhole
    // opens the file again for the contents.
    HANDLE f = CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DebugLog("cannot open file:");
        DebugLog(szPath);
        return 0;
    }
    CloseHandle(f);
    if (!ReadWhole(szPath, &file)) {
        DebugLog("cannot copy file");
        return 0;
    }
    std::string why;
    // A file that fails the check leaves *pBmp empty. The returns above do not touch it, so
    // callers pass in a fresh one.
    if (!CheckBmpFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pBmp, &why)) {
        DebugLogf("cannot read file: %s (%s)", szPath, why.c_str());
        *pBmp = BmpFileData();
        return 0;
    }
    return 1;
}

void freebmpfile(BmpFileData* pBmp) {
    // Puts an empty value in place, so a second call does no harm, and null is accepted.
    if (pBmp) *pBmp = BmpFileData();
}

void paintbitmapfile(HWND hWnd, HDC hdc, const char* szPath) {
    if (!szPath || !szPath[0]) return;
    BmpFileData b;
    if (!loadbmpfile(szPath, &b)) return;
    RECT r;
    GetClientRect(hWnd, &r);
    int old = 0;
    // The flag is kept in a local so that the mode is restored exactly when it was changed.
    // Without the tool bar display the device context's own stretch mode applies.
    const bool toolbar = InitSettings.iHistoryRibbonBar == 2;
    if (toolbar) old = SetStretchBltMode(hdc, COLORONCOLOR);
    Stretch(hdc, b, r.left, r.top, r.right - r.left + 1, r.bottom - r.top);
    if (toolbar) SetStretchBltMode(hdc, old);
}

int paintdibresource(HDC hdc, const RECT* pRect, HGLOBAL hRes) {
    const uint8_t* p = hRes ? static_cast<const uint8_t*>(LockResource(hRes)) : nullptr;
    if (!p || p[0] != 'B' || p[1] != 'M') return 0;
    const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(p + kBmpFileHeaderSize);
    // The pixel offset sits at byte 10 of the file header and counts from the start of the
    // resource, not from the info header.
    const DWORD offset = *reinterpret_cast<const DWORD*>(p + 10);
    HPALETTE pal = nullptr;
    // A logical palette is built only from a stated colour count of 1 to 256; for 0 or more than
    // 256 the default palette is used. The colour table begins right after the info header, whose
    // length biSize gives. Its entries are stored blue first, so each one is rearranged to red,
    // green, blue.
    if (h->biSize >= 40 && h->biClrUsed > 0 && h->biClrUsed <= 256) {
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(h->biClrUsed);
        const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(p + kBmpFileHeaderSize + h->biSize);
        for (DWORD i = 0; i < h->biClrUsed; i++)
            lp->palPalEntry[i] = PALETTEENTRY{q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue, 0};
        pal = CreatePalette(lp);
    }
    HPALETTE use = pal ? pal : HPALETTE(GetStockObject(DEFAULT_PALETTE));
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    HPALETTE oldPal = SelectPalette(hdc, use, TRUE);
    RealizePalette(hdc);
    StretchDIBits(hdc, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, 0, 0,
                  dibwidth(h), dibheight(h), p + offset, reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS,
                  SRCCOPY);
    // The old palette has to be selected back before the DeleteObject below, as a palette must not
    // be deleted while a device context holds it.
    SelectPalette(hdc, oldPal, TRUE);
    RealizePalette(hdc);
    SetStretchBltMode(hdc, oldMode);
    if (pal) DeleteObject(pal);
    return 1;
}

namespace {

bool PaintButton(HDC hdc, const RECT* pRect, const char* name) {
    // The resource is looked up in the program's own module, so hInst must be set before a button
    // is painted.
    HRSRC r = FindResourceA(hInst, name, "BrowseButton");
    HGLOBAL g = r ? LoadResource(hInst, r) : nullptr;
    if (!g) return false;
    // A resource too short for its headers is not painted.
    const bool ok = SizeofResource(hInst, r) >= DWORD(kBmpFileHeaderSize + kBmpInfoHeaderSize) &&
                    paintdibresource(hdc, pRect, g);
    FreeResource(g);
    return ok;
}

const char* ButtonName(bool pressed, bool arrow) {
    // The arrow follows bStructureFirst at the moment of painting: pressed with the flag set gives
    // RCB_SSSDNARROWIN, with it clear RCB_SSSUPARROWIN. After a change of the flag the button
    // shows the new arrow at its next paint.
    if (!arrow) return pressed ? "RCB_BROWSEIN" : "RCB_BROWSEOUT";
    if (bStructureFirst) return pressed ? "RCB_SSSDNARROWIN" : "RCB_SSSDNARROWOUT";
    return pressed ? "RCB_SSSUPARROWIN" : "RCB_SSSUPARROWOUT";
}

}  // namespace

bool paintbuttonbitmap(HDC hdc, const RECT* pRect, bool bPressed, bool bArrow) {
    return PaintButton(hdc, pRect, ButtonName(bPressed, bArrow));
}

void drawbrowsebutton(HDC hdc, const RECT* pRect, BOOL bPressed) { paintbuttonbitmap(hdc, pRect, bPressed, false); }

void drawarrowbutton(HDC hdc, const RECT* pRect, BOOL bPressed) { paintbuttonbitmap(hdc, pRect, bPressed, true); }

void closewelcome(HWND) {
    if (!gModeless) return;
    // A copy is needed because DestroyWindow sends WM_DESTROY at once, and that handler sets
    // gModeless to nullptr.
    HWND d = gModeless;
    DestroyWindow(d);
    MSG m;
    while (IsWindow(d) && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // A quit message taken out here is posted again, so that the program's own message
            // loop still sees it and ends.
            PostQuitMessage(int(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    gModeless = nullptr;
    // Only now, with the window gone, may the object behind it be freed.
    gModelessDialog.reset();
}

void showwelcome(HWND hWndMain) {
    std::string picture = IniPath(WelcomeBmpKey(nScreenWidth).c_str());
    // Without a picture that loads there is no welcome screen at all, not even the
    // "WelcomeCopyrightAfter" one.
    if (picture.empty()) return;
    auto data = std::make_unique<WelcomeData>();
    if (!loadbmpfile(picture.c_str(), &data->picture)) return;
    data->options |= kWelcomePicture;
    std::string textPath = IniPath("WelcomeCopyright");
    if (!textPath.empty()) {
        // Set even if the file then fails to open: the text area is still laid out, only empty.
        data->options |= kWelcomeHasText;
        ReadText(WelcomeTextPath(textPath, szProgramDir), &data->text);
    }
    char autoBuf[16] = {};
    getinistring(szIniFile, "INIT", "AutoWelcomeBmp", "", autoBuf, sizeof autoBuf, 0);
    // Compared without regard to case, so "yes" and "YES" count too; any other value gives a modal
    // screen.
    const bool automatic = lstrcmpiA(autoBuf, "Yes") == 0;
    const bool ok = getinibool(szIniFile, "INIT", "SplashOKButton", 0) != 0;
    openwelcome(hWndMain, ok, automatic, std::move(data));
    std::string after = IniPath("WelcomeCopyrightAfter");
    if (after.empty()) return;
    // Takes down an automatic first screen; a modal one has closed already and nothing happens
    // here. The second screen has text only and is modal, so start-up waits until the user closes
    // it.
    closewelcome(hWndMain);
    auto second = std::make_unique<WelcomeData>();
    second->options = kWelcomeHasText;
    ReadText(WelcomeTextPath(after, szProgramDir), &second->text);
    openwelcome(hWndMain, ok, false, std::move(second));
}

}  // namespace qvx
