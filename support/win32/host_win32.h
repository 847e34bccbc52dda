// The Windows host: real message boxes, strings from the language DLL,
// the Windows profile functions.
#pragma once

#include <windows.h>

#include "support/host.h"

namespace qvx {

class Win32Host : public Host {
public:
    ~Win32Host() override { FreeLanguageDll(); }

    int ShowBox(void* owner, const std::string& text, const std::string& caption,
                unsigned style) override;
    void Sound(unsigned type) override;
    bool LoadLangString(int id, std::string& out) override;
    bool LoadOwnString(int id, std::string& out) override;
    std::string ProfileString(const char* section, const char* key, const std::string& def,
                              const std::string& file) override;
    long ProfileInt(const char* section, const char* key, long def,
                    const std::string& file) override;
    bool ProfileWrite(const char* section, const char* key, const char* value,
                      const std::string& file) override;
    LocalTime Now() override;
    uint32_t TickCount() override;
    bool FileExists(const std::string& path) override;
    bool FileStamp(const std::string& path, uint64_t* size, int64_t* time) override;
    std::string TempFileName(const std::string& prefix) override;
    // The new file is made with GetTempFileName in the target's folder,
    // written, flushed (FlushFileBuffers) and moved over the target with
    // MoveFileEx (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). While
    // another process holds either file open (a scanner, an indexer, a
    // reader: the move is refused) it is tried again for up to 3 s.
    bool SaveFileSafely(const std::string& path, const void* data, size_t size) override;

    // Loads `file` from the program's folder as the language module (freeing
    // one loaded before); false, with langModule unchanged, when it will not load.
    bool LoadLanguageDll(const char* file = "wylengl32.dll");
    void FreeLanguageDll();

    // The module whose string table serves LoadLangString (the language DLL).
    HINSTANCE langModule = nullptr;
    // The module whose string table serves LoadOwnString; nullptr: the program.
    HINSTANCE ownModule = nullptr;

private:
    bool ownsLangModule_ = false;
};

// The language module of the installed host when it is a Win32Host, else nullptr.
HINSTANCE LangModule();

}  // namespace qvx
