// The commands of report layouts, definition files and record export in
// the main window's command table.
#pragma once

#include "support/commands.h"

namespace qvx {

// Serves 280 (report layout, with a printer), 286 and 287 (definition
// files) and 284 (export records).
void rptcommandrows(CommandTable& t);

}  // namespace qvx
