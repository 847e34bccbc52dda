// LogFont (config/prefs_types.h) to and from the Windows LOGFONT.
#pragma once

#include <windows.h>

#include "config/prefs_types.h"

namespace qvx {

LOGFONTA ToLOGFONT(const LogFont& f);
LogFont FromLOGFONT(const LOGFONTA& l);
// CreateFontIndirect of the font; nullptr when it cannot be made.
HFONT CreateLogFont(const LogFont& f);

}  // namespace qvx
