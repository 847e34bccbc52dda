// The Windows host: real message boxes, strings from the language DLL,
// the Windows profile functions.
#pragma once

#include <windows.h>

#include "support/host.h"

namespace qvx {

class Win32Host : public Host {
public:
    int ShowBox(void* owner, const std::string& text, const std::string& caption,
                unsigned style) override;
    void Sound(unsigned type) override;
    bool LoadLangString(int id, std::string& out) override;
    std::string ProfileString(const char* section, const char* key, const std::string& def,
                              const std::string& file) override;
    long ProfileInt(const char* section, const char* key, long def,
                    const std::string& file) override;
    bool ProfileWrite(const char* section, const char* key, const char* value,
                      const std::string& file) override;
    LocalTime Now() override;
    uint32_t TickCount() override;
    bool FileExists(const std::string& path) override;

    // The module whose string table serves LoadLangString (the language DLL).
    HINSTANCE langModule = nullptr;
};

}  // namespace qvx
