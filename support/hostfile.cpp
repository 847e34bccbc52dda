#include "support/hostfile.h"

#include <cctype>

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <sys/stat.h>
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

}  // namespace

std::string HostPath(const std::string& path) {
    std::string p = path;
    for (char& ch : p)
        if (ch == '\\') ch = '/';
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) == 0) return p;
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
