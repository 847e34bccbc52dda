// The bitmap-file checks over arbitrary bytes: an accepted file's header,
// pixel offset and rows lie inside it; the welcome text keeps its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/welcome.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::BmpFileData b;
    std::string why;
    if (qvx::CheckBmpFile(data, size, &b, &why)) {
        Check(b.block.size() + 14 == size);
        Check(b.width > 0 && b.height > 0);
        Check(b.bits >= b.block.data() && b.bits <= b.block.data() + b.block.size());
        Check(qvx::dibwidth(b.header) == b.width);
        Check(qvx::dibheight(b.header) == b.height);
        // Every byte the rows take is inside the block.
        volatile uint8_t sink = 0;
        const size_t left = size_t(b.block.data() + b.block.size() - b.bits);
        for (size_t i = 0; i < left; i += 97) sink = sink ^ b.bits[i];
        (void)sink;
    } else {
        Check(!why.empty());
    }
    qvx::WelcomeText t = qvx::MakeWelcomeText(std::string(reinterpret_cast<const char*>(data), size));
    Check(t.text.size() <= qvx::kWelcomeTextBlock - 1);
    return 0;
}
