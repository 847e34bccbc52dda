// Opening another database of the installation (1 to 4) while the program
// runs: its INIT keys, the old data set closed, the new one opened with its
// bit lists, a new history, the search screen again.
#pragma once

namespace qvx {

// What opening a database does to the windows; each may stay null.
struct OpenDatabaseHooks {
    // The save offer of a changed history: 0 when it was not saved (the
    // opening stops there).
    int (*offersavehistory)() = nullptr;
    // Closes the record window and the record navigator.
    void (*closerecordwindows)() = nullptr;
    void (*waitcursor)(bool on) = nullptr;
    // Command 10 to the main window: a new history, the search screen cleared.
    void (*newhistory)() = nullptr;
    // With the search screen in the main window: rebuilds it; 0 on failure.
    int (*rebuildsearchscreen)() = nullptr;
    // The main window's background, texts and focus for the new database.
    void (*refreshmainwindow)() = nullptr;
};
extern OpenDatabaseHooks openDatabaseHooks;

// Makes database n current: 1 when it is open. 0 with nothing changed when
// the history was not saved, database n has no "SpecFile"/"Text" keys or
// its spec file or ".ndx" file is missing; 0 with no data set open when
// the opening failed after the old data set was closed.
int opendatabase(int n);

// The current database's specification and ".ndx" files exist.
bool databasefilesthere();

}  // namespace qvx
