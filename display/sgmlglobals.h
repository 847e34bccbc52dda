// The SGML formatter's tables and options as the program holds them: read
// once at start-up (shell/win32/sgmlstart.cpp), copied into every formatting
// context, freed at shutdown.
#pragma once

#include <cstdint>

#include "platform/qvxsgml.h"

namespace qvx {

extern ListGlobal SgmlEntityTable;
extern ListGlobal SgmlControlTable;
extern ListGlobal SgmlFontTable;
extern ListGlobal SgmlPageTable;
extern SgmlOptions SgmlFormatOptions;
extern BlockHandle hSgmlGlobals;

// The default printer's page size in its pixels (PHYSICALWIDTH and
// PHYSICALHEIGHT), 0 when there is no printer; screens are laid out at that
// width when the format options ask for it.
extern int32_t nDefaultPageWidth;
extern int32_t nDefaultPageHeight;

}  // namespace qvx
