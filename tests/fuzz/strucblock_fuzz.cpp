// Structure blocks as the structure program sends them: a block that loads
// keeps the table's bounds, goes out again unchanged and survives the slot
// and pool operations.
#include <cstring>
#include <vector>

#include "structures/cttable.h"
#include "structures/labelgeom.h"
#include "structures/qslots.h"
#include "structures/strucdb.h"
#include "structures/strucfix.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {
qvx::PortableHost gHost;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // The comma expression sets the host once, on the first input.
    static bool once = (qvx::SetHost(&gHost), true);
    (void)once;
    gHost.boxes.clear();
    std::vector<unsigned char> in(data, data + size);
    qvx::ConnectionTable& ct = qvx::CurrentStructure();
    qvx::newdrawing(ct);
    // A marker: a refused block must leave the current drawing alone, so atno still has to be 2
    // afterwards.
    ct.atno = 2;
    if (!qvx::loadquerystate(in.empty() ? nullptr : in.data(), in.size())) {
        if (ct.atno != 2) __builtin_trap();
        return 0;
    }
    if (!qvx::CheckConnectionTable(ct).empty()) __builtin_trap();
    std::vector<uint8_t> out;
    qvx::WriteReceivedBlock(ct, out);
    // A full copy taken before the reload, so the comparison at the end covers both the reload and
    // the slot.
    qvx::ConnectionTable copy = ct;
    if (!qvx::loadquerystate(out.data(), out.size())) __builtin_trap();
    std::vector<uint8_t> again;
    qvx::WriteReceivedBlock(ct, again);
    // The input itself is not compared, as it may be written differently; from the first writing
    // on, the bytes must stay the same.
    if (again != out) __builtin_trap();
    // Saved before the fixups, the compaction and the new bond change the drawing; restoring the
    // slot must undo their effect on the atoms.
    qvx::savequeryslot(0);
    qvx::postloadfixups(ct, qvx::CurrentStrucMetrics());
    // Atoms count from 1 and atno is one past the last.
    for (int i = 1; i < ct.atno; ++i) qvx::getatomrect(ct, i, 0);
    qvx::CompactCtPool(ct);
    if (ct.atno > 1) qvx::AddBond(ct, 1, 1, 1);
    qvx::restorequeryslot(0);
    if (std::memcmp(ct.atoms, copy.atoms, sizeof ct.atoms) != 0) __builtin_trap();
    qvx::freequeryslots();
    return 0;
}
