// The virtual browse list: a list box that never holds more than one page of
// real lines shows a browse list of any length. The list keeps its own first
// term and answers scrolling, paging and keys itself by reading one page from
// its term source; placeholder items give the box a usable scroll bar.
//
// Modes: direct (lMaxTop below 32768: the thumb position is the first term)
// and ratio (the bar runs over 500 steps of nRatio terms). Two lists can be
// open at once (two slots); a third gets none and its calls do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

class BrowseListFiles;

constexpr int kBrowseMaxPage = 128;         // lines per page at most
constexpr int32_t kBrowseDirectLimit = 32768;
constexpr int kBrowseRatioSteps = 500;
constexpr int kBrowseRatioItems = 502;      // items a ratio-mode box holds
constexpr const char* kBrowsePlaceholder = "******";

// The engine side of one list (the text engine's browse lists, textdb/browse.h).
class BrowseTermSource {
public:
    virtual ~BrowseTermSource() = default;
    virtual int32_t Count() = 0;                           // getbrowsecount(0)
    virtual std::string Line(int32_t term, int iLine) = 0; // getbrowseline
    virtual int32_t Find(const std::string& term) = 0;     // findindex
    virtual int KeySize() = 0;                             // currentbrowsekeysize
    virtual void Close() = 0;                              // closebrowsefiles
};

// A term source over one open browse list.
class BrowseFilesSource : public BrowseTermSource {
public:
    explicit BrowseFilesSource(BrowseListFiles& files);
    int32_t Count() override;
    std::string Line(int32_t term, int iLine) override;
    int32_t Find(const std::string& term) override;
    int KeySize() override;
    void Close() override;

private:
    BrowseListFiles& files_;
};

// What the list does to its list box.
class BrowseListBox {
public:
    virtual ~BrowseListBox() = default;
    virtual void Redraw(bool on) {}
    virtual void Clear() = 0;                                  // every item removed
    virtual void SetItem(int i, const std::string& text) = 0;  // item i replaced (or added at the end)
    virtual bool AddItem(const std::string& text) = 0;         // false when the box is full
    virtual int TopIndex() = 0;
    virtual void SetTopIndex(int i) = 0;
    // Selects line i and tells the dialog, as a click would.
    virtual void Select(int i) = 0;
    virtual int SelectedLine() = 0;                            // -1 none
    virtual int CaretLine() = 0;
    // Vertical bar: range 0..max, disabled when !enabled.
    virtual void SetScrollRange(int max, bool enabled) = 0;
    virtual int ScrollPos() = 0;
    virtual void SetScrollPos(int pos) = 0;
    virtual void Refresh() {}
};

// A list box kept in memory (qvxq and tests).
class MemoryListBox : public BrowseListBox {
public:
    void Clear() override { items.clear(); }
    void SetItem(int i, const std::string& text) override;
    bool AddItem(const std::string& text) override;
    int TopIndex() override { return top; }
    void SetTopIndex(int i) override { top = i; }
    void Select(int i) override;
    int SelectedLine() override { return selected; }
    int CaretLine() override { return caret; }
    void SetScrollRange(int max, bool enabled) override;
    int ScrollPos() override { return pos; }
    void SetScrollPos(int p) override { pos = p; }

    std::vector<std::string> items;
    int top = 0, selected = -1, caret = 0;
    int rangeMax = 0, pos = 0;
    bool enabled = false;
    size_t capacity = 100000000;   // AddItem fails past this many items
    void (*onselect)(int line, void* ctx) = nullptr;  // the dialog's notification
    void* ctx = nullptr;
};

// Scroll codes (the values of the Windows SB_ codes).
enum BrowseScroll : int {
    kScrollLineUp = 0, kScrollLineDown = 1, kScrollPageUp = 2, kScrollPageDown = 3,
    kScrollThumbPosition = 4, kScrollThumbTrack = 5, kScrollTop = 6, kScrollBottom = 7,
    kScrollEnd = 8,
};
enum BrowseKey : int {
    kKeySpace, kKeyPageUp, kKeyPageDown, kKeyEnd, kKeyHome, kKeyLeft, kKeyRight, kKeyUp, kKeyDown,
};

struct BrowseListState {
    int32_t lTerms = 0;
    int32_t nPage = 1;
    int32_t nLineWidth[2] = {0, 0};
    int32_t lMaxTop = 0;
    int32_t nScrollMax = 0;
    int32_t nRatio = 0;
    int32_t lTop = 0;
    int32_t thumb = 0, lastThumb = 0;
    int32_t nResidual = 0;
    int32_t xOffset = 0;
    bool bPlaceholders = false;
    int nBrowseListKind = 0;
};

// The selected term (-1 none), one for both lists.
extern int32_t lSelTerm;

// Lines per page: usable height / |font height|, or with the wide list the
// box's item height when it is not 0; between 1 and kBrowseMaxPage.
int browsepagelines(int usableHeight, int fontHeight, int itemHeight, bool wide);

class VirtualBrowseList {
public:
    VirtualBrowseList(BrowseTermSource& source, BrowseListBox& box) : src_(source), box_(box) {}

    // initbrowselist: the terms; nWinVersion below 395 keeps one placeholder.
    int32_t Init(int nPage, int nWinVersion = 400);
    void Fill();                                  // fillbrowselist
    void Scroll(int code, int pos = 0);           // WM_VSCROLL
    void Key(int key);                            // WM_KEYDOWN
    void Position(const std::string& term);      // positionbrowselist
    void Reset();                                 // resetbrowselist
    void Close();                                 // closebrowselist's engine side
    // The dialog's selection change: line i of the page (-1 none).
    void Selected(int line);

    const BrowseListState& State() const { return st_; }
    bool DirectMode() const { return st_.lMaxTop <= st_.nScrollMax; }

private:
    int32_t LastTop() const { return st_.lTerms > st_.nPage ? st_.lTerms - st_.nPage : 0; }

    BrowseTermSource& src_;
    BrowseListBox& box_;
    BrowseListState st_;
    int winVersion_ = 400;
};

// The two slots, keyed by the list box (any handle); the caller keeps the
// list. storebrowsestate is false for a third list (logged).
bool storebrowsestate(const void* key, VirtualBrowseList* list);
VirtualBrowseList* loadbrowsestate(const void* key);
void freebrowsestate(const void* key);

}  // namespace qvx
