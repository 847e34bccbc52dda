/*
 * Shows record titles in a list box and sends the selected records to the DDE client. Show fills
 * the box and gRecords together, and Command relies on row k being gRecords[k]. Create has to run
 * before Show for rows to appear, and SetLibrary before it for real titles.
 */
#include "tools/vug/win32/vug_hits.h"

#include <string>
#include <string_view>

#include "tools/vug/core/library.h"
#include "tools/vug/core/server.h"

namespace vughits {

namespace {

constexpr int kTop = 30, kWidth = 150;
HWND gList = nullptr;
std::vector<uint32_t> gRecords;
const vug::Library* gLibrary = nullptr;

// Without a library, a record in range or a title, record 7 reads "Structure 7".
std::string Title(uint32_t r) {
    if (gLibrary && r < gLibrary->Count()) {
        const std::string_view title = gLibrary->Title(r);
        if (!title.empty()) return std::string(title);
    }
    return "Structure " + std::to_string(r);
}

}  // namespace

void Create(HWND parent, HMENU bar) {
    gList = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                            0, kTop, kWidth, 100, parent, HMENU(UINT_PTR(kListId)), GetModuleHandleA(nullptr), nullptr);
    HMENU records = CreatePopupMenu();
    AppendMenuA(records, MF_STRING, kSendId, "&Show Selected in Program");
    AppendMenuA(records, MF_STRING, kUpdateId, "&Update Program's Record Window");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(records), "&Records");
}

int Layout(int cx, int cy) {
    // A width of 500 gives left 348 and a list of 150; at 300 or less the window is halved.
    const int left = cx > 2 * kWidth ? cx - kWidth - 2 : cx / 2;
    if (gList) MoveWindow(gList, left, kTop, cx - left - 2, cy > kTop + 2 ? cy - kTop - 2 : 1, TRUE);
    return left;
}

// Only the pointer is kept, so the library must outlive its use here.
void SetLibrary(const vug::Library* lib) { gLibrary = lib; }

void Show(const std::vector<uint32_t>& records) {
    gRecords = records;
    if (!gList) return;
    // Redrawing is off while rows are added, to avoid a repaint for each.
    SendMessageA(gList, WM_SETREDRAW, FALSE, 0);
    SendMessageA(gList, LB_RESETCONTENT, 0, 0);
    for (uint32_t r : records) SendMessageA(gList, LB_ADDSTRING, 0, LPARAM(Title(r).c_str()));
    SendMessageA(gList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(gList, nullptr, TRUE);
}

// True means the id was handled, even if nothing was selected or sent.
bool Command(UINT id, vug::VugServer& server) {
    if (id != kSendId && id != kUpdateId) return false;
    std::vector<uint32_t> chosen;
    const LRESULT n = gList ? SendMessageA(gList, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT k = 0; k < n && size_t(k) < gRecords.size(); ++k)
        if (SendMessageA(gList, LB_GETSEL, WPARAM(k), 0) > 0) chosen.push_back(gRecords[size_t(k)]);
    if (!chosen.empty()) server.SendRecords(chosen, id == kUpdateId);
    return true;
}

}  // namespace vughits
