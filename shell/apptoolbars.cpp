/*
 * Holds the buttons of the two tool bars as constant tables and turns a chosen table into the item
 * records a bar is built from. mainbartable and displaybartable pick the table, toolbaritems
 * converts its rows in order, and toolbarstart supplies the settings that go with them.
 * toolbarimageids walks the same tables to collect their bitmaps, so a new row needs no second
 * list. mainbarbuttons stands apart from the tables: it works out enabled states by command id
 * from the main window's state.
 */
#include "shell/apptoolbars.h"

#include <algorithm>

#include "support/cmdids.h"

namespace qvx {

namespace {

// command, normal, pressed, disabled, help, gap, alternate, text
const std::vector<ToolButtonEntry> kMainSeparate = {
    {IDM_SAVEHISTORY, 412, 413, 0, 0, 5, false, nullptr},
    {IDM_OPENHISTORY, 410, 411, 0, 0, 0, false, nullptr},
    {IDM_NEWHISTORY, 408, 409, 0, 0, 0, false, nullptr},
    {IDM_SEARCH, 414, 415, 0, 0, 5, false, nullptr},
    {IDM_STRUCTURESEARCH, 416, 417, 0, 0, 0, false, nullptr},
    {IDM_VIEWHITS, 430, 431, 0, 0, 0, false, nullptr},
    {IDM_CONTEXTHELP, 400, 0, 0, 0, 5, false, nullptr},
};

// An alternate row must directly follow the row it overlays and carry the same command. The keypad
// shows the pattern: 634 is its normal image, 636 its alternate one, and both share the pressed
// image 635. With three such pairs, the 16 rows fill 13 places on the bar.
const std::vector<ToolButtonEntry> kMainCombined = {
    {IDM_FRONTSCREEN, 631, 632, 0, 1385, 3, false, nullptr},
    {IDM_SEARCH, 414, 415, 644, 1341, 0, false, nullptr},
    {IDM_VIEWHITS, 430, 431, 645, 1342, 0, false, nullptr},
    {IDM_MASKDIALOG, 648, 649, 0, 1388, 3, false, nullptr},
    {IDM_KEYPAD, 634, 635, 0, 1386, 3, false, nullptr},
    {IDM_KEYPAD, 636, 635, 0, 1386, 0, true, nullptr},
    {IDM_OPERATORS, 650, 651, 0, 1389, 0, false, nullptr},
    {IDM_OPERATORS, 652, 651, 0, 1389, 0, true, nullptr},
    {IDM_CLEARSEARCH, 434, 435, 0, 1347, 0, false, nullptr},
    {IDM_COMBINEHISTORY, 464, 465, 466, 1349, 0, false, nullptr},
    {IDM_TOGGLEHISTORY, 653, 654, 0, 1350, 0, false, nullptr},
    {IDM_TOGGLEHISTORY, 655, 654, 0, 1350, 0, true, nullptr},
    {IDM_OPENHISTORY, 410, 411, 647, 1344, 3, false, nullptr},
    {IDM_SAVEHISTORY, 412, 413, 646, 1345, 0, false, nullptr},
    {IDM_CONTEXTHELP, 629, 630, 0, 1351, 3, false, nullptr},
    {IDM_EXIT, 613, 614, 0, 1352, 0, false, nullptr},
};

// The Display bar's items; which of them a table takes is below.
const ToolButtonEntry kHyperBack = {IDM_HYPERBACK, 631, 632, 0, 1385, 3, false, nullptr};
// Shares its three images and its help string with the IDM_VIEWHITS row of kMainCombined, but
// sends a different command.
const ToolButtonEntry kBackToList = {IDM_BACKTOLIST, 430, 431, 645, 1342, 3, false, nullptr};
const ToolButtonEntry kPrevHit = {IDM_PREVHIT, 622, 623, 624, 1353, 0, false, nullptr};
const ToolButtonEntry kNextHit = {IDM_NEXTHIT, 619, 620, 621, 1354, 0, false, nullptr};
const ToolButtonEntry kMark = {IDM_MARK, 641, 642, 643, 1355, 3, false, nullptr};
const ToolButtonEntry kPictureOff = {IDM_PICTURETOOL, 637, 638, 639, 1387, 3, false, nullptr};
// Overlays kPictureOff, so it has to come right after it in each table. The pressed and disabled
// images are the same for both; the normal image tells the two states apart.
const ToolButtonEntry kPictureOn = {IDM_PICTURETOOL, 640, 638, 639, 1387, 0, true, nullptr};
const ToolButtonEntry kStructure = {IDM_RECORDINVUG, 656, 657, 658, 1390, 0, false, nullptr};
const ToolButtonEntry kReportLayout = {IDM_REPORTLAYOUT, 627, 628, 0, 1375, 3, false, nullptr};
const ToolButtonEntry kReportScreen = {IDM_REPORTSCREEN, 625, 626, 0, 1376, 0, false, nullptr};
const ToolButtonEntry kPrint = {IDM_PRINT, 456, 457, 0, 1357, 3, false, nullptr};
const ToolButtonEntry kGenerics = {IDM_GENERICS, 660, 661, 662, 1391, 3, false, nullptr};
const ToolButtonEntry kViewHelp = {IDM_VIEWCONTEXTHELP, 629, 630, 0, 1351, 3, false, nullptr};
const ToolButtonEntry kViewExit = {IDM_EXIT, 613, 614, 0, 1352, 0, false, nullptr};
// The text pointer is not null, which is what makes toolbaritems produce a static text here
// instead of a button without images. kMarked is its alternate and must follow it.
const ToolButtonEntry kUnmarked = {IDM_MARKEDINDICATOR, 0, 0, 0, 0, 5, false, ""};
const ToolButtonEntry kMarked = {IDM_MARKEDINDICATOR, 0, 0, 0, 0, 0, true, "Marked"};

const std::vector<ToolButtonEntry> kDisplay = {
    kHyperBack, kBackToList, kPrevHit,  kNextHit,  kMark,     kPictureOff, kPictureOn, kStructure,
    kReportLayout, kReportScreen, kPrint, kViewHelp, kViewExit, kUnmarked, kMarked,
};
// Equals kDisplay with kGenerics put in before the help button. It must go on containing every
// image of the other two Display tables, because toolbarimageids reads this one on behalf of all
// three.
const std::vector<ToolButtonEntry> kDisplayGenerics = {
    kHyperBack,    kBackToList,   kPrevHit, kNextHit,  kMark,     kPictureOff, kPictureOn, kStructure,
    kReportLayout, kReportScreen, kPrint,   kGenerics, kViewHelp, kViewExit,   kUnmarked,  kMarked,
};
// Leaves out the two report buttons as well as kGenerics.
const std::vector<ToolButtonEntry> kDisplaySecond = {
    kHyperBack, kBackToList, kPrevHit,  kNextHit,  kMark,     kPictureOff, kPictureOn,
    kStructure, kPrint,      kViewHelp, kViewExit, kUnmarked, kMarked,
};

}  // namespace

const std::vector<ToolButtonEntry>& mainbartable(bool bCombineHistoryScreen) {
    return bCombineHistoryScreen ? kMainCombined : kMainSeparate;
}

// Database 2 is tested first, so bGenericsFile has no effect there.
const std::vector<ToolButtonEntry>& displaybartable(int nCurrentDatabase, bool bGenericsFile) {
    if (nCurrentDatabase == 2) return kDisplaySecond;
    return bGenericsFile ? kDisplayGenerics : kDisplay;
}

std::vector<ToolBarItem> toolbaritems(const std::vector<ToolButtonEntry>& table) {
    std::vector<ToolBarItem> items;
    items.reserve(table.size());
    for (const ToolButtonEntry& e : table) {
        ToolBarItem it;
        // The pointer is tested, not the length of the text, so an item whose text is empty is
        // still a static text.
        it.kind = e.text ? kToolStaticText : kToolBitmapButton;
        if (e.alternate) it.kind |= kToolOverlay;
        it.command = e.command;
        // An alternate lies on top of the item before it, so a gap would shift it away from that
        // item; one entered in the table is ignored.
        it.rowGap = it.columnGap = e.alternate ? 0 : e.gap;
        it.image[0] = e.normal;
        it.image[1] = e.pressed;
        it.image[2] = e.disabled;
        if (e.text) it.text = e.text;
        it.helpId = e.help;
        items.push_back(it);
    }
    return items;
}

ToolBarInfo toolbarstart(const char* name, const std::string& iniFile, void* stringModule, void* statusBar) {
    ToolBarInfo info;
    info.name = name;
    info.iniFile = iniFile;
    info.buttonSurroundWidth = info.buttonSurroundHeight = 3;
    info.options = kBarFull | kBarHorizontal;
    info.stringModule = stringModule;
    info.statusBar = statusBar;
    return info;
}

std::vector<uint16_t> toolbarimageids() {
    std::vector<uint16_t> ids;
    // Three of the five tables are enough, since kDisplay and kDisplaySecond hold nothing that
    // kDisplayGenerics lacks. An image added to just one of those two would be missing from the
    // result.
    for (const auto* t : {&kMainSeparate, &kMainCombined, &kDisplayGenerics})
        for (const ToolButtonEntry& e : *t)
            for (uint16_t id : {e.normal, e.pressed, e.disabled})
                if (id) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    // std::unique drops equal neighbours and nothing else, so the sort has to come first. For
    // example, 635 is collected twice from the two keypad rows and remains once.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

ViewButtons mainbarbuttons(const MainMenuState& s) {
    ViewButtons b;
    auto on = [&b](unsigned id, bool v) { b.enabled.push_back({id, v}); };
    const bool screen = s.bSearchScreenOn == 1;
    // Combining takes at least two history entries, while saving below is possible from the first:
    // with a count of 1, save is on and combine is off.
    on(IDM_COMBINEHISTORY, screen && s.nHistoryCount > 1);
    on(IDM_VIEWHITS, s.bHasHits);
    on(IDM_OPENHISTORY, screen);
    on(IDM_SAVEHISTORY, screen && s.nHistoryCount > 0);
    on(IDM_DELETEHISTORY, s.nHistoryCount != 0 && s.bHistoryVisible && s.bHistorySelection);
    // All three conditions must hold: the feature enabled, nDataSSS zero and at least one
    // structure counted.
    on(IDM_STRUCTURESEARCH, s.bVugEnabled && s.nDataSSS == 0 && s.lStrucCount >= 1);
    return b;
}

}  // namespace qvx
