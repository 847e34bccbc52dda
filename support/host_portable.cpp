#include "support/host_portable.h"

#include <chrono>
#include <ctime>
#include <sys/stat.h>

#include "support/langtable.h"
#include "support/profile.h"

namespace qvx {

namespace {
PortableHost g_default;
Host* g_host = &g_default;
}  // namespace

Host& host() { return *g_host; }

Host* SetHost(Host* h) {
    Host* old = g_host;
    g_host = h ? h : &g_default;
    return old;
}

int PortableHost::ShowBox(void*, const std::string& text, const std::string& caption,
                          unsigned style) {
    boxes.push_back({text, caption, style});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    if (defaultAnswer != kAnswerOk) return defaultAnswer;
    unsigned kind = style & 0x0f;
    return (kind == kBoxYesNo || kind == kBoxYesNoCancel) ? kAnswerYes : kAnswerOk;
}

bool PortableHost::LoadLangString(int id, std::string& out) {
    if (!useLangTable) return false;
    return BuiltinLangString(id, out);
}

bool PortableHost::LoadOwnString(int id, std::string& out) { return BuiltinOwnString(id, out); }

std::string PortableHost::ResolveIni(const std::string& file) const {
    return file.empty() ? winIniPath : file;
}

std::string PortableHost::ProfileString(const char* section, const char* key,
                                        const std::string& def, const std::string& file) {
    return PortableProfileString(section, key, def, ResolveIni(file));
}

long PortableHost::ProfileInt(const char* section, const char* key, long def,
                              const std::string& file) {
    return PortableProfileInt(section, key, def, ResolveIni(file));
}

bool PortableHost::ProfileWrite(const char* section, const char* key, const char* value,
                                const std::string& file) {
    return PortableProfileWrite(section, key, value, ResolveIni(file));
}

LocalTime PortableHost::Now() {
    if (pinnedTime) return time;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.dayOfWeek = tm.tm_wday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.millisecond = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return lt;
}

uint32_t PortableHost::TickCount() {
    if (pinnedTime) return ticks;
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool PortableHost::FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace qvx
