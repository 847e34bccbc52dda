/*
 * Describes the main window's commands as ranges of ids, each with the name of its owner and the
 * flags that govern its dispatch, and copies them into a CommandTable. The flags say whether a
 * command needs an open data set and whether the button states are refreshed after it. No handler
 * is attached here; the owner is just a label.
 */
#include "shell/commandrows.h"

#include "support/cmdids.h"

namespace qvx {

namespace {

// One range of ids with both ends included; a single command has first equal to last. The owner
// points to a string literal, so it stays valid for the whole run.
struct Listed {
    unsigned first, last;
    const char* owner;
    unsigned flags;
};

// Shorthand for commands that make no sense without an open data set.
constexpr unsigned kData = kCmdNeedsDataSet;
// The search screen's commands: its handler, then enablebuttons.
constexpr unsigned kScreen = kCmdNeedsDataSet | kCmdThenEnableButtons;
// For search screen commands that must work with no data set open: the appearance dialog, the
// bubble help settings and the front screen. The button refresh still follows them.
constexpr unsigned kScreenAny = kCmdThenEnableButtons;

// A range also takes in the ids numbered between its two names, so its extent depends on the
// numeric values in support/cmdids.h. Renumbering a command there can move it into or out of a row
// without any change here. Flags of 0 keep a command available with no data set: exit, help, the
// language choice, page setup and the closing of the record window are among them. The owner
// cannot be inferred from a command's name: IDM_STRUCTUREINVUG belongs to "structures", but
// IDM_RECORDINVUG to "search screen".
const Listed kListed[] = {
    {IDM_NEWHISTORY, IDM_SAVEHISTORYAS, "history", kData},
    {IDM_EXIT, IDM_EXIT, "shell", 0},
    {IDM_UNDO, IDM_UNDO, "search screen", kScreen},
    {IDM_CUT, IDM_CUT, "search screen", kScreen},
    {IDM_COPY, IDM_PASTE, "search screen", kScreen},
    {IDM_TOGGLEHISTORY, IDM_TOGGLEHISTORY, "history", kData},
    // 29, 44, 47, 1100 and 1101 go to the search screen, which gives them no
    // command of its own.
    {29, 29, "search screen", kScreen},
    {IDM_SEARCH, IDM_SEARCH, "search screen", kScreen},
    {IDM_STRUCTURESEARCH, IDM_STRUCTURESEARCH, "structures", kData},
    {IDM_COMBINEHISTORY, IDM_COMBINEHISTORY, "history", kData},
    {IDM_CLEARSEARCH, IDM_RESTRICTTOHITS, "search screen", kScreen},
    {44, 44, "search screen", kScreen},
    {IDM_CONNECTORS, IDM_CONNECTORS, "search screen", kScreen},
    {IDM_APPEARANCE, IDM_APPEARANCE, "search screen", kScreenAny},
    {47, 47, "search screen", kScreen},
    {IDM_CHOOSEMASK, IDM_CHOOSEMASK, "search screen", kScreen},
    {IDM_DELETEHISTORY, IDM_DELETEHISTORY, "history", kData},
    {IDM_BROWSEROW, IDM_BROWSEROW, "search screen", kScreen},
    {IDM_BUBBLEHELP, IDM_FIELDBUBBLEHELP, "search screen", kScreenAny},
    {IDM_NEXTROW, IDM_NEXTROW, "search screen", kScreen},
    {IDM_ENTRYLEVEL, IDM_ALLLEVELS, "search", kData},
    {IDM_GENERICS, IDM_GENERICS, "display", kData},
    {IDM_VIEWHITS, IDM_VIEWHITS, "hit lists", kData},
    {IDM_HELPONHELP, IDM_HELPONHELP, "help", 0},
    {IDM_CONTEXTHELP, IDM_ABOUT, "help", 0},
    {IDM_FRONTSCREEN, IDM_FRONTSCREEN, "search screen", kScreenAny},
    {IDM_PRINT, IDM_PRINT, "print", kData},
    {IDM_PAGESETUP, IDM_PAGESETUP, "print", 0},
    {IDM_VIEWEXIT, IDM_VIEWEXIT, "record window", 0},
    {IDM_PRINTHISTORY, IDM_PRINTHISTORY, "history", kData},
    {IDM_PRINTREPORT, IDM_PRINTREPORT, "report", kData},
    {IDM_PRINTSETUP, IDM_PRINTSETUP, "print", 0},
    {IDM_VIEWMARKED, IDM_VIEWMARKED, "hit lists", kData},
    {IDM_VIEWCOPY, IDM_VIEWCOPY, "display", kData},
    {IDM_CLIPBOARD, IDM_CLIPBOARD, "shell", 0},
    {IDM_MARK, IDM_MARK, "record window", kData},
    {IDM_SELECTALL, IDM_SELECTALL, "display", kData},
    {IDM_CLEARMARKS, IDM_CLEARMARKS, "record window", kData},
    {IDM_SAVEMARKS, IDM_LOADMARKS, "bookmarks", kData},
    {IDM_MARKALL, IDM_MARKALL, "record window", kData},
    {IDM_COPYPICTURE, IDM_COPYPICTURE, "pictures", kData},
    {IDM_BACKTOLIST, IDM_BACKTOLIST, "hit lists", kData},
    {IDM_NEXTHIT, IDM_PREVHIT, "record window", kData},
    {IDM_VIEW2, IDM_VIEW2LAST, "record window", kData},
    {IDM_OPENREPORTROW, IDM_OPENREPORTROW, "report", kData},
    {IDM_VIEW1, IDM_VIEW1, "record window", kData},
    {IDM_CLOSEVIEW, IDM_CLOSEVIEW, "record window", 0},
    {IDM_LEAVERECORD, IDM_LEAVERECORD, "hit lists", kData},
    {IDM_INCLUDEPICTURES, IDM_INCLUDEPICTURES, "display", 0},
    {IDM_CONTINUOUS, IDM_CONTINUOUS, "print", 0},
    {IDM_INCLUDETEXT, IDM_INCLUDETEXT, "display", 0},
    {IDM_VIEWHELPONHELP, IDM_VIEWHELPONHELP, "help", 0},
    {IDM_VIEWCONTEXTHELP, IDM_VIEWABOUT, "help", 0},
    {IDM_CYCLECONNECTOR, IDM_MASKDIALOG, "search screen", kScreen},
    {IDM_REPORTLAYOUT, IDM_EXPORTRECORDS, "report", kData},
    {IDM_LOADREPORT, IDM_REPORTSCREEN, "report", kData},
    {IDM_LANGUAGE0, IDM_LANGUAGELAST, "language", 0},
    {IDM_DISPLAYMASK1, IDM_DISPLAYMASK9, "record window", kData},
    {IDM_HISTORYLIST, IDM_HISTORYLIST, "history", kData},
    {IDM_STRUCTUREINVUG, IDM_STRUCTUREINVUG, "structures", kData},
    {IDM_SUBSTRUCTURE, IDM_STOPSEARCH, "search screen", kScreen},
    {IDM_HYPERBACK, IDM_HYPERBACK, "record window", kData},
    {IDM_KEYPAD, IDM_KEYPAD, "keypad", kData},
    {IDM_PICTURETOOL, IDM_PICTURETOOL, "pictures", kData},
    {IDM_CLEARSCREEN, IDM_CLEARSCREEN, "search screen", kScreen},
    {IDM_RECORDINVUG, IDM_RECORDINVUG, "search screen", kScreen},
    {IDM_OPERATORS, IDM_OPERATORS, "keypad", kData},
    {IDM_STRUCTUREFIRST, IDM_VIEWHITSCHECK, "search screen", kScreen},
    {1100, 1101, "search screen", kScreen},
};

}  // namespace

// Makes one AddRange call per row, in table order, and removes nothing that t already holds.
void addmaincommandrows(CommandTable& t) {
    for (const Listed& l : kListed) t.AddRange(l.first, l.last, l.owner, l.flags);
}

}  // namespace qvx
