/*
 * Connects the report layout, definition file and record export commands to their handlers, and
 * fills two function pointers through which other print code reaches the range dialog and the
 * owner window for boxes.
 */
#include "print/win32/rptcmds.h"

#include <windows.h>

#include "print/exporttext.h"
#include "print/reportcols.h"
#include "print/win32/exportcmd.h"
#include "print/win32/hooks.h"
#include "print/win32/layoutdlg.h"
#include "print/win32/printer.h"
#include "print/win32/reportout.h"
#include "support/cmdids.h"
#include "support/resource.h"

namespace qvx {

namespace {

HWND Owner(const CommandCall& c) { return static_cast<HWND>(c.hWnd); }

// The hook passes no window, so the main window stands in and boxowner picks the owner from it.
void* activeboxowner() { return boxowner(static_cast<HWND>(hMainWnd)); }

void ReportLayoutCommand(const CommandCall& c) {
    // Without a printer the layout dialog does not open.
    if (checkprinter(Owner(c))) reportlayout(Owner(c));
}
void LoadDefinitionCommand(const CommandCall& c) { loadreportdefinition(Owner(c), 1); }
void SaveDefinitionCommand(const CommandCall& c) { savereportdefinition(Owner(c)); }
void ExportRecordsCommand(const CommandCall& c) { exportrecords(Owner(c)); }

}  // namespace

void rptcommandrows(CommandTable& t) {
    t.Serve(IDM_REPORTLAYOUT, ReportLayoutCommand);
    t.Serve(IDM_LOADREPORT, LoadDefinitionCommand);
    t.Serve(IDM_SAVEREPORT, SaveDefinitionCommand);
    t.Serve(IDM_EXPORTRECORDS, ExportRecordsCommand);
    pfnPrintRangeDialog = printrangedialog;
    pfnReportBoxOwner = activeboxowner;
}

}  // namespace qvx
