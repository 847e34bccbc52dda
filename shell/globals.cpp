/*
 * Gives the shell's shared paths and state their storage; the text buffers start empty.
 */
#include "shell/globals.h"

namespace qvx {

char szIniFile[144];
char szPrefsIniFile[144];
char szProgramDir[256];
char szLanguageDll[64];
void* hMainWnd = nullptr;
int nCurrentSlave = 0;
int nCurrentDatabase = 1;
int nScreenWidth = 800, nScreenHeight = 600;

}  // namespace qvx
