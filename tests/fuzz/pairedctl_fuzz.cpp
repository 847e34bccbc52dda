// Record SGML through the paired-control repair, with a pair table taken
// from the input: lines "START,END" up to an empty line, then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/pairedctl.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::SetHost(&gHost);
    std::string in(reinterpret_cast<const char*>(data), size);
    // Without an empty line the whole input is the table and the text is empty.
    size_t split = in.find("\n\n");
    std::string table = split == std::string::npos ? in : in.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : in.substr(split + 2);
    qvx::ResetPairedControls();
    size_t p = 0;
    // The second condition keeps the index below within PairedControls, however many lines the
    // input has.
    while (p < table.size() && qvx::nPairedControls < qvx::kMaxPairedControls) {
        size_t e = table.find('\n', p);
        std::string line = table.substr(p, e == std::string::npos ? std::string::npos : e - p);
        // Moved on before the line is checked, so a rejected line cannot hold the loop in place.
        p = e == std::string::npos ? table.size() : e + 1;
        size_t comma = line.find(',');
        // Both names must have 1 to 15 characters, which with the closing zero makes 16 bytes at
        // most. "AB,CD" has its comma at 2 and an end name of 5 - 2 - 1 = 2 characters; ",CD" and
        // "AB," are passed over.
        if (comma == std::string::npos || comma == 0 || comma > 15 || line.size() - comma - 1 > 15 ||
            comma + 1 == line.size())
            continue;
        qvx::PairedControl& pc = qvx::PairedControls[qvx::nPairedControls++];
        std::memcpy(pc.start, line.data(), comma);
        pc.start[comma] = 0;
        std::memcpy(pc.end, line.data() + comma + 1, line.size() - comma - 1);
        pc.end[line.size() - comma - 1] = 0;
    }
    qvx::bPairedControlsLoaded = 1;
    qvx::CheckControlsOrder(nullptr, text);
    // The same string goes through again, so whatever the first pass left in it is also tried as
    // input.
    qvx::CheckControlsOrder(nullptr, text);
    gHost.boxes.clear();
    gHost.messages.clear();
    gHost.sounds.clear();
    return 0;
}
