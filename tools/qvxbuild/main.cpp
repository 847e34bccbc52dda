// qvxbuild DESCRIPTION OUTDIR: builds a data set from its description, and
// beside its structure library the structure-search cache (BASE.vgs,
// tools/vug/core/library.h).
#include <cstdio>
#include <string>

#include "tools/lib/dataset.h"
#include "tools/vug/core/library.h"

namespace {

// The structure-search program's view of the structures (BASE.vgs), made
// once here so that it opens the library without reading every drawing.
// Written with the data set's files, before they are moved into place.
bool WriteSearchCache(qvxtools::BuiltDataSet* built, std::string* error) {
    for (const char* ext : {".idx", ".idz"}) {
        bool written = false;
        for (const std::string& f : built->files) written = written || f == built->base + ext;
        if (!written) continue;
        vug::Library lib;
        if (!lib.OpenDrawings(built->base, error)) return false;
        vug::WaitForSettledFiles(built->base);
        if (!lib.WriteCache(error)) return false;
        built->files.push_back(built->base + ".vgs");
        return true;
    }
    return true;
}

}  // namespace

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
    if (!qvxtools::BuildDataSet(d, argv[2], &built, &error, WriteSearchCache)) {
        std::fprintf(stderr, "qvxbuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu indexes, %zu masks, %zu records\n", d.indexes.size(), d.masks.size(),
                d.records.size());
    for (const std::string& f : built.files) std::printf("wrote %s\n", f.c_str());
    std::printf("INIT file: %s\n", built.iniFile.c_str());
    return 0;
}
