// Shared test helpers.
#pragma once

#include <string>

#include "support/host_portable.h"

namespace qvxtest {

// A fresh folder for the running test (removed and re-made).
std::string MakeTestDir();
// The project's source folder (for fixtures under tests/data).
std::string SourcePath(const std::string& rel);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Turns the debug log on into `dir` + "log.zzz" for the scope of a test.
class ScopedLog {
public:
    explicit ScopedLog(const std::string& dir);
    ~ScopedLog();
    std::string Text() const { return ReadFile(path_); }

private:
    std::string path_;
};

// The WIN.INI of a test's hosts: one per process under the temporary
// folder, so that a test run leaves nothing in the folder it runs from.
std::string ProcessWinIni();

// Installs a fresh PortableHost for the scope of a test.
class ScopedPortableHost {
public:
    ScopedPortableHost() {
        host_.winIniPath = ProcessWinIni();
        old_ = qvx::SetHost(&host_);
    }
    ~ScopedPortableHost() { qvx::SetHost(old_); }
    qvx::PortableHost* operator->() { return &host_; }
    qvx::PortableHost& get() { return host_; }

private:
    qvx::PortableHost host_;
    qvx::Host* old_;
};

}  // namespace qvxtest
