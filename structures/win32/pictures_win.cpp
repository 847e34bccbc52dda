/*
 * Gets one picture as a metafile, choosing its source by cDataType and
 * InitSettings.bWMFImagesConcatenated. The store path takes handles and extents from the picture
 * store. The file path loads the whole file, has ReadPlaceableWmf check it, makes a memory
 * metafile and sizes it with PlaceableWmfExtent. *pMFP is filled after the steps that can fail, so
 * a FALSE result leaves it as it was.
 */
#include "structures/win32/pictures_win.h"

#include <cstdio>
#include <new>
#include <vector>

#include "config/ini.h"
#include "display/picturestore.h"
#include "structures/wmffile.h"
#include "support/debuglog.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

// Appends to *out, so the caller passes an empty vector. Running out of memory is caught here so
// that the file is still closed, and counts as a failed read. An empty file reads well and is
// refused later as too short.
bool ReadWholeFile(const char* path, std::vector<unsigned char>* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = false;
    try {
        unsigned char buf[16384];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
        ok = !std::ferror(f);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    return ok;
}

BOOL FromStore(HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol, HENHMETAFILE* phEmf) {
    SgmlPictureRecord p{};
    if (!picturestore().printpicture(hDC, &p)) return FALSE;
    pMFP->xExt = p.xExt;
    pMFP->yExt = p.yExt;
    pMFP->hMF = static_cast<HMETAFILE>(p.hMF);
    if (pbZol) *pbZol = p.bZol;
    if (phEmf && p.bZol) *phEmf = static_cast<HENHMETAFILE>(p.hEmf);
    return TRUE;
}

BOOL FromFile(const char* szPath, HDC hDC, METAFILEPICT* pMFP) {
    std::vector<unsigned char> bytes;
    if (!szPath || !ReadWholeFile(szPath, &bytes)) {
        DebugLogf("cannot read picture %s", szPath ? szPath : "");
        return FALSE;
    }
    PlaceableWmf wmf;
    const char* why = "";
    if (!ReadPlaceableWmf(bytes.data(), bytes.size(), &wmf, &why)) {
        DebugLogf("picture %s refused: %s", szPath, why);
        return FALSE;
    }
    // The bits run for the size the metafile itself states, so trailing bytes stay out.
    // SetMetaFileBitsEx copies them, so bytes may go at the return.
    HMETAFILE mf = SetMetaFileBitsEx(UINT(wmf.bitsSize), bytes.data() + wmf.bitsOffset);
    if (!mf) {
        DebugLog("error in setmetafilebits");
        return FALSE;
    }
    int32_t x = 0, y = 0;
    PlaceableWmfExtent(wmf, GetDeviceCaps(hDC, LOGPIXELSX), GetDeviceCaps(hDC, LOGPIXELSY), &x, &y);
    pMFP->xExt = x;
    pMFP->yExt = y;
    pMFP->hMF = mf;
    return TRUE;
}

}  // namespace

BOOL getprintmetafile(const char* szPath, HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol,
                      HENHMETAFILE* phEmf) {
    if (!pMFP) return FALSE;
    DebugLogf("printing metafile, bZolStyleImage=%d,", 0);
    const bool stores = InitSettings.bWMFImagesConcatenated != 0;
    if (cDataType == 2) {
        if (stores) return FromStore(hDC, pMFP, pbZol, phEmf);
        if (pbZol) *pbZol = FALSE;
        return FromFile(szPath, hDC, pMFP);
    }
    if (cDataType == 1) {
        if (stores && nCurrentDatabase == 1) return FromStore(hDC, pMFP, pbZol, phEmf);
        return FromFile(szPath, hDC, pMFP);
    }
    return FALSE;
}

}  // namespace qvx
