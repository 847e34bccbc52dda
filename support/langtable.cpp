#include "support/langtable.h"

#include <algorithm>
#include <iterator>

namespace qvx {

namespace {
struct Entry {
    int id;
    const char* text;
};
#define QVX_STR(n, s) {n, s},
const Entry kStrings[] = {
#include "resources/strings/all.inc"
};
#undef QVX_STR
}  // namespace

bool BuiltinLangString(int id, std::string& out) {
    for (const Entry& e : kStrings) {
        if (e.id == id) {
            out = e.text;
            return true;
        }
    }
    return false;
}

}  // namespace qvx
