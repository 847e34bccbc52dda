// The native host: boxes are recorded and answered from a script, strings
// come from the built-in English table, INI access goes through the portable
// profile reader, time can be pinned.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "support/host.h"

namespace qvx {

struct RecordedBox {
    std::string text, caption;
    unsigned style = 0;
};

class PortableHost : public Host {
public:
    int ShowBox(void* owner, const std::string& text, const std::string& caption,
                unsigned style) override;
    void MessageShown(const ShownMessage& m) override { messages.push_back(m); }
    void Sound(unsigned type) override { sounds.push_back(type); }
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
    std::string TempFileName(const std::string& prefix) override;
    bool SaveFileSafely(const std::string& path, const void* data, size_t size) override;

    // Resolves the empty file name to WIN.INI.
    const std::string& ResolveIni(const std::string& file) const;

    std::vector<RecordedBox> boxes;
    std::vector<ShownMessage> messages;  // the message sink, in the order shown
    std::deque<int> answers;         // next answers, front first
    int defaultAnswer = kAnswerOk;   // when `answers` is empty: Ok/Yes as the style allows
    std::vector<unsigned> sounds;
    bool pinnedTime = false;
    LocalTime time;                  // used when pinnedTime
    uint32_t ticks = 0;              // advanced by callers in tests when pinnedTime
    std::string winIniPath = "win.ini";
    bool useLangTable = true;        // false: no language DLL (the own table stays)
    // >= 0: a save writes this many bytes of its new file and then fails, as
    // on a full disc.
    long saveFailsAfter = -1;
};

}  // namespace qvx
