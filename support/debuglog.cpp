/*
 * Writes a time-stamped log that InitDebugLog switches on from the [INIT] settings. The switches
 * and the file name are globals, and the log stays off until that call sets them. DebugLogf and
 * DebugLogDde format into local buffers and pass the result to DebugLog, which does the writing.
 */
#include "support/debuglog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/host.h"
#include "support/resource.h"

namespace qvx {

int bDebugLog = 0;
int bDebugDde = 0;
char szDebugLogFile[256] = "";
char szDebugText[1024] = "";

namespace {
// [INIT] `key` read into 100 characters, lower-cased.
std::string IniValueLower(const char* key, const std::string& iniFile) {
    std::string v = host().ProfileString("INIT", key, "", iniFile);
    if (v.size() > 99) v.resize(99);
    for (char& c : v)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return v;
}
}  // namespace

int InitDebugLog(const char* path, const std::string& iniFile) {
    bDebugLog = bDebugDde = 0;
    // A null path keeps the current name, and passing szDebugLogFile itself avoids a memcpy onto
    // the same buffer. Longer paths are cut to 255 characters.
    if (path && path != szDebugLogFile) {
        size_t n = strnlen(path, sizeof szDebugLogFile - 1);
        std::memcpy(szDebugLogFile, path, n);
        szDebugLogFile[n] = 0;
    }
    if (szDebugLogFile[0] && host().FileExists(szDebugLogFile)) std::remove(szDebugLogFile);

    std::string v = IniValueLower("Debug", iniFile);
    // Matches anywhere in the value. Debug turns both switches on; Debug-DDE can only turn its own
    // off, so "yes" there alone enables nothing.
    if (v.find("yes") != std::string::npos) bDebugLog = bDebugDde = 1;
    v = IniValueLower("Debug-DDE", iniFile);
    if (v.find("no") != std::string::npos) bDebugDde = 0;
    return bDebugLog;
}

int DebugLog(const char* text) {
    if (!bDebugLog) return 0;
    // Opened and closed per line so the log is whole however the program ends.
    std::FILE* f = std::fopen(szDebugLogFile, host().FileExists(szDebugLogFile) ? "r+b" : "w+b");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    LocalTime t = host().Now();
    char stamp[32];
    int n = std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", t.hour, t.minute, t.second,
                          t.millisecond);
    // snprintf returns the length it wanted, so a stamp that did not fit is dropped rather than
    // read past its buffer.
    if (n < 0 || n >= int(sizeof stamp)) n = 0;
    if (!text) text = "";
    std::fwrite(stamp, 1, size_t(n), f);
    std::fwrite(text, 1, std::strlen(text), f);
    std::fwrite("\r\n", 1, 2, f);
    std::fclose(f);
    return 1;
}

int DebugLogDde(const char* text) {
    if (bDebugDde) {
        char buf[256];
        // The prefix takes 6 characters, so 6 + 249 + the final zero fill the 256 exactly.
        std::snprintf(buf, sizeof buf, "*DDE* %.249s", text ? text : "");
        DebugLog(buf);
    }
    return 1;
}

int DebugBox(const char* text) {
    if (!bDebugLog) return 0;
    return ShowTextBox(nullptr, text ? text : "", "ZUZOD",
                       kBoxOkCancel | kBoxIconExclamation | kBoxSystemModal) == kAnswerOk;
}

void DebugBeep() {
    if (bDebugLog) host().Sound(0);
}

int DebugLogf(const char* fmt, ...) {
    if (!bDebugLog) return 0;
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) buf[0] = 0;
    return DebugLog(buf);
}

}  // namespace qvx
