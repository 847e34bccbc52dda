// qvxbuild DESCRIPTION OUTDIR: builds a data set from its description.
#include <cstdio>
#include <string>

#include "tools/lib/dataset.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvxbuild DESCRIPTION OUTDIR\n");
        return 2;
    }
    qvxtools::DataSetDescription d;
    std::string error;
    if (!qvxtools::LoadDataSetFile(argv[1], &d, &error)) {
        std::fprintf(stderr, "qvxbuild: %s\n", error.c_str());
        return 1;
    }
    qvxtools::BuiltDataSet built;
    if (!qvxtools::BuildDataSet(d, argv[2], &built, &error)) {
        std::fprintf(stderr, "qvxbuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu indexes, %zu masks, %zu records\n", d.indexes.size(), d.masks.size(),
                d.records.size());
    for (const std::string& f : built.files) std::printf("wrote %s\n", f.c_str());
    std::printf("INIT file: %s\n", built.iniFile.c_str());
    return 0;
}
