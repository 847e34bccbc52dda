// The host seam: the only way the portable core reaches the platform.
// The Windows program installs a Win32Host; native tests install a PortableHost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvx {

// Message-box styles and answers, with the values the Windows API uses, so
// the Win32 host passes them straight through.
enum BoxStyle : unsigned {
    kBoxOk = 0x0000,
    kBoxOkCancel = 0x0001,
    kBoxYesNoCancel = 0x0003,
    kBoxYesNo = 0x0004,
    kBoxIconStop = 0x0010,
    kBoxIconQuestion = 0x0020,
    kBoxIconExclamation = 0x0030,
    kBoxIconInformation = 0x0040,
    kBoxDefButton2 = 0x0100,
    kBoxSystemModal = 0x1000,
    kBoxTaskModal = 0x2000,
};

enum BoxAnswer : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// What a box of the string/box layer (support/resource.h) showed.
enum MessageKind : int {
    kMessageError,        // message n: language string 100 + n (ErrorBox, ErrorBoxText)
    kMessageSystemModal,  // language string 50 + n (SystemModalErrorBox)
    kMessageBits,         // language string 1400 + n (BitsMessage)
    kMessageLoad,         // the program's own string 1600 + code (AppLoadErrorBox)
    kMessageQuestion,     // a question: the language string itself (AskYesNo)
    kMessageText,         // a text of the caller's (BeepMessageBox, ShowTextBox)
};

struct ShownMessage {
    MessageKind kind = kMessageText;
    int number = 0;    // n, the string of a question, the load code; 0 for a text
    std::string text;  // as the box showed it
};

struct LocalTime {
    int year = 0, month = 0, day = 0, dayOfWeek = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Shows a message box; returns the BoxAnswer. `owner` is an opaque window
    // handle (nullptr for none).
    virtual int ShowBox(void* owner, const std::string& text, const std::string& caption,
                        unsigned style) = 0;
    // The message sink: told of each box the string/box layer shows, just
    // before it is shown. Keeps nothing unless a host records them.
    virtual void MessageShown(const ShownMessage& message) {}
    // MessageBeep-style sound (0 = default).
    virtual void Sound(unsigned type) = 0;

    // A string of the language resource by number; false when there is none.
    virtual bool LoadLangString(int id, std::string& out) = 0;
    // A string of the program's own string table (load errors 1600-1622).
    virtual bool LoadOwnString(int id, std::string& out) { return false; }

    // Private-profile access with the Windows profile functions' rules.
    // An empty `file` means WIN.INI. `section` or `key` null lists names
    // (double-NUL separated, as GetPrivateProfileString does).
    virtual std::string ProfileString(const char* section, const char* key,
                                      const std::string& def, const std::string& file) = 0;
    virtual long ProfileInt(const char* section, const char* key, long def,
                            const std::string& file) = 0;
    // Writes (or deletes: key null deletes the section, value null the key).
    virtual bool ProfileWrite(const char* section, const char* key, const char* value,
                              const std::string& file) = 0;

    virtual LocalTime Now() = 0;
    virtual uint32_t TickCount() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Size and modification time of a file or folder (the time in
    // nanoseconds since 1970, as finely as the system keeps it); false when
    // there is none.
    virtual bool FileStamp(const std::string& path, uint64_t* size, int64_t* time);

    // A new empty file in the system's temporary folder whose name begins
    // with `prefix`; its path, or "" when none can be made.
    virtual std::string TempFileName(const std::string& prefix) = 0;
    // Saves `size` bytes as the file `path` so that a failure loses nothing:
    // they are written to a new file beside it, flushed to the disc, and that
    // file then replaces `path` in one rename. False when a step fails;
    // `path` is then as it was and the new file is gone.
    virtual bool SaveFileSafely(const std::string& path, const void* data, size_t size) = 0;
    // Whether a save of `path` can begin: a new file beside it can be made
    // (it is removed again). `path` itself is not touched.
    virtual bool CanSaveFile(const std::string& path);
};

// Whether a reading of a file whose FileStamp time is `time`, made now,
// stays good while the file's size and time stay: the time lies at least two
// seconds back. A file written again within one step of a coarse clock (whole
// seconds; two on FAT) keeps its time, so a younger one is read again.
bool StampSettled(int64_t time);

// The installed host; a PortableHost until something else is installed.
Host& host();
// Installs `h` (not owned) and returns the previous one; nullptr restores the default.
Host* SetHost(Host* h);

}  // namespace qvx
