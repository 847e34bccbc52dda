// The virtual browse list in a list box: the list box is subclassed, its
// scrolling, paging and keys go to the list's state machine
// (search/browselist.h), which reads its pages from the list's own browse
// files. Two lists can be open at once (the slots of search/browselist.h).
#pragma once

#include <windows.h>

#include "search/browselist.h"
#include "textdb/browse.h"

namespace qvx {

// The list box side: LB_ messages to the box, its vertical scroll bar.
class Win32BrowseListBox : public BrowseListBox {
public:
    HWND hList = nullptr;
    void Redraw(bool on) override;
    void Clear() override;
    void SetItem(int i, const std::string& text) override;
    bool AddItem(const std::string& text) override;
    int TopIndex() override;
    void SetTopIndex(int i) override;
    void Select(int i) override;
    int SelectedLine() override;
    int CaretLine() override;
    void SetScrollRange(int max, bool enabled) override;
    int ScrollPos() override;
    void SetScrollPos(int pos) override;
    void Refresh() override;
};

// One list box showing one browse list.
struct BrowseListWindow {
    BrowseListFiles files;  // opened by the caller (openbrowsefile with usebrowselist)
    BrowseFilesSource source{files};
    Win32BrowseListBox box;
    VirtualBrowseList list{source, box};
    WNDPROC oldProc = nullptr;
    bool buttonDown = false;
};

// initbrowselist: gives the box the special-symbol font, works out its page,
// subclasses it and takes a slot; the number of terms, -1 when both slots
// are in use (the box is left alone). `wide`: pages by the item height.
int32_t initbrowselist(HWND hList, BrowseListWindow* w, bool wide);
void fillbrowselist(HWND hList);
void positionbrowselist(HWND hList, const std::string& szTerm);
void resetbrowselist(HWND hList);
// Closes the list's browse files, frees its slot and gives the box its own
// procedure back.
void closebrowselist(HWND hList);
LRESULT CALLBACK browselistproc(HWND hList, UINT msg, WPARAM wParam, LPARAM lParam);
// The list of a box, nullptr when it has none.
BrowseListWindow* browselistwindow(HWND hList);

}  // namespace qvx
