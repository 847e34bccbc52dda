// Minimal profile reader; completed with the Windows rules by the INI work.
#include "support/profile.h"

#include <cstdlib>
#include <fstream>
#include <strings.h>

namespace qvx {

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::string PortableProfileString(const char* section, const char* key, const std::string& def,
                                  const std::string& file) {
    std::ifstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            inSection = strcasecmp(Trim(t.substr(1, close - 1)).c_str(), section) == 0;
            continue;
        }
        size_t eq = t.find('=');
        if (inSection && eq != std::string::npos && strcasecmp(Trim(t.substr(0, eq)).c_str(), key) == 0)
            return Trim(t.substr(eq + 1));
    }
    return def;
}

long PortableProfileInt(const char* section, const char* key, long def, const std::string& file) {
    std::string v = PortableProfileString(section, key, "", file);
    if (v.empty()) return def;
    return std::strtol(v.c_str(), nullptr, 10);
}

bool PortableProfileWrite(const char*, const char*, const char*, const std::string&) {
    return false;
}

}  // namespace qvx
