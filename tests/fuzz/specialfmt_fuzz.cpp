// Field texts through every special format in both forms, the hypertext
// marks, the registry-number and check-character routines, and the symbol
// and picture translations.
//
// Input: byte 0 the format code (0-15), byte 1 flags (bit 0 the fuller
// form, bit 1 the plain form, bit 2 edition 2, bit 3 database 2), then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/specialfmt.h"
#include "display/symtrans.h"
#include "config/ini.h"
#include "config/ini.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace {

bool Init() {
    std::memset(qvx::DisplaySymbols, 0, sizeof qvx::DisplaySymbols);
    std::strcpy(qvx::DisplaySymbols[0xE1 - 1], "&alpha;");
    std::strcpy(qvx::DisplaySymbols['&' - 1], "&amp;");
    std::strcpy(qvx::DisplaySymbols['A' - 1], "<b>A</b>");
    std::strcpy(qvx::DisplaySymbols[0xFF - 1], "x");
    std::strcpy(qvx::InitSettings.szImagePath, "/nonexistent-qvx-pictures/");
    qvx::DbSpec.aIndex[0].nIndexType[0] = qvx::kTypeDecimal | 1;
    qvx::DbSpec.aIndex[0].nTypeParam[0] = 6;
    qvx::lRecordCount = 1000;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Init();
    (void)ready;
    if (size < 2) return 0;
    const int code = data[0] & 15;
    const int flags = data[1];
    qvx::cDataType = (flags & 4) ? 2 : 1;
    qvx::nCurrentDatabase = (flags & 8) ? 2 : 1;
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string a = text, b = text, c = text, d = text;
    qvx::displayspecial(a, code, flags & 1, (flags >> 1) & 1, 0);
    qvx::clearhtlinks();
    qvx::markhyperlinks(b, code, flags & 1, 0);
    qvx::clearhtlinks();
    qvx::subscriptdigits(c, flags & 2);
    char out[16];
    qvx::checkregnumber(text.c_str(), out);
    qvx::checkcharacter11(text);
    qvx::checkletter26(text);
    qvx::translatesymbols(d, flags & 16);
    std::string z = text.c_str();
    qvx::cleanfieldtext(&z[0]);
    return 0;
}
