// The host of a core test that installs none of its own. Its WIN.INI is no
// file: a preference written there (no file named, before any test host
// named one) would land in the folder the tests run from, so the write fails
// the test that made it.
#include <gtest/gtest.h>

#include <string>

#include "support/host_portable.h"

namespace {

class NoFileHost : public qvx::PortableHost {
public:
    NoFileHost() { winIniPath.clear(); }
    bool ProfileWrite(const char* section, const char* key, const char* value,
                      const std::string& file) override {
        if (file.empty()) {
            ADD_FAILURE() << "a preference written with no file named: [" << (section ? section : "") << "] "
                          << (key ? key : "(section)") << " (the test installs no host with a WIN.INI of its own)";
            return false;
        }
        return PortableHost::ProfileWrite(section, key, value, file);
    }
};

class NoFileEnvironment : public ::testing::Environment {
public:
    void SetUp() override { old_ = qvx::SetHost(&host_); }
    void TearDown() override { qvx::SetHost(old_); }

private:
    NoFileHost host_;
    qvx::Host* old_ = nullptr;
};

::testing::Environment* const kNoFile = ::testing::AddGlobalTestEnvironment(new NoFileEnvironment);

}  // namespace
