// Small text helpers of the description parsers.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace qvxtools {

// Without leading and trailing blanks, tabs and line ends.
inline std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The words of `s`, split at white space.
inline std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// Sets *error (when given) and answers false.
inline bool Err(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace qvxtools
