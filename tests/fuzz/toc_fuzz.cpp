// The TOC type list and long names from arbitrary bytes: a type list, a
// long-name file and a code, ending in the display line a browse list shows.
//
// Byte 0: the code's length (low 3 bits, at most 7); byte 1: the type list's
// share of the rest in 256ths. Then the code, the type list, the long-name
// file (read through an in-memory stream). Every code of the index is looked
// up too, and the type list's codes are asked for every type and position.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/host_portable.h"
#include "textdb/browse.h"
#include "textdb/toc.h"

namespace {

qvx::PortableHost gHost;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The display line as the browse list cuts it.
void Show(const std::string& code, const std::string& raw, const std::vector<std::string>& types) {
    std::string line = qvx::toclongnameline(code, raw, types);
    Check(line.size() <= qvx::kTocLongNameMax);
    if (line.size() > qvx::kBrowseLineMax - qvx::kBrowseTermColumn) line.erase(qvx::kBrowseLineMax - qvx::kBrowseTermColumn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (qvx::SetHost(&gHost), true);
    (void)once;
    gHost.boxes.clear();
    gHost.messages.clear();
    if (size < 2) return 0;
    size_t codeLen = data[0] & 7;
    const size_t rest = size - 2;
    if (codeLen > rest) codeLen = rest;
    const std::string code(reinterpret_cast<const char*>(data) + 2, codeLen);
    const size_t body = rest - codeLen;
    const size_t typeLen = body * data[1] / 256;
    const char* p = reinterpret_cast<const char*>(data) + 2 + codeLen;
    const std::string typ(p, typeLen), lon(p + typeLen, body - typeLen);

    const std::vector<std::string> types = qvx::parsetoctypelist(typ);
    Check(types.size() <= size_t(qvx::kTocTypeLinesMax));
    for (const std::string& l : types) Check(l.size() <= qvx::kTocTypeLineMax);
    qvx::settoctypelines(types);
    for (int t = -1; t <= qvx::kTocTypes; ++t)
        for (int sel = -1; sel <= 65; ++sel) qvx::tocntypecode(t, sel);

    if (lon.empty()) return 0;
    std::vector<char> buf(lon.begin(), lon.end());
    std::FILE* f = fmemopen(buf.data(), buf.size(), "rb");
    if (!f) return 0;
    qvx::TocLongNames names;
    if (!names.Attach(nullptr, f)) return 0;
    std::string raw;
    int r = names.Read(nullptr, code, &raw);
    Check(r >= -1 && r <= 1);
    if (r == 1) {
        Check(raw.size() <= qvx::kTocLongNameMax);
        Show(code, raw, types);
    }
    for (size_t i = 0; i < names.Entries().size() && i < 64; ++i) {
        const std::string c = names.Entries()[i].code;
        Check(c.size() <= qvx::kTocCodeLength);
        if (names.Read(nullptr, c, &raw) == 1) Show(c, raw, types);
    }
    qvx::settoctypelines({});
    return 0;
}
