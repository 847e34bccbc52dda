// The plain bit-file reader on arbitrary bytes: the first two give the
// list's bit count, the third the byte the list held before, the rest is the
// file. The file's bytes fill the list from its start, at most its size; the
// rest keeps what it held; no bit past the bit count is ever set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "search/bitfile.h"
#include "support/host_portable.h"
#include "support/vubit.h"

using namespace qvx;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Bit b of a byte as the lists hold it (the first bit is the high one).
bool Past(long byte, int bit, long count) { return byte * 8 + bit >= count; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static PortableHost host;
    SetHost(&host);
    host.boxes.clear();
    host.messages.clear();
    static const std::string path = "/tmp/qvx-bitfile-fuzz-" + std::to_string(getpid());
    const uint8_t* file = data + 3;
    const size_t fileSize = size - 3;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    Check(std::fwrite(file, 1, fileSize, f) == fileSize);
    std::fclose(f);

    const long count = 1 + ((long(data[0]) << 8) | data[1]) % 20000;
    Check(AllocBits(kBitsWork, count) != 0);
    const long bytes = GetBitsSize(kBitsWork);
    unsigned char* bits = LockBits(0, kBitsWork);
    Check(bits != nullptr);
    for (long i = 0; i < bytes; ++i)
        for (int b = 0; b < 8; ++b)
            if (!Past(i, b, count) && (data[2] & (0x80 >> b))) bits[i] |= (unsigned char)(0x80 >> b);
    UnlockBlock(GetBitsHandle(kBitsWork));

    Check(loadbitfile(kBitsWork, path) == 1);
    Check(host.messages.empty());
    bits = LockBits(0, kBitsWork);
    Check(bits != nullptr);
    for (long i = 0; i < bytes; ++i) {
        const bool fromFile = size_t(i) < fileSize;
        const unsigned char want = fromFile ? file[i] : data[2];
        for (int b = 0; b < 8; ++b) {
            const bool got = bits[i] & (0x80 >> b);
            Check(Past(i, b, count) ? !got : got == bool(want & (0x80 >> b)));
        }
    }
    UnlockBlock(GetBitsHandle(kBitsWork));
    return 0;
}
