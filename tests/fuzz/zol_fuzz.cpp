// The ZOL parser, layout and painting (recorded) on arbitrary text.
#include <string>

#include "structures/zol.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static bool once = (qvx::SetHost(&gHost), true);
    (void)once;
    // The host keeps its boxes between inputs, so they are cleared for the count below to belong
    // to this text alone.
    gHost.boxes.clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    qvx::ZolHeader parsed, laid;
    qvx::ZolParseNotes notes;
    qvx::parsezol(nullptr, text, &parsed, &notes);
    if (gHost.boxes.size() > 1) __builtin_trap();
    // A length may be negative, so it is held to the limit on both sides.
    for (const qvx::ZolLine& l : parsed.lines)
        if (l.length > qvx::kZolMaxNumber || l.length < -qvx::kZolMaxNumber || l.breaks.size() > 9) __builtin_trap();
    // The parser's result is not looked at: layout must cope with whatever was parsed, even
    // nothing, and still give at least 100 by 100.
    qvx::layoutzol(&laid, parsed);
    if (laid.width < 100 || laid.height < 100) __builtin_trap();
    qvx::ZolRecorder r;
    qvx::paintzol(r, laid);
    return 0;
}
