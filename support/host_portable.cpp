/*
 * Holds the installed-host pointer and implements the host on standard C++ and file descriptors.
 * Boxes are recorded and answered from a queue, and profile calls go to the portable reader once
 * an empty file name is resolved. Temporary files, save checks and saves share one helper that
 * creates a uniquely numbered file, and a save renames that file over its target only after a
 * complete write, flush and close.
 */
#include "support/host_portable.h"

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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
    // The host is not owned, so it must outlive its installation; put the returned one back before
    // destroying it.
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
    // Once the queue is empty, a defaultAnswer other than Ok goes out for every style. Ok becomes
    // Yes where the box has no OK button: style 0x0024 & 0x0f is 4, kBoxYesNo.
    if (defaultAnswer != kAnswerOk) return defaultAnswer;
    unsigned kind = style & 0x0f;
    return (kind == kBoxYesNo || kind == kBoxYesNoCancel) ? kAnswerYes : kAnswerOk;
}

bool PortableHost::LoadLangString(int id, std::string& out) {
    if (!useLangTable) return false;
    return BuiltinLangString(id, out);
}

bool PortableHost::LoadOwnString(int id, std::string& out) { return BuiltinOwnString(id, out); }

const std::string& PortableHost::ResolveIni(const std::string& file) const {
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
    // Taken from the same clock reading as the seconds, so the two belong to one instant.
    lt.millisecond = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return lt;
}

uint32_t PortableHost::TickCount() {
    if (pinnedTime) return ticks;
    using namespace std::chrono;
    // Milliseconds of a steady clock cut to 32 bits: the count wraps after about 49.7 days, so
    // compare ticks by unsigned difference.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Outside Linux the time has whole seconds only, so two writes within one second can leave the
// same stamp; StampSettled covers that case.
bool Host::FileStamp(const std::string& path, uint64_t* size, int64_t* time) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    *size = uint64_t(st.st_size);
#if defined(__linux__)
    *time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    *time = int64_t(st.st_mtime) * 1000000000;
#endif
    return true;
}

bool StampSettled(int64_t time) {
    using namespace std::chrono;
    const int64_t now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // A time in the future gives a negative difference and so counts as not settled.
    return now - time >= 2000000000;
}

bool PortableHost::FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Creates `path` anew for writing only when it does not exist yet; -1 when it cannot.
int CreateNew(const std::string& path) {
#ifdef _WIN32
    return ::_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes the existence test and the creation one step, so two processes cannot both get
    // the same name.
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
#endif
}

// A new file named `stem` and a number; its path and open descriptor, or "".
std::string CreateNumbered(const std::string& stem, int* fd) {
    static unsigned serial = 0;
    // The clock varies the first number between runs, and the serial keeps calls within one clock
    // tick apart. Only the low 16 bits are used, so a name can recur and CreateNew has to detect
    // it.
    const unsigned start = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int tries = 0; tries < 1000; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%04X.tmp", (start + ++serial) & 0xFFFF);
        std::string path = stem + suffix;
        *fd = CreateNew(path);
        if (*fd >= 0) return path;
        // Only a taken name is worth another number; a missing folder or denied access would fail
        // every time.
        if (errno != EEXIST) break;
    }
    return "";
}

void CloseFd(int fd) {
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
}

bool FlushToDisc(std::FILE* fp) {
    // fflush hands the C library's buffer to the system, and only then can the second call force
    // it to the disc.
    if (std::fflush(fp) != 0) return false;
#ifdef _WIN32
    return ::_commit(::_fileno(fp)) == 0;
#else
    return ::fsync(::fileno(fp)) == 0;
#endif
}

}  // namespace

std::string PortableHost::TempFileName(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return "";
    int fd = -1;
    std::string path = CreateNumbered((dir / prefix).string(), &fd);
    if (fd < 0) return "";
    // The empty file stays behind to keep its name reserved; removing it is left to the caller.
    CloseFd(fd);
    return path;
}

bool Host::CanSaveFile(const std::string& path) {
    int fd = -1;
    // Same stem as in SaveFileSafely, so this tries creation in the very folder a save would use.
    std::string temp = CreateNumbered(path + ".~qvx", &fd);
    if (fd < 0) return false;
    CloseFd(fd);
    std::remove(temp.c_str());
    return true;
}

bool PortableHost::SaveFileSafely(const std::string& path, const void* data, size_t size) {
    int fd = -1;
    std::string temp = CreateNumbered(path + ".~qvx", &fd);
    if (fd < 0) return false;
#ifdef _WIN32
    std::FILE* fp = ::_fdopen(fd, "wb");
#else
    std::FILE* fp = ::fdopen(fd, "wb");
#endif
    if (!fp) {
        // Without a stream the descriptor is still ours to close; after a successful fdopen,
        // fclose closes it.
        CloseFd(fd);
        std::remove(temp.c_str());
        return false;
    }
    size_t n = size;
    if (saveFailsAfter >= 0 && size_t(saveFailsAfter) < n) n = size_t(saveFailsAfter);
    // A shortened n writes without error but fails n == size, so with saveFailsAfter 10 and size
    // 100 ten bytes go out and the save fails.
    bool ok = std::fwrite(data, 1, n, fp) == n && n == size && FlushToDisc(fp);
    // fclose stands first so that it runs even after a failed write. The file must be closed
    // before the rename, since Windows refuses to rename an open one.
    ok = std::fclose(fp) == 0 && ok;
    if (ok) {
        // Replaces an existing file in one step on every system (rename on
        // POSIX, MoveFileEx with replacing on Windows).
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace qvx
