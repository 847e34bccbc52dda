// Menus over an abstract menu: finding and removing top-level popups by
// caption, pruning the main menu, and the item states set when a popup of
// the main menu opens. The Windows program wraps HMENU; tests use MenuTree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/commands.h"

namespace qvx {

// The id a position answers when it holds a popup or lies past the end.
constexpr unsigned kNoItemId = 0xFFFFFFFFu;

class Menu {
public:
    virtual ~Menu() = default;
    virtual int ItemCount() = 0;
    // Text of the item at `pos`; empty for separators and past the end.
    virtual std::string ItemText(int pos) = 0;
    // Command id at `pos`: 0 for a separator, kNoItemId for a popup or past the end.
    virtual unsigned ItemId(int pos) = 0;
    // The popup at `pos`, nullptr when the item is none; owned by this menu.
    virtual Menu* SubMenu(int pos) = 0;
    // RemoveMenu by position (a popup is kept alive, only detached).
    virtual bool RemoveAt(int pos) = 0;
    // DeleteMenu by position.
    virtual bool DeleteAt(int pos) = 0;
    // DeleteMenu by command: the first item with `id`, in nested popups too.
    virtual bool DeleteCommand(unsigned id) = 0;
    // By command (nested popups too); false when the item is not there.
    virtual bool EnableCommand(unsigned id, bool enable) = 0;
    virtual bool CheckCommand(unsigned id, bool check) = 0;
    virtual bool SetCommandText(unsigned id, const std::string& text) = 0;
    // Appends a command item at the end of this menu.
    virtual bool AppendCommand(unsigned id, const std::string& text) = 0;
};

// A plain tree of menu items.
struct MenuNode {
    std::string text;
    unsigned id = 0;          // 0 separator
    bool enabled = true;
    bool checked = false;
    std::vector<MenuNode> items;
    bool popup = false;
};

class MenuTree : public Menu {
public:
    explicit MenuTree(MenuNode root = {}) : root_(std::move(root)) { root_.popup = true; }
    MenuNode& root() { return root_; }
    int ItemCount() override;
    std::string ItemText(int pos) override;
    unsigned ItemId(int pos) override;
    Menu* SubMenu(int pos) override;
    bool RemoveAt(int pos) override;
    bool DeleteAt(int pos) override;
    bool DeleteCommand(unsigned id) override;
    bool EnableCommand(unsigned id, bool enable) override;
    bool CheckCommand(unsigned id, bool check) override;
    bool SetCommandText(unsigned id, const std::string& text) override;
    bool AppendCommand(unsigned id, const std::string& text) override;
    // The node of command `id`, nullptr when none.
    MenuNode* Find(unsigned id);

private:
    MenuTree(MenuNode* node) : ref_(node) {}
    MenuNode& node() { return ref_ ? *ref_ : root_; }
    MenuNode root_;
    MenuNode* ref_ = nullptr;
    std::vector<std::unique_ptr<MenuTree>> subs_;
};

// Position 0-99 of the first top-level item whose text equals `caption`
// ignoring case; 2 when none does.
int findmenuposition(Menu& bar, const std::string& caption);
// The same position, -1 when none of the first 100 items has the caption.
int findpopupposition(Menu& bar, const std::string& caption);
// Removes the first of the first 100 top-level items captioned `caption`.
void removemainmenupopup(Menu& bar, const std::string& caption);

// Positions found while pruning.
struct MenuPositions {
    int nOptionsMenuPos = 2;
    int nHelpMenuPos = 2;
};

// Pruning of the attached main menu: popups the installation does not offer
// (captions: strings 1222, 1210, 1209), then the language items whose DLL is
// missing (the item captioned 1147 and its separator go when one language is
// left).
MenuPositions prunemenu(Menu& bar, bool bCombineHistoryScreen, bool bUpdate);

// What loadlanguage trims before attaching: item 46 (search-screen appearance)
// unless [INIT] "TextSearchColour" is "Yes".
void trimmainmenu(Menu& bar, bool bTextSearchColour);

// The state that the main menu's popups follow when they open.
struct MainMenuState {
    int nIniLanguage = 0;
    int bSearchScreenOn = 0;
    int nHistoryCount = 0;
    bool bCombineHistoryScreen = false;
    bool bQueryEditFocus = false;  // focus on the search screen's query edit
    bool bCanUndo = false, bHasSelection = false, bClipboardText = false,
         bClipboardKnown = true;
    std::string szHelpMenuText;    // [INIT] "HelpMenuText"
    std::string szExeName;
    bool bSearchRunning = false;
    bool bHistoryVisible = false;
    bool bToggleHistory = false;
    bool bHasHits = false;         // the current list has a hit
    bool bQueryText = false;
    bool bBrowseListMain = false, bBrowseListSecond = false;
    int iWideBrowseList = 2;
    bool bHistorySelection = false;
    bool bVugEnabled = false;
    int nDataSSS = 0;
    long lStrucCount = 0;
    int cDataType = 2;
    bool bEntryLevelSearch = false;
    bool bBubbleHelp = false, bFieldBubbleHelp = false, bRestrictToHits = false;
    int nHelpMenuPos = 2, nOptionsMenuPos = 2, nSearchMenuPos = 2;
};

// The help popup's texts: the help item "&NAME Help" with [INIT]
// "HelpMenuText" as NAME, or "&EXE" with the program's name in capitals
// when that is empty; the about item string 1158 with the same name.
void sethelpmenutexts(Menu& popup, unsigned helpId, unsigned aboutId,
                      const std::string& szHelpMenuText, const std::string& szExeName);

// Sets enabled, checked and texts of `popup`, which stands at top-level
// position `pos`. Strings 1158, 1164 and 1165 come from the language strings.
void mainmenupopupstate(Menu& popup, int pos, const MainMenuState& s);

// After those rules: greys every item of `popup` (and of the popups under
// it) whose command the table knows and the user cannot give now.
void greyunavailable(Menu& popup, const CommandTable& table, bool dataSetOpen);

}  // namespace qvx
