// Footer lines to chunks on arbitrary bytes: the first byte picks the page
// number, the rest are CR LF lines. Every line becomes one chunk that opens
// "<centre>", ends with its page text, keeps no raw '<' '>' or 0xA9 of the
// line, and lays out with the footer's rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "print/pageheader.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int page = data[0];
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 1; i < size; ++i) {
        char c = char(data[i]);
        if (c == '\n' || c == 0) {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    lines.push_back(cur);
    std::vector<std::string> chunks = footerchunks(lines, page);
    if (chunks.size() != lines.size() + 1) std::abort();
    const std::string tail = "<right>Page " + std::to_string(page);
    for (size_t k = 1; k < chunks.size(); ++k) {
        const std::string& c = chunks[k];
        if (c.compare(0, 8, "<centre>") != 0) std::abort();
        if (c.size() < tail.size() || c.compare(c.size() - tail.size(), tail.size(), tail) != 0) std::abort();
        const std::string body = c.substr(8, c.size() - 8 - tail.size());
        for (char ch : body)
            if (ch == '<' || ch == '>' || static_cast<unsigned char>(ch) == 0xA9) std::abort();
    }
    return 0;
}
