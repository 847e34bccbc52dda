// The print preview in the record window: the report with its columns,
// title row, cell boxes and the printer's page breaks, scrolled by rows,
// with a column's right edge dragged to change its width.
#pragma once

#include <windows.h>

#include <vector>

namespace qvx {

// Starts the preview (bPreview 1) in the record window hWnd; the report
// area starts yTop pixels below the client area's top. Nothing when there
// are no hits, the record count is declined, the columns do not load or no
// printer answers.
void Displayreport(HWND hWnd, int bPreview, int yTop);
// WM_PAINT of the record window while a report is shown.
void paintreport(HWND hWnd);
// WM_HSCROLL and WM_VSCROLL of the record window while a report is shown.
void reporthscroll(HWND hWnd, WPARAM wParam);
void reportvscroll(HWND hWnd, WPARAM wParam);
// Mouse input while a report is shown: a press on a column's right edge
// starts a drag, the release sets the width. True when taken.
bool reportmouse(HWND hWnd, UINT msg, int x, int y);
// Ends the view (the kept scroll set-up restored, the display shown again).
void endreportview(HWND hWnd);
// Ends and re-shows the preview without the record-count question.
void refreshreport(HWND hWnd);
// The hits of bit list `list` in record order.
std::vector<long> reporthits(int list);

}  // namespace qvx
