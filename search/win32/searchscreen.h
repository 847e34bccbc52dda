// The search screen in the main window: one row per field of the search
// mask (connector button, field-name button, browse button, term edit, hit
// count) in the row container, the total and the thermometer above it, and
// for database 1 the structure panel. Laid out by search/screenlayout.h; the
// search itself is search/searchrun.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "search/searchstate.h"

namespace qvx {

// The window set of each row, 0 past the rows (and for row 0's connector).
extern HWND hMaskBoolBtn[kMaxMaskRows];
extern HWND hMaskIndexBtn[kMaxMaskRows];
extern HWND hMaskBrowseBtn[kMaxMaskRows];
extern HWND hMaskEdit[kMaxMaskRows];
extern HWND hMaskHits[kMaxMaskRows];
extern HWND hMainScrollWnd;  // the row container
extern HWND hHitCountWnd;    // total hits (a child of the main window)
extern HWND hQueryEdit;      // the current row's edit
extern HWND hlastwindow;     // the browse index dialog's query edit while it is open, else 0
extern int nFocusRowId;      // 400 + the row whose edit notified last
extern int bQueryText;       // a row (or the browse dialog's edit) holds text
// The structure panel (database 1).
extern HWND hStructureQueryWnd, hStructureDrawingBtn, hStrucHitsWnd, hStopButton;
extern HWND hSubstructureRadio, hExactRadio, hViewHitsCheck, hStrucConnectorBtn, hStructureFirstBtn;
// Makes the drawn query's window (the structure side's); null: a framed placeholder.
extern HWND (*pfnCreateStructureQueryWnd)(int x, int y, int cx, int cy, HWND hParent);
// Clears the drawn query (the clear command); null: nothing.
extern void (*pfnClearStructureQuery)();

// What the shell tells the screen of the main window; filled at start-up
// before the screen is first built and whenever it changes.
struct MainWindowFrame {
    int nSearchTop = 0;          // y at which the screen starts
    int nHistoryPaneWidth = 0;   // kept free for the history list
    HWND hMainToolBar = nullptr;
    HWND hMainStatusBar = nullptr;
    HWND hToolBarSeparator = nullptr;
    HBRUSH hMainBackBrush = nullptr;
    // The search-complete message (dialog 77); unset: none is shown.
    void (*searchcomplete)(HWND hWnd) = nullptr;
    // The number of the language DLL loaded (2 French); unset: 0.
    int (*languagenumber)() = nullptr;
    // Enables or disables the main tool bar's button `id`; unset: no bar.
    void (*toolbutton)(unsigned id, bool enabled) = nullptr;
    // The main window's buttons follow the lists and the history (the
    // shell's enablebuttons); unset: nothing to follow.
    void (*enablebuttons)(HWND hWnd) = nullptr;
    // Shows another image of the main tool bar's button `id` (the codes of
    // SetToolBarButtonState); unset: no bar.
    void (*toolbuttonimage)(unsigned id, int code) = nullptr;
    // Stretches a bitmap file over a window's client area; unset: none.
    void (*paintbitmapfile)(HWND hWnd, HDC hdc, const char* path) = nullptr;
    // Paints the browse (or, `arrow`, the structure-first) button's bitmap
    // resource; false when there is none.
    bool (*paintbuttonbitmap)(HDC hdc, const RECT* r, bool pressed, bool arrow) = nullptr;
};
extern MainWindowFrame mainFrame;

// Builds the screen in the main window (pRect its client rectangle, changed
// into the container's). 1, or 0 when a window could not be created (the
// screen is then taken down again; the caller shows message 67).
int createsearchscreen(HWND hWnd, RECT* pRect);
// Destroys every window of the screen and sets every handle to 0.
void destroysearchscreen(HWND hWnd);
// Sets the handles to 0 without destroying anything (once, at start-up).
void clearsearchrows(HWND hWnd);
// The container's rectangle in the main window's client area.
void getsearchscreenrect(HWND hWnd, RECT* pRect);
// Builds the screen again in the main window's client area (another search
// mask): 1, or 0 after message 67.
int recreatesearchscreen(HWND hWnd);
// The main window's client area changed: the container follows it.
void sizesearchscreen(HWND hWnd);
// After a new data set or a return from the front screen the search mask is
// loaded again with the default search form and the screen rebuilt:
// rebuildsearchscreen (search/win32/hooks.h).

// The word of row nRow's connector: 1, or 0 with message 123 when there is
// no connector block.
int rowconnectorlabel(HWND hWnd, std::string* out, int nRow);
// Relabels every row's connector button.
void relabelconnectors();
// Enables or disables every row edit.
void enablequeryinputs(HWND hWnd, BOOL bEnable);
// Texts from the language DLL (after a language change or a data-set
// switch): the main window's title ([INIT] "HistoryWindowTitle" or string
// 1115), the header, the connector buttons.
void setmainwindowtexts();
// Subclasses a static (painted on the database colour) or an option button
// (its fixed text painted by the program); TRUE when subclassed.
BOOL subclassstatic(HINSTANCE hInst, HWND hWnd);
BOOL subclassbutton(HINSTANCE hInst, HWND hWnd);
void setdccolours(HDC hdc, COLORREF crText, COLORREF crBack);

// What the Edit menu follows: the focus on a row edit, whether that edit can
// undo, whether it has a selection.
struct RowEditState {
    bool focus = false, canUndo = false, selection = false;
};
RowEditState roweditstate();

// The rows' texts now (one per row), and putting texts back into them.
std::vector<std::string> rowtexts();
void setrowtexts(const std::vector<std::string>& texts);

// The search screen's command handler: 1 when the command was its own. The
// dispatcher refuses the commands of refusedwhilesearching before it.
int searchscreencommand(HWND hWnd, WPARAM wParam, LPARAM lParam);

// The font of the term edits made by the appearance dialog (0 none), and
// the fonts of the connector and field-name buttons and hit counts.
extern HFONT hTSEditFont;
// Makes the search screen's fonts from the preferences again and gives
// them to the rows.
void applysearchfonts();

}  // namespace qvx
