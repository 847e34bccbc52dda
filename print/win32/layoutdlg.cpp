/*
 * Edits the report's column layout in a modal dialog, and saves or loads that layout as a report
 * definition file. The dialog works on gLayout, a copy filled by LoadLayoutCopy before the window
 * opens. A change in a control goes through Command to storelayoutcolumn, which updates the slot
 * and its list line; showlayoutcolumn carries a slot back into the controls. The edits reach the
 * report section through savereportlayout, on OK or before a definition file is saved. gLayout and
 * gGuard are shared by all these functions, so two layout dialogs cannot run side by side.
 */
#include "print/win32/layoutdlg.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "platform/qvxdll.h"
#include "platform/win32/vudialog.h"
#include "print/exporttext.h"
#include "print/layoutslots.h"
#include "print/reportcols.h"
#include "print/reportfields.h"
#include "print/rptfile.h"
#include "print/win32/hooks.h"
#include "print/win32/printer.h"
#include "print/win32/reportout.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"
#include "textdb/specfile.h"

namespace qvx {

void (*pfnRefreshReport)() = nullptr;
// showprintablewidth deletes the context it gets, so a replacement has to return a fresh one on
// each call. chooselayoutfont calls getPrinterIC directly and does not follow a change made here.
HDC (*pfnLayoutPrinterIC)(HWND owner) = getPrinterIC;

namespace {

constexpr int kLayoutTemplate = 51;
constexpr int kRptFilter = 4;  // string 904
constexpr UINT kCmdPreview = 288;
// kOkPreview is a button and also the dialog's result, which reportlayout tests after the dialog
// has closed.
enum : int {
    kPrintableWidth = 100, kReportWidth = 101, kColumnList = 102, kFieldCombo = 110, kWidthEdit = 111,
    kSortCombo = 112, kDelete = 113, kInsert = 114, kFontText = 115, kFontButton = 116, kIgnoreCase = 127,
    kSaveRpt = 128, kOpenRpt = 129, kPrintSetup = 130, kOkPreview = 132, kUnitsCombo = 140, kAlignCombo = 141,
};

ReportLayout gLayout;
bool gGuard = false;      // set while the dialog fills its own controls
// Kept in inches whatever unit is shown, so UnitChosen can rewrite the text without asking the
// printer again.
double gPrintable = 0;    // inches

std::string SectionKey(const char* key) {
    char buf[128];
    getinistring(nullptr, lpszReportSection, key, "", buf, sizeof buf, 0);
    return buf;
}

std::string ItemText(HWND hDlg, int id) {
    char buf[256] = "";
    GetDlgItemTextA(hDlg, id, buf, sizeof buf);
    return buf;
}

// CB_GETLBTEXT takes no buffer size, so the length is asked first: 255 characters still fit with
// their terminator, while 256 or more give an empty string, as does a combo with nothing selected.
std::string ComboSelection(HWND hDlg, int id) {
    LRESULT i = SendDlgItemMessageA(hDlg, id, CB_GETCURSEL, 0, 0);
    if (i == CB_ERR) return "";
    char buf[256] = "";
    if (SendDlgItemMessageA(hDlg, id, CB_GETLBTEXTLEN, WPARAM(i), 0) >= LRESULT(sizeof buf)) return "";
    SendDlgItemMessageA(hDlg, id, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
    return buf;
}

// No selection counts as index 0, which is Left, None or CM in the combos filled below.
int ComboIndex(HWND hDlg, int id) {
    LRESULT i = SendDlgItemMessageA(hDlg, id, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? 0 : int(i);
}

// The combo's entry equal to `text` (exactly), or none.
void selectcombostring(HWND hDlg, int id, const std::string& text) {
    // A loop rather than CB_FINDSTRINGEXACT, because that message ignores case and could pick a
    // field whose name differs only in capitals.
    LRESULT n = SendDlgItemMessageA(hDlg, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char buf[256] = "";
        if (SendDlgItemMessageA(hDlg, id, CB_GETLBTEXTLEN, WPARAM(i), 0) >= LRESULT(sizeof buf)) continue;
        SendDlgItemMessageA(hDlg, id, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
        if (text == buf) {
            SendDlgItemMessageA(hDlg, id, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
    // Without a match the selection is cleared; otherwise the field of the column shown before
    // would stay selected and be stored into this one.
    SendDlgItemMessageA(hDlg, id, CB_SETCURSEL, WPARAM(-1), 0);
}

// A list box cannot change a line's text, so the line is deleted and inserted again at the same
// index. That drops a selection on it, and callers select afterwards.
void SetEntry(HWND hDlg, int i) {
    HWND list = GetDlgItem(hDlg, kColumnList);
    SendMessageA(list, LB_DELETESTRING, WPARAM(i), 0);
    SendMessageA(list, LB_INSERTSTRING, WPARAM(i), LPARAM(gLayout.entry(i).c_str()));
}

// Adds a line for empty slots too, so that a list index is also a slot index.
void FillList(HWND hDlg) {
    HWND list = GetDlgItem(hDlg, kColumnList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kLayoutSlots; ++i) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(gLayout.entry(i).c_str()));
}

void Select(HWND hDlg, int i) { SendDlgItemMessageA(hDlg, kColumnList, LB_SETCURSEL, WPARAM(i), 0); }

// An index outside the field table counts as no symbol field, so callers need not check it. The
// columns of such fields show a fixed font, and their font button is disabled.
bool SymbolField(int field) {
    return field >= 0 && size_t(field) < gLayout.fields.size() && gLayout.fields[size_t(field)].kind == 1;
}

void showlayoutcolumn(HWND hDlg, int i) {
    if (i < 0 || i >= kLayoutSlots) return;
    // The old value is put back at the end instead of false, because initlayoutdialog calls this
    // with the guard already set and still has controls to fill.
    const bool guard = gGuard;
    // Setting the width text sends EN_CHANGE at once. Unguarded, that would store this slot while
    // the alignment and sort combos still show the previous column.
    gGuard = true;
    const LayoutSlot& s = gLayout.slots[i];
    EnableWindow(GetDlgItem(hDlg, kFontButton), !SymbolField(s.field));
    selectcombostring(hDlg, kFieldCombo, gLayout.entry(i));
    SetDlgItemTextA(hDlg, kWidthEdit, gLayout.widthtext(i).c_str());
    SendDlgItemMessageA(hDlg, kAlignCombo, CB_SETCURSEL, WPARAM(ReportLayout::alignment(s.style)), 0);
    // The sort code is the combo index itself: 0 is None, and 3 is "Primary (Descend)". The
    // strings in initlayoutdialog must keep that order.
    SendDlgItemMessageA(hDlg, kSortCombo, CB_SETCURSEL, WPARAM(s.sort), 0);
    char text[160];
    if (SymbolField(s.field)) {
        std::snprintf(text, sizeof text, "%s, %d pt. ", "qvxspec", 15);
    } else {
        std::snprintf(text, sizeof text, "%s, %d pt. %s%s", s.face.c_str(), s.points,
                      (s.style & kColumnItalic) ? ", Italic" : "", (s.style & kColumnBold) ? ", Bold" : "");
    }
    SetDlgItemTextA(hDlg, kFontText, text);
    gGuard = guard;
}

// Reads width, field, alignment and sort from the controls into slot i, and beeps if the layout
// refuses them. The font is not among them: chooselayoutfont writes it straight into the slot. An
// index of -1 does nothing, so callers may pass gLayout.current unchecked.
void storelayoutcolumn(HWND hDlg, int i) {
    if (i < 0 || i >= kLayoutSlots) return;
    const std::string before = gLayout.entry(i);
    if (!gLayout.store(i, ItemText(hDlg, kWidthEdit), ComboSelection(hDlg, kFieldCombo),
                       ComboIndex(hDlg, kAlignCombo), ComboIndex(hDlg, kSortCombo)))
        MessageBeep(0);
    // The width field gets here on every keystroke, so the list line is replaced only when its
    // text really differs.
    if (gLayout.entry(i) != before) {
        const bool guard = gGuard;
        gGuard = true;
        SetEntry(hDlg, i);
        Select(hDlg, i);
        gGuard = guard;
    }
}

void showreportwidth(HWND hDlg) { SetDlgItemTextA(hDlg, kReportWidth, gLayout.reportwidthtext().c_str()); }

void showprintablewidth(HWND hDlg) {
    HDC ic = pfnLayoutPrinterIC(hDlg);
    // With no printer context, message 79 is shown and the last measured width stays in place.
    if (!ic) {
        ErrorBox(hDlg, 79);
        return;
    }
    gPrintable = printablewidthinches(GetDeviceCaps(ic, PHYSICALWIDTH), GetDeviceCaps(ic, HORZRES),
                                      GetDeviceCaps(ic, LOGPIXELSX),
                                      [](const std::string& k) { return SectionKey(k.c_str()); });
    DeleteDC(ic);
    SetDlgItemTextA(hDlg, kPrintableWidth, printablewidthtext(gPrintable, gLayout.inch).c_str());
}

void savereportlayout(HWND hDlg) {
    // With bPuxType set the check box is hidden and unchecked, so its state is not used and case
    // is ignored.
    const bool ignore = bPuxType || IsDlgButtonChecked(hDlg, kIgnoreCase) == BST_CHECKED;
    for (const KeyValue& kv :
         gLayout.savereportlayout([](const std::string& k) { return SectionKey(k.c_str()); }, ignore))
        writepreference(nullptr, lpszReportSection, kv.first.c_str(), kv.second.c_str());
    bIgnoreCase = ignore ? 1 : 0;
}

// gLayout.load takes its columns from LayoutColumns, so loadreportcolumns has to run first. After
// Open this runs again and replaces whatever was edited in the dialog.
void LoadLayoutCopy() {
    loadreportcolumns(1);
    gLayout.fields = reportlayoutfields();
    gLayout.wordFace = szWordFont;
    gLayout.wordPoints = nWordPoints;
    gLayout.load(LayoutColumns.columns, SectionKey("Units"));
}

// Runs at WM_INITDIALOG and again after a definition was opened, so the list and combos are
// emptied before filling; otherwise their entries would double. gLayout must be loaded beforehand.
void initlayoutdialog(HWND hDlg) {
    gGuard = true;
    HWND units = GetDlgItem(hDlg, kUnitsCombo);
    SendMessageA(units, CB_RESETCONTENT, 0, 0);
    SendMessageA(units, CB_ADDSTRING, 0, LPARAM("CM"));
    // UnitChosen takes index 1 for inches, so INCH has to stay second.
    SendMessageA(units, CB_ADDSTRING, 0, LPARAM("INCH"));
    SendMessageA(units, CB_SETCURSEL, gLayout.inch ? 1 : 0, 0);
    SendDlgItemMessageA(hDlg, kSortCombo, CB_RESETCONTENT, 0, 0);
    for (const char* s : {"None", "Primary (Ascend)", "Secondary (Ascend)", "Primary (Descend)", "Secondary (Descend)"})
        SendDlgItemMessageA(hDlg, kSortCombo, CB_ADDSTRING, 0, LPARAM(s));
    SendDlgItemMessageA(hDlg, kAlignCombo, CB_RESETCONTENT, 0, 0);
    for (const char* s : {"Left", "Centre", "Right"}) SendDlgItemMessageA(hDlg, kAlignCombo, CB_ADDSTRING, 0, LPARAM(s));
    FillList(hDlg);
    SendDlgItemMessageA(hDlg, kFieldCombo, CB_RESETCONTENT, 0, 0);
    // Nameless fields are left out, so a combo index is not a field index; that is why field
    // choices are passed on as text.
    for (const LayoutField& f : gLayout.fields)
        if (!f.name.empty()) SendDlgItemMessageA(hDlg, kFieldCombo, CB_ADDSTRING, 0, LPARAM(f.name.c_str()));
    showlayoutcolumn(hDlg, 0);
    if (bPuxType) {
        CheckDlgButton(hDlg, kIgnoreCase, BST_UNCHECKED);
        ShowWindow(GetDlgItem(hDlg, kIgnoreCase), SW_HIDE);
    } else {
        CheckDlgButton(hDlg, kIgnoreCase, bIgnoreCase ? BST_CHECKED : BST_UNCHECKED);
    }
    Select(hDlg, 0);
    gLayout.current = 0;
    showprintablewidth(hDlg);
    showreportwidth(hDlg);
    gGuard = false;
}

void chooselayoutfont(HWND hDlg) {
    const int i = gLayout.current;
    if (i < 0) return;
    LayoutSlot& s = gLayout.slots[i];
    LOGFONTA lf{};
    HDC dc = GetDC(hDlg);
    // A negative height asks for the character height without internal leading. For 10 points at
    // 96 dpi, MulDiv(10, 96, 72) rounds 13.33 to 13, giving -13.
    lf.lfHeight = -MulDiv(s.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(hDlg, dc);
    lf.lfWeight = (s.style & kColumnBold) ? 700 : 400;
    lf.lfItalic = (s.style & kColumnItalic) ? 1 : 0;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", s.face.c_str());
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = hDlg;
    cf.lpLogFont = &lf;
    cf.iPointSize = s.points * 10;
    cf.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    cf.hDC = getPrinterIC(hDlg);
    // Printer fonts can only be listed with a printer context; without one the dialog offers the
    // screen's fonts.
    if (!cf.hDC) cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    const BOOL ok = ChooseFontA(&cf);
    if (cf.hDC) DeleteDC(cf.hDC);
    if (!ok) return;
    s.face = lf.lfFaceName;
    // iPointSize is in tenths of a point and the division drops the rest: 105 becomes 10.
    s.points = cf.iPointSize / 10;
    // Both bits are cleared first so that going back to a regular face removes them. A weight
    // above 400 counts as bold, so a semibold 600 is stored as bold.
    s.style &= ~long(kColumnBold | kColumnItalic);
    if (lf.lfWeight > 400) s.style |= kColumnBold;
    if (lf.lfItalic) s.style |= kColumnItalic;
    storelayoutcolumn(hDlg, i);
    showlayoutcolumn(hDlg, i);
}

void FieldChosen(HWND hDlg) {
    const int i = gLayout.current;
    if (i < 0) return;
    const std::string name = ComboSelection(hDlg, kFieldCombo);
    // Writing the preset width would otherwise trigger a store of its own before the one below.
    gGuard = true;
    std::string preset = gLayout.presetwidth(i, name);
    if (!preset.empty()) SetDlgItemTextA(hDlg, kWidthEdit, preset.c_str());
    storelayoutcolumn(hDlg, i);
    gGuard = false;
    showreportwidth(hDlg);
    if (!bPuxType) return;
    // Choosing fields fills the entries one after another.
    int next = i;
    while (next < kLayoutSlots - 1 && !gLayout.empty(next)) ++next;
    // With slots 0 to 2 filled and 2 current, the loop stops at 3, which becomes current. If no
    // later slot is empty it ends on the last one, and the second test keeps the selection where
    // it was.
    if (next != i && gLayout.empty(next)) {
        gLayout.current = next;
        Select(hDlg, next);
        showlayoutcolumn(hDlg, next);
    }
}

void UnitChosen(HWND hDlg) {
    const bool toInch = ComboIndex(hDlg, kUnitsCombo) == 1;
    if (toInch == gLayout.inch) return;
    // The typed width is still in the old unit, so it is stored before setunit switches, and the
    // controls are then rewritten in the new one.
    storelayoutcolumn(hDlg, gLayout.current);
    gLayout.setunit(toInch);
    showlayoutcolumn(hDlg, gLayout.current);
    SetDlgItemTextA(hDlg, kPrintableWidth, printablewidthtext(gPrintable, gLayout.inch).c_str());
    showreportwidth(hDlg);
}

INT_PTR Command(HWND hDlg, int id, int code) {
    switch (id) {
    case kWidthEdit:
        if (code == EN_CHANGE && !gGuard) {
            storelayoutcolumn(hDlg, gLayout.current);
            showreportwidth(hDlg);
        }
        return TRUE;
    case kFieldCombo:
        if (code == CBN_SELCHANGE && !gGuard) FieldChosen(hDlg);
        return TRUE;
    case kAlignCombo:
    case kSortCombo:
        if (code == CBN_SELCHANGE && !gGuard) storelayoutcolumn(hDlg, gLayout.current);
        return TRUE;
    case kUnitsCombo:
        if (code == CBN_SELCHANGE && !gGuard) UnitChosen(hDlg);
        return TRUE;
    case kColumnList:
        if (code == LBN_SELCHANGE && !gGuard) {
            if (gLayout.current >= 0) storelayoutcolumn(hDlg, gLayout.current);
            showreportwidth(hDlg);
            LRESULT sel = SendDlgItemMessageA(hDlg, kColumnList, LB_GETCURSEL, 0, 0);
            if (sel != LB_ERR) {
                gLayout.current = int(sel);
                showlayoutcolumn(hDlg, gLayout.current);
            }
        }
        return TRUE;
    // The button's id becomes the dialog's result, which lets reportlayout tell OK from OK with
    // preview; Cancel returns 0 and writes nothing.
    case IDOK:
    case kOkPreview:
        storelayoutcolumn(hDlg, gLayout.current);
        savereportlayout(hDlg);
        EndDialog(hDlg, id);
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    case kDelete:
        if (gLayout.current < 0) return TRUE;
        gLayout.remove(gLayout.current);
        gGuard = true;
        FillList(hDlg);
        Select(hDlg, gLayout.current);
        gGuard = false;
        showlayoutcolumn(hDlg, gLayout.current);
        showreportwidth(hDlg);
        return TRUE;
    case kInsert:
        if (gLayout.current < 0 || !gLayout.insert(gLayout.current)) {
            MessageBeep(0);
            return TRUE;
        }
        gGuard = true;
        FillList(hDlg);
        Select(hDlg, gLayout.current);
        gGuard = false;
        showlayoutcolumn(hDlg, gLayout.current);
        return TRUE;
    case kFontButton:
        chooselayoutfont(hDlg);
        return TRUE;
    case kSaveRpt:
        // The definition file is made from the report section, so the edits are written there
        // first. A later Cancel does not take them back.
        storelayoutcolumn(hDlg, gLayout.current);
        savereportlayout(hDlg);
        savereportdefinition(hDlg);
        return TRUE;
    case kOpenRpt:
        // A loaded file rebuilds the whole dialog. A refused one has set current to -1, so the
        // list selection is cleared. Cancelling the file dialog leaves current, and so the
        // display, as it was.
        if (loadreportdefinition(hDlg, 0)) {
            LoadLayoutCopy();
            initlayoutdialog(hDlg);
        } else if (gLayout.current < 0) {
            // A refused file: no column is current until one is selected.
            gGuard = true;
            Select(hDlg, -1);
            gGuard = false;
        }
        return TRUE;
    case kPrintSetup:
        // The setup may have changed the printer or its paper, so the printable width is measured
        // again.
        if (printsetup(hDlg, TRUE)) showprintablewidth(hDlg);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK reportlayoutproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        initlayoutdialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        return Command(hDlg, LOWORD(wParam), HIWORD(wParam));
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        if (code != SB_LINEUP && code != SB_LINEDOWN) return FALSE;
        // Stored before the move, so that the column takes its latest edits along.
        if (gLayout.current >= 0) storelayoutcolumn(hDlg, gLayout.current);
        if (!gLayout.move(code == SB_LINEUP ? -1 : +1)) {
            MessageBeep(0);
            return TRUE;
        }
        gGuard = true;
        SetEntry(hDlg, gLayout.current);
        SetEntry(hDlg, gLayout.current + (code == SB_LINEUP ? 1 : -1));
        Select(hDlg, gLayout.current);
        gGuard = false;
        showlayoutcolumn(hDlg, gLayout.current);
        return TRUE;
    }
    }
    return FALSE;
}

void reportlayout(HWND hWnd) {
    const ColumnList kept = LayoutColumns;
    loadwordfont();
    LoadLayoutCopy();
    lHelpContext = 20017;
    const INT_PTR r = LangDialogBox(hWnd, reportlayoutproc, kLayoutTemplate);
    lHelpContext = 20000;
    // The dialog's columns are freed while LayoutColumns still holds them; with the kept list put
    // back first, that list would be the one freed.
    freereportcolumns(1);
    LayoutColumns = kept;
    DebugLogf("report layout %d", int(r));
    // Posted, not sent, so the preview starts after this command has returned to the message loop.
    if (r == kOkPreview) PostMessageA(hWnd, WM_COMMAND, kCmdPreview, 0);
}

namespace {

// The open dialog of report definition files (filter string 904); "" when
// cancelled or the filter is missing (message 179). The chosen folder
// becomes the export folder.
std::string AskRptFile(HWND owner) {
    const std::string filter = LangFilter900(kRptFilter);
    if (filter.empty()) {
        ErrorBox(owner, 179);
        return "";
    }
    std::string path = AskFileName(owner, false, filter, InitSettings.szExportPath, "RPT", 20019);
    if (path.empty()) return path;
    char dir[MAX_PATH];
    std::snprintf(dir, sizeof dir, "%s", path.c_str());
    QvxPathToDir(dir);
    std::snprintf(InitSettings.szExportPath, sizeof InitSettings.szExportPath, "%s", dir);
    char key[24];
    // Databases above 1 have a key of their own: number 3 writes "ExportPath3", number 1 plain
    // "ExportPath". This happens before the file is read, so the folder is remembered even if the
    // file is then refused.
    if (nCurrentDatabase > 1) std::snprintf(key, sizeof key, "ExportPath%d", nCurrentDatabase);
    else std::snprintf(key, sizeof key, "ExportPath");
    writepreference(szIniFile, "INIT", key, dir);
    return path;
}

}  // namespace

void savereportdefinition(HWND hWnd) {
    char file[MAX_PATH] = "";
    lHelpContext = 20019;
    const int chosen = savefiledialog(hWnd, file, kRptFilter);
    lHelpContext = 20000;
    if (!chosen) return;
    const std::string path = file;
    // The result is the text of the message to show, and empty on success.
    const std::string box = savereportdefinitionfile(path);
    DebugLogf("report definition %s %s", path.c_str(), box.empty() ? "saved" : box.c_str());
    if (!box.empty()) BeepMessageBox(hWnd, box.c_str(), path.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

int loadreportdefinition(HWND hWnd, int bRedisplay) {
    const std::string path = AskRptFile(hWnd);
    if (path.empty()) return 0;
    const int msg = loadreportdefinitionfile(path);
    DebugLogf("report definition %s loaded %d", path.c_str(), msg);
    // A positive result is the number of a message, shown here; a negative one fails without a
    // message from this function; 0 means loaded.
    if (msg > 0) {
        ErrorBox(hWnd, msg);
        gLayout.current = -1;
        return 0;
    }
    if (msg < 0) return 0;
    if (bRedisplay && pfnRefreshReport) pfnRefreshReport();
    return 1;
}

void checkwordfontpitch(HWND hWnd) {
    HDC dc = GetDC(hWnd);
    HFONT font = CreateFontA(10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, szWordFont);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // In a fixed-pitch font the average and the widest character are equal: 8 and 8 give false, 7
    // and 15 give true. Only their equality matters, so the nominal height of 10 will do.
    bWordFontProportional = tm.tmAveCharWidth != tm.tmMaxCharWidth;
    // A font cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(hWnd, dc);
}

}  // namespace qvx
