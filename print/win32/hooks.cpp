// Stubs of the print subsystem's hooks (print/win32/hooks.h).
#include "print/win32/hooks.h"

#include "print/reportcols.h"

namespace qvx {

void stop_freehitlistcolumns() { freehitlistcolumns(); }

}  // namespace qvx
