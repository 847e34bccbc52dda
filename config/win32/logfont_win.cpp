/*
 * Converts fonts between LogFont and LOGFONTA through one template, so both directions copy the
 * same fields in the same way. CreateLogFont builds on that copy, and its caller must free the
 * HFONT with DeleteObject.
 */
#include "config/win32/logfont_win.h"

#include <cstring>

namespace qvx {

namespace {

// The 14 fields in their order; the face name is always ended.
template <typename To, typename From>
To CopyFont(const From& f) {
    To l{};
    l.lfHeight = f.lfHeight;
    l.lfWidth = f.lfWidth;
    l.lfEscapement = f.lfEscapement;
    l.lfOrientation = f.lfOrientation;
    l.lfWeight = f.lfWeight;
    l.lfItalic = f.lfItalic;
    l.lfUnderline = f.lfUnderline;
    l.lfStrikeOut = f.lfStrikeOut;
    l.lfCharSet = f.lfCharSet;
    l.lfOutPrecision = f.lfOutPrecision;
    l.lfClipPrecision = f.lfClipPrecision;
    l.lfQuality = f.lfQuality;
    l.lfPitchAndFamily = f.lfPitchAndFamily;
    // The memcpy below takes its length from the target; equal sizes keep it from reading past the
    // source array.
    static_assert(sizeof l.lfFaceName == sizeof f.lfFaceName, "face names of one size");
    std::memcpy(l.lfFaceName, f.lfFaceName, sizeof l.lfFaceName);
    l.lfFaceName[sizeof l.lfFaceName - 1] = 0;
    return l;
}

}  // namespace

LogFont ToLogFont(const LOGFONTA& f) { return CopyFont<LogFont>(f); }
LOGFONTA ToLOGFONT(const LogFont& f) { return CopyFont<LOGFONTA>(f); }

HFONT CreateLogFont(const LogFont& f) {
    LOGFONTA l = ToLOGFONT(f);
    return CreateFontIndirectA(&l);
}

}  // namespace qvx
