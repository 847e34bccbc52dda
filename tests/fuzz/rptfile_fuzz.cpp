// The report definition reader on arbitrary bytes, with one database open
// and with the second of two: a file is taken whole or refused whole; the
// keys taken have no line end or '=' in them and no line longer than a
// definition line; storing them empties the fifteen column keys first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "print/rptfile.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const RptDatabases sets[] = {{{"compounds"}, 1}, {{"compounds", "minerals"}, 2}};
    for (const RptDatabases& dbs : sets) {
        std::vector<KeyValue> keys{{"stale", "x"}};
        const int msg = readreportdefinition(bytes, dbs, &keys);
        if (msg != 0 && msg != kMsgRptOtherDatabase && msg != kMsgRptNotDefinition) std::abort();
        if (msg) {
            if (!keys.empty()) std::abort();
            continue;
        }
        if (keys.empty()) std::abort();
        for (const KeyValue& kv : keys) {
            if (kv.first.find_first_of("=\r\n") != std::string::npos) std::abort();
            if (kv.second.find_first_of("\r\n") != std::string::npos) std::abort();
            if (kv.first.size() + 1 + kv.second.size() > size_t(kRptLineMax)) std::abort();
        }
        KeySection s;
        s.set("Field7", "Name,Arial,9,1440,0,0");
        applyreportdefinition(keys, [&](const std::string& k, const std::string& v) { s.set(k, v); });
        for (int n = 1; n <= kRptColumns; ++n)
            if (!s.find("Field" + std::to_string(n))) std::abort();
    }
    return 0;
}
