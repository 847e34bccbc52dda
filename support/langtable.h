// The built-in English strings (the same source as the language DLL's).
#pragma once
#include <string>

namespace qvx {
bool BuiltinLangString(int id, std::string& out);
}
