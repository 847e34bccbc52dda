#include "support/debuglog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/host.h"

namespace qvx {

int bDebugLog = 0;
int bDebugDde = 0;
char szDebugLogFile[256] = "";
char szDebugText[1024] = "";

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}
}  // namespace

int InitDebugLog(const char* path, const std::string& iniFile) {
    bDebugLog = bDebugDde = 0;
    if (path && *path) {
        std::snprintf(szDebugLogFile, sizeof szDebugLogFile, "%s", path);
        if (host().FileExists(path)) std::remove(path);
    }
    std::string v = host().ProfileString("INIT", "Debug", "", iniFile).substr(0, 99);
    if (!v.empty() && Lower(v).find("yes") != std::string::npos) bDebugLog = bDebugDde = 1;
    v = host().ProfileString("INIT", "Debug-DDE", "", iniFile).substr(0, 99);
    if (!v.empty() && Lower(v).find("no") != std::string::npos) bDebugDde = 0;
    return bDebugLog;
}

int DebugLog(const char* text) {
    if (!bDebugLog) return 0;
    std::FILE* f = std::fopen(szDebugLogFile, "ab");
    if (!f) return 0;
    LocalTime t = host().Now();
    std::fprintf(f, "%02d:%02d:%02d.%03d ", t.hour, t.minute, t.second, t.millisecond);
    std::fputs(text ? text : "", f);
    std::fputs("\r\n", f);
    std::fclose(f);
    return 1;
}

int DebugLogDde(const char* text) {
    if (bDebugDde) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "*DDE* %.249s", text ? text : "");
        DebugLog(buf);
    }
    return 1;
}

int DebugBox(const char* text) {
    if (!bDebugLog) return 0;
    return host().ShowBox(nullptr, text ? text : "", "ZUZOD",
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
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return DebugLog(buf);
}

}  // namespace qvx
