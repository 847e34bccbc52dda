// Stubs of the print subsystem's hooks (print/win32/hooks.h).
#include "print/win32/hooks.h"

#include "print/reportcols.h"
#include "print/win32/reportout.h"
#include "print/win32/rptcmds.h"

namespace qvx {

int printrunning() { return 0; }
void printcommandrows(CommandTable& t) {
    reportcommandrows(t);
    rptcommandrows(t);
}
void stop_freehitlistcolumns() { freehitlistcolumns(); }

}  // namespace qvx
