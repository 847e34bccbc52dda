// A golden file of named sections under tests/golden: a line "== NAME"
// starts a section, the lines up to the next one are its text. A test
// compares what it got with a section; run with QVX_UPDATE_GOLDEN=1 to
// write the file from what the tests got instead (then read the diff).
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testutil.h"

namespace qvxtest {

class GoldenFile {
public:
    explicit GoldenFile(const std::string& name) : path_(SourcePath("tests/golden/" + name)) {
        update_ = std::getenv("QVX_UPDATE_GOLDEN") != nullptr;
        std::istringstream in(ReadFile(path_));
        std::string line, current;
        bool any = false;
        while (std::getline(in, line)) {
            if (line.compare(0, 3, "== ") == 0) {
                current = line.substr(3);
                sections_[current];
                order_.push_back(current);
                any = true;
            } else if (any) {
                sections_[current] += line + "\n";
            }
        }
    }
    ~GoldenFile() {
        if (!update_) return;
        std::string out;
        for (const std::string& n : got_order_) out += "== " + n + "\n" + got_[n];
        WriteFile(path_, out);
    }
    void Expect(const std::string& name, const std::string& got) {
        if (!got_.count(name)) got_order_.push_back(name);
        got_[name] = got;
        if (update_) return;
        auto it = sections_.find(name);
        if (it == sections_.end()) {
            ADD_FAILURE() << "no section " << name << " in " << path_ << "; got:\n" << got;
            return;
        }
        EXPECT_EQ(it->second, got) << "section " << name << " of " << path_;
    }

private:
    std::string path_;
    bool update_ = false;
    std::map<std::string, std::string> sections_, got_;
    std::vector<std::string> order_, got_order_;
};

}  // namespace qvxtest
