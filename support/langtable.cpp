/*
 * Builds the included string lists into two constant tables, which callers can search by id or
 * walk whole through a view.
 */
#include "support/langtable.h"

namespace qvx {

namespace {
#define QVX_STR(n, s) {n, s},
const LangTableEntry kLangStrings[] = {
#include "resources/strings/all.inc"
};
const LangTableEntry kOwnStrings[] = {
#include "resources/own/text_faces.inc"
#include "resources/own/load_errors.inc"
#include "resources/own/settings.inc"
};
#undef QVX_STR

template <size_t N>
bool Find(const LangTableEntry (&table)[N], int id, std::string& out) {
    // A linear scan: the first entry wins when an id repeats, and `out` keeps its old text when
    // none matches.
    for (const LangTableEntry& e : table) {
        if (e.id == id) {
            out = e.text;
            return true;
        }
    }
    return false;
}
}  // namespace

// The view points into static storage, so it stays valid.
LangTableView BuiltinLangTable() { return {kLangStrings, sizeof kLangStrings / sizeof kLangStrings[0]}; }
LangTableView BuiltinOwnTable() { return {kOwnStrings, sizeof kOwnStrings / sizeof kOwnStrings[0]}; }

bool BuiltinLangString(int id, std::string& out) { return Find(kLangStrings, id, out); }
bool BuiltinOwnString(int id, std::string& out) { return Find(kOwnStrings, id, out); }

}  // namespace qvx
