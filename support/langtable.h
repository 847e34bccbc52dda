// The built-in English strings: the same sources as the Windows resources
// (resources/strings/*.inc for the language DLL, resources/own/*.inc for the
// program's own string table).
#pragma once

#include <cstddef>
#include <string>

namespace qvx {

struct LangTableEntry {
    int id;
    const char* text;
};

// The entries of one table, in source order.
struct LangTableView {
    const LangTableEntry* first;
    size_t count;
    const LangTableEntry* begin() const { return first; }
    const LangTableEntry* end() const { return first + count; }
    size_t size() const { return count; }
};
LangTableView BuiltinLangTable();
LangTableView BuiltinOwnTable();

bool BuiltinLangString(int id, std::string& out);
bool BuiltinOwnString(int id, std::string& out);

}  // namespace qvx
