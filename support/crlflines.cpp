/*
 * Cuts a text into views in one forward pass.
 */
#include "support/crlflines.h"

namespace qvx {

std::vector<std::string_view> crlflines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        // For "a\r\nb" pos goes 0, 3, 6; 6 exceeds the size and ends the loop.
        pos = end + 2;
    }
    return lines;
}

}  // namespace qvx
