// The search thermometer on screen: a bar over the search screen's header
// line, drawn from the counters in textdb/thermometer.h.
#pragma once

#include <windows.h>

namespace qvx {

extern HWND hThermometerWnd;   // static window the bar is drawn in
extern HWND hSearchHeaderWnd;  // header static the bar covers while shown
extern RECT rcThermometer;     // client rectangle taken by showthermometer

// Shows the bar and, while it is shown, has every search row repaint it after
// each term (into hThermometerWnd on the combined screen, else into item 387
// of the search dialog the row names as its owner).
void showthermometer(HWND hWnd);
BOOL paintthermometer(HWND hWnd, const RECT* pRect);
void hidethermometer(HWND hWnd);
// The row evaluator's repaint after a term (hSearchDlg: the row's owner).
void paintrowprogress(void* hSearchDlg);

}  // namespace qvx
