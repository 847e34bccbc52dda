// Bit-list operations driven by the input, checked against a plain model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/host_portable.h"
#include "support/vubit.h"

using namespace qvx;

namespace {

// Holds what one real list should contain. While live is false the checks expect the answers of an
// absent list: count 0, next bit -1, previous bit -1, size 0.
struct Model {
    std::vector<bool> bits;
    bool live = false;
};

// Reads up to two bytes, high byte first, and moves the caller's pointer on. Spent input gives 0,
// so a cut-off operation still runs.
long Get(const uint8_t*& p, const uint8_t* end) {
    long v = 0;
    for (int i = 0; i < 2 && p < end; ++i)
        v = (v << 8) | *p++;
    return v;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PortableHost host;
    SetHost(&host);
    host.boxes.clear();
    host.messages.clear();
    Model m[4];
    // The lists outlast a run while the models start afresh, so leftovers from the previous input
    // must go first.
    for (int l = 0; l < 4; ++l)
        ClearBits(l, 0, 0, 1);
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) {
        int op = *p++ % 10;
        int a = p < end ? *p++ % 4 : 0;
        int b = p < end ? *p++ % 4 : 1;
        // Both land in -10 to 1189, so negative and past-the-end positions occur too: bytes 04 B0
        // are 1200, which gives -10.
        long x = Get(p, end) % 1200 - 10, y = Get(p, end) % 1200 - 10;
        long n = long(m[a].bits.size());
        switch (op) {
        case 0:
            if (x > 0 && x < 1100) {
                Check(AllocBits(a, x));
                m[a].bits.assign(size_t(x), false);
                m[a].live = true;
            }
            break;
        case 1:
        case 2:
            if (op == 1) SetBits(a, x, y); else ClearBits(a, x, y, 0);
            // Both ends are inclusive and may equal n, but an end above n voids the whole call.
            // With n = 10, 8 to 10 changes bits 8 and 9, and 8 to 11 changes nothing.
            if (m[a].live && x >= 0 && y >= 0 && x <= n && y <= n)
                for (long i = x; i <= y && i < n; ++i)
                    m[a].bits[size_t(i)] = op == 1;
            break;
        case 3: {
            long want = 0;
            if (m[a].live && x >= 0 && y >= 0 && x <= n && y <= n)
                for (long i = x; i <= y && i < n; ++i)
                    want += m[a].bits[size_t(i)];
            Check(CountBits(a, x, y) == want);
            break;
        }
        case 4: {
            long want = -1;
            if (m[a].live && x >= 0)
                for (long i = x; i < n; ++i)
                    if (m[a].bits[size_t(i)]) { want = i; break; }
            // The search includes x itself.
            Check(NextSetBit(a, x) == want);
            long prev = -1;
            if (m[a].live && x >= 1 && x <= n) {
                // Here x itself is excluded, and comes back when no lower bit is set. With only
                // bit 2 set, 5 gives 2, 2 gives 2 and 0 gives -1.
                prev = x;
                for (long i = x - 1; i >= 0; --i)
                    if (m[a].bits[size_t(i)]) { prev = i; break; }
            }
            Check(PrevSetBit(a, x) == prev);
            break;
        }
        case 5:
        case 6:
        case 7:
            if (a == b)
                break;
            if (op == 5) ANDBITLISTS(a, b); else if (op == 6) ORBITLISTS(a, b); else NOTBITLISTS(a, b);
            if (m[a].live && m[b].live) {
                // The result goes to b, in whole bytes up to the shorter list. With 10 bits in a
                // and 30 in b, bits 0 to 15 of b change, with a's bits 10 to 15 read as clear, and
                // 16 to 29 stay.
                size_t bytes = std::min((m[a].bits.size() + 7) / 8, (m[b].bits.size() + 7) / 8);
                for (size_t i = 0; i < m[b].bits.size() && i / 8 < bytes; ++i) {
                    bool u = i < m[a].bits.size() && m[a].bits[i], v = m[b].bits[i];
                    m[b].bits[i] = op == 5 ? (u && v) : op == 6 ? (u || v) : (u && !v);
                }
            }
            break;
        case 8:  // every record
            if (m[a].live && n > 0) {
                SetBits(a, 0, n - 1);
                m[a].bits.assign(size_t(n), true);
                Check(AllBitsSet(a) != 0);
            }
            break;
        case 9: {  // kept apart, changed, put back
            SavedBits saved;
            SaveBits(a, &saved);
            if (x > 0 && x < 1100 && AllocBits(a, x))
                SetBits(a, 0, x / 2);
            // The model is left alone in this case, so later checks fail unless the restore brings
            // back both the old size and the old bits.
            Check(RestoreBits(a, saved) != 0);
            Check((GetBitsSize(a) > 0) == m[a].live);
            break;
        }
        }
        // A list said to hold every record does.
        for (int l = 0; l < 4; ++l)
            if (AllBitsSet(l))
                for (bool bit : m[l].bits)
                    Check(bit);
    }
    // Padding bits stay clear and the bytes match the model.
    for (int l = 0; l < 4; ++l) {
        if (!m[l].live)
            continue;
        const uint8_t* bytes = LockBits(0, l);
        Check(bytes != nullptr);
        for (size_t i = 0; i < (m[l].bits.size() + 7) / 8 * 8; ++i) {
            bool want = i < m[l].bits.size() && m[l].bits[i];
            // Bit 0 is the top bit of byte 0, so bit 10 is mask 0x20 of byte 1.
            Check(((bytes[i / 8] & (0x80 >> (i % 8))) != 0) == want);
        }
        UnlockBlock(GetBitsHandle(l));
    }
    return 0;
}
