// vug.exe's list of records: the records of the bit list the program poked
// last (all records of the library before any), several of which the user
// can select and send back to be shown ("&Records" menu).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vug {
class Library;
class VugServer;
}

namespace vughits {

constexpr UINT kSendId = 300, kUpdateId = 301, kListId = 110;

// The list (right of the drawing) and the "&Records" menu of the bar.
void Create(HWND parent, HMENU bar);
// Where the list goes in a client of cx x cy; the drawing keeps the rest
// (its width is returned).
int Layout(int cx, int cy);
// The library whose titles the list shows (the server's, which stays).
void SetLibrary(const vug::Library* lib);
// Shows these records by their titles ("Structure N" for one without), the
// selection cleared.
void Show(const std::vector<uint32_t>& records);
// The menu's commands; false for any other id.
bool Command(UINT id, vug::VugServer& server);

}  // namespace vughits
