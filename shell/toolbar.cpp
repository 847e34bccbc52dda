/*
 * Turns a tool bar's settings and measured metrics into item rectangles, a bar size and a docked
 * place. ToolBarInfo carries the state between the steps: ReadToolBarSettings fills the options
 * and surrounds, layouttoolbar uses them to size and place the items and to set cx and cy, and
 * dockedtoolbar then stretches and positions the bar. itemwindowrect centres against the final cx
 * and cy, so it has to come after both. Separately, findtoolbaritem finds a run of matching items
 * and chooserunitem steps through that result.
 */
#include "shell/toolbar.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/qvxdll.h"
#include "support/host.h"

namespace qvx {

std::string toolbarsection(const std::string& name) { return "Tool Bar - " + name; }

namespace {

// A value as the bar reads it: at most 9 characters; "" when missing.
std::string BarValue(const ToolBarInfo& info, const char* key) {
    std::string v = host().ProfileString(toolbarsection(info.name).c_str(), key, "", info.iniFile);
    if (v.size() > 9) v.resize(9);
    return v;
}

void Switch(ToolBarInfo& info, const char* key, uint32_t bit) {
    const std::string v = BarValue(info, key);
    if (v.empty()) return;
    // The length test comes first and guards the four index reads. Another non-empty value, such
    // as "1" or "YES", clears the bit.
    const bool on = v.size() == 4 && std::toupper(v[0]) == 'T' && std::toupper(v[1]) == 'R' &&
                    std::toupper(v[2]) == 'U' && std::toupper(v[3]) == 'E';
    info.options = on ? info.options | bit : info.options & ~bit;
}

void Number(ToolBarInfo& info, const char* key, int& out) {
    const std::string v = BarValue(info, key);
    if (!v.empty()) out = std::atoi(v.c_str());
}

}  // namespace

void ReadToolBarSettings(ToolBarInfo& info, int screenWidth, int screenHeight) {
    const std::string section = toolbarsection(info.name);
    QvxRect bounds;
    bounds.right = screenWidth;
    bounds.bottom = screenHeight;
    QvxRect r;
    if (QvxReadRectProfile(section.c_str(), "Window Coords", &r, &bounds, info.iniFile.c_str())) {
        info.x = int(r.left);
        info.y = int(r.top);
        info.cx = int(r.right - r.left);
        info.cy = int(r.bottom - r.top);
    }
    Switch(info, "Float", kBarFloat);
    Switch(info, "Full", kBarFull);
    // Starting from the present corner makes a missing key write the same two bits back. A value
    // of 6 keeps 6 & 3 = 2, the bottom-left corner.
    int fixed = info.Corner();
    Number(info, "Fixed", fixed);
    info.options = (info.options & ~kBarFixedMask) | (uint32_t(fixed & 3) << kBarFixedShift);
    Switch(info, "Caption", kBarCaption);
    Switch(info, "Horizontal", kBarHorizontal);
    Switch(info, "Bubble Help", kBarBubbleHelp);
    Switch(info, "Status Bar Help", kBarStatusHelp);
    Switch(info, "Border", kBarBorder);
    Number(info, "Button Surround Height", info.buttonSurroundHeight);
    Number(info, "Button Surround Width", info.buttonSurroundWidth);
    Number(info, "Element Surround Width", info.elementSurroundWidth);
    Number(info, "Element Surround Height", info.elementSurroundHeight);
}

namespace {

// Fills in sizes the item does not have yet; a size already set stays, so a second layout keeps
// what the first one computed. An unset measuring callback counts as zero.
void SizeItem(const ToolBarInfo& info, ToolBarItem& it, const ToolBarMetrics& m) {
    const int bw = m.borderWidth, bh = m.borderHeight;
    const int sw = info.buttonSurroundWidth, sh = info.buttonSurroundHeight;
    switch (it.Kind()) {
        case kToolBitmapButton:
            if (it.width == 0 || it.height == 0) {
                int w = 0, h = 0;
                if (m.bitmapSize) m.bitmapSize(it.image[0], &w, &h);
                it.width = w + 2 * bw;
                it.height = h + 2 * bh;
            }
            break;
        case kToolIconButton:
            if (it.width == 0 || it.height == 0) {
                it.width = m.iconWidth;
                it.height = m.iconHeight;
            }
            break;
        case kToolPushButton:
        case kToolStaticText:
        case kToolEdit:
            // A negative width is a count of average characters: -10 with 8-pixel characters,
            // surround 2 and border 1 becomes 80 + 4 + 2 = 86.
            if (!it.text.empty() && it.width == 0)
                it.width = (m.textWidth ? m.textWidth(it.text) : 0) + 2 * sw + 2 * bw;
            else if (it.width < 0)
                it.width = -it.width * m.aveCharWidth + 2 * sw + 2 * bw;
            if (it.height < 1) it.height = m.charHeight + m.externalLeading + 2 * sh + 2 * bh;
            break;
        case kToolPopupList:
        case kToolDropDownList:
            // The height covers all the lines of the list, not just one: five 16-pixel lines with
            // surround 2 and border 1 give 80 + 4 + 2 = 86. A list without strings keeps its size.
            if ((it.width == 0 || it.height == 0) && !it.strings.empty()) {
                int w = 0, h = 0;
                if (m.stringsExtent) m.stringsExtent(it.strings, &w, &h);
                it.width = w + 2 * sw + m.vscrollWidth + 2 * bw;
                it.height = h * it.Lines() + 2 * sh + 2 * bh;
            }
            break;
        default:
            break;
    }
}

// A drop-down list's one line.
int ListLine(const ToolBarInfo& info, const ToolBarItem& it, const ToolBarMetrics& m) {
    // Reverses SizeItem's list height: (86 - 2 - 4) / 5 = 16. Lines() turns 0 into 5, so the
    // divisor is not zero.
    return (it.height - 2 * m.borderHeight - 2 * info.buttonSurroundHeight) / it.Lines();
}

}  // namespace

void layouttoolbar(ToolBarInfo& info, const ToolBarMetrics& m) {
    const bool row = info.Row();
    // px and py are the running position. Just the coordinate along the bar advances; the other
    // stays 0 until itemwindowrect centres the item.
    int px = row ? info.elementSurroundWidth : 0;
    int py = row ? 0 : info.elementSurroundHeight;
    info.cx = info.cy = 0;
    for (size_t i = 0; i < info.items.size(); ++i) {
        ToolBarItem& it = info.items[i];
        SizeItem(info, it, m);
        // A pop-up list is sized but takes no room in the bar.
        if (it.Kind() == kToolPopupList) continue;
        // An overlay takes its predecessor's place, and the running position grows by the excess
        // alone: 30 wide over 20 adds 10. A first item has no predecessor and is placed normally.
        if (it.Overlay() && i > 0) {
            const ToolBarItem& before = info.items[i - 1];
            it.x = before.x;
            it.y = before.y;
            if (row && it.width > before.width) px += it.width - before.width;
            if (!row && it.height > before.height) py += it.height - before.height;
            continue;
        }
        (row ? px : py) += row ? it.rowGap : it.columnGap;
        it.x = px;
        it.y = py;
        // A drop-down list's height includes its dropped part, so it counts as one line here.
        const int extent = it.Kind() == kToolDropDownList ? ListLine(info, it, m) : it.height;
        info.cx = std::max(info.cx, it.x + it.width);
        info.cy = std::max(info.cy, it.y + extent);
        (row ? px : py) += row ? it.width : extent;
    }
    // Taken before the frame is added. With surround 4, border 1 and one 20-wide item without a
    // gap, a row has length 24 and then cx = 24 + 8 + 2 = 34.
    info.contentLength = row ? info.cx : info.cy;
    info.cx += 2 * info.elementSurroundWidth + 2 * m.borderWidth;
    info.cy += (info.Has(kBarCaption) ? m.captionHeight : 0) + 2 * m.borderHeight + 2 * info.elementSurroundHeight;
}

void dockedtoolbar(ToolBarInfo& info, int clientWidth, int clientHeight, bool full) {
    // Stretching precedes placing because the right and bottom corners subtract the bar's size.
    if (full) (info.Row() ? info.cx : info.cy) = info.Row() ? clientWidth : clientHeight;
    const int corner = info.Corner();
    // Bit 0 of the corner means right and bit 1 means bottom: corner 3 puts a 200 x 30 bar in a
    // 640 x 480 client at (440, 450).
    info.x = corner & 1 ? clientWidth - info.cx : 0;
    info.y = corner & 2 ? clientHeight - info.cy : 0;
}

ToolRect itemwindowrect(const ToolBarInfo& info, const ToolBarItem& it, const ToolBarMetrics& m) {
    ToolRect r;
    r.left = it.x;
    r.top = it.y;
    if (info.Row()) {
        const int c = info.Has(kBarCaption) ? m.captionHeight : 0;
        int h = it.height;
        if (it.Kind() == kToolDropDownList)
            h = ListLine(info, it, m) + 2 * info.buttonSurroundHeight + 2 * m.borderHeight;
        // cy includes the caption, which is outside the client area, so it is taken off first: cy
        // 40, caption 10 and h 20 move the item down 5.
        r.top += (info.cy - h - c) / 2;
    } else {
        r.left += (info.cx - it.width) / 2;
    }
    r.right = r.left + it.width;
    r.bottom = r.top + it.height;
    return r;
}

FoundItem findtoolbaritem(const std::vector<ToolBarItem>& items, const std::function<bool(const ToolBarItem&)>& matches,
                          bool indices) {
    FoundItem f;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!matches(items[i])) {
            // Non-matches before the visible item are skipped; the first one after it ends the
            // run.
            if (f.visible >= 0) break;
            continue;
        }
        if (f.first < 0) f.first = int(i);
        f.last = int(i);
        if (f.visible < 0 && items[i].Visible()) {
            f.visible = int(i);
            if (!indices) break;
        }
    }
    return f;
}

int chooserunitem(const FoundItem& f, int code) {
    if (!f.Found()) return -1;
    int to = -1;
    switch (code) {
        case kRunLast: to = f.last; break;
        case kRunFirst: to = f.first; break;
        // Stepping by one index relies on the run being contiguous and on f.last being its real
        // end, which takes a lookup with `indices` true. For a run 2..4, previous from 2 gives 4.
        case kRunPrevious: to = f.visible == f.first ? f.last : f.visible - 1; break;
        case kRunNext: to = f.visible == f.last ? f.first : f.visible + 1; break;
        default: return -1;
    }
    // A run of one item wraps onto itself and so reports no change.
    return to == f.visible ? -1 : to;
}

ToolRect popuplistrect(const ToolBarInfo& info, const ToolRect& anchor, int width, int height) {
    ToolRect r;
    if (info.Row()) {
        r.left = anchor.left;
        // One pixel separates list and anchor: an anchor top of 100 and a height of 50 give top 49
        // and bottom 99.
        r.top = info.Corner() < 2 ? anchor.bottom + 1 : anchor.top - height - 1;
    } else {
        r.left = anchor.right + 1;
        r.top = anchor.top;
    }
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

}  // namespace qvx
