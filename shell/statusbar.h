// The status bar's portable side: its INIT switches, the two help tables
// (menu items and controls to language strings), the clock text, which help
// request changes the help pane, and where the panes stand.
#pragma once

#include <cstdint>
#include <string>

#include "config/prefs_types.h"
#include "support/host.h"

namespace qvx {

// The option bits of a status bar.
enum StatusOption : unsigned {
    kStatusBarHelp = 1,    // "Status Bar Help"
    kStatusBarClock = 2,   // "Status Bar Clock"
    kStatusBarShown = 4,   // "Status Bar"
    kStatusBarWindow = 8,  // "Status Bar Window"
};

// The sections of the two windows.
extern const char kMainHelpSection[];  // "Help - Main Window"
extern const char kViewHelpSection[];  // "Help - Display Window"

// The option bits from a section of `ini`: a key is on only when its value
// is "TRUE" in any case (at most 19 characters are read).
unsigned ReadStatusBarSettings(const char* ini, const char* section);

// The string that explains everything not in a table.
constexpr int kNoHelpString = 1300;

// The help string of a menu item or a control id (1300 when absent). The
// tables differ only at id 235.
int menuhelpstring(unsigned id);
int controlhelpstring(unsigned id);

// The string for a WM_MENUSELECT of window `nWhich` (1 main, 2 record
// window): 1300 when the menu closes (flags 0xFFFF and no menu), for a
// separator (0x0800) and a system-menu item (0x2000), else the item's.
int menuhelpid(int nWhich, uint32_t wParam, intptr_t lParam);

// [intl] of WIN.INI and the day names (Sunday first).
struct ClockFormat {
    int dateOrder = 0;   // "iDate": 0 m/d/y, 1 d/m/y, 2 y/m/d
    int timeFormat = 0;  // "iTime": 1 for 24 hours
    char dateSep = '/';  // "sDate"
    char timeSep = ':';  // "sTime"
    std::string am = "AM", pm = "PM";  // "s1159", "s2359": after a 12-hour time
    std::string days[7];
};

// " Mon 12/31/07  11:05:09 AM " as the clock pane shows it (dayOfWeek 0
// Sunday; 24 hours without the designator).
std::string StatusClockText(const ClockFormat& f, const LocalTime& t);

// The help pane's state and one request for it.
struct StatusHelpState {
    unsigned options = 0;
    int id = 0;         // string shown, 0 none
    std::string text;   // at most 99 characters
};

// Whether the request (id, text or nullptr) changes the pane; when it does
// the state takes it (`lookup` gives a string's text) and true comes back.
// Off without the shown and help bits or with the parent minimised; the same
// id changes nothing unless a text is given and differs.
template <class Lookup>
bool TakeStatusHelp(StatusHelpState& s, bool parentMinimised, int id, const char* text, Lookup lookup);

bool TakeStatusHelpText(StatusHelpState& s, int id, const char* text, const std::string& looked);

template <class Lookup>
bool TakeStatusHelp(StatusHelpState& s, bool parentMinimised, int id, const char* text, Lookup lookup) {
    const bool on = (s.options & kStatusBarShown) && (s.options & kStatusBarHelp) && !parentMinimised;
    if (!on) return false;
    if (id == s.id && (!text || id == 0)) return false;
    return TakeStatusHelpText(s, id, text, id && !text ? lookup(id) : std::string());
}

// The panes of a bar of client size (w, h). The clock text width and the
// window-number text width are measured by the caller (0 when off).
struct StatusPanes {
    Rect clock, help, window;  // empty when off
    int paneEdge = 0;          // left edge of the leftmost right-hand pane
};
StatusPanes LayStatusPanes(int w, int h, unsigned options, int clockTextWidth, int windowTextWidth);

// The rectangle a new help text repaints.
Rect StatusHelpRepaint(int h, int paneEdge);

// The text of the window-number pane ("  Window 2  ").
std::string StatusWindowText(const std::string& word, int windowNumber);

}  // namespace qvx
