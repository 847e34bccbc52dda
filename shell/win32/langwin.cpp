// The language resource DLL: loading, freeing, the main menu and accelerators.
#include <string>

#include "support/win32/host_win32.h"
#include "support/cmdids.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "config/ini.h"
#include "shell/win32/hooks.h"
#include "search/win32/searchscreen.h"
#include "shell/win32/viewwnd.h"
#include "shell/win32/shellwin.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

// Holds the loaded language DLL and the menus and accelerators taken from it, and wraps menu
// handles as Win32Menu so that the shared menu rules can edit them. loadlanguage drives a change
// of language: it loads the new DLL, has freelanguage drop the old one with its menus, then
// rebuilds the main menu and whatever else depended on the old module. The handles are globals
// that other code reads, so each is replaced or set to null as soon as its object is gone.
HINSTANCE hLangInst = nullptr;
HMENU hMainMenu = nullptr;
HMENU hViewMenu = nullptr;
HACCEL hMainAccel = nullptr;
HACCEL hViewAccel = nullptr;
int nHelpMenuPos = 2, nOptionsMenuPos = 2, nSearchMenuPos = 2;

namespace {
// The difference between the two counts is logged at each free. On a change of language the new
// DLL is counted first, so the log shows 2 - 1 = 1.
int nLangLoads = 0;
int nLangFrees = 0;

// The host serves language strings from this module.
void SetStringModule(HINSTANCE h) {
    // A host of another type has no langModule and is left alone.
    if (auto* w = dynamic_cast<Win32Host*>(&host())) w->langModule = h;
}
}  // namespace

int Win32Menu::ItemCount() { return GetMenuItemCount(h_); }

std::string Win32Menu::ItemText(int pos) {
    char buf[256];
    int n = GetMenuStringA(h_, UINT(pos), buf, sizeof buf, MF_BYPOSITION);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// GetMenuItemID answers -1 for an item that opens a popup, which becomes the largest unsigned
// value here.
unsigned Win32Menu::ItemId(int pos) { return unsigned(GetMenuItemID(h_, pos)); }

Menu* Win32Menu::SubMenu(int pos) {
    HMENU s = GetSubMenu(h_, pos);
    if (!s) return nullptr;
    // subs_ owns the wrapper, so the returned pointer lasts no longer than this object. Each call
    // adds another wrapper, even for the same position.
    subs_.emplace_back(new Win32Menu(s));
    return subs_.back().get();
}

bool Win32Menu::RemoveAt(int pos) {
    // Fetched before the removal, because afterwards the position belongs to the next item.
    // RemoveMenu only detaches a popup, whereas the DeleteMenu used by DeleteAt destroys it too.
    HMENU popup = GetSubMenu(h_, pos);
    if (!RemoveMenu(h_, UINT(pos), MF_BYPOSITION)) return false;
    if (popup) DestroyMenu(popup);  // detached: nobody else holds it
    return true;
}

bool Win32Menu::DeleteAt(int pos) { return DeleteMenu(h_, UINT(pos), MF_BYPOSITION) != 0; }

bool Win32Menu::DeleteCommand(unsigned id) { return DeleteMenu(h_, id, MF_BYCOMMAND) != 0; }

bool Win32Menu::EnableCommand(unsigned id, bool enable) {
    // EnableMenuItem returns the earlier state, or -1 for an unknown id, so true means that the
    // item was found, not that it is enabled.
    return EnableMenuItem(h_, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != -1;
}

bool Win32Menu::CheckCommand(unsigned id, bool check) {
    return CheckMenuItem(h_, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED)) != DWORD(-1);
}

bool Win32Menu::SetCommandText(unsigned id, const std::string& text) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_STRING;
    // The cast is only for the structure's type; setting a text does not write to the buffer.
    mi.dwTypeData = const_cast<char*>(text.c_str());
    return SetMenuItemInfoA(h_, id, FALSE, &mi) != 0;
}

bool Win32Menu::AppendCommand(unsigned id, const std::string& text) {
    return AppendMenuA(h_, MF_STRING, id, text.c_str()) != 0;
}

int findmenuposition(HWND hWnd, const char* szCaption) {
    HMENU m = GetMenu(hWnd);
    // Without a menu the answer is 2, the same value the menu positions start with.
    if (!m) return 2;
    Win32Menu w(m);
    return findmenuposition(w, szCaption ? szCaption : "");
}

void removemainmenupopup(HWND hWnd, const char* szCaption) {
    HMENU m = GetMenu(hWnd);
    if (!m) return;
    Win32Menu w(m);
    removemainmenupopup(w, szCaption ? szCaption : "");
}

namespace {
// Items of a popup for the debug log: ids, "-" for separators, g grey,
// c checked, a nested popup in brackets.
std::string ItemsForLog(HMENU m) {
    // A checked item 54, a separator and a grey item 55 give "54c - 55g".
    std::string out;
    int n = GetMenuItemCount(m);
    for (int i = 0; i < n && i < 100; i++) {
        if (!out.empty()) out += ' ';
        // Popups are handled first because they have no command id to print.
        if (HMENU sub = GetSubMenu(m, i)) {
            out += "[" + ItemsForLog(sub) + "]";
            continue;
        }
        UINT id = GetMenuItemID(m, i);
        UINT st = GetMenuState(m, UINT(i), MF_BYPOSITION);
        if (id == 0 && (st & MF_SEPARATOR)) {
            out += "-";
            continue;
        }
        out += std::to_string(id);
        if (st & (MF_GRAYED | MF_DISABLED)) out += 'g';
        if (st & MF_CHECKED) out += 'c';
    }
    return out;
}
}  // namespace

void logmenupopup(HMENU popup, int pos) {
    if (!bDebugLog || !popup) return;
    std::string caption;
    // A nested popup has a position within its own parent, so the caption is read only if this
    // popup really sits at pos on the bar.
    if (hMainMenu && GetSubMenu(hMainMenu, pos) == popup) caption = Win32Menu(hMainMenu).ItemText(pos);
    DebugLogf("cd.c  - popup %d %s\t%s", pos, caption.c_str(), ItemsForLog(popup).c_str());
}

void logviewmenupopup(HMENU popup, int pos) {
    if (!bDebugLog || !popup) return;
    std::string caption;
    if (hViewMenu && GetSubMenu(hViewMenu, pos) == popup) caption = Win32Menu(hViewMenu).ItemText(pos);
    DebugLogf("view  - popup %d %s\t%s", pos, caption.c_str(), ItemsForLog(popup).c_str());
}

void logmainmenu() {
    if (!bDebugLog || !hMainMenu) return;
    Win32Menu bar(hMainMenu);
    int n = bar.ItemCount();
    DebugLogf("cd.c  - menu bar %d", n);
    for (int i = 0; i < n; i++) {
        HMENU sub = GetSubMenu(hMainMenu, i);
        DebugLogf("cd.c  - menu %d %s\t%s", i, bar.ItemText(i).c_str(),
                  sub ? ItemsForLog(sub).c_str() : "");
    }
}

void prunemainmenu() {
    if (!hMainWnd || !hMainMenu) return;
    // Attached before pruning, so DrawMenuBar is needed at the end: Windows does not redraw the
    // bar by itself when an attached menu changes.
    SetMenu(MainWnd(), hMainMenu);
    Win32Menu bar(hMainMenu);
    MenuPositions mp = prunemenu(bar, InitSettings.bCombineHistoryScreen, InitSettings.bUpdate);
    // Removing popups shifts those after them, so the positions are taken from the pruned bar.
    nOptionsMenuPos = mp.nOptionsMenuPos;
    nHelpMenuPos = mp.nHelpMenuPos;
    DrawMenuBar(MainWnd());
    logmainmenu();
}

void freelanguage() {
    if (hLangInst) {
        FreeLibrary(hLangInst);
        nLangFrees++;
        DebugLogf("free library %d", nLangLoads - nLangFrees);
        hLangInst = nullptr;
        // The host must not go on reading strings from a module that has been freed.
        SetStringModule(nullptr);
    }
    // Detach a menu before destroying it: a window must never keep a dead menu.
    if (hMainMenu) {
        if (hMainWnd && IsWindow(MainWnd()) && GetMenu(MainWnd()) == hMainMenu)
            SetMenu(MainWnd(), nullptr);
        DestroyMenu(hMainMenu);
        hMainMenu = nullptr;
    }
    if (hViewMenu) {
        if (hViewWnd && IsWindow(hViewWnd) && GetMenu(hViewWnd) == hViewMenu)
            SetMenu(hViewWnd, nullptr);
        DestroyMenu(hViewMenu);
        hViewMenu = nullptr;
    }
}

void loadaccelerators() {
    // Tables loaded from a resource are freed with the process; loading
    // again gives the new DLL's keys.
    hMainAccel = hLangInst ? LoadAcceleratorsA(hLangInst, MAKEINTRESOURCEA(kAccelMain)) : nullptr;
    hViewAccel = hLangInst ? LoadAcceleratorsA(hLangInst, MAKEINTRESOURCEA(kAccelView)) : nullptr;
}

BOOL loadlanguage(int n, BOOL bPrune) {
    if (n < 0 || n >= kLanguageCount) return FALSE;
    const char* name = LanguageDlls[n];
    // The new DLL loads first; the old one stays in use when it fails.
    HINSTANCE h = LoadLibraryA(name);
    if (!h) {
        DWORD e = GetLastError();
        DebugLogf("cannot load %s: error %lu", name, (unsigned long)e);
        AppLoadErrorBox(MainWnd(), loaderrorcode(e), name);
        return FALSE;
    }
    nLangLoads++;
    DebugLogf("load library %s", name);
    // Accelerators are loaded again only if there were some before; a first load leaves them to a
    // separate call of loadaccelerators.
    bool hadAccel = hMainAccel || hViewAccel;
    // Windows counts loads of a DLL, so choosing the current language again raises its count to 2
    // and this brings it back to 1, leaving h valid.
    freelanguage();
    hLangInst = h;
    SetStringModule(h);
    hMainMenu = LoadMenuA(hLangInst, MAKEINTRESOURCEA(kMainMenuId));
    if (hMainMenu) {
        Win32Menu bar(hMainMenu);
        trimmainmenu(bar, InitSettings.bTextSearchColour);
    }
    // prunemainmenu also attaches the new menu to the main window, from which freelanguage has
    // just detached the old one.
    if (bPrune && hMainMenu) prunemainmenu();
    // The front screen's class names the DLL it lives in.
    if (bFrontScreenClassRegistered) {
        // Windows finds a class by name and instance, so the instance it was registered with is
        // needed here, not the new one.
        UnregisterClassA("FrontScreenDlgClass", hFrontScreenClassInst);
        bFrontScreenClassRegistered = 0;
        ATOM a = registerfrontscreenclass(hInst);
        DebugLogf("cd.c  - FrontScreenDlgClass registered again for %s: %s", name,
                  a ? "ok" : "failed");
    }
    if (hadAccel) loadaccelerators();
    setmainwindowtexts();
    // freelanguage destroyed the record window's menu, so an open record window needs a new one.
    if (hViewWnd) reloadviewmenu();
    return TRUE;
}

}  // namespace qvx
