// Rectangles between the portable Rect and the Windows RECT.
#pragma once

#include <windows.h>

#include "config/prefs_types.h"

namespace qvx {

inline Rect ToRect(const RECT& r) {
    Rect o;
    o.left = r.left;
    o.top = r.top;
    o.right = r.right;
    o.bottom = r.bottom;
    return o;
}
inline RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace qvx
