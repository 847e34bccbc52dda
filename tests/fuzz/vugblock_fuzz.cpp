// Blocks as the structure program sends them, the first byte choosing the
// reader: bit lists, paint demands and windows, progress, structures. A
// block a reader takes stays inside what it holds and builds back the same.
#include <cstring>
#include <vector>

#include "structures/cttable.h"
#include "structures/qslots.h"
#include "structures/vugblocks.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // The comma expression sets the host while the static is initialised, so this happens once per
    // process and not for each input.
    static bool once = (qvx::SetHost(&gHost), true);
    (void)once;
    if (size < 1) return 0;
    const int kind = data[0] % 5;
    std::vector<uint8_t> in(data + 1, data + size);
    // An empty block is passed as a null pointer with size 0, so each reader must check the size
    // before it reads.
    const uint8_t* p = in.empty() ? nullptr : in.data();
    const size_t n = in.size();
    switch (kind) {
    case 0: {
        qvx::BitListBlock b;
        if (!qvx::ParseBitListBlock(p, n, &b)) break;
        if (b.bits + b.byteSize > p + n) __builtin_trap();
        uint32_t set = 0;
        // Asks for every record's bit, so a record count larger than the bits held would read past
        // the block.
        for (uint32_t i = 0; i < b.records; ++i) set += qvx::BitListHas(b, i);
        std::vector<uint8_t> again = qvx::BuildBitListBlock(b);
        qvx::BitListBlock c;
        if (!qvx::ParseBitListBlock(again.data(), again.size(), &c)) __builtin_trap();
        // The bytes are compared only when there are some, since memcmp must not be given null
        // pointers even for size 0.
        if (c.byteSize != b.byteSize || c.records != b.records || (b.byteSize && std::memcmp(c.bits, b.bits, b.byteSize)))
            __builtin_trap();
        break;
    }
    case 1: {
        qvx::PaintDemand d;
        if (!qvx::ParsePaintDemandBlock(p, n, &d)) break;
        if (d.blob + d.blobSize > p + n) __builtin_trap();
        qvx::ConnectionTable& ct = qvx::CurrentStructure();
        // The current structure is shared by all inputs, so it is emptied before each load.
        qvx::newdrawing(ct);
        // A refused load is fine; only a table that was taken has to pass the check.
        if (qvx::LoadReceivedBlock(ct, d.blob, d.blobSize) && !qvx::CheckConnectionTable(ct).empty())
            __builtin_trap();
        break;
    }
    case 2: {
        uint32_t h = 0;
        qvx::VugRect r;
        if (qvx::ParsePaintWindowBlock(p, n, &h, &r)) {
            std::vector<uint8_t> again = qvx::BuildPaintWindowBlock(h, r);
            // Compares the 20 bytes after the first four, so a header that differs from the
            // rebuilt one is no failure.
            if (std::memcmp(again.data() + 4, p + 4, 20) != 0) __builtin_trap();
        }
        break;
    }
    case 3: {
        uint8_t pc = 0;
        uint16_t flags = 0;
        // Whatever the progress reader takes, the plain header reader must take too.
        if (qvx::ParseProgress(p, n, &pc) && !qvx::ParseDdeHeader(p, n, &flags)) __builtin_trap();
        break;
    }
    default: {
        uint16_t flags = 0;
        if (!qvx::ParseDdeHeader(p, n, &flags)) break;
        qvx::ConnectionTable& ct = qvx::CurrentStructure();
        qvx::newdrawing(ct);
        // The structure follows the four header bytes. n is unsigned, so n - 4 relies on
        // ParseDdeHeader refusing anything shorter.
        if (qvx::LoadReceivedBlock(ct, p + 4, n - 4) && !qvx::CheckConnectionTable(ct).empty()) __builtin_trap();
        break;
    }
    }
    return 0;
}
