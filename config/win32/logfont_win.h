// The settings' portable LogFont and the Windows LOGFONTA, field for field.
#pragma once

#include <windows.h>

#include "config/prefs_types.h"

namespace qvx {

LogFont ToLogFont(const LOGFONTA& f);
LOGFONTA ToLOGFONT(const LogFont& f);
// CreateFontIndirect of the font; nullptr when it cannot be made.
HFONT CreateLogFont(const LogFont& f);

}  // namespace qvx
