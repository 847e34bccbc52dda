// Query lines as a user types them: a line that parses writes back to a
// line of the same graph, draws into a sound table whose graph is the
// query's, and the query matches itself both ways.
#include <string>
#include <vector>

#include "structures/cttable.h"
#include "tools/vug/core/matcher.h"
#include "tools/vug/core/queryline.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size > 400) return 0;
    const std::string line(reinterpret_cast<const char*>(data), size);
    vug::MolGraph g;
    std::string why;
    if (!vug::ParseQueryLine(line, &g, &why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const std::string written = vug::WriteQueryLine(g);
    vug::MolGraph back;
    if (!vug::ParseQueryLine(written, &back, &why)) __builtin_trap();
    if (vug::WriteQueryLine(back) != written) __builtin_trap();
    if (g.AtomCount() <= 16 && !vug::Matches(back, g, true)) __builtin_trap();
    static qvx::ConnectionTable ct;
    if (vug::DrawQuery(g, ct)) {
        if (!qvx::CheckConnectionTable(ct).empty()) __builtin_trap();
        // The drawing shows no hydrogens: compare without them.
        vug::MolGraph drawn = vug::GraphOfTable(ct), typed = g;
        for (auto& a : drawn.atoms) a.hydrogens = vug::kHUnknown;
        for (auto& a : typed.atoms) a.hydrogens = vug::kHUnknown;
        // A lower-case atom without an aromatic bond is drawn as a plain one.
        std::vector<bool> inAromatic(typed.atoms.size(), false);
        for (const auto& b : typed.bonds)
            if (b.kind == vug::kAromatic) inAromatic[size_t(b.a)] = inAromatic[size_t(b.b)] = true;
        for (size_t i = 0; i < typed.atoms.size(); ++i)
            if (!inAromatic[i]) typed.atoms[i].aromatic = false;
        if (g.AtomCount() <= 16 && !vug::Matches(drawn, typed, true)) __builtin_trap();
    }
    return 0;
}
