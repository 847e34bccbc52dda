/*
 * Adds a font file for this process alone and makes one shared handle from it, which setgreekfont
 * hands to controls. szGreekFontFile also records whether the file was added: a failed load
 * empties it, and freegreekfont removes the file only while it holds a path. WM_SETFONT does not
 * pass ownership, so free the font only when no control still uses it.
 */
#include "display/win32/greekfont.h"

#include <cstdio>

#include "config/ini.h"
#include "display/win32/hooks.h"
#include "support/debuglog.h"
#include "support/vuutil.h"

namespace qvx {

HFONT Greekfont = nullptr;

namespace {

char szGreekFontFile[kPathLen + 16];

// Tells the top-level windows without waiting for them: a hung window
// would stop the sender.
void announcefontchange() { PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }

}  // namespace

void loadgreekfont() {
    char dir[kPathLen];
    std::snprintf(dir, sizeof dir, "%s", szProgramDir);
    endpathslash(dir, sizeof dir);
    std::snprintf(szGreekFontFile, sizeof szGreekFontFile, "%sqvxspec.ttf", dir);
    DebugLog("looking for qvx font");
    DebugLog(szGreekFontFile);
    GetFileAttributesA(szGreekFontFile);
    DebugLog("loading greek font");
    DebugLog(szGreekFontFile);
    if (AddFontResourceExA(szGreekFontFile, FR_PRIVATE, nullptr) > 0) {
        DebugLog("creating greek font");
        DebugLog("qvxspec");
        int size = InitSettings.nBrowseSearchFontSize;
        // A negative height asks for character height, not cell height: a size of 16 passes -16.
        Greekfont = CreateFontA(-size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_STROKE_PRECIS, PROOF_QUALITY, DEFAULT_PITCH,
                                "qvxspec");
        DebugLogf("Greekfont created = %d,size=%d", Greekfont ? 1 : 0, size);
    } else {
        szGreekFontFile[0] = 0;
    }
    announcefontchange();
}

LRESULT setgreekfont(HWND hWnd) {
    if (!Greekfont) return 0;
    LRESULT r = SendMessageA(hWnd, WM_SETFONT, WPARAM(Greekfont), FALSE);
    SendMessageA(hWnd, WM_GETFONT, 0, 0);
    return r;
}

void freegreekfont() {
    if (szGreekFontFile[0]) {
        // The path and FR_PRIVATE must match those used for adding, or the removal fails.
        RemoveFontResourceExA(szGreekFontFile, FR_PRIVATE, nullptr);
        szGreekFontFile[0] = 0;
        announcefontchange();
    }
    if (Greekfont) {
        DeleteObject(Greekfont);
        Greekfont = nullptr;
    }
}

void start_loadgreekfont() { loadgreekfont(); }
void stop_freegreekfont() { freegreekfont(); }

}  // namespace qvx
