// The group-item, reference-order and reference-item parsers of the book
// and block layouts over random field texts: input "N\nTEXT".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/layouts.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::SetHost(&gHost);
    std::string in(reinterpret_cast<const char*>(data), size);
    const size_t nl = in.find('\n');
    // For "3\na;b" n is 3 and the text "a;b". Without a newline the whole input is read as the
    // number and the text stays empty; input without leading digits gives 0.
    const long n = std::atol(in.substr(0, nl).c_str());
    const std::string text = nl == std::string::npos ? std::string() : in.substr(nl + 1);
    std::string t = text;
    qvx::takegroupitem(t, int(n), -1);
    // The bound allows half the text again plus 2, so 10 bytes may grow to 17 at most.
    if (t.size() > text.size() + text.size() / 2 + 2) std::abort();  // only "; " between pieces
    // The parsers edit t in place, so each one starts from a new copy of the text.
    t = text;
    qvx::takerefitem(t, n);
    if (t.size() > text.size() + text.size() / 2 + 2) std::abort();
    const auto order = qvx::parserefsorder(text);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    // One entry for each line is the limit: "a\nb" allows two, and an empty text still allows one.
    if (order.size() > lines) std::abort();
    t = text;
    qvx::stripfontcodes(t);
    if (t.size() > text.size()) std::abort();
    gHost.messages.clear();
    return 0;
}
