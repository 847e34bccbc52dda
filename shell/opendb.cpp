#include "shell/opendb.h"

#include <cstring>

#include "config/ini.h"
#include "shell/startup.h"
#include "structures/picsettings.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

OpenDatabaseHooks openDatabaseHooks;

namespace {

// The settings a failed opening puts back.
struct SavedSettings {
    InitSettingsData settings;
    DbFileSet files[kMaxDatabases];
    int database, searchMask;
};

void Save(SavedSettings& s) {
    s.settings = InitSettings;
    std::memcpy(s.files, DbFiles, sizeof DbFiles);
    s.database = nCurrentDatabase;
    s.searchMask = nSearchMask;
}

void Restore(const SavedSettings& s) {
    InitSettings = s.settings;
    std::memcpy(DbFiles, s.files, sizeof DbFiles);
    nCurrentDatabase = s.database;
    nSearchMask = s.searchMask;
    // What reading the keys did to the main window.
    if (iniHooks.mainBackColour) iniHooks.mainBackColour(InitSettings.rgbMainBack);
    if (hMainWnd && iniHooks.historyWindowTitle)
        iniHooks.historyWindowTitle(InitSettings.szHistoryWindowTitle);
}

void Cursor(bool on) {
    if (openDatabaseHooks.waitcursor) openDatabaseHooks.waitcursor(on);
}

}  // namespace

bool databasefilesthere() {
    const DbFileSet& db = CurrentDb();
    if (!db.szSpecFile[0] || !db.szText[0]) return false;
    return host().FileExists(datapath(db.szSpecFile)) &&
           host().FileExists(datapath(changeextension(db.szText, ".ndx")));
}

int opendatabase(int n) {
    DebugLogf("open database %d", n);
    OpenDatabaseHooks& h = openDatabaseHooks;
    if (h.offersavehistory && !h.offersavehistory()) return 0;
    static SavedSettings saved;  // large: not on the stack
    Save(saved);
    nCurrentDatabase = n;
    nSearchMask = 1;
    if (!readdatabasekeys(n)) {
        DebugLogf("database %d: no SpecFile or Text", n);
        Restore(saved);
        return 0;
    }
    // The old data set stays until the new one is known to be there.
    if (!databasefilesthere()) {
        DebugLogf("database %d: %s or its .ndx file is missing", n, CurrentDb().szSpecFile);
        Restore(saved);
        return 0;
    }
    if (h.closerecordwindows) h.closerecordwindows();
    // Here the word-processor fonts of the report section are read again.
    Cursor(true);
    // Here the structure program is told to open the new structure library.
    if (!opentextdataset()) {
        Cursor(false);
        return 0;
    }
    LoadPictureLookup();
    if (!allocbitlists(hMainWnd)) {
        closetextdataset();
        Cursor(false);
        return 0;
    }
    if (h.newhistory) h.newhistory();
    if (InitSettings.bCombineHistoryScreen && h.rebuildsearchscreen && !h.rebuildsearchscreen()) {
        ErrorBox(hMainWnd, 67);
        Cursor(false);
        return 0;
    }
    if (h.refreshmainwindow) h.refreshmainwindow();
    Cursor(false);
    DebugLogf("database %d open", n);
    return 1;
}

}  // namespace qvx
