// The debug log: "<program>.zzz" beside the program, one line per call,
// "hh:mm:ss.mmm " + text + CR LF. On only when [INIT] "Debug" holds "yes".
#pragma once

#include <string>

namespace qvx {

extern int bDebugLog;          // logging is on (set once by InitDebugLog)
extern int bDebugDde;          // lines of the DDE link are written too
extern char szDebugLogFile[256];
extern char szDebugText[1024];  // callers' shared compose buffer

// Deletes the log of the previous run (always), then reads [INIT] "Debug"
// and "Debug-DDE" from `iniFile`. `path` may be szDebugLogFile itself.
int InitDebugLog(const char* path, const std::string& iniFile);
// 1 when the line was written; 0 when logging is off or the file will not open.
int DebugLog(const char* text);
// "*DDE* " + text (cut at 249 characters) when bDebugDde; always 1.
int DebugLogDde(const char* text);
// System-modal OK/Cancel box "ZUZOD" while logging; TRUE for OK. FALSE when off.
int DebugBox(const char* text);
void DebugBeep();

// printf-style, cut to 1023 characters, then DebugLog. Costs one flag test when off.
int DebugLogf(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace qvx
