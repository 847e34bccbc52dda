#include "support/hostfile.h"

#include <cctype>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace qvx {

#ifdef _WIN32

std::string HostPath(const std::string& path) { return path; }

#else

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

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
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || Exists(p)) return p;
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
    if (leaf.empty()) return p;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return p;
    std::string found;
    while (struct dirent* e = ::readdir(d)) {
        if (SameNoCase(e->d_name, leaf)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return p;
    return slash == std::string::npos ? found : p.substr(0, slash + 1) + found;
}

#endif

std::FILE* HostFopen(const std::string& path, const char* mode) {
    return std::fopen(HostPath(path).c_str(), mode);
}

}  // namespace qvx
