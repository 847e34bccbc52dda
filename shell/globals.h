// Shell paths and state that the settings readers and other parts share.
#pragma once

namespace qvx {

extern char szIniFile[144];        // the INIT file
extern char szPrefsIniFile[144];   // preferences file; empty = WIN.INI
extern char szProgramDir[256];     // with a trailing backslash
extern char szLanguageDll[64];     // file name of the chosen language DLL
extern void* hMainWnd;             // opaque HWND; null during start-up
extern int nCurrentSlave;          // 0 .. 3
extern int nCurrentDatabase;       // 1-based
extern int nScreenWidth, nScreenHeight;  // measured at start-up

}  // namespace qvx
