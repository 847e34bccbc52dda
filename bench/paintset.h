// The drawings the painter benchmarks paint: caffeine from the sample and
// the generated structure of 20 fused rings (100 atoms, labels, charges,
// wedges and a text item), loaded as the program would have them.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "structures/cttable.h"
#include "structures/painter.h"
#include "support/host_portable.h"
#include "tools/lib/paintset.h"

namespace qvxbench {

struct PaintSet {
    qvx::PortableHost host;
    qvx::ConnectionTable caffeine, fused;
    bool ok = false;

    PaintSet() {
        qvx::SetHost(&host);
        std::ifstream in(std::string(QVX_SOURCE_DIR) + "/tools/sample/compounds.qds", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        qvxtools::DsStructure s;
        std::string why;
        ok = qvxtools::FindStructure(text.str(), "Caffeine", &s, &why) &&
             qvxtools::LoadStructureDrawing(s, caffeine, qvx::DeviceStrucMetrics(), &why) &&
             qvxtools::LoadStructureDrawing(qvxtools::FusedRings(20), fused, qvx::DeviceStrucMetrics(), &why);
        if (!ok) std::fprintf(stderr, "paint set: %s\n", why.c_str());
    }
};

inline PaintSet& Drawings() {
    static PaintSet* s = new PaintSet();
    return *s;
}

}  // namespace qvxbench
