// The program's two tool bars: the "Main" bar of the main window and the
// "Display" bar of the record window, each a fixed table of buttons chosen
// by the configuration, and the rules their buttons' states follow.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/menus.h"
#include "shell/toolbar.h"
#include "shell/viewrules.h"

namespace qvx {

// One button of a table (or a static text item when `text` is set).
struct ToolButtonEntry {
    uint16_t command;
    uint16_t normal, pressed, disabled;  // bitmap ids, 0 none
    uint16_t help;                       // language string, 0 none
    int gap;                             // pixels before it along the bar
    bool alternate;                      // the second image set of the item before it
    const char* text;                    // a static text item's text, nullptr for a button
};

// The tables.
const std::vector<ToolButtonEntry>& mainbartable(bool bCombineHistoryScreen);
// 13 items for database 2, else 16 with a generics store, else 15.
const std::vector<ToolButtonEntry>& displaybartable(int nCurrentDatabase, bool bGenericsFile);

// The item records of a table: bitmap buttons (kind 1) and static texts
// (kind 4); an alternate has the overlay flag and no gap; the gap is both
// the row and the column gap.
std::vector<ToolBarItem> toolbaritems(const std::vector<ToolButtonEntry>& table);

// The values a bar starts with before its section is read: name, INIT file,
// button surround 3 x 3, Full and Horizontal, top-left corner; help strings
// from `stringModule`, help shown in `statusBar`.
ToolBarInfo toolbarstart(const char* name, const std::string& iniFile, void* stringModule, void* statusBar);

// Every bitmap id the tables name, each once, ascending.
std::vector<uint16_t> toolbarimageids();

// The "Main" bar's buttons as the main window's state asks: 60 the hits; 11,
// 12 and 37 the search screen and the history; 31 the structure search; 49
// the history selection. (30 and 38 follow the query text where it changes.)
ViewButtons mainbarbuttons(const MainMenuState& s);

}  // namespace qvx
