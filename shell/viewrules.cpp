/*
 * Derives the record window's button states, menu contents, scroll position and title from small
 * state structures. For the menu, trimviewmenu first shapes the loaded bar, findviewmenupositions
 * then locates the popups that are left, and viewmenupopupstate uses those positions as a popup
 * opens. Positions belong after trimming, since that step can remove whole popups. For the title,
 * currentviewtitlestate copies the program's globals into a ViewTitleState and viewtitle formats
 * it. Button rules are returned as lists for the caller to apply.
 */
#include "shell/viewrules.h"

#include "config/ini.h"
#include "config/prefs.h"
#include "display/composer.h"
#include "display/recblock.h"
#include "search/currentrec.h"
#include "shell/frontscreen.h"
#include "support/cmdids.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/vuutil.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

// Both flags are needed: the view flag without a report page is not a preview.
bool Preview(const ViewState& s) { return s.bReportShown && s.bReportView; }

// The items a record window for the structure program's records greys.
const unsigned kVugGreyed[] = {
    IDM_RECORDINVUG, IDM_PRINT,      IDM_PRINTCURRENT, IDM_PAGESETUP,    IDM_VIEWEXIT,
    IDM_VIEWUNDO,        IDM_VIEWCUT,    IDM_VIEWCOPY,     IDM_VIEWPASTE,    IDM_CLIPBOARD,
    IDM_MARK,            IDM_SELECTALL,  IDM_CLEARMARKS,   IDM_COPYPICTURE,  IDM_BACKTOLIST,
    IDM_OPENREPORTROW,       IDM_INCLUDEPICTURES, IDM_INCLUDETEXT, IDM_REPORTLAYOUT, IDM_REPORTPRINT,
    IDM_REPORTEXPORT,    IDM_REPORTSETUP, IDM_EXPORTRECORDS, IDM_LOADREPORT,  IDM_SAVEREPORT,
    IDM_REPORTSCREEN,    IDM_PICTURETOOL, IDM_GENERICS,
};

const unsigned kReportItems[] = {IDM_NEXTHIT,      IDM_REPORTLAYOUT, IDM_REPORTPRINT,
                                 IDM_REPORTEXPORT, IDM_REPORTSETUP,  IDM_EXPORTRECORDS,
                                 IDM_LOADREPORT,   IDM_SAVEREPORT,   IDM_REPORTSCREEN};

}  // namespace

// Scans to the end rather than stopping at the first match, so a later rule for the same id
// overrides an earlier one. An id without an entry gives `none`, which lets callers tell "leave
// it" from "disable it".
bool ViewButtons::Enabled(unsigned id, bool none) const {
    bool v = none;
    for (const auto& e : enabled)
        if (e.first == id) v = e.second;
    return v;
}

int ViewButtons::Image(unsigned id, int none) const {
    int v = none;
    for (const auto& e : images)
        if (e.first == id) v = e.second;
    return v;
}

// Collects entries in rule order. An id left out is not a disabled button: its lookup falls back
// to the caller's `none`.
ViewButtons viewbuttons(const ViewState& s) {
    ViewButtons b;
    auto on = [&b](unsigned id, bool v) { b.enabled.push_back({id, v}); };
    if (secondtalvodatabase(s)) {
        on(IDM_REPORTLAYOUT, false);
        on(IDM_REPORTSCREEN, false);
    }
    on(IDM_RECORDINVUG, !Preview(s) && !s.bVugView && s.bHasStructure);
    // With a report page up, no image entry is added for the picture tool, so its image is left as
    // it was.
    if (s.bReportShown) {
        on(IDM_GENERICS, false);
        on(IDM_PICTURETOOL, false);
    } else {
        b.images.push_back({IDM_PICTURETOOL, s.bPictureTool ? kButtonFirstImage : kButtonLastImage});
        on(IDM_GENERICS, s.bGenericsFile && s.bHasGenerics);
    }
    // The marked indicator: "Marked" or its empty image.
    b.images.push_back(
        {IDM_MARKEDINDICATOR, s.bMarked && !s.bReportView ? kButtonFirstImage : kButtonLastImage});
    on(IDM_MARK, !Preview(s));
    // Without the ribbon bar, the four hit buttons get no entry at all.
    if (s.iViewRibbonBar == 0) return b;
    // A pending jump turns off stepping through the view list's hits, but not through bit list 3
    // below.
    on(IDM_PREVHIT, s.bHitBefore && !s.bReportView && !s.bJump);
    on(IDM_NEXTHIT, s.bHitAfter && !s.bReportView && !s.bJump);
    on(IDM_PREVWORKHIT, s.bWorkBefore && !s.bReportView);
    on(IDM_NEXTWORKHIT, s.bWorkAfter && !s.bReportView);
    return b;
}

ViewButtons vugviewbuttons(const ViewState& s) {
    ViewButtons b;
    for (unsigned id : {IDM_BACKTOLIST, IDM_MARK, IDM_PRINT}) b.enabled.push_back({id, false});
    // With fewer than two hits there is no other record to step to. With two or more, both buttons
    // are left alone.
    if (s.lCurrentHits < 2)
        for (unsigned id : {IDM_PREVHIT, IDM_NEXTHIT}) b.enabled.push_back({id, false});
    return b;
}

ViewMenuPositions findviewmenupositions(Menu& bar) {
    ViewMenuPositions p;
    p.help = findpopupposition(bar, LangString(1160));
    p.options = findpopupposition(bar, LangString(1256));
    p.format = findpopupposition(bar, LangString(1161));
    p.report = findpopupposition(bar, LangString(1162));
    return p;
}

void trimviewmenu(Menu& bar, const ViewState& s, const std::vector<std::string>& maskTitles) {
    if (!s.bGenericsFile) bar.DeleteCommand(IDM_GENERICS);
    if (s.cDataType == 1) bar.DeleteCommand(IDM_PRINTREPORT);
    if (secondtalvodatabase(s)) {
        removemainmenupopup(bar, LangString(1161));
        removemainmenupopup(bar, LangString(1162));
    } else {
        // The loaded mask item goes first, so that the masks appended below do not duplicate its
        // id.
        bar.DeleteCommand(IDM_DISPLAYMASK1);
        // The popup may be absent; position -1 then gives a null `format` and no masks are added.
        // An empty title is skipped without renumbering: "A", "", "C" yield IDM_DISPLAYMASK1 and
        // IDM_DISPLAYMASK1 + 2. The limit of 9 keeps ids within the range viewmenupopupstate
        // checks.
        int pos = findpopupposition(bar, LangString(1161));
        if (Menu* format = pos >= 0 ? bar.SubMenu(pos) : nullptr)
            for (size_t n = 0; n < maskTitles.size() && n < 9; ++n)
                if (!maskTitles[n].empty()) format->AppendCommand(unsigned(IDM_DISPLAYMASK1 + n), maskTitles[n]);
    }
    if (s.bVugView) {
        for (unsigned id : kVugGreyed) bar.EnableCommand(id, false);
        if (s.lCurrentHits < 2)
            for (unsigned id : {IDM_NEXTHIT, IDM_PREVHIT}) bar.EnableCommand(id, false);
    }
}

// The first two popups are known by fixed position, the others by the positions found from their
// captions. A popup that was not found has -1, which matches no opening position of 0 or more.
void viewmenupopupstate(Menu& m, int pos, const ViewMenuPositions& where, const ViewState& s) {
    if (pos == 0) {
        m.EnableCommand(IDM_BACKTOLIST, !s.bVugView && s.bViewListHasHit);
        m.EnableCommand(IDM_GENERICS, !s.bReportShown && s.bGenericsFile && s.bHasGenerics);
        m.EnableCommand(IDM_RECORDINVUG, !Preview(s) && !s.bVugView && s.bHasStructure);
    }
    if (pos == 1) {
        // These three are greyed on every opening, whatever the state.
        for (unsigned id : {IDM_VIEWUNDO, IDM_VIEWCUT, IDM_VIEWPASTE}) m.EnableCommand(id, false);
        m.EnableCommand(IDM_SELECTALL, !s.bVugView);
        m.EnableCommand(IDM_VIEWCOPY, !s.bVugView && s.bHasSelection);
        m.EnableCommand(IDM_COPYPICTURE, !s.bVugView && s.bPictureViewerOpen);
        m.EnableCommand(IDM_NEXTHIT, !s.bVugView && s.bHitAfter && !s.bReportView && !s.bJump);
        m.EnableCommand(IDM_PREVHIT, !s.bVugView && s.bHitBefore && !s.bReportView && !s.bJump);
        // The caption follows the current record's mark, and is set even when the item is greyed
        // below.
        m.SetCommandText(IDM_MARK, LangString(s.bMarked ? 1200 : 1199));
        if (!Preview(s)) {
            m.EnableCommand(IDM_MARK, !s.bVugView);
            m.EnableCommand(IDM_CLEARMARKS, s.bAnyMarked && !s.bVugView);
        } else {
            m.EnableCommand(IDM_MARK, false);
            m.EnableCommand(IDM_CLEARMARKS, false);
        }
    }
    // trimviewmenu removes this popup for the same database, so the rule matters for a bar where
    // it can still be found.
    if (pos == where.report && secondtalvodatabase(s))
        for (unsigned id : kReportItems) m.EnableCommand(id, false);
    // Visiting all nine ids also clears the previous check mark. Mask numbers start at 1:
    // nDisplayMask 3 checks IDM_DISPLAYMASK1 + 2, and 0 checks none.
    if (pos == where.format)
        for (unsigned id = IDM_DISPLAYMASK1; id <= IDM_DISPLAYMASK9; ++id)
            m.CheckCommand(id, int(id - IDM_DISPLAYMASK1) + 1 == s.nDisplayMask);
    if (pos == where.options) {
        m.CheckCommand(IDM_PICTURETOOL, s.bPictureTool);
        m.EnableCommand(IDM_PICTURETOOL, !s.bReportShown);
        // Each toggle shows its state, whatever "PrintPreferences" says.
        m.CheckCommand(IDM_INCLUDEPICTURES, s.bIncludePictures);
        m.CheckCommand(IDM_INCLUDETEXT, s.bIncludeText);
        m.CheckCommand(IDM_CONTINUOUS, s.bPrintContinuous);
    }
    if (pos == where.help)
        sethelpmenutexts(m, IDM_VIEWCONTEXTHELP, IDM_VIEWABOUT, s.szHelpMenuText, s.szExeName);
}

int viewhscrollpos(int code, int pos, int current, int max) {
    int p = current;
    switch (code) {
        case 0: p = current - 1; break;   // line left
        case 1: p = current + 1; break;   // line right
        case 2: p = current - 10; break;  // page left
        case 3: p = current + 10; break;  // page right
        case 4: p = pos; break;           // thumb position
        case 6: p = 0; break;             // left
        case 7: p = max; break;           // right
        default: break;
    }
    // The steps above may overshoot, and this brings them back: page left from 5 gives -5, then 0;
    // page right from 95 with max 100 gives 105, then 100. An unknown code passes here too, so a
    // current position beyond max is pulled in.
    return p < 0 ? 0 : p > max ? max : p;
}

// n counts from 1 and is tested before the table is indexed. The result is never null, so
// viewtitle can build a string from it directly.
const char* subdictionarycode(int n) {
    static const char* const kCodes[] = {"JOX", "KYB", "FEMU", "ZEH"};
    return n >= 1 && n <= 4 ? kCodes[n - 1] : "";
}

std::string viewtitle(const ViewTitleState& s) {
    // The preview has a fixed title, so it returns before record numbers are worked out.
    if (s.bReportView && s.bReportShown) return LangString(1520);
    // During a pending jump the title counts 1 of 1, whatever the list holds.
    const long n = s.bJump ? 1 : s.lHit, m = s.bJump ? 1 : s.lHits;
    std::string title;
    // An INIT title is text: only its ": Record %ld of %ld" tail is filled.
    auto fromInit = [&](const std::string& ini, int fallback) {
        return ini.empty() ? formatnumbers(LangString(fallback), n, m) : FormatRecordTitle(ini.c_str(), n, m);
    };
    // Data types 1 and 3 use their own language strings even when an INIT title is set; the rest
    // go through fromInit.
    if (s.bReportShown) {
        title = s.cDataType == 1   ? formatnumbers(LangString(1521), n, m)
                : s.cDataType == 3 ? formatnumbers(LangString(1530), n, m)
                                   : fromInit(s.szHitListWindowTitle, 1524);
    } else {
        title = s.cDataType == 1   ? formatnumbers(LangString(1519), n, m)
                : s.cDataType == 3 ? formatnumbers(LangString(1529), n, m)
                                   : fromInit(s.szEntryWindowTitle, 1523);
    }
    const std::string code = subdictionarycode(s.nSubDictionary);
    // Replaces each "NUF", in INIT titles as well. The search resumes after the inserted code, so
    // inserted text is not scanned again: with sub-dictionary 3, "NUF 12" becomes "FEMU 12" and
    // the next search starts at 4.
    if (s.cDataType == 2 && !code.empty())
        for (size_t at = title.find("NUF"); at != std::string::npos; at = title.find("NUF", at + code.size()))
            title.replace(at, 3, code);
    return title;
}

ViewTitleState currentviewtitlestate() {
    ViewTitleState t;
    t.bReportShown = bReportShown != 0;
    t.bReportView = iReportView != 0;
    // -1 is the value for no pending jump; record 0 would count as one.
    t.bJump = hyperjumped != -1;
    // The count includes the current record, which makes it the record's number from 1: with hits
    // at 2, 5 and 9 and record 5 current, it is 2. A negative record gives 0 without a count.
    t.lHit = lCurrentRec >= 0 ? CountBits(nWhichList, 0, lCurrentRec) : 0;
    // The guard keeps an empty data set from asking for a range that ends at -1.
    t.lHits = lRecordCount > 0 ? CountBits(nWhichList, 0, lRecordCount - 1) : 0;
    t.cDataType = cDataType;
    t.szEntryWindowTitle = InitSettings.szEntryWindowTitle;
    t.szHitListWindowTitle = InitSettings.szHitListWindowTitle;
    t.nSubDictionary = int(currentNUFProcuct);
    return t;
}

}  // namespace qvx
