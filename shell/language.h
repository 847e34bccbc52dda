// Choosing the language resource DLL: the table of DLLs and WIN.INI codes,
// the choice at start-up and the one recorded in the INIT file.
#pragma once

namespace qvx {

constexpr int kLanguageCount = 15;
// Index = language number; both lists end with a null entry.
extern const char* const LanguageDlls[kLanguageCount + 1];
extern const char* const LanguageCodes[kLanguageCount + 1];

extern int nLanguage;     // the DLL loaded
extern int nIniLanguage;  // the one named by the INIT file or WIN.INI (checked in the menu)
extern int nCountry;      // WIN.INI [intl] "iCountry", 44 by default

// How the existence of a language DLL is tested (by file name alone, the
// system's DLL search). The Windows program installs its own; the default
// asks the host about the name beside the program.
using LanguageDllProbe = bool (*)(const char* name);
LanguageDllProbe SetLanguageDllProbe(LanguageDllProbe probe);

int winilanguage();
int languagedllexists(int n);
int picklanguage();
// Writes [INIT] "Language" to the INIT file; nIniLanguage = n.
void setinilanguage(int n);

// The code of the program-load messages (1600 + code) for a Windows error
// number of a failed LoadLibrary.
int loaderrorcode(unsigned long lastError);

}  // namespace qvx
