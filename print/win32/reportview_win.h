// The print preview in the record window: the report with its columns,
// title row, cell boxes and the printer's page breaks, scrolled by rows,
// with a column's right edge dragged to change its width.
#pragma once

#include <windows.h>

#include <vector>

namespace qvx {

// Starts the preview (bPreview 1) or the hit list as a report page (0) in
// the record window hWnd; the report
// area starts yTop pixels below the client area's top. Nothing when there
// are no hits, the record count is declined, the columns do not load or no
// printer answers.
void Displayreport(HWND hWnd, int bPreview, int yTop);
// WM_PAINT of the record window while a report is shown.
void paintreport(HWND hWnd);
// WM_HSCROLL and WM_VSCROLL of the record window while a report is shown.
void reporthscroll(HWND hWnd, WPARAM wParam);
void reportvscroll(HWND hWnd, WPARAM wParam);
// Mouse input while a report is shown: in the preview a press on a
// column's right edge starts a drag, the release sets the width. True when
// taken.
bool reportmouse(HWND hWnd, UINT msg, int x, int y);
// Ends the view (the kept scroll set-up restored, the display shown again).
void endreportview(HWND hWnd);
// The hit list on screen: a click selects the row at client y (the
// current record); a double click (bCurrent 0) or command 162 (bCurrent 1,
// the current record) ends the list to open the record: true when the view
// ended.
void selectreportrow(HWND hWnd, int x, int y);
bool openreportrow(HWND hWnd, int x, int y, int bCurrent);
// Repaints lRecord's row when it is on screen.
void invalidatereportrow(HWND hWnd, long lRecord);
// The highlight follows lCurrentRec; a record off screen becomes the top row.
void syncreportselection(HWND hWnd);
// A new hit list starts at its top with nothing highlighted.
void resetreportview();
// Ends and re-shows the preview without the record-count question.
void refreshreport(HWND hWnd);
// The hits of bit list `list` in record order.
std::vector<long> reporthits(int list);

}  // namespace qvx
