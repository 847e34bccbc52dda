// Command ids of the menus, accelerators and tool-bar buttons. One dispatcher
// (maincommand) serves them all; each subsystem serves its own through the
// command table (support/commands.h).
#pragma once

namespace qvx {

enum CommandId : unsigned {
    // File
    IDM_NEWHISTORY = 10,
    IDM_OPENHISTORY = 11,
    IDM_SAVEHISTORY = 12,
    IDM_SAVEHISTORYAS = 13,
    IDM_EXIT = 14,
    // Edit (search screen)
    IDM_UNDO = 20,
    IDM_CUT = 21,
    IDM_COPY = 23,
    IDM_PASTE = 24,
    // Search
    IDM_TOGGLEHISTORY = 27,
    IDM_SEARCH = 30,
    IDM_STRUCTURESEARCH = 31,
    IDM_COMBINEHISTORY = 37,
    IDM_CLEARSEARCH = 38,
    IDM_BROWSE = 39,
    IDM_BROWSESECOND = 40,
    IDM_RESTRICTTOHITS = 41,
    IDM_CONNECTORS = 45,
    IDM_APPEARANCE = 46,
    IDM_CHOOSEMASK = 48,
    IDM_DELETEHISTORY = 49,
    IDM_BROWSEROW = 50,
    IDM_BUBBLEHELP = 54,
    IDM_FIELDBUBBLEHELP = 55,
    IDM_NEXTROW = 56,
    IDM_ENTRYLEVEL = 57,
    IDM_ALLLEVELS = 58,
    IDM_GENERICS = 59,
    IDM_VIEWHITS = 60,
    // Help
    IDM_HELPONHELP = 61,
    IDM_CONTEXTHELP = 64,
    IDM_ABOUT = 65,
    IDM_FRONTSCREEN = 70,
    // Record window
    IDM_PRINT = 100,
    IDM_PAGESETUP = 102,
    IDM_VIEWEXIT = 103,
    IDM_PRINTHISTORY = 111,
    IDM_PRINTREPORT = 112,
    IDM_PRINTSETUP = 115,
    IDM_VIEWMARKED = 116,
    IDM_VIEWCOPY = 123,
    IDM_CLIPBOARD = 125,
    IDM_MARK = 127,
    IDM_SELECTALL = 130,
    IDM_CLEARMARKS = 132,
    IDM_SAVEMARKS = 133,
    IDM_LOADMARKS = 134,
    IDM_MARKALL = 136,
    IDM_COPYPICTURE = 138,
    IDM_BACKTOLIST = 140,
    IDM_NEXTHIT = 141,
    IDM_PREVHIT = 142,
    IDM_VIEW2 = 157,
    IDM_VIEW2LAST = 161,
    IDM_OPENREPORTROW = 162,
    IDM_VIEW1 = 163,
    IDM_CLOSEVIEW = 165,
    IDM_LEAVERECORD = 170,
    IDM_INCLUDEPICTURES = 171,
    IDM_CONTINUOUS = 172,
    IDM_INCLUDETEXT = 176,
    IDM_VIEWHELPONHELP = 180,
    IDM_VIEWCONTEXTHELP = 183,
    IDM_VIEWABOUT = 184,
    IDM_CYCLECONNECTOR = 234,
    IDM_MASKDIALOG = 235,
    IDM_REPORTLAYOUT = 280,
    IDM_REPORTPRINT = 281,
    IDM_REPORTEXPORT = 282,
    IDM_REPORTSETUP = 283,
    IDM_EXPORTRECORDS = 284,
    IDM_LOADREPORT = 286,
    IDM_SAVEREPORT = 287,
    IDM_REPORTSCREEN = 288,
    // Languages: 300 + the language number; only 300 to 302 switch.
    IDM_LANGUAGE0 = 300,
    IDM_LANGUAGESWITCHLAST = 302,
    IDM_LANGUAGELAST = 311,
    IDM_DISPLAYMASK1 = 320,
    IDM_DISPLAYMASK9 = 328,
    IDM_HISTORYLIST = 360,
    IDM_STRUCTUREINVUG = 415,
    IDM_SUBSTRUCTURE = 419,
    IDM_EXACTSTRUCTURE = 420,
    IDM_VIEWQUERYINVUG = 421,
    IDM_SEARCHORDER = 422,
    IDM_STOPSEARCH = 423,
    IDM_HYPERBACK = 424,
    IDM_KEYPAD = 425,
    IDM_PICTURETOOL = 426,
    IDM_CLEARSCREEN = 432,
    IDM_RECORDINVUG = 435,
    IDM_OPERATORS = 447,
    IDM_STRUCTUREFIRST = 449,
    IDM_VIEWHITSCHECK = 450,
    // Row r of the search screen: its edit notifies with 900 + r.
    IDM_ROW0 = 900,
};

// The accelerator tables of the language DLL: 1 for the main window, 2 for
// the record window.
enum { kAccelMain = 1, kAccelView = 2 };
// Menus of the language DLL.
enum { kMainMenuId = 1400, kViewMenuId = 1401 };

}  // namespace qvx
