// The generated data set (100,000 records unless told) (tools/lib/searchset.h) the
// search and query benchmarks run on: built once into a fresh folder of the
// temporary directory, opened, and removed at the end of the run.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/host_portable.h"
#include "textdb/zbtree.h"
#include "tools/lib/searchset.h"

namespace qvxbench {

struct GeneratedSet {
    qvx::PortableHost host;
    std::string dir;
    bool ok = false;

    explicit GeneratedSet(const char* name, long records = 100000) {
        qvx::SetHost(&host);
        namespace fs = std::filesystem;
        dir = (fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(std::random_device()())))
                  .string();
        std::string error;
        qvxtools::SearchSet set = qvxtools::MakeSearchSet(2026, records);
        if (!qvxtools::BuildSearchSet(set, dir, &error)) {
            std::fprintf(stderr, "%s: %s\n", name, error.c_str());
            return;
        }
        ok = qvx::loadengineinit(dir + "/gen.ini") && qvx::opentextdataset();
    }
    ~GeneratedSet() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace qvxbench
