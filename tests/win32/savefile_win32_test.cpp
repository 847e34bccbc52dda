// The Windows host's safe save against a file someone else has open: a
// reader that lets go within a moment (a scanner, an indexer) only delays
// the save; one that keeps it open fails it and the earlier file stays byte
// for byte, with no new file left beside it. A folder in the way fails it
// at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win32/host_win32.h"
#include "testutil.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        if (std::string(f.cFileName) != "." && std::string(f.cFileName) != "..") out.push_back(f.cFileName);
    } while (FindNextFileA(h, &f));
    FindClose(h);
    return out;
}

// The target opened as a C++ stream reads it (no FILE_SHARE_DELETE), closed
// again after `holdMs` on a thread of its own; INFINITE keeps it open until
// the reader goes.
class Reader {
public:
    Reader(const std::string& path, DWORD holdMs) : holdMs_(holdMs) {
        file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (holdMs != INFINITE) thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Reader() {
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        } else if (file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
        }
    }
    bool open() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    static DWORD WINAPI Run(LPVOID p) {
        auto* self = static_cast<Reader*>(p);
        Sleep(self->holdMs_);
        CloseHandle(self->file_);
        return 0;
    }
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE thread_ = nullptr;
    DWORD holdMs_;
};

TEST(Win32HostSave, AReaderOfTheTargetDelaysOrFailsTheSave) {
    const std::string kept("QVXH\x01\0\xff saved history\r\n", 22), text = "the new report\r\n";
    const struct {
        const char* name;
        DWORD holdMs;
        bool saved;
        DWORD minMs, maxMs;  // the save's time
    } cases[] = {
        {"let go", 400, true, 350, 2500},
        {"held", INFINITE, false, 2900, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = qvxtest::MakeTestDir(), path = dir + "saved.txt";
        qvxtest::WriteFile(path, kept);
        qvx::Win32Host host;
        bool saved;
        DWORD took;
        {
            Reader reader(path, c.holdMs);
            ASSERT_TRUE(reader.open());
            const DWORD t0 = GetTickCount();
            saved = host.SaveFileSafely(path, text.data(), text.size());
            took = GetTickCount() - t0;
        }
        EXPECT_EQ(c.saved, saved);
        EXPECT_EQ(c.saved ? text : kept, qvxtest::ReadFile(path));
        EXPECT_EQ(std::vector<std::string>{"saved.txt"}, Names(dir)) << "a new file left beside it";
        EXPECT_GE(took, c.minMs);
        EXPECT_LE(took, c.maxMs);
    }

    const std::string dir = qvxtest::MakeTestDir(), folder = dir + "saved.txt";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    qvxtest::WriteFile(folder + "\\x", "x");
    qvx::Win32Host host;
    const DWORD t0 = GetTickCount();
    EXPECT_FALSE(host.SaveFileSafely(folder, text.data(), text.size()));
    EXPECT_LT(GetTickCount() - t0, 1000u) << "waited for a folder";
    EXPECT_EQ("x", qvxtest::ReadFile(folder + "\\x"));
    EXPECT_EQ(std::vector<std::string>{"saved.txt"}, Names(dir));
}

}  // namespace
