#include "textdb/isamprobe.h"

#include "isam/lio.h"
#include "textdb/dbsettings.h"

namespace qvx {

namespace {
constexpr int kReadOnly = 2;
LioFile* gTestIndex = nullptr;
}  // namespace

bool isamcanopen(const std::string& path) {
    LioFile* f = lioopen(datapath(path).c_str(), kReadOnly);
    if (!f) return false;
    lioclose(f);
    return true;
}

bool opentestisam(const std::string& path) {
    closetestisam();
    gTestIndex = lioopen(datapath(path).c_str(), kReadOnly);
    return gTestIndex != nullptr;
}

void closetestisam() {
    if (gTestIndex) lioclose(gTestIndex);
    gTestIndex = nullptr;
}

bool testisamopen() { return gTestIndex != nullptr; }

}  // namespace qvx
