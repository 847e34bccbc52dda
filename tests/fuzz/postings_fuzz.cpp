// The postings reader on arbitrary postings files and quick lists.
// Input: byte 0 the layout (bit 0 tails, bit 1 filler, bits 2-3 compressed
// method 0/2/3/0, bit 4 main entries only, bit 5 reverse, bit 6 both ends
// truncated), byte 1 the item word count n (at most 15), then n u16 words
// (0xFFxx = -(xx) item marks, others offsets) with an operator byte each,
// then the typed and key texts (a length byte and the bytes each), then the
// file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/host_portable.h"
#include "textdb/postings.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PortableHost host;
    SetHost(&host);
    host.boxes.clear();
    host.messages.clear();
    size_t p = 0;
    auto byte = [&]() -> unsigned { return p < size ? data[p++] : 0u; };
    unsigned flags = byte();
    PostingsLayout layout;
    layout.tails = flags & 1;
    layout.filler = (flags & 2) != 0;
    static const int kMethods[4] = {0, 2, 3, 0};
    layout.compressed = kMethods[(flags >> 2) & 3];
    layout.reverse = (flags & 32) != 0;
    layout.bothTrunc = layout.leftTrunc = (flags & 64) != 0;
    layout.indexKeySize = 20;
    int restriction = (flags & 16) ? -1 : 0;
    unsigned n = byte() % 16;
    freequicklists();
    clearterminfo();
    growquicklists(0);
    newterminfo(100);
    for (unsigned i = 0; i < n; ++i) {
        unsigned hi = byte(), lo = byte();
        unsigned op = byte();
        int32_t v = hi == 0xFF ? -static_cast<int32_t>(lo) : static_cast<int32_t>(hi << 8 | lo);
        setquickoperator(static_cast<int>(op % 6));
        setquickresults(v + 1);
    }
    for (int t = 1; t >= 0; --t) {
        unsigned len = byte() % 40;
        std::string s;
        for (unsigned i = 0; i < len; ++i) s += static_cast<char>(byte());
        setterminfo(t, s);
    }
    PostingsInput in;
    in.SetMemory(p < size ? data + p : nullptr, p < size ? size - p : 0);
    PostingBits out;
    out.Reset(1000);
    int rc = unravelquicklists(in, layout, restriction, nullptr, out);
    if (rc == 1) {
        // Nothing past the bit count.
        if (out.bytes.size() != 125) std::abort();
    }
    freequicklists();
    clearterminfo();
    return 0;
}
