// The painter over any table: the first byte says how the rest becomes one.
//   even  a received structure block (tests/fuzz/corpus/strucblock form):
//         only a block the checks pass is painted
//   odd   raw: atno, CtPoolTop and nNameRecords as u16, then CtAtom slots
//         1 .., the pool and the name records, as far as the bytes go;
//         painted unchecked
// Painting, clipped and not, on the screen and the printing font, reads
// nothing outside the table, changes nothing in it and measures every label.
#include <cstring>
#include <memory>
#include <vector>

#include "structures/ctcoord.h"
#include "structures/labelgeom.h"
#include "structures/painter.h"
#include "structures/qslots.h"
#include "structures/textitems.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;

void RawTable(qvx::ConnectionTable& ct, const unsigned char* p, size_t n) {
    qvx::newdrawing(ct);
    auto u16 = [&](size_t at) { return at + 1 < n ? uint16_t(p[at] | p[at + 1] << 8) : uint16_t(0); };
    ct.atno = u16(0);
    ct.CtPoolTop = u16(2);
    ct.nNameRecords = u16(4);
    size_t at = 6;
    for (int i = 1; i < qvx::kCtSlots && at + qvx::kCtAtomSize <= n; ++i, at += qvx::kCtAtomSize)
        ct.atoms[i] = qvx::GetCtAtom(p + at);
    const size_t pool = std::min(n - std::min(n, at), size_t(qvx::kCtPoolSize));
    std::memcpy(ct.CtPool, p + at, pool);
    at += pool;
    const size_t names = std::min(n - std::min(n, at), sizeof ct.NameRecords);
    std::memcpy(ct.NameRecords, p + at, names);
    for (auto& r : ct.NameRecords) r[qvx::kCtNameRecordSize - 1] = 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static bool once = (qvx::SetHost(&gHost), true);
    (void)once;
    gHost.boxes.clear();
    if (size < 1) return 0;
    static qvx::ConnectionTable* table = new qvx::ConnectionTable();
    qvx::ConnectionTable& ct = *table;
    if (data[0] & 1) {
        RawTable(ct, data + 1, size - 1);
    } else {
        qvx::newdrawing(ct);
        std::vector<unsigned char> in(data + 1, data + size);
        if (in.empty() || !qvx::LoadReceivedBlock(ct, in.data(), in.size()) || ct.atno < 1) return 0;
        if (!qvx::CheckConnectionTable(ct).empty()) __builtin_trap();
    }
    static std::vector<unsigned char> before(sizeof(qvx::ConnectionTable));
    std::memcpy(before.data(), &ct, sizeof ct);
    qvx::RecordingCanvas rec;
    qvx::NullCanvas null;
    for (int clip = 0; clip < 2; ++clip) {
        rec.Clear();
        qvx::paintstructure(ct, rec, clip, clip);
        qvx::paintstructure(ct, null, clip, 0);
    }
    if (std::memcmp(before.data(), &ct, sizeof ct) != 0) __builtin_trap();
    const qvx::StrucMetrics& m = qvx::DeviceStrucMetrics();
    for (int i = 0; i < qvx::kCtSlots + 2; ++i) {
        qvx::getatomrect(ct, i, 0, m);
        qvx::StrucRect r;
        qvx::textitemrect(null, ct, i, &r);
    }
    qvx::structureextent(ct, m);
    return 0;
}
