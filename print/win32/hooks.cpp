// Stubs of the print subsystem's hooks (print/win32/hooks.h).
#include "print/win32/hooks.h"

#include "print/reportcols.h"
#include "print/win32/reportout.h"

namespace qvx {

int printrunning() { return 0; }
void printcommandrows(CommandTable& t) { reportcommandrows(t); }
void stop_freehitlistcolumns() { freehitlistcolumns(); }

}  // namespace qvx
