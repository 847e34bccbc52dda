// The debug log: "<program>.zzz", one time-stamped line per call.
#pragma once

#include <string>

namespace qvx {

extern int bDebugLog;
extern int bDebugDde;
extern char szDebugLogFile[256];
extern char szDebugText[1024];

// Deletes the old log, reads [INIT] "Debug" / "Debug-DDE" from `iniFile`.
int InitDebugLog(const char* path, const std::string& iniFile);
int DebugLog(const char* text);
int DebugLogDde(const char* text);
int DebugBox(const char* text);
void DebugBeep();

// printf-style into a bounded buffer, then DebugLog.
int DebugLogf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qvx
