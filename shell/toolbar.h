// Tool bars: a row or a column of items (bitmap and icon buttons, push
// buttons, texts, edits and lists) in a bar docked at a corner of its
// owner's client area or floating. The bar's description, its settings
// section, the layout over measured metrics, docking and the runs of items
// that share a command id are here; the windows are shell/win32/toolbar_win.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvx {

enum ToolBarItemKind : uint16_t {
    kToolBitmapButton = 1,
    kToolIconButton = 2,
    kToolPushButton = 3,
    kToolStaticText = 4,
    kToolEdit = 5,
    kToolPopupList = 6,
    kToolDropDownList = 7,
};

// Flags of an item's kind word (the low byte is the kind).
enum : uint16_t {
    kToolOverlay = 0x1000,   // shares the place of the item before it, created hidden
    kToolSorted = 0x2000,    // a sorted list
    kToolDisabled = 0x4000,  // created disabled
};

// ToolBarInfo::options.
enum : uint32_t {
    kBarFloat = 1u << 1,
    kBarFull = 1u << 2,
    kBarFixedShift = 3,  // two bits: the corner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    kBarFixedMask = 3u << kBarFixedShift,
    kBarCaption = 1u << 5,
    kBarHorizontal = 1u << 6,
    kBarBubbleHelp = 1u << 7,
    kBarStatusHelp = 1u << 8,
    kBarBorder = 1u << 9,
};

// ToolBarItem::state.
enum : uint32_t {
    kItemBorder = 1u << 0,   // the item's window has a border
    kItemVisible = 1u << 2,  // the visible item of its run
};

// Which item of a run SetToolBarButtonState shows.
enum : int {
    kRunLast = -4,
    kRunFirst = -3,
    kRunPrevious = -2,  // after the first comes the last
    kRunNext = -1,      // after the last comes the first
};

struct ToolRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const ToolRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct ToolBarItem {
    uint16_t kind = 0;  // ToolBarItemKind | flags
    uint16_t command = 0;
    int rowGap = 0, columnGap = 0;
    uint16_t image[3] = {0, 0, 0};  // normal, pressed, disabled (0 none)
    std::string text;               // at most 41 characters
    int x = 0, y = 0, width = 0, height = 0;
    uint16_t helpId = 0;
    void* stringModule = nullptr;  // of the help string; nullptr: the bar's
    uint32_t state = 0;
    void* imageHandle[3] = {nullptr, nullptr, nullptr};
    uint16_t altAnchorId = 0, anchorId = 0, listId = 0;
    int visibleLines = 0;  // 0: 5
    std::vector<std::string> strings;
    void* window = nullptr;

    int Kind() const { return kind & 0xFF; }
    bool Overlay() const { return (kind & kToolOverlay) != 0; }
    bool Visible() const { return (state & kItemVisible) != 0; }
    int Lines() const { return visibleLines ? visibleLines : 5; }
};

struct ToolBarInfo {
    int x = 0, y = 0, cx = 0, cy = 0;
    int buttonSurroundWidth = 0, buttonSurroundHeight = 0;
    int elementSurroundWidth = 0, elementSurroundHeight = 0;
    std::string name;     // at most 99 characters
    std::string iniFile;  // the file of the bar's section
    std::vector<ToolBarItem> items;
    void* stringModule = nullptr;
    void* statusBar = nullptr;
    uint32_t options = 0;
    void* owner = nullptr;
    int contentLength = 0;  // of the items along the bar, before the frame

    bool Has(uint32_t option) const { return (options & option) != 0; }
    bool Row() const { return Has(kBarHorizontal); }
    int Corner() const { return int((options & kBarFixedMask) >> kBarFixedShift); }
};

// "Tool Bar - " and the bar's name.
std::string toolbarsection(const std::string& name);

// Reads the bar's section of its INIT file into `info`: each key read as at
// most 9 characters; a missing or empty key keeps the value the bar had; a
// switch is on only for "TRUE" in any case; "Fixed" keeps its low two bits
// (a value that is not a number reads 0). "Window Coords" is taken only when
// it parses and meets the screen (0, 0, screenWidth, screenHeight).
void ReadToolBarSettings(ToolBarInfo& info, int screenWidth, int screenHeight);

// What the layout measures.
struct ToolBarMetrics {
    int captionHeight = 0, borderWidth = 0, borderHeight = 0, vscrollWidth = 0;
    int iconWidth = 32, iconHeight = 32;
    int aveCharWidth = 8, charHeight = 16, externalLeading = 0;
    // The bitmap's width and height; what the bar draws when none loads.
    std::function<void(uint16_t id, int* width, int* height)> bitmapSize;
    // The width of a text in the owner's font.
    std::function<int(const std::string&)> textWidth;
    // The widest and the tallest of a list's strings.
    std::function<void(const std::vector<std::string>&, int* width, int* height)> stringsExtent;
};

// Sizes and places every item, and sets the bar's size with its frame and
// its content length (the size a docked bar gets from Full and its corner is
// dockedtoolbar's).
void layouttoolbar(ToolBarInfo& info, const ToolBarMetrics& m);

// A docked bar's place in its owner's client area (width x height): with
// `full` the bar's length becomes the client's; then the corner gives x, y.
void dockedtoolbar(ToolBarInfo& info, int clientWidth, int clientHeight, bool full);

// The rectangle of an item's window in the bar's client area: centred across
// the bar.
ToolRect itemwindowrect(const ToolBarInfo& info, const ToolBarItem& item, const ToolBarMetrics& m);

// Item lookup: the items are visited in order and an item matches when
// `matches` says so. `first`, `last` and `visible` get the index of the first
// match, of the last match visited and of the first visible match; the walk
// stops at the first non-match after the visible match (or at the visible
// match itself when `indices` is false). -1 where there was none.
struct FoundItem {
    int first = -1, last = -1, visible = -1;
    bool Found() const { return visible >= 0; }
};
FoundItem findtoolbaritem(const std::vector<ToolBarItem>& items, const std::function<bool(const ToolBarItem&)>& matches,
                          bool indices);

// The item of the run `found` that code (kRunLast ... kRunNext) shows; -1
// when nothing changes (no visible item, an unknown code, the one shown).
int chooserunitem(const FoundItem& found, int code);

// Where a pop-up list `width` x `height` opens beside its anchor (the
// anchor's rectangle on the screen): on a row bar below the anchor at a top
// corner, above it at a bottom corner, left edges aligned; on a column bar
// right of the anchor, tops aligned.
ToolRect popuplistrect(const ToolBarInfo& info, const ToolRect& anchor, int width, int height);

}  // namespace qvx
