// The Print Setup dialog of record printing (template 50) and of reports
// (template 43): margins in centimetres or inches, the report header and
// the word-processor font; after a record-mode OK the formatter's
// "<print page>" record takes the margins.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/sgmlglobals.h"
#include "platform/qvxsgml.h"
#include "print/exporttext.h"
#include "print/plainprint.h"
#include "print/units.h"
#include "print/win32/hooks.h"
#include "print/win32/printer.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"

namespace qvx {

namespace {

// kEdits and kKeys run in parallel: the edit at index k holds the margin stored under the key at
// index k, so reorder them together.
constexpr int kEdits[4] = {101, 102, 103, 104};
const char* const kKeys[4] = {"Left", "Right", "Top", "Bottom"};
constexpr int kCm = 120, kInch = 121, kHeader = 105, kHeadNums = 107, kFontText = 115,
              kFontButton = 116, kReportMark = 125, kReportMark2 = 126;
constexpr long kHelpRecordSetup = 20027, kHelpReportSetup = 20029, kHelpNone = 20000;

// The font shown in the report dialog. A choice changes this and gWordPoints at once, but only OK
// stores them; the next opening loads the stored values over an abandoned choice.
std::string gWordFont = "Arial";
int gUnitShown = 121;  // the unit radio the margins are typed in
int gWordPoints = 10;

// The two templates share one dialog procedure, and the presence of control kReportMark tells the
// report one. A hidden control is still found, so this works after WM_INITDIALOG has hidden it.
const char* Section(HWND dlg) {
    return GetDlgItem(dlg, kReportMark) ? InitSettings.szReportSection : kTsPrefsSection;
}

std::string Pref(const char* section, const char* key, const char* def) {
    char buf[128];
    getinistring(nullptr, section, key, def, buf, sizeof buf, 0);
    return buf;
}

std::string ItemText(HWND dlg, int id) {
    char buf[128];
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

void ShowFont(HWND dlg) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s, %d pt. ", gWordFont.c_str(), gWordPoints);
    SetDlgItemTextA(dlg, kFontText, buf);
}

// Falls back twice to Arial and 10 points, since an entry can be there and still be empty or zero:
// 0 lies within the bounds given to readboundedint.
void loadwordfont(const char* section) {
    gWordFont = Pref(section, "WordFont", "Arial");
    if (gWordFont.empty()) gWordFont = "Arial";
    gWordPoints = readboundedint(nullptr, section, "WordPoints", 10, 0, kMaxWordPoints);
    if (gWordPoints <= 0) gWordPoints = 10;
}

bool choosewordfont(HWND owner) {
    LOGFONTA lf{};
    HDC dc = GetDC(owner);
    // A negative height asks for character height without internal leading, in pixels. 10 points
    // at 96 dots an inch give MulDiv(10, 96, 72) = 13, so -13.
    lf.lfHeight = -MulDiv(gWordPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(owner, dc);
    lstrcpynA(lf.lfFaceName, gWordFont.c_str(), LF_FACESIZE);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    // A cancelled font dialog returns here, before the kept font or size is touched.
    if (!ChooseFontA(&cf)) return false;
    gWordFont = lf.lfFaceName;
    // iPointSize is in tenths of a point: 120 becomes 12, and 105 is cut to 10.
    gWordPoints = cf.iPointSize / 10;
    return true;
}

// Stops at the first field that is not a margin and puts the focus there, so the user gets one
// message at a time.
bool validateprintsetup(HWND dlg) {
    for (int id : kEdits) {
        if (IsMarginText(ItemText(dlg, id).c_str())) continue;
        SetFocus(GetDlgItem(dlg, id));
        MessageBoxA(dlg, "Field must be numeric", "Print Setup", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Stores the margins as typed, together with the unit they are in; neither means anything without
// the other. Call it only after validateprintsetup has passed, as it checks nothing itself.
void writeprintsetup(HWND dlg) {
    const char* section = Section(dlg);
    for (int k = 0; k < 4; ++k) writepreference(nullptr, section, kKeys[k], ItemText(dlg, kEdits[k]).c_str());
    const PrintUnits u = IsDlgButtonChecked(dlg, kCm) == BST_CHECKED ? PrintUnits::kCm : PrintUnits::kInch;
    writepreference(nullptr, section, "Units", UnitsText(u));
    // The record template ends here: the header, numbering and font are settings of the report
    // section only.
    if (!GetDlgItem(dlg, kReportMark)) return;
    writepreference(nullptr, section, "Header", ItemText(dlg, kHeader).c_str());
    writepreference(nullptr, section, "HeadNums", IsDlgButtonChecked(dlg, kHeadNums) == BST_CHECKED ? "YES" : "NO");
    writepreference(nullptr, section, "WordFont", gWordFont.c_str());
    writepreference(nullptr, section, "WordPoints", std::to_string(gWordPoints).c_str());
}

INT_PTR CALLBACK printsetupproc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            const char* section = Section(dlg);
            for (int k = 0; k < 4; ++k) SetDlgItemTextA(dlg, kEdits[k], Pref(section, kKeys[k], "1.0").c_str());
            // Whatever does not parse as centimetres is shown as inches.
            const bool cm = ParseUnits(Pref(section, "Units", "").c_str(), PrintUnits::kInch) == PrintUnits::kCm;
            CheckRadioButton(dlg, kCm, kInch, cm ? kCm : kInch);
            gUnitShown = cm ? kCm : kInch;
            if (GetDlgItem(dlg, kReportMark)) {
                SendDlgItemMessageA(dlg, kHeader, EM_LIMITTEXT, 60, 0);
                SetDlgItemTextA(dlg, kHeader, Pref(section, "Header", "").c_str());
                CheckDlgButton(dlg, kHeadNums, Pref(section, "HeadNums", "NO") == "YES" ? BST_CHECKED : BST_UNCHECKED);
                loadwordfont(section);
                ShowFont(dlg);
                // The marks are hidden, not destroyed: Section and writeprintsetup look for
                // kReportMark again at OK to know that this is the report dialog.
                ShowWindow(GetDlgItem(dlg, kReportMark), SW_HIDE);
                ShowWindow(GetDlgItem(dlg, kReportMark2), SW_HIDE);
            }
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case IDOK:
                    // All four margins are checked before the first is written, so a bad field
                    // leaves the stored settings untouched and the dialog open.
                    if (!validateprintsetup(dlg)) return TRUE;
                    writeprintsetup(dlg);
                    EndDialog(dlg, 1);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dlg, 0);
                    return TRUE;
                case kFontButton:
                    if (choosewordfont(dlg)) ShowFont(dlg);
                    return TRUE;
                case kCm:
                case kInch: {
                    // A click on the unit already shown must not convert again: 1.0 inch becomes
                    // about 2.54 on the change to centimetres, and a second click there would
                    // multiply it once more. gUnitShown remembers which unit the texts are in.
                    const int id = LOWORD(wp);
                    // Only a change of unit converts the margins typed.
                    if (id != gUnitShown) {
                        gUnitShown = id;
                        for (int e : kEdits)
                            SetDlgItemTextA(dlg, e, ConvertMarginText(ItemText(dlg, e), id == kCm ? PrintUnits::kCm
                                                                                                 : PrintUnits::kInch)
                                                        .c_str());
                    }
                    CheckRadioButton(dlg, kCm, kInch, id);
                    return TRUE;
                }
                case kReportMark:
                case kReportMark2:
                    CheckRadioButton(dlg, kReportMark, kReportMark2, LOWORD(wp));
                    return TRUE;
            }
            break;
    }
    return FALSE;
}

// The record margins into the formatter's "<print page>" and its table saved.
int UpdatePrintPage() {
    SgmlPageRecord page{};
    // Without a "<print page>" record there is nothing to update and the result is 0, though the
    // preferences written at OK stay.
    if (!QvxSgmlGetPage(&SgmlPageTable, "<print page>", &page)) return 0;
    // Reads the margins back from the preferences, not from the dialog, which has closed by now.
    // This relies on writeprintsetup having run at OK.
    auto margin = [](const char* key) { return ParseMargin(Pref(kTsPrefsSection, key, "0").c_str()); };
    updateprintpage(&page, Pref(kTsPrefsSection, "Units", "").c_str(), margin("Left"), margin("Right"),
                    margin("Top"), margin("Bottom"));
    // The changes are made in a local record, so it has to go back into the table before the table
    // is saved to szIniFile.
    QvxSgmlSetPage(&SgmlPageTable, &page);
    QvxSgmlSavePages(&SgmlPageTable, szIniFile);
    DebugLog("print page margins set");
    return 1;
}

void RecordSetupCommand(const CommandCall& c) { printsetup(static_cast<HWND>(c.hWnd), FALSE); }
// Unlike the record set-up, this needs a printer. checkprinter shows its own message when there is
// none, so the command just ends.
void ReportSetupCommand(const CommandCall& c) {
    HWND w = static_cast<HWND>(c.hWnd);
    if (checkprinter(w)) printsetup(w, TRUE);
}

}  // namespace

// Returns 0 when the dialog did not end with OK, and also when a record-mode OK found no page
// record to update. A report OK returns 1 and leaves the formatter's page alone. The help context
// is put back before any of these returns.
int printsetup(HWND hWnd, BOOL bReport) {
    lHelpContext = bReport ? kHelpReportSetup : kHelpRecordSetup;
    INT_PTR r = LangDialogBox(hWnd, printsetupproc, bReport ? 43 : 50);
    lHelpContext = kHelpNone;
    if (r != 1) return 0;
    if (bReport) return 1;
    return UpdatePrintPage();
}

void printsetupcommandrows(CommandTable& t) {
    t.Serve(IDM_PRINTSETUP, RecordSetupCommand);
    t.Serve(IDM_REPORTSETUP, ReportSetupCommand);
}

}  // namespace qvx
