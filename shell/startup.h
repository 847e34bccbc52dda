// The portable steps of start-up: the program's own paths, the command line,
// finding the INIT file, screen metrics and the main window's size.
#pragma once

#include <cstdint>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "search/searchstate.h"
#include "structures/drawmetrics.h"
#include "support/globalblock.h"

namespace qvx {

// Written once at start (szExeName and hMainWnd live with the message boxes,
// szDebugLogFile with the debug log, szIniFile, szProgramDir and the screen
// size with the INIT reader, szPrefsIniFile with the preference routines).
extern char szModulePath[512];
extern char szVugIniFile[144];
extern float fFrontScreenScale;
extern unsigned short wMainWndCx, wMainWndCy;

// The WIN.INI section that names the INIT file and holds the preferences.
extern const char kPrefsSection[];  // "QVX - TextSearchPrefs"

// szModulePath, szProgramDir (lower-cased, with a trailing backslash),
// szExeName and szDebugLogFile from the full path of the program file; the
// model files of compressed data are looked up in szProgramDir.
void setprogrampaths(const char* modulePath);

// "-l"/"-L" followed by a structure library name of under 256 characters
// sets `szStructures` (256 bytes); an empty line gives "SI01" when no name
// is set yet; anything else is ignored. Returns 1 when the name was taken.
int parsecommandline(const char* lpCmdLine, char* szStructures);

// Finds the INIT file: WIN.INI [QVX - TextSearchPrefs] key szExeName, else
// the program path with ".ini" (the preferences then go to WIN.INI, which
// szPrefsIniFile names by being empty). Sets szIniFile, szPrefsIniFile and
// szVugIniFile; when found through WIN.INI also writes the "<exe>.vug" key.
// Returns 1 when WIN.INI named the file, -1 (szIniFile empty) when the
// program path with ".ini" is longer than a path may be.
int findinifile();
// The message for findinifile's -1: the path and the limit.
std::string programpathtoolongtext();

// nScreenWidth/Height and fFrontScreenScale.
void setscreensize(int width, int height);
// wMainWndCx/Cy: the screen's width; its height when maximised at start,
// else 460 of the 480 design units.
void setmainwindowsize(bool bStartMaximized);


// The data set's bit lists: 0, 1, 2, 5, 6 and 11 over the records, 4 over
// the structures. lRecordCount is read from the record-count file
// (readrecordcount). 1, or 0 after message 186 (no data set was started:
// the record count is not known) or the system-modal message 50 (no
// connector block).
int allocbitlists(void* hWnd);
// Lists 0 and 11 all records, 1, 2 and 5 all records, 4 all structures,
// 6 (the marks) empty.
void initbitlists();
// Frees the seven lists (their bit counts stay).
void freebitlists();

}  // namespace qvx
