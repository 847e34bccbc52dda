// The "SGML View Window": a record composed as record SGML, formatted by
// the SGML formatter at the window's width whenever it paints after a
// change, with its own scroll bars and keys, user controls, hot spots, a
// selection that follows the mouse, and copy (display/sgmlview.h holds the
// view's state and its portable rules).
//
// Two views live in the record window: the record display "View Entry"
// (hSgmlViewWnd), made by CreateSgmlView and given each record's chunks by
// SetSgmlViewLines, and the entry-name strip above it (hwylentryname),
// made anew for each record of the combined edition by CreateEntryNameView.
// The record window hands over its parts with setsgmlviewframe.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "display/linelist.h"
#include "platform/qvxdll.h"
#include "display/sgmlview.h"
#include "display/win32/hooks.h"

namespace qvx {

extern HWND hSgmlViewWnd;   // the record display, 0 when none
extern HWND hwylentryname;  // the entry-name strip, 0 when none

// What the views need of the record window above them.
struct SgmlViewFrame {
    HWND hViewWnd = nullptr;        // the record window
    HWND hViewToolBar = nullptr;    // its "Display" tool bar, nullptr without one
    HWND hViewStatusBar = nullptr;  // its status bar, nullptr without one
    int nViewBarsHeight = 0;        // height of its bars above the record display
    int bSecondViewBar = 0;
    int cDisplayView = 1;           // the display view chosen
    int bStructureWindows = 0;      // a click in the combined edition picks a compound
    int bReportShown = 0;           // a report page is shown
    int bViewFromStructures = 0;    // the records came from the structure program
    // The button of a tool-bar command, nullptr when none.
    HWND (*toolbarbutton)(HWND toolBar, int command) = nullptr;
    // The record window's buttons after a change of the position.
    void (*enableviewbuttons)(HWND recordWindow) = nullptr;
    // The record display's first format of a record is done: the compound
    // marked for it comes to the top (ScrollCompoundIntoView).
    void (*firstformatted)() = nullptr;
    // A followed link, once its view is gone: record lRecord (from 0)
    // becomes current and is shown, the record left is kept for going back.
    void (*followlink)(HWND recordWindow, long lRecord) = nullptr;
    // The "return" hot spot: the record shown before the last followed link
    // comes back (nothing when no jump is pending).
    void (*returnfromjump)(HWND recordWindow) = nullptr;
};
void setsgmlviewframe(const SgmlViewFrame& frame);
// Picture hot spots (kinds 14, 15): picture nImage of lRecord in the
// picture viewer owned by the record window; unset: nothing.
extern void (*pfnDisplayImage)(HWND hParent, int nImage, long lRecord);
// Structure hot spots (kind 2): the structure window of structure k (from
// 0) of the record, owned by the view; unset: nothing.
extern int (*pfnOpenHotspotWindows)(HWND hParent, int k, int nMode, int nArg, long lText);
SgmlViewFrame& sgmlviewframe();

// The record display as a child of `parent`, taking over `lines` when given;
// 0 when it cannot be made (the lines then stay the caller's).
HWND CreateSgmlView(HINSTANCE hInst, HWND parent, ListGlobal* lines);
// The entry-name strip: formatted at once; its height grows to its text.
HWND CreateEntryNameView(HINSTANCE hInst, HWND parent, ListGlobal* lines);
// New chunks for a view (taken over when given; the old ones go): 1, or 0
// when the window is not a view.
int SetSgmlViewLines(HWND hWnd, ListGlobal* lines);
// Hands the screen chunks to the record display, made and placed first
// when there is none; on failure the chunks are freed. 1 when shown.
int ShowSgmlView(ListGlobal* lines);
// The composer's chunks (SgmlViewLines by default), taken over: `lines` is
// left empty either way.
int ShowSgmlView(SgmlLineList& lines = SgmlViewLines);
// Places the record display (and the entry-name strip above it) in the
// record window's client area.
void PositionSgmlView();
// Brings the compound of record lRecord to the top of the record display
// (the combined edition, while its scroll bar shows).
void ScrollCompoundIntoView(long lRecord, long first, long last);

// Zeroes and fills a formatting context for a window or a printer. A null
// pFormat keeps the context's own format options.
int InitSgmlContext(SgmlFormatContext* X, HWND hWnd, HDC hDC, const RECT* pRect, BOOL bScreen,
                    const SgmlOptions* pFormat, SgmlCallbackProc pfnUser);

// Selection and copy. A window that is the record window stands for the
// record display, or for the strip (Copy and the selection test) when the
// last click was there in the combined edition.
int IsSgmlSelection(SgmlViewData* vd, HWND hWnd);
int SelectAllSgml(HWND hWnd);
int ClearSgmlSelection(HWND hWnd);
void CopySgmlSelection(HWND hWnd);
// The selection as plain text with its symbols expanded, "" when none.
bool GetSgmlSelectionText(HWND hWnd, std::string* text);
// Every chunk of the list in order, as one text.
std::string JoinSgmlChunks(const ListGlobal& list);
// The record of the compound under a click in the record display, -1 when
// clicks pick none (only in the combined edition, with structure windows
// on and no report page).
long FindClickedCompound(HWND hWnd, int x, int y, SgmlViewData* vd, long first);

// What a click on a hot spot of kind 16 follows: hyperjump unless set.
extern void (*pfnHyperJump)(HWND hView, const char* linkText);
// Follows the link of HtLinkTable the text names: the view goes and the
// record window shows the target (followlink).
// An unknown link (or one outside the data set) shows string 1527 and
// changes nothing.
void hyperjump(HWND hView, const char* linkText);
// What a click in the record display of the combined edition picks: the
// block's first record and the record chosen (selectblockrecord).
extern long (*pfnBlockStart)();
extern void (*pfnSelectBlockRecord)(long lRecord);

// The view procedure (through the window-class helper).
LRESULT SgmlViewWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qvx
