/*
 * Carries out the host's calls with the ANSI Windows functions: boxes, string tables, profile
 * values, clock and files. LoadLanguageDll sets langModule, which LoadLangString reads and
 * LangModule hands to code outside the class; ownsLangModule_ records whether that module must be
 * freed here. Saving writes a temporary file first and then passes it to RenameOver, which asks
 * HeldByAnother whether a refused move is worth another try.
 */
#include "support/win32/host_win32.h"

#include <cstring>
#include <vector>

#include "support/debuglog.h"

namespace qvx {

int Win32Host::ShowBox(void* owner, const std::string& text, const std::string& caption,
                       unsigned style) {
    return MessageBoxA(static_cast<HWND>(owner), text.c_str(), caption.c_str(), style);
}

void Win32Host::Sound(unsigned type) { MessageBeep(type); }

namespace {
bool LoadFrom(HINSTANCE module, int id, std::string& out) {
    // String ids are 16 bits wide, so a larger number would be cut to some other id.
    if (!module || id < 0 || id > 65535) return false;
    // A string longer than 1023 characters is cut to fit; a missing or empty one answers false and
    // leaves out as it was.
    char buf[1024];
    int n = LoadStringA(module, UINT(id), buf, sizeof buf);
    if (n <= 0) return false;
    out.assign(buf, size_t(n));
    return true;
}
}  // namespace

bool Win32Host::LoadLangString(int id, std::string& out) { return LoadFrom(langModule, id, out); }

bool Win32Host::LoadOwnString(int id, std::string& out) {
    return LoadFrom(ownModule ? ownModule : GetModuleHandleA(nullptr), id, out);
}

bool Win32Host::LoadLanguageDll(const char* file) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the program's path was cut, so it is not used.
    if (n == 0 || n >= MAX_PATH || !file) return false;
    char* slash = std::strrchr(path, '\\');
    // The backslash is counted in, so file is copied right behind it.
    size_t dir = slash ? size_t(slash - path + 1) : 0;
    if (dir + std::strlen(file) >= MAX_PATH) return false;
    std::strcpy(path + dir, file);
    HINSTANCE h = LoadLibraryA(path);
    if (!h) return false;
    // The old module is freed only after the new one has loaded, so a failed load changes nothing.
    // Loading the same DLL again also works, because Windows counts its loads.
    FreeLanguageDll();
    langModule = h;
    ownsLangModule_ = true;
    return true;
}

void Win32Host::FreeLanguageDll() {
    // A module that was put into langModule from outside is only forgotten, not freed.
    if (ownsLangModule_ && langModule) FreeLibrary(langModule);
    langModule = nullptr;
    ownsLangModule_ = false;
}

HINSTANCE LangModule() {
    Win32Host* w = dynamic_cast<Win32Host*>(&host());
    return w ? w->langModule : nullptr;
}

std::string Win32Host::ProfileString(const char* section, const char* key,
                                     const std::string& def, const std::string& file) {
    std::vector<char> buf(4096);
    for (;;) {
        DWORD n = file.empty()
                      ? GetProfileStringA(section, key, def.c_str(), buf.data(), DWORD(buf.size()))
                      : GetPrivateProfileStringA(section, key, def.c_str(), buf.data(),
                                                 DWORD(buf.size()), file.c_str());
        // A full buffer may mean a cut value: grow and read again.
        bool list = !section || !key;
        // Windows reports a cut value as size - 1, and a cut list (no section or no key) as size -
        // 2. So 4095 from the first 4096 bytes means another read with 16384, and so on up to
        // 1048576, where the result is taken as it is. A list keeps one byte more, its closing
        // zero.
        if (n < buf.size() - (list ? 2 : 1) || buf.size() >= (1u << 20))
            return std::string(buf.data(), list ? n + 1 : n);
        buf.resize(buf.size() * 4);
    }
}

long Win32Host::ProfileInt(const char* section, const char* key, long def,
                           const std::string& file) {
    return file.empty() ? long(GetProfileIntA(section, key, INT(def)))
                        : long(GetPrivateProfileIntA(section, key, INT(def), file.c_str()));
}

// A null value deletes the key, and a null key deletes the whole section.
bool Win32Host::ProfileWrite(const char* section, const char* key, const char* value,
                             const std::string& file) {
    return file.empty() ? WriteProfileStringA(section, key, value) != 0
                        : WritePrivateProfileStringA(section, key, value, file.c_str()) != 0;
}

LocalTime Win32Host::Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    LocalTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.dayOfWeek = st.wDayOfWeek;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    t.millisecond = st.wMilliseconds;
    return t;
}

uint32_t Win32Host::TickCount() { return GetTickCount(); }

bool Win32Host::FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Both outputs are written only on success. As an example, a file time of 116444736010000000 is
// 10000000 units past 1970, which gives 1000000000 ns, or one second.
bool Win32Host::FileStamp(const std::string& path, uint64_t* size, int64_t* time) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return false;
    *size = (uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    // 100 ns units since 1601 to nanoseconds since 1970.
    const int64_t ft = int64_t((uint64_t(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime);
    *time = (ft - 116444736000000000LL) * 100;
    return true;
}

std::string Win32Host::TempFileName(const std::string& prefix) {
    char dir[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, dir);
    if (n == 0 || n >= MAX_PATH) return "";
    char path[MAX_PATH];
    // The 0 makes Windows choose a unique name and create the empty file, so the caller has a file
    // to delete even if it writes nothing.
    if (!GetTempFileNameA(dir, prefix.c_str(), 0, path)) return "";
    return path;
}

namespace {

// How long a replace waits for another process to let go of the file.
const DWORD kReplaceWaitMs = 3000;

// Whether a failed replace may succeed later: another process (a virus
// scanner, an indexer, a reader of the file) has it open for a moment. A
// read-only file or a folder in the way stays in the way.
bool HeldByAnother(DWORD err, const std::string& path) {
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) return true;
    if (err != ERROR_ACCESS_DENIED) return false;
    // Access denied has several causes, so the target's attributes decide; a target that does not
    // exist is not waited for.
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

// Renames `temp` over `path`, again while another process holds either open.
bool RenameOver(const char* temp, const std::string& path) {
    const DWORD start = GetTickCount();
    // The pauses run 10, 20, 40, 80 and then 160 ms each time.
    for (DWORD pause = 10;; pause = pause < 160 ? pause * 2 : 160) {
        if (MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        // Read at once, because HeldByAnother makes a system call that can change the last error.
        const DWORD err = GetLastError();
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps to 0.
        if (!HeldByAnother(err, path) || GetTickCount() - start >= kReplaceWaitMs) {
            DebugLogf("save %s: not replaced, error %lu", path.c_str(), static_cast<unsigned long>(err));
            return false;
        }
        Sleep(pause);
    }
}

}  // namespace

bool Win32Host::SaveFileSafely(const std::string& path, const void* data, size_t size) {
    std::string dir = path;
    size_t slash = dir.find_last_of("\\/");
    dir = slash == std::string::npos ? "." : dir.substr(0, slash + 1);
    char temp[MAX_PATH];
    // Made in the target's own folder because this move does not copy between volumes.
    if (!GetTempFileNameA(dir.c_str(), "qvx", 0, temp)) return false;
    HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = h != INVALID_HANDLE_VALUE;
    const char* p = static_cast<const char*>(data);
    for (size_t left = size; ok && left > 0;) {
        // WriteFile counts in 32 bits, so the data goes out in pieces of at most 1 MB; size 0
        // writes nothing and saves an empty file.
        DWORD chunk = left > (1u << 20) ? DWORD(1u << 20) : DWORD(left), written = 0;
        ok = WriteFile(h, p, chunk, &written, nullptr) && written == chunk;
        p += chunk;
        left -= chunk;
    }
    // The data must be on disk before the name changes, or a power failure could leave the target
    // with incomplete contents.
    if (ok) ok = FlushFileBuffers(h) != 0;
    // Closed even after a failed write: the handle shares nothing, so while open it would block
    // both the move and the delete.
    if (h != INVALID_HANDLE_VALUE && !CloseHandle(h)) ok = false;
    if (ok) ok = RenameOver(temp, path);
    if (!ok) DeleteFileA(temp);
    return ok;
}

}  // namespace qvx
