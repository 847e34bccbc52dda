// Browse sort keys of arbitrary terms by every method: no key passes its
// work area, and the keys of methods 1, 5 and 7 hold what they may.
#include <cstddef>
#include <cstdint>
#include <string>

#include "textdb/sortkey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string term(reinterpret_cast<const char*>(data), size);
    for (int method = 0; method <= 8; ++method) {
        std::string key = qvx::sortkeyof(method, term);
        const bool unchanged = method == 0 || method > 7 || (method == 6 && (term.empty() || term[0] != 'T'));
        if (unchanged ? key != term : key.size() > qvx::kSortKeyMax) __builtin_trap();
        if (method == 1 || method == 5)
            for (char c : key)
                if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) __builtin_trap();
        if (method == 7 && key.find(' ') != std::string::npos) __builtin_trap();
    }
    if (qvx::stripmarkup(term).size() > term.size()) __builtin_trap();
    return 0;
}
