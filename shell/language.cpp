/*
 * Chooses the number of the language DLL, which indexes both tables. picklanguage prefers the DLL
 * named in the INIT file and otherwise takes the one for WIN.INI's language code, if the probe
 * finds it, or 0. The choice is kept in nIniLanguage; nothing here sets nLanguage. loaderrorcode
 * stands apart and serves a failed load.
 */
#include "shell/language.h"

#include <cctype>
#include <string>

#include "shell/startup.h"
#include "support/host.h"

namespace qvx {

// Entries 12 to 14 name the same DLLs as 0, 10 and 2. The closing null ends the search loops, and
// the order must match LanguageCodes.
const char* const LanguageDlls[kLanguageCount + 1] = {
    "wylengl32.dll", "wyldeut.dll", "wylfran.dll", "wyldan.dll",  "wyldutc.dll",
    "wylfinn.dll",   "wylice.dll",  "wylital.dll", "wylnorw.dll", "wylport.dll",
    "wylspan.dll",   "wylswed.dll", "wylengl32.dll", "wylspan.dll", "wylfran.dll",
    nullptr};
const char* const LanguageCodes[kLanguageCount + 1] = {
    "eng", "deu", "fra", "dan", "nld", "fin", "isl", "ita",
    "nor", "ptg", "esp", "sve", "enu", "esn", "frc", nullptr};

int nLanguage = 0;
int nIniLanguage = 0;
int nCountry = 44;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool DefaultProbe(const char* name) {
    return host().FileExists(std::string(szProgramDir) + name) || host().FileExists(name);
}

LanguageDllProbe g_probe = DefaultProbe;

}  // namespace

LanguageDllProbe SetLanguageDllProbe(LanguageDllProbe probe) {
    LanguageDllProbe old = g_probe;
    // Null brings the default back, so g_probe can always be called; the old probe is returned for
    // restoring later.
    g_probe = probe ? probe : DefaultProbe;
    return old;
}

int winilanguage() {
    std::string code = Lower(host().ProfileString("intl", "sLanguage", "", ""));
    // Read before the early return, so nCountry is set even without a language code.
    nCountry = int(host().ProfileInt("intl", "iCountry", 44, ""));
    if (code.empty()) return 0;
    for (int i = 0; LanguageCodes[i]; i++)
        if (code.find(LanguageCodes[i]) != std::string::npos) return i;
    return 0;
}

int languagedllexists(int n) {
    if (n < 0 || n >= kLanguageCount) return 0;
    return g_probe(LanguageDlls[n]) ? 1 : 0;
}

int picklanguage() {
    // Called even when the INIT file decides, which also keeps nCountry up to date.
    int w = winilanguage();
    if (!languagedllexists(w)) w = 0;
    std::string v = host().ProfileString("INIT", "Language", "", szIniFile);
    if (v.size() > 255) v.resize(255);
    v = Lower(v);
    if (!v.empty()) {
        // The name may stand anywhere in the value, such as after a folder. The first match wins,
        // so "wylspan.dll" gives 10 and not 13, and the DLL is not probed here.
        for (int i = 0; LanguageDlls[i]; i++)
            if (v.find(LanguageDlls[i]) != std::string::npos) {
                nIniLanguage = i;
                return i;
            }
    }
    nIniLanguage = w;
    return w;
}

void setinilanguage(int n) {
    if (n < 0 || n >= kLanguageCount) return;
    writepreference(szIniFile, "INIT", "Language", LanguageDlls[n]);
    nIniLanguage = n;
}

// Folds Windows error numbers into the small set of load codes that have messages: 126 gives 2,
// thus message 1602.
int loaderrorcode(unsigned long e) {
    switch (e) {
        case 8:     // ERROR_NOT_ENOUGH_MEMORY
        case 14:    // ERROR_OUTOFMEMORY
            return 0;
        case 2:     // ERROR_FILE_NOT_FOUND
        case 126:   // ERROR_MOD_NOT_FOUND
            return 2;
        case 3:     // ERROR_PATH_NOT_FOUND
            return 3;
        case 5:     // ERROR_ACCESS_DENIED
        case 32:    // ERROR_SHARING_VIOLATION
            return 5;
        case 1150:  // ERROR_OLD_WIN_VERSION
            return 10;
        case 11:    // ERROR_BAD_FORMAT
        case 193:   // ERROR_BAD_EXE_FORMAT
            return 11;
        case 191:   // ERROR_INVALID_EXE_SIGNATURE
            return 14;
        case 127:   // ERROR_PROC_NOT_FOUND
        case 1114:  // ERROR_DLL_INIT_FAILED
            return 20;
        default:
            return 31;  // an unknown failure: the general load message
    }
}

}  // namespace qvx
