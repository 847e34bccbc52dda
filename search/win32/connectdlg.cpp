/*
 * Runs two modal dialogs that edit the search screen's shared settings. The connector dialog
 * changes the rows' connectors in a ConnectorLines copy and writes them to ghMaskOps at OK. The
 * appearance dialog keeps colours in a working copy until OK, while a chosen font goes straight
 * into the shared font and onto the search screen. Each dialog object lives on the stack of its
 * entry function, and its Message method gets the dialog's messages through QvxDialogProc.
 */
#include "search/win32/connectdlg.h"

#include <commdlg.h>

#include <memory>
#include <string>
#include <vector>

#include "config/prefs.h"
#include "config/win32/logfont_win.h"
#include "platform/win32/vudialog.h"
#include "platform/win32/wndclass.h"
#include "search/connectors.h"
#include "search/searchstate.h"
#include "search/win32/searchscreen.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/masks.h"

namespace qvx {

namespace {

constexpr int kConnectorTemplate = 23;
constexpr int kAppearanceTemplate = 33;

// Line r of the list box stands for search row r throughout. A change of selection is read into
// selection_, and the And, Or and Not buttons act on that stored copy rather than asking the list
// again.
class ConnectorDialog : public QvxDialog {
public:
    INT_PTR Message(HWND d, UINT msg, WPARAM wParam, LPARAM) override {
        switch (msg) {
            case WM_INITDIALOG:
                Init(d);
                // FALSE keeps the focus that Init has set; TRUE would let the dialog manager move
                // it to the default control.
                return FALSE;
            case WM_COMMAND:
                switch (LOWORD(wParam)) {
                    case kIdConnectorList:
                        if (HIWORD(wParam) == LBN_SELCHANGE) ReadSelection(d);
                        return TRUE;
                    case kIdAnd:
                    case kIdOr:
                    case kIdNot:
                        // Ids 320, 321 and 322 become the connector codes 0, 1 and 2, so the three
                        // ids must stay consecutive and in this order.
                        Set(d, LOWORD(wParam) - kIdAnd);
                        return TRUE;
                    case IDOK:
                        // With no connector store, or no lines built by Init, OK shows message 123
                        // and leaves the dialog open.
                        if (!ghMaskOps || !lines_) {
                            ErrorBox(d, 123);
                            return TRUE;
                        }
                        // Stops at the shorter of the two, so a store with fewer entries than
                        // there are lines isn't overrun.
                        for (int r = 0; r < lines_->count() && size_t(r) < ghMaskOps->size(); ++r)
                            ghMaskOps->data()[r] = (unsigned char)lines_->code(r);
                        EndDialog(d, 1);
                        return TRUE;
                    case IDCANCEL:
                        EndDialog(d, 0);
                        return TRUE;
                }
                break;
        }
        return FALSE;
    }

private:
    void EnableButtons(HWND d, bool on) {
        for (int id : {kIdAnd, kIdOr, kIdNot}) EnableWindow(GetDlgItem(d, id), on);
    }

    // The row count is refreshed first because ReadSelection sizes its buffer by it. The buttons
    // are disabled before the early return, so they stay dead when there are no connectors to
    // edit.
    void Init(HWND d) {
        HWND list = GetDlgItem(d, kIdConnectorList);
        SendMessageA(list, WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
        nMaskRows = searchfieldcount();
        EnableButtons(d, false);
        if (!ghMaskOps) {
            ErrorBox(d, 123);
            return;
        }
        std::vector<int> codes;
        std::vector<std::string> labels;
        for (int r = 0; r < nMaskRows; ++r) {
            codes.push_back(maskconnector(r));
            labels.push_back(searchfieldlabel(r));
        }
        lines_.reset(new ConnectorLines(codes, labels));
        for (int r = 0; r < lines_->count(); ++r)
            SendMessageA(list, LB_ADDSTRING, 0, LPARAM(lines_->text(r).c_str()));
        SetFocus(list);
    }

    void ReadSelection(HWND d) {
        selection_.assign(size_t(nMaskRows > 0 ? nMaskRows : 0), 0);
        LRESULT n = selection_.empty() ? 0
                                       : SendDlgItemMessageA(d, kIdConnectorList, LB_GETSELITEMS,
                                                             WPARAM(selection_.size()), LPARAM(selection_.data()));
        selection_.resize(size_t(n > 0 ? n : 0));
        EnableButtons(d, !selection_.empty());
    }

    // Gives the selected rows one connector and renews their lines. Only the copy in lines_
    // changes here; ghMaskOps waits for OK.
    void Set(HWND d, int code) {
        if (!lines_) return;
        std::vector<int> sel(selection_.begin(), selection_.end());
        lines_->set(sel, code);
        HWND list = GetDlgItem(d, kIdConnectorList);
        for (int line : sel) {
            if (line < 0 || line >= lines_->count()) continue;
            // Deleting and inserting at the same index leaves the other selected indexes valid.
            SendMessageA(list, LB_DELETESTRING, WPARAM(line), 0);
            SendMessageA(list, LB_INSERTSTRING, WPARAM(line), LPARAM(lines_->text(line).c_str()));
            // The inserted line comes in unselected. LB_SETSEL sends no LBN_SELCHANGE, so
            // selection_ stays as it was and another button can be pressed at once.
            SendMessageA(list, LB_SETSEL, TRUE, LPARAM(line));
            if (line < kMaxMaskRows && hMaskIndexBtn[line]) InvalidateRect(hMaskIndexBtn[line], nullptr, TRUE);
        }
    }

    // Stays null when Init found no ghMaskOps, which is why Set and OK test it.
    std::unique_ptr<ConnectorLines> lines_;
    std::vector<int> selection_;
};

// The elements of the appearance dialog, in the order of its radio buttons.
enum Element { kBool, kName, kHits, kTerm };

// Returns pointers to the shared font and its in-use flag, so a caller writing through them
// changes the search screen's own settings. Values other than the first three get the search
// term's font.
LogFont* ElementFont(int e, int** inUse) {
    switch (e) {
        case kBool: *inUse = &bTSBoolFont; return &lfTSBool;
        case kName: *inUse = &bTSNameFont; return &lfTSName;
        case kHits: *inUse = &bTSHitsFont; return &lfTSHits;
        default: *inUse = &bTSEditFont; return &lfTSEdit;
    }
}

// The first row's control of an element (the first row that has one).
HWND ElementControl(int e) {
    const HWND* set = e == kBool ? hMaskBoolBtn : e == kName ? hMaskIndexBtn : e == kHits ? hMaskHits : hMaskEdit;
    for (int r = 0; r < kMaxMaskRows; ++r)
        if (set[r]) return set[r];
    return nullptr;
}

// The font chooser for the checked element: 1 when a font was chosen.
int choosetsfont(HWND d) {
    // The radio's result serves directly as an Element, so the radio ids must keep the enum's
    // order.
    const int e = GetCheckedRadio(d, kIdRadioBool, kIdRadioTerm);
    int* inUse = nullptr;
    LogFont* font = ElementFont(e, &inUse);
    RECT rc = {0, 0, 0, 0};
    // The height of this control sets the largest size offered; with no control on screen the
    // height passed on is 0.
    if (HWND c = ElementControl(e)) GetClientRect(c, &rc);
    // A font not in use gives an empty structure, and the flag below is then left out so that the
    // chooser doesn't start from it.
    LOGFONTA lf = *inUse ? ToLOGFONT(*font) : LOGFONTA{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = d;
    cf.lpLogFont = &lf;
    // CF_LIMITSIZE is what makes the chooser heed nSizeMin and nSizeMax.
    cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE | (*inUse ? CF_INITTOLOGFONTSTRUCT : 0);
    cf.nSizeMin = kTsFontSizeMin;
    cf.nSizeMax = tsfontsizelimit(rc.bottom - rc.top);
    // The chooser worked on the local lf, so leaving it without a choice changes neither the font
    // nor its flag.
    if (!ChooseFontA(&cf)) return 0;
    *font = ToLogFont(lf);
    *inUse = 1;
    applysearchfonts();
    return 1;
}

// With no language callback set, the English texts are drawn.
bool French() { return mainFrame.languagenumber && mainFrame.languagenumber() == 2; }

// Three scroll bars edit one colour at a time. Choose loads an element's colour from work_ into
// rgb_ and the bars; each scroll puts the new mix back into work_ and redraws the specimen, which
// draws from work_ too. Cancel simply drops work_.
class AppearanceDialog : public QvxDialog {
public:
    INT_PTR Message(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_INITDIALOG:
                work_[kBool] = rgbTSBool;
                work_[kName] = rgbTSFieldName;
                work_[kHits] = rgbTSHits;
                // The bars have consecutive ids in the order red, green, blue, and so have their
                // value fields. The range must be set before Choose, since a position is held
                // within the range.
                for (int i = 0; i < 3; ++i) SetScrollRange(GetDlgItem(d, kIdRedBar + i), SB_CTL, 0, 255, FALSE);
                CheckRadioButton(d, kIdRadioBool, kIdRadioTerm, kIdRadioBool);
                Choose(d, kBool);
                SetFocus(GetDlgItem(d, IDOK));
                SetDefaultButton(d, IDOK);
                paintspecimen(d);
                return FALSE;
            case WM_COMMAND:
                switch (LOWORD(wParam)) {
                    case kIdRadioBool:
                    case kIdRadioName:
                    case kIdRadioHits:
                        Choose(d, LOWORD(wParam) - kIdRadioBool);
                        return TRUE;
                    case kIdRadioTerm:
                        // The search term has no colour to edit here, so its radio button turns
                        // the bars off and leaves just the font. editing_ keeps the last coloured
                        // element.
                        for (int i = 0; i < 3; ++i) EnableWindow(GetDlgItem(d, kIdRedBar + i), FALSE);
                        EnableWindow(GetDlgItem(d, kIdFontButton), TRUE);
                        element_ = kTerm;
                        return TRUE;
                    case kIdFontButton:
                        choosetsfont(d);
                        InvalidateRect(d, nullptr, TRUE);
                        InvalidateRect(d, nullptr, FALSE);
                        return TRUE;
                    case IDOK:
                        rgbTSBool = work_[kBool];
                        rgbTSFieldName = work_[kName];
                        rgbTSHits = work_[kHits];
                        // Must follow the three assignments, or the old colours would be saved.
                        savetsprefs();
                        EndDialog(d, 1);
                        return TRUE;
                    case IDCANCEL:
                        EndDialog(d, 0);
                        return TRUE;
                }
                break;
            case WM_HSCROLL: {
                // The bar's id gives the component: bar 506 yields 1, green, whose value shows in
                // field 503. A message from another control falls outside 0 to 2 and is left
                // unhandled.
                const int i = GetDlgCtrlID(HWND(lParam)) - kIdRedBar;
                if (i < 0 || i > 2) break;
                rgb_[i] = colourcomponent(LOWORD(wParam), short(HIWORD(wParam)), rgb_[i]);
                SetScrollPos(HWND(lParam), SB_CTL, rgb_[i], TRUE);
                SetDlgItemInt(d, kIdRedValue + i, UINT(rgb_[i]), FALSE);
                work_[editing_] = MakeRgb(rgb_[0], rgb_[1], rgb_[2]);
                InvalidateRect(d, nullptr, FALSE);
                // Draws at once, so the specimen follows the thumb while it is being dragged.
                paintspecimen(d);
                return TRUE;
            }
            case WM_DRAWITEM: {
                const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                if (int(wParam) != kIdSpecimen) break;
                drawspecimen(di->hwndItem, di->hDC);
                return TRUE;
            }
        }
        return FALSE;
    }

private:
    // One of the coloured elements: its colour is shown and edited.
    void Choose(HWND d, int e) {
        // Needed after the search term's radio button, which has disabled the bars.
        for (int i = 0; i < 3; ++i) EnableWindow(GetDlgItem(d, kIdRedBar + i), TRUE);
        element_ = e;
        editing_ = e;
        showcolourvalues(d, work_[e]);
    }

    // SetScrollPos sends no WM_HSCROLL, so loading a colour doesn't write back into work_.
    void showcolourvalues(HWND d, Colour c) {
        rgb_[0] = RedOf(c);
        rgb_[1] = GreenOf(c);
        rgb_[2] = BlueOf(c);
        for (int i = 0; i < 3; ++i) {
            SetScrollPos(GetDlgItem(d, kIdRedBar + i), SB_CTL, rgb_[i], TRUE);
            SetDlgItemInt(d, kIdRedValue + i, UINT(rgb_[i]), FALSE);
        }
    }

    // The font of an element selected into a device context while it lives
    // (the default font when the element's is not in use); deleted after.
    class ElementFontIn {
    public:
        ElementFontIn(HDC dc, int e) : dc_(dc) {
            int* inUse = nullptr;
            const LogFont* f = ElementFont(e, &inUse);
            font_ = *inUse ? CreateLogFont(*f) : nullptr;
            old_ = font_ ? SelectObject(dc, font_) : nullptr;
        }
        ~ElementFontIn() {
            // The old font goes back first, because a font must not be deleted while it is
            // selected into a device context.
            if (old_) SelectObject(dc_, old_);
            if (font_) DeleteObject(font_);
        }
        SIZE Extent(const char* text) const {
            SIZE sz{};
            GetTextExtentPoint32A(dc_, text, lstrlenA(text), &sz);
            return sz;
        }

    private:
        HDC dc_;
        HFONT font_;
        HGDIOBJ old_;
    };
    // Draws a text in an element's font on white; its width.
    int Draw(HDC dc, int e, const char* text, int x, int y, COLORREF colour) {
        // Held until the function returns, so the text is measured in the font it was drawn in.
        ElementFontIn f(dc, e);
        setdccolours(dc, colour, RGB(255, 255, 255));
        TextOutA(dc, x, y, text, lstrlenA(text));
        return int(f.Extent(text).cx);
    }

    // The specimen control is owner-drawn: it is drawn whenever it paints.
    void paintspecimen(HWND d) {
        if (HWND w = GetDlgItem(d, kIdSpecimen)) {
            InvalidateRect(w, nullptr, FALSE);
            UpdateWindow(w);
        }
    }

    // Lays the samples out from left to right, x carrying the position on. With a connector 40
    // pixels wide and a name of 140, the name starts at 70 and the search term at 220.
    void drawspecimen(HWND w, HDC dc) {
        RECT all;
        GetClientRect(w, &all);
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        const bool fr = French();
        SetBkMode(dc, OPAQUE);
        setdccolours(dc, GetSysColor(COLOR_WINDOWTEXT), RGB(255, 255, 255));
        // The French literal is split because a hex escape takes in every hex digit after it, and
        // the next letter, c, is one.
        const char* label = fr ? "Sp\xe9" "cimen:" : "Specimen:";
        TextOutA(dc, 20, 20, label, lstrlenA(label));
        const char* word = fr ? "ET   " : "AND  ";
        const char* name = fr ? "Nom de Champ      " : "Field Name        ";
        // The smaller of the connector and field-name texts moves down by
        // half the difference of their heights.
        const int hBool = int(ElementFontIn(dc, kBool).Extent(word).cy);
        const int hName = int(ElementFontIn(dc, kName).Extent(name).cy);
        // For heights of 16 and 24 the connector moves down by 4 and the name by 0.
        const int offBool = hBool < hName ? (hName - hBool) / 2 : 0;
        const int offName = hName < hBool ? (hBool - hName) / 2 : 0;
        int x = 30 + Draw(dc, kBool, word, 20, 50 + offBool, COLORREF(work_[kBool]));
        x += Draw(dc, kName, name, x, 50 + offName, COLORREF(work_[kName])) + 10;

        {
            const char* term = bTSEditFont ? (fr ? "TERME DE RECHERCHE" : "SEARCH TERM   ")
                                           : (fr ? "TERME DE RECHERCHE  " : "SEARCH TERM         ");
            ElementFontIn f(dc, kTerm);
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            const SIZE sz = f.Extent(term);
            const int avg = tm.tmAveCharWidth, ch = tm.tmHeight;
            // The null brush leaves the frame's inside unfilled.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            // The frame reaches two average characters past the text on both sides. With a 16
            // pixel font it runs from y 42 to 74.
            Rectangle(dc, x - 2 * avg, 50 - ch / 2, x + 2 * avg + sz.cx, 50 + ch * 3 / 2);
            SelectObject(dc, oldBrush);
            setdccolours(dc, GetSysColor(COLOR_WINDOWTEXT), RGB(255, 255, 255));
            TextOutA(dc, x, bTSEditFont ? 50 : 50 + ch / 4, term, lstrlenA(term));
            // Moves to 10 pixels past the frame's right edge.
            x += sz.cx + 10 + 2 * avg;
        }
        Draw(dc, kHits, "     24", x, 50, COLORREF(work_[kHits]));
    }

    Colour work_[3] = {};
    // editing_ indexes work_, so it never becomes kTerm, which would lie past the three entries.
    int element_ = kBool, editing_ = kBool;
    int rgb_[3] = {};
};

}  // namespace

// The help context is the dialog's own while it runs and 20000 afterwards. A result other than 1
// is reported as 0, like Cancel.
int connectordialog(HWND hWnd) {
    ConnectorDialog dialog;
    lHelpContext = 20007;
    INT_PTR r = LangDialogBoxParam(hWnd, QvxDialogProc, kConnectorTemplate, QvxDialogParam(&dialog));
    lHelpContext = 20000;
    return r == 1 ? 1 : 0;
}

int appearancedialog(HWND hWnd) {
    AppearanceDialog dialog;
    lHelpContext = 20009;
    INT_PTR r = LangDialogBoxParam(hWnd, QvxDialogProc, kAppearanceTemplate, QvxDialogParam(&dialog));
    lHelpContext = 20000;
    // Repaints after Cancel as well, since a font chosen in the dialog has taken effect by then.
    InvalidateRect(hWnd, nullptr, FALSE);
    if (hMainScrollWnd) RedrawWindow(hMainScrollWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    UpdateWindow(hWnd);
    return r == 1 ? 1 : 0;
}

}  // namespace qvx
