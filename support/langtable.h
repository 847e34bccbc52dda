// The built-in English strings: the same sources as the Windows resources
// (resources/strings/*.inc for the language DLL, resources/own/*.inc for the
// program's own string table).
#pragma once
#include <string>

namespace qvx {
bool BuiltinLangString(int id, std::string& out);
bool BuiltinOwnString(int id, std::string& out);
}
