/*
 * Carries out the choice made on the front screen: it switches to the chosen INIT file, makes sure
 * the data disc is there, opens the data set and sets the search screen flag. applyfrontscreen
 * runs these steps in that order, and a step that fails goes back through restoreinifiles to the
 * state the caller saved with currentinifiles beforehand. The choice travels in the global
 * currentNUFProcuct, written by SubdictionaryChoice and frontscreenaccept. The INIT paths,
 * nCurrentDatabase and bDataSetOpen are globals too, so the order of the calls matters.
 * layfrontscreen merely computes rectangles and touches none of this.
 */
#include "shell/frontscreen.h"

#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "shell/help.h"
#include "shell/helpmsg.h"
#include "shell/opendb.h"
#include "shell/startup.h"
#include "structures/picsettings.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

// The chosen subdictionary, counted from 1; 0 means none. Values outside 1 to 4 make switchinifile
// keep the INIT file in use.
uint32_t currentNUFProcuct = 0;
int bFrontScreenStartup = 0;

namespace {

// Each name is also the base name of that subdictionary's INIT file. The order is fixed by the
// numbers 1 to 4 used for the radio buttons and currentNUFProcuct.
const char* const kSubdictionaries[] = {"jox", "kyb", "femu", "zeh"};

// Cuts off a string that does not fit and always ends it with a null; a caller that cannot accept
// a shortened path must check the length first.
void CopyTo(char* dst, size_t size, const std::string& s) {
    std::snprintf(dst, size, "%s", s.c_str());
}

// After the INIT file was read again: a database above 1 takes its own keys.
void ReadCurrentDatabaseKeys() {
    if (nCurrentDatabase > 1) readdatabasekeys(nCurrentDatabase);
}

// A database of the result opened; false when no data set is left open
// (message 73 either way when it failed).
bool OpenResultDatabase(int n, FrontScreenActions& a) {
    a.WaitCursor(true);
    int ok = opendatabase(n);
    a.WaitCursor(false);
    if (ok) return true;
    ErrorBox(hMainWnd, 73);
    return bDataSetOpen != 0;
}

}  // namespace

const char* subdictionaryname(int k) { return k >= 1 && k <= 4 ? kSubdictionaries[k - 1] : ""; }

// The file is looked for beside the current INIT file: with d:\app\main.ini in use, k = 2 gives
// d:\app\kyb.ini. A path without a separator gives the bare file name.
std::string subdictionaryini(int k) {
    std::string ini = szIniFile;
    size_t slash = ini.find_last_of("\\/:");
    std::string dir = slash == std::string::npos ? "" : ini.substr(0, slash + 1);
    return dir + subdictionaryname(k) + ".ini";
}

bool singledictionarymode() { return cDataType == 2 && InitSettings.cDictionaryProduct == 1; }

// The paths are copied into strings, so the saved state survives switchinifile overwriting the
// global buffers.
IniFileState currentinifiles() {
    IniFileState s;
    s.ini = szIniFile;
    s.prefs = szPrefsIniFile;
    s.database = nCurrentDatabase;
    return s;
}

void restoreinifiles(const IniFileState& s, bool startup) {
    // The INIT file is read again just when one of the three values has changed. The paths and the
    // database number go back first, because ReadCurrentDatabaseKeys works from the restored
    // number.
    if (s.ini != szIniFile || s.prefs != szPrefsIniFile || s.database != nCurrentDatabase) {
        DebugLogf("back to %s", s.ini.c_str());
        CopyTo(szIniFile, sizeof szIniFile, s.ini);
        CopyTo(szPrefsIniFile, sizeof szPrefsIniFile, s.prefs);
        nCurrentDatabase = s.database;
        readinifile(hMainWnd);
        ReadCurrentDatabaseKeys();
    }
    // Outside start-up, a data set that was closed on the way is opened again together with its
    // picture lookup and bit lists. One that is still open is left alone.
    if (!startup && !bDataSetOpen && opentextdataset()) {
        LoadPictureLookup();
        allocbitlists(hMainWnd);
    }
}

int switchinifile(int n) {
    if (n >= 1 && n <= 4) {
        std::string ini = subdictionaryini(n);
        // A path that fills the whole buffer leaves no room for the final null, and CopyTo would
        // shorten it to the name of another file.
        if (ini.size() >= sizeof szIniFile) return 0;
        CopyTo(szIniFile, sizeof szIniFile, ini);
        CopyTo(szPrefsIniFile, sizeof szPrefsIniFile, ini);
        DebugLogf("INIT file %s", szIniFile);
    }
    // On failure the new paths are still in the globals; the caller puts the old ones back, as
    // applyfrontscreen does.
    if (!readinifile(hMainWnd)) {
        ShowTextBox(nullptr, "Insufficient information in INIT file", szExeName, kBoxOk);
        return 0;
    }
    readbubblehelp(szIniFile, "INIT");
    return 1;
}

// Narrow means a screen width of exactly 640; otherwise an 800 by 600 dialog is centred. A 1024 by
// 768 screen puts it at 112, 84. The button size is scaled in the wide layout alone.
FrontScreenLayout layfrontscreen(const FrontScreenMetrics& m, bool single) {
    FrontScreenLayout l;
    bool narrow = m.screenWidth == 640;
    if (narrow) l.dialog = {0, 0, 640, 480};
    else l.dialog = {(m.screenWidth - 800) / 2, (m.screenHeight - 600) / 2, 800, 600};
    int w = m.buttonWidth, h = m.buttonHeight;
    if (!narrow) {
        w = int(w * m.scale);
        h = int(h * m.scale);
    }
    int x0 = narrow ? 40 : 60, y0 = narrow ? 30 : 40;
    int x = x0, y = y0;
    // x and y accumulate from button to button: three go down a column, the fourth sits closer
    // below, and the last two continue to its right. On a narrow screen with buttons of 100 by 40,
    // the tops are 100, 170, 240 and 280, and the last two stand at x 190 and 310.
    for (int i = 0; i < 6; i++) {
        if (i < 3) y += 7 * h / 4;
        else if (i == 3) y += h;
        else if (i == 4) x += 3 * w / 2;
        else x += 6 * w / 5;
        l.buttons[i] = {x, y, w, h};
    }
    if (single) {
        // The radio buttons start level with the first push button. With the same 100 by 40 narrow
        // layout they stand at x 165 and y 100, 160, 200 and 240; the extra half height after the
        // first makes room for the label at y 120.
        int rx = x0 + 5 * w / 4, ry = y0 + 7 * h / 4;
        if (narrow) {
            l.showLabel = true;
            l.label = {rx + 24, ry + h / 2, m.radioWidth[0], 12};
        }
        for (int k = 0; k < 4; k++) {
            l.radios[k] = {rx, ry, m.radioWidth[k], 12};
            ry += h;
            if (k == 0 && narrow) ry += h / 2;
        }
    }
    return l;
}

// Also writes currentNUFProcuct when it is 0: it becomes the first subdictionary that exists, or
// stays 0 when none does. If just 2 and 4 exist, button 2 is checked and the global becomes 2. A
// choice made earlier is kept.
SubdictionaryChoice SubdictionaryChoice::Initial(const bool exists[4]) {
    SubdictionaryChoice c;
    int first = 0;
    for (int k = 1; k <= 4; k++) {
        c.enabled[k - 1] = exists[k - 1];
        if (exists[k - 1] && !first) first = k;
    }
    if (currentNUFProcuct == 0) {
        if (first) c.checked[first - 1] = true;
        currentNUFProcuct = uint32_t(first);
    } else if (currentNUFProcuct <= 4) {
        c.checked[currentNUFProcuct - 1] = true;
    }
    return c;
}

void SubdictionaryChoice::Click(int k) {
    if (k < 1 || k > 4) return;
    // The new state is taken before all four are cleared, so a click on the checked button
    // unchecks it and leaves none checked. frontscreenaccept therefore goes by Checked() and not
    // by the number stored here.
    bool now = !checked[k - 1];
    for (bool& b : checked) b = false;
    checked[k - 1] = now;
    currentNUFProcuct = uint32_t(k);
}

int SubdictionaryChoice::Checked() const {
    int last = 0;
    for (int k = 1; k <= 4; k++)
        if (checked[k - 1]) last = k;
    return last;
}

// Without single mode the product becomes 0, which later keeps the current INIT file. In single
// mode, having nothing checked refuses the choice.
bool frontscreenaccept(const SubdictionaryChoice& c, bool single) {
    currentNUFProcuct = 0;
    if (!single) return true;
    currentNUFProcuct = uint32_t(c.Checked());
    return currentNUFProcuct != 0;
}

int ndxfileexists() {
    std::string ndx = changeextension(CurrentDb().szText, ".ndx");
    DebugLog("is it there");
    DebugLog(ndx.c_str());
    return CurrentDb().szText[0] && host().FileExists(datapath(ndx)) ? 1 : 0;
}

// Data type 1 passes without a look at the disc. Otherwise the user gets one prompt, and after OK
// the file is polled for a limited time.
int checkdatadisc(DiscWait& wait) {
    DebugLog("checking for NDXFILE");
    if (cDataType == 1 || ndxfileexists()) return 1;
    DebugLog("not there");
    const char* text = InitSettings.cDictionaryProduct != 1 && cDataType != 3
                           ? "Attention: Incorrect CD in drive. Please replace current CD with "
                             "'Disk 2: Data disk' and continue."
                           : "Attention: Incorrect CD in drive. Please replace current CD with "
                             "correct CD and continue.";
    if (ShowTextBox(nullptr, text, szExeName, kBoxOkCancel | kBoxIconExclamation) == kAnswerCancel) {
        DebugLog("user cancelled");
        return 0;
    }
    DebugLog("user clicked OK");
    uint32_t t0 = host().TickCount();
    bool there = false, quit = false;
    // The file is looked for before the clock is read, so one that turns up during the last wait
    // still counts. A false from Pump means the program is quitting and ends the loop at once.
    while (!(there = ndxfileexists() != 0) && host().TickCount() - t0 <= 10000) {
        if (!wait.Pump(250)) {
            quit = true;
            break;
        }
    }
    DebugLog("either timed out or ndx file found");
    if (!there) {
        DebugLog("ndx file not found");
        // A program that is quitting shows nothing more.
        if (!quit)
            ShowTextBox(nullptr, "Attention: Incorrect CD in drive. Exiting program", szExeName,
                        kBoxOk | kBoxIconExclamation);
        return 0;
    }
    DebugLog("ndx file there so continue and launch vug");
    return 1;
}

// Returns 1 when the search screen is to be shown, else 0. The earlier product number, previous,
// serves the log alone; before must have been taken before anything was switched.
int applyfrontscreen(int result, uint32_t previous, bool startup, const IniFileState& before,
                     FrontScreenActions& a) {
    DebugLogf("currentNUFProcuct=%u", currentNUFProcuct);
    DebugLog(currentNUFProcuct != previous ? "changed database" : "not changed database");
    int n = int(currentNUFProcuct);
    if (!switchinifile(n)) {
        restoreinifiles(before, startup);
        return 0;
    }
    if (n >= 1 && n <= 4) nCurrentDatabase = 1;  // a new INIT file starts at its first database
    else ReadCurrentDatabaseKeys();
    if (!checkdatadisc(a.Wait())) {
        restoreinifiles(before, startup);
        return 0;
    }
    // Outside start-up the data set open now stays until the new one is known to be there.
    if (!startup && !databasefilesthere()) {
        ErrorBox(hMainWnd, 73);
        restoreinifiles(before, startup);
        return 0;
    }
    if (!opentextdataset()) {
        restoreinifiles(before, startup);
        return 0;
    }
    LoadPictureLookup();
    // The new data set is closed before going back, since restoreinifiles opens the earlier one
    // just when none is open.
    if (!startup && !allocbitlists(hMainWnd)) {
        closetextdataset();
        restoreinifiles(before, startup);
        return 0;
    }
    // The search screen set up anew: no row has been searched on it yet (the
    // appearance menu went when the language's menu was loaded).
    if (InitSettings.bCombineHistoryScreen) bRowsSearched = 0;
    if (result == kFsTextSearch) {
        // The text search runs on database 1, so a current database 2 is exchanged for it before
        // the command is sent.
        if (nCurrentDatabase == 2 && !OpenResultDatabase(1, a)) {
            restoreinifiles(before, startup);
            return 0;
        }
        a.SendCommand(10);
        if (startup) resetsearchmask(1);
        bSearchScreenOn = 1;
    } else if (result == kFsIntroduction) {
        // For data type 1 the introduction is in database 2; with other types the database already
        // open is kept.
        if (cDataType == 1 && nCurrentDatabase == 1 && !OpenResultDatabase(2, a)) {
            restoreinifiles(before, startup);
            return 0;
        }
        bSearchScreenOn = 1;
    } else {
        // Any other result returns 0 without restoring: the INIT file and the data set opened
        // above stay in use.
        bSearchScreenOn = 0;
        return 0;
    }
    DebugLogf("front screen: %s open, %ld records", CurrentDb().szText, long(lRecordCount));
    lHelpContext = kNoHelpContext;
    return 1;
}

}  // namespace qvx
