// The record window's title, "Display" tool-bar buttons and menu (menu 1401)
// as rules from the state of the current record and the display. The
// Windows record window (shell/win32/viewwnd.h) gathers the state and
// applies the results.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/menus.h"

namespace qvx {

// What the rules read.
struct ViewState {
    // The current record in its lists.
    bool bMarked = false;         // its bit in bit list 6
    bool bAnyMarked = false;      // bit list 6 has a bit
    bool bHitBefore = false, bHitAfter = false;    // nViewList has a hit before, after it
    bool bViewListHasHit = false;
    bool bWorkBefore = false, bWorkAfter = false;  // bit list 3 likewise
    long lCurrentHits = 0;        // hits of the current hit list
    bool bJump = false;           // a hypertext jump is pending
    // The display.
    bool bReportShown = false, bReportView = false;  // a report page; the preview
    bool bHasStructure = false, bVugView = false;
    bool bPictureTool = false, bPictureViewerOpen = false;
    bool bHasGenerics = false, bGenericsFile = false;  // the record's document; [INIT] "ZEFGenericsFile"
    bool bSgmlDisplay = false;
    bool bHasSelection = false;   // in the SGML display or the plain-text view
    // The data set and the settings.
    int cDataType = 2;
    int nCurrentDatabase = 1;
    int nDisplayMask = 1;
    int iViewRibbonBar = 0;
    bool bIncludePictures = true, bIncludeText = true, bPrintContinuous = false;  // the record options
    std::string szHelpMenuText, szExeName;
};

// Database 2 of edition 1: no format or report popups.
inline bool secondtalvodatabase(const ViewState& s) { return s.nCurrentDatabase == 2 && s.cDataType == 1; }

// Tool-bar images of a two-image button.
enum : int { kButtonFirstImage = -4, kButtonLastImage = -3 };

// The "Display" tool bar's buttons: enabled or disabled, and images.
struct ViewButtons {
    std::vector<std::pair<unsigned, bool>> enabled;  // id, enabled
    std::vector<std::pair<unsigned, int>> images;    // id, kButtonFirstImage or kButtonLastImage
    // The state given to `id` last, or `none` when the rules leave it.
    bool Enabled(unsigned id, bool none) const;
    int Image(unsigned id, int none) const;
};
ViewButtons viewbuttons(const ViewState& s);
// At creation, a record window for the structure program's records.
ViewButtons vugviewbuttons(const ViewState& s);

// The record-window menu's popups found by caption (-1: not there, and
// their rules are not applied).
struct ViewMenuPositions {
    int help = -1, options = -1, format = -1, report = -1;
};
// Help (string 1160), options (1256), "&Format" (1161) and "&Report" (1162).
ViewMenuPositions findviewmenupositions(Menu& bar);

// Trims a freshly loaded menu 1401; maskTitles[n] is display mask n + 1's
// title ("" when it has none).
void trimviewmenu(Menu& bar, const ViewState& s, const std::vector<std::string>& maskTitles);
// The items' states of popup `pos` as it opens.
void viewmenupopupstate(Menu& popup, int pos, const ViewMenuPositions& where, const ViewState& s);

// The plain-text view's horizontal scroll position after a scroll-bar code:
// line left and right by 1, page left and right by 10, the thumb position
// as given, left 0, right `max`, always within 0..max; other codes keep it.
int viewhscrollpos(int code, int pos, int current, int max);
// Position p scrolls a text rectangle `width` wide by p tenths of it.
inline int viewhscrolloffset(int pos, int width) { return pos * width / 10; }

// What the title reads.
struct ViewTitleState {
    bool bReportShown = false, bReportView = false;
    bool bJump = false;
    long lHit = 0, lHits = 0;          // the record's number in the list, the list's hits
    int cDataType = 2;
    std::string szEntryWindowTitle;    // [INIT], with its ": Record %ld of %ld" tail
    std::string szHitListWindowTitle;
    int nSubDictionary = 0;            // the chosen sub-dictionary 1..4, 0 none
};
std::string viewtitle(const ViewTitleState& s);
// The state of the record window's title as the program stands: the
// current record's place in the current hit list, the report page, a
// pending jump, the edition, the INIT titles and the chosen sub-dictionary.
ViewTitleState currentviewtitlestate();
// The code of sub-dictionary 1..4 ("JOX", "KYB", "FEMU", "ZEH"), "" for others.
const char* subdictionarycode(int n);

}  // namespace qvx
