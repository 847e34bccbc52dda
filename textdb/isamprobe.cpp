#include "textdb/isamprobe.h"

#include <cstdio>

namespace qvx {

namespace {
std::FILE* gTestIndex = nullptr;
}

bool isamcanopen(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool opentestisam(const std::string& path) {
    closetestisam();
    gTestIndex = std::fopen(path.c_str(), "rb");
    return gTestIndex != nullptr;
}

void closetestisam() {
    if (gTestIndex) std::fclose(gTestIndex);
    gTestIndex = nullptr;
}

bool testisamopen() { return gTestIndex != nullptr; }

}  // namespace qvx
