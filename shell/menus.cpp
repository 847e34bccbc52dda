#include "shell/menus.h"

#include <cctype>

#include "shell/language.h"
#include "support/cmdids.h"
#include "support/resource.h"

namespace qvx {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SameNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Replaces the first "%s" of a language string by `arg`; no other
// conversion is honoured, so a stray '%' in a translation cannot misfire.
std::string FormatOne(const std::string& pattern, const std::string& arg) {
    size_t i = pattern.find("%s");
    return i == std::string::npos ? pattern : pattern.substr(0, i) + arg + pattern.substr(i + 2);
}

std::string Str(int id) { return LangString(id); }

MenuNode* FindIn(MenuNode& n, unsigned id, std::vector<MenuNode>** owner, size_t* index) {
    for (size_t i = 0; i < n.items.size(); i++) {
        MenuNode& c = n.items[i];
        if (!c.popup && c.id == id) {
            if (owner) *owner = &n.items;
            if (index) *index = i;
            return &c;
        }
        if (c.popup)
            if (MenuNode* f = FindIn(c, id, owner, index)) return f;
    }
    return nullptr;
}

}  // namespace

int MenuTree::ItemCount() { return int(node().items.size()); }

std::string MenuTree::ItemText(int pos) {
    if (pos < 0 || pos >= ItemCount()) return "";
    return node().items[size_t(pos)].text;
}

unsigned MenuTree::ItemId(int pos) {
    if (pos < 0 || pos >= ItemCount()) return kNoItemId;
    const MenuNode& n = node().items[size_t(pos)];
    return n.popup ? kNoItemId : n.id;
}

Menu* MenuTree::SubMenu(int pos) {
    if (pos < 0 || pos >= ItemCount() || !node().items[size_t(pos)].popup) return nullptr;
    subs_.emplace_back(new MenuTree(&node().items[size_t(pos)]));
    return subs_.back().get();
}

bool MenuTree::RemoveAt(int pos) { return DeleteAt(pos); }

bool MenuTree::DeleteAt(int pos) {
    if (pos < 0 || pos >= ItemCount()) return false;
    node().items.erase(node().items.begin() + pos);
    return true;
}

bool MenuTree::DeleteCommand(unsigned id) {
    std::vector<MenuNode>* owner = nullptr;
    size_t index = 0;
    if (!FindIn(node(), id, &owner, &index)) return false;
    owner->erase(owner->begin() + long(index));
    return true;
}

MenuNode* MenuTree::Find(unsigned id) { return FindIn(node(), id, nullptr, nullptr); }

bool MenuTree::EnableCommand(unsigned id, bool enable) {
    MenuNode* n = Find(id);
    if (n) n->enabled = enable;
    return n != nullptr;
}

bool MenuTree::CheckCommand(unsigned id, bool check) {
    MenuNode* n = Find(id);
    if (n) n->checked = check;
    return n != nullptr;
}

bool MenuTree::SetCommandText(unsigned id, const std::string& text) {
    MenuNode* n = Find(id);
    if (n) n->text = text;
    return n != nullptr;
}

bool MenuTree::AppendCommand(unsigned id, const std::string& text) {
    MenuNode n;
    n.id = id;
    n.text = text;
    node().items.push_back(n);
    return true;
}

int findpopupposition(Menu& bar, const std::string& caption) {
    for (int pos = 0; pos < 100 && pos < bar.ItemCount(); pos++)
        if (SameNoCase(bar.ItemText(pos), caption)) return pos;
    return -1;
}

int findmenuposition(Menu& bar, const std::string& caption) {
    int pos = findpopupposition(bar, caption);
    return pos < 0 ? 2 : pos;
}

void sethelpmenutexts(Menu& m, unsigned helpId, unsigned aboutId, const std::string& szHelpMenuText,
                      const std::string& szExeName) {
    std::string name = szHelpMenuText.empty() ? Upper(szExeName) : szHelpMenuText;
    m.SetCommandText(helpId, szHelpMenuText.empty() ? "&" + name : "&" + name + " Help");
    m.SetCommandText(aboutId, FormatOne(Str(1158), name));
}

void removemainmenupopup(Menu& bar, const std::string& caption) {
    for (int pos = 0; pos < 100 && pos < bar.ItemCount(); pos++)
        if (SameNoCase(bar.ItemText(pos), caption)) {
            bar.RemoveAt(pos);
            return;
        }
}

MenuPositions prunemenu(Menu& bar, bool bCombineHistoryScreen, bool bUpdate) {
    if (!bCombineHistoryScreen) removemainmenupopup(bar, Str(1222));
    if (!bUpdate) removemainmenupopup(bar, Str(1210));
    removemainmenupopup(bar, Str(1209));

    MenuPositions mp;
    mp.nOptionsMenuPos = findmenuposition(bar, Str(1222));
    mp.nHelpMenuPos = findmenuposition(bar, Str(1160));

    // The language item: a popup item whose text holds string 1147.
    std::string key = Lower(Str(1147));
    Menu* langPopup = nullptr;
    int langPos = -1;
    for (int pos = 0; pos < 100 && !langPopup && !key.empty(); pos++) {
        if (bar.ItemText(pos).empty()) {
            if (bar.ItemId(pos) == 0) continue;
            break;
        }
        Menu* sub = bar.SubMenu(pos);
        if (!sub) continue;
        for (int q = 0; q < 100; q++) {
            std::string t = sub->ItemText(q);
            if (t.empty()) {
                if (sub->ItemId(q) == 0) continue;
                break;
            }
            if (Lower(t).find(key) != std::string::npos) {
                langPopup = sub;
                langPos = q;
                break;
            }
        }
    }
    if (langPopup) {
        int left = 0;
        unsigned last = 0;
        for (unsigned id = IDM_LANGUAGE0; id <= IDM_LANGUAGELAST; id++) {
            if (!languagedllexists(int(id - IDM_LANGUAGE0))) {
                langPopup->DeleteCommand(id);
            } else {
                left++;
                last = id;
            }
        }
        if (left == 1) {
            langPopup->DeleteCommand(last);
            langPopup->DeleteAt(langPos);
            if (langPos > 0) langPopup->DeleteAt(langPos - 1);
        }
    }
    return mp;
}

void trimmainmenu(Menu& bar, bool bTextSearchColour) {
    if (!bTextSearchColour) bar.DeleteCommand(IDM_APPEARANCE);
}

void mainmenupopupstate(Menu& m, int pos, const MainMenuState& s) {
    bool on = s.bSearchScreenOn == 1;
    if (pos == 0) {
        for (unsigned id = IDM_LANGUAGE0; id <= IDM_LANGUAGELAST; id++)
            m.CheckCommand(id, id == unsigned(IDM_LANGUAGE0 + s.nIniLanguage));
        for (unsigned id : {IDM_SAVEHISTORY, IDM_SAVEHISTORYAS, IDM_PRINTHISTORY})
            m.EnableCommand(id, on && s.nHistoryCount != 0);
        m.EnableCommand(IDM_OPENHISTORY, on);
    }
    if (pos == 1) {
        if (!s.bCombineHistoryScreen || !s.bQueryEditFocus) {
            for (unsigned id : {IDM_UNDO, IDM_CUT, IDM_COPY, IDM_PASTE}) m.EnableCommand(id, false);
        } else {
            m.EnableCommand(IDM_UNDO, s.bCanUndo);
            m.EnableCommand(IDM_CUT, s.bHasSelection);
            m.EnableCommand(IDM_COPY, s.bHasSelection);
            if (s.bClipboardKnown) m.EnableCommand(IDM_PASTE, s.bClipboardText);
        }
    }
    if (pos == s.nHelpMenuPos) {
        sethelpmenutexts(m, IDM_CONTEXTHELP, IDM_ABOUT, s.szHelpMenuText, s.szExeName);
        for (unsigned id : {IDM_CONTEXTHELP, IDM_HELPONHELP, IDM_ABOUT})
            m.EnableCommand(id, !s.bSearchRunning);
    }
    if (pos == s.nSearchMenuPos) {
        m.SetCommandText(IDM_TOGGLEHISTORY, Str(s.bHistoryVisible ? 1165 : 1164));
        m.EnableCommand(IDM_TOGGLEHISTORY, on && s.bToggleHistory);
        m.EnableCommand(IDM_MASKDIALOG, on);
        m.EnableCommand(IDM_VIEWHITS, s.bHasHits);
        m.EnableCommand(IDM_SEARCH, s.bQueryText);
        m.EnableCommand(IDM_BROWSE, s.bBrowseListMain || s.iWideBrowseList == 3);
        m.EnableCommand(IDM_BROWSESECOND, s.bBrowseListSecond && s.iWideBrowseList != 3);
        m.EnableCommand(IDM_COMBINEHISTORY, on && s.nHistoryCount > 1);
        m.EnableCommand(IDM_DELETEHISTORY,
                        s.nHistoryCount != 0 && s.bHistoryVisible && s.bHistorySelection);
        m.EnableCommand(IDM_STRUCTURESEARCH,
                        s.bVugEnabled && s.nDataSSS == 0 && s.lStrucCount >= 1);
        if (s.cDataType == 2) {
            m.CheckCommand(IDM_ENTRYLEVEL, s.bEntryLevelSearch);
            m.CheckCommand(IDM_ALLLEVELS, !s.bEntryLevelSearch);
        }
    }
    if (pos == s.nOptionsMenuPos) {
        m.CheckCommand(IDM_BUBBLEHELP, s.bBubbleHelp);
        m.CheckCommand(IDM_FIELDBUBBLEHELP, s.bFieldBubbleHelp);
        m.CheckCommand(IDM_RESTRICTTOHITS, s.bRestrictToHits);
        for (unsigned id : {IDM_RESTRICTTOHITS, IDM_BUBBLEHELP, IDM_FIELDBUBBLEHELP, IDM_APPEARANCE,
                            IDM_CHOOSEMASK})
            m.EnableCommand(id, !s.bSearchRunning);
        m.EnableCommand(IDM_CONNECTORS, on && !s.bSearchRunning);
    }
}

void greyunavailable(Menu& m, const CommandTable& table, bool dataSetOpen) {
    for (int pos = 0; pos < m.ItemCount(); pos++) {
        if (Menu* sub = m.SubMenu(pos)) {
            greyunavailable(*sub, table, dataSetOpen);
            continue;
        }
        unsigned id = m.ItemId(pos);
        if (id == 0 || id == kNoItemId || !table.Find(id)) continue;
        if (!table.Available(id, dataSetOpen)) m.EnableCommand(id, false);
    }
}

}  // namespace qvx
