// The record window "VIEW": one hit of the current hit list at a time. It
// is created on demand over the main window, owns the current-record state
// (search/currentrec.h), forwards every command to the main window's
// dispatcher and keeps its title, menu (1401) and tool bar in step.
//
// What it hosts:
//   data set shown as SGML   the SGML display window (hSgmlViewWnd) under
//                            the bars
//   plain text (SGML off)    the plain-text view (display/win32/textview_win.h)
//                            drawn into the window itself, with scroll bar 190
//                            and the window's horizontal scroll bar
// Both get the record from the record composer (composerecord).
#pragma once

#include <windows.h>

#include "shell/viewrules.h"

namespace qvx {

extern HWND hViewToolBar;     // the "Display" tool bar, nullptr without one
extern HWND hViewStatusBar;
extern HWND hViewScrollBar;   // control 190, plain text only
extern HWND hViewSeparator;   // the 5-pixel strip under the tool bar
extern int bSecondViewBar;
// Layout values for the plain-text view, set at creation: the system fixed
// font's average width, line height and descent; the text width factor; the
// bottom of the tool bar's strip (0 without a tool bar).
extern int nViewCharWidth, nViewLineHeight, nViewDescent;
extern double dViewWidthScale;
extern int nViewSeparatorBottom;

// Creates the record window over `hParent` (the main window); 1 on success.
int createviewwindow(HWND hParent);
// Shows lCurrentRec in the record window; the second argument is not read.
void displaycurrentrecord(HWND hWnd, int arg);
void finishdisplay();
// Command 288: the print preview in the record window (shown again when it is).
void showreportpreview(HWND hWnd);
// Shows the current record after the hit list's report page ended (the
// window made again when the record needs the SGML display).
void openlistrecord(HWND hWnd);
// Ends a report page and shows the current record again.
void leavereport(HWND hWnd);
void setviewtitle();
// Shows lCurrentRec: in the combined edition inside the block on screen when
// it lies there and no compound is marked (scrolled to its compound), else
// composed anew. 1 when it was shown inside the block.
int showblockrecord(HWND hWnd, int bFlag);
// A followed hypertext link: lRecord (0-based) becomes current and is shown;
// the record left is kept in hyperjumped for going back.
void followhyperlink(HWND hWnd, long lRecord);
// Back from the last hypertext jump: the record kept by it is current and
// shown again, and no jump is pending. Nothing when none is; always 1 (the
// second argument is not read).
int backfromhyperjump(HWND hWnd, int bShow);
// The title and the tool bar's buttons after a change of the record or the display.
void enableviewbuttons(HWND hWnd);
// Loads and trims menu 1401 when it is not loaded.
void loadviewmenu();
// Gives an open record window the language DLL's menu again.
void reloadviewmenu();
// Horizontal scrolling of the plain-text view.
void scrollviewwindow(HWND hWnd, int code, int pos);
void paintviewtext(HWND hWnd);
// The state the title, buttons and menu rules read, gathered now.
ViewState currentviewstate();

// Composes lRecord with the record window as the composer's record view:
// into the SGML display window, or with SGML off into the plain-text view's
// feed. 1 when composed, 0 after the composer's message.
int composerecord(HWND hWnd, long lRecord);

LRESULT CALLBACK viewwndproc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qvx
