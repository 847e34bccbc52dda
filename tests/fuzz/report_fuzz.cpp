// Report definitions from outside: [REPORT] lines of a print mask, the
// "Field%d" column definitions of report and hit-list sections, and the
// export forms and sort keys of cell texts.
//
// Input: byte 0 bit 0 the hit-list form (five parts), then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "print/reportcols.h"
#include "print/reportfields.h"
#include "print/reportsort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string line = text.substr(0, text.find('\0'));
    qvx::ReportField f;
    qvx::parsereportfield(line.c_str(), &f);
    if (std::strlen(f.szName) > 31) __builtin_trap();
    qvx::ReportColumn col;
    std::string name;
    qvx::parsecolumndef(line.c_str(), (data[0] & 1) ? 5 : 6, &col, &name);
    if (col.szFace[sizeof col.szFace - 1] || col.szHeading[sizeof col.szHeading - 1]) __builtin_trap();
    std::string plain = qvx::exportplaintext(text, true);
    if (plain.find('\r') != std::string::npos || plain.find('\n') != std::string::npos) __builtin_trap();
    qvx::bIgnoreCase = data[0] & 2;
    char key[21];
    qvx::makesortkey(text, key);
    if (key[20]) __builtin_trap();
    return 0;
}
