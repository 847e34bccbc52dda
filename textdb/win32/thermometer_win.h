// The search thermometer on screen: a bar over the search screen's header
// line, drawn from the counters in textdb/thermometer.h.
#pragma once

#include <windows.h>

namespace qvx {

extern HWND hThermometerWnd;   // static window the bar is drawn in
extern HWND hSearchHeaderWnd;  // header static the bar covers while shown
extern RECT rcThermometer;     // client rectangle taken by showthermometer

void showthermometer(HWND hWnd);
BOOL paintthermometer(HWND hWnd, const RECT* pRect);
void hidethermometer(HWND hWnd);

}  // namespace qvx
