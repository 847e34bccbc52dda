// The builder's formatter tables, loaded once for the formatter benchmarks.
#pragma once

#include "support/host_portable.h"
#include "tools/lib/sgmlini.h"

namespace qvxbench {

inline const qvxtools::FormatterTables& FormatterTables() {
    static const qvxtools::FormatterTables t = [] {
        static qvx::PortableHost host;
        qvx::SetHost(&host);
        qvxtools::FormatterTables f;
        f.LoadText();
        return f;
    }();
    return t;
}

}  // namespace qvxbench
