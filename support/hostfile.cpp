#include "support/hostfile.h"

#include <cctype>

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <map>
#include <unordered_map>
#include <vector>
#include <unistd.h>
#endif

namespace qvx {

#ifdef _WIN32

std::string HostPath(const std::string& path) { return path; }

#else

namespace {

bool SameNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return a[i] == 0 && i == b.size();
}

int64_t MTimeOf(const struct stat& st) {
#if defined(__linux__)
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    return int64_t(st.st_mtime) * 1000000000;
#endif
}

// The names in a directory, kept by its path with the modification time
// they were read at. A listing is used again only while that time stays
// and when it was read at least two seconds after it: a directory changed
// within the clock's step just before the listing was read is read again.
struct Listing {
    int64_t mtime = 0;
    bool trusted = false;
    // Each name by its lower-case form; of names equal but for case, the
    // first in directory order.
    std::unordered_map<std::string, std::string> names;
};

std::string LowerName(const char* s, size_t n) {
    std::string out(s, n);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
std::map<std::string, Listing> g_listings;

// The entry of `dir` (as opendir takes it; "" for ".") that matches `part`
// without regard to case; "" when none does.
std::string FindNoCase(const std::string& dir, const struct stat& st, const std::string& part) {
    Listing& l = g_listings[dir];
    if (!(l.trusted && l.mtime == MTimeOf(st))) {
        if (g_listings.size() > 64) {
            g_listings.clear();
            return FindNoCase(dir, st, part);
        }
        l = Listing();
        l.mtime = MTimeOf(st);
        l.trusted = int64_t(std::time(nullptr)) * 1000000000 - l.mtime >= 2000000000;
        if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
            while (struct dirent* e = ::readdir(d)) {
                const size_t n = std::strlen(e->d_name);
                l.names.emplace(LowerName(e->d_name, n), std::string(e->d_name, n));
            }
            ::closedir(d);
        }
    }
    auto it = l.names.find(LowerName(part.data(), part.size()));
    return it == l.names.end() ? "" : it->second;
}

}  // namespace

std::string HostPath(const std::string& path) {
    std::string p = path;
    for (char& ch : p)
        if (ch == '\\') ch = '/';
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) == 0) return p;
    // Most often the folder is there and only the name differs (or is
    // missing): the name is looked for in the folder alone.
    {
        size_t slash = p.find_last_of('/');
        std::string dir = slash == std::string::npos ? "" : p.substr(0, slash == 0 ? 1 : slash);
        std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
        if (!name.empty() && ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            std::string found = FindNoCase(dir, st, name);
            if (found.empty()) return p;
            return slash == std::string::npos ? found : p.substr(0, slash + 1) + found;
        }
    }
    std::string cur = p[0] == '/' ? "/" : "";
    size_t at = p[0] == '/' ? 1 : 0;
    while (at <= p.size()) {
        size_t slash = p.find('/', at);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(at, slash - at);
        std::string tail = slash < p.size() ? p.substr(slash) : "";
        if (!part.empty()) {
            std::string cand = cur + part;
            if (::stat(cand.c_str(), &st) != 0) {
                std::string found;
                if (DIR* dir = ::opendir(cur.empty() ? "." : cur.c_str())) {
                    while (struct dirent* e = ::readdir(dir)) {
                        if (SameNoCase(e->d_name, part)) {
                            found = e->d_name;
                            break;
                        }
                    }
                    ::closedir(dir);
                }
                if (found.empty()) return cur + part + tail;
                cand = cur + found;
            }
            cur = cand;
        }
        if (slash >= p.size()) break;
        cur += '/';
        at = slash + 1;
    }
    return cur;
}
#endif

std::FILE* HostFopen(const std::string& path, const char* mode) {
    return std::fopen(HostPath(path).c_str(), mode);
}

HostReadResult HostReadFile(const std::string& path, std::vector<unsigned char>* out) {
    out->clear();
    std::FILE* f = HostFopen(path, "rb");
    if (!f) return kHostNotOpened;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize(size_t(size));
        ok = std::fread(out->data(), 1, out->size(), f) == out->size();
    }
    std::fclose(f);
    if (!ok) out->clear();
    return ok ? kHostRead : kHostShortRead;
}

bool HostTruncate(std::FILE* fp, long size) {
    if (!fp || size < 0 || std::fflush(fp) != 0) return false;
#ifdef _WIN32
    return ::_chsize_s(::_fileno(fp), size) == 0;
#else
    return ::ftruncate(::fileno(fp), off_t(size)) == 0;
#endif
}

}  // namespace qvx
