#include "support/langtable.h"

namespace qvx {

namespace {
struct Entry {
    int id;
    const char* text;
};
#define QVX_STR(n, s) {n, s},
const Entry kLangStrings[] = {
#include "resources/strings/all.inc"
};
const Entry kOwnStrings[] = {
#include "resources/own/load_errors.inc"
};
#undef QVX_STR

template <size_t N>
bool Find(const Entry (&table)[N], int id, std::string& out) {
    for (const Entry& e : table) {
        if (e.id == id) {
            out = e.text;
            return true;
        }
    }
    return false;
}
}  // namespace

bool BuiltinLangString(int id, std::string& out) { return Find(kLangStrings, id, out); }
bool BuiltinOwnString(int id, std::string& out) { return Find(kOwnStrings, id, out); }

}  // namespace qvx
