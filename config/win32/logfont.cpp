/*
 * Copies fonts between the portable LogFont and the Windows LOGFONTA one field at a time, so
 * neither layout depends on the other. CreateLogFont goes through ToLOGFONT and hands the result
 * to GDI; the caller owns the HFONT and has to release it with DeleteObject.
 */
#include "config/win32/logfont.h"

#include <cstring>

namespace qvx {

LOGFONTA ToLOGFONT(const LogFont& f) {
    LOGFONTA l{};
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
    std::memcpy(l.lfFaceName, f.lfFaceName, sizeof l.lfFaceName);
    // The copy takes the whole array, so a name that fills all 32 bytes without a NUL is cut to 31
    // characters here.
    l.lfFaceName[sizeof l.lfFaceName - 1] = 0;
    return l;
}

LogFont FromLOGFONT(const LOGFONTA& f) {
    LogFont l;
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
    std::memcpy(l.lfFaceName, f.lfFaceName, sizeof l.lfFaceName);
    l.lfFaceName[sizeof l.lfFaceName - 1] = 0;
    return l;
}

HFONT CreateLogFont(const LogFont& f) {
    LOGFONTA l = ToLOGFONT(f);
    return CreateFontIndirectA(&l);
}

}  // namespace qvx
