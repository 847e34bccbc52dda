// Private-profile (INI) files with the Windows profile functions' rules.
#pragma once
#include <string>

namespace qvx {
std::string PortableProfileString(const char* section, const char* key, const std::string& def,
                                  const std::string& file);
long PortableProfileInt(const char* section, const char* key, long def, const std::string& file);
bool PortableProfileWrite(const char* section, const char* key, const char* value,
                          const std::string& file);
}  // namespace qvx
