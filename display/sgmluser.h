// User controls: the objects the SGML formatter cannot lay out itself
// (structure and record pictures, icons and bitmaps with captions, framed
// boxes, hypertext link spans, compound markers, background switches,
// accented characters). The formatter asks SgmlUserCallback, for each
// control tag its control table maps to a user code, how much source the
// control takes (code 24), has it made (25), fitted (21), placed (22),
// painted (23) and freed (27). Placing link spans, icons and bitmaps
// registers the view's hot spots (display/hotspots.h).
//
// The handlers are portable: resources, pictures and drawing go through
// SgmlUserPlatform, which the Windows program implements with GDI
// (display/win32/sgmluser_win.h) and tests fake.
//
// User codes:
//   1            structure picture (source: its name up to '<')
//   2, 3         box begin, box end
//   4, 14 .. 64  link span begins (hot-spot kinds 1, 4, 5, 6, 8, 10, 16),
//   5, 15 .. 65  and their ends
//   6, 16, 26    icon 451 with a caption (hot-spot kinds 2, 14, 15)
//   7, 17 .. 57  bitmap 659 with a caption (hot-spot kind 17; 17 none)
//   9, 19        record picture (source: its number)
//   103          compound marker
//   110, 111     background transparent, restored
//   32000        accented character ("<ac>" base "<ac>" entity ... "</a>")
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sgmltypes.h"

namespace qvx {

enum SgmlUserCode : int32_t {
    kUserStructure = 1,
    kUserBoxBegin = 2,
    kUserBoxEnd = 3,
    kUserIcon = 6,
    kUserBibl = 7,
    kUserPicture = 9,
    kUserChevron17 = 17,
    kUserMetafile = 19,
    kUserMarker = 103,
    kUserTransparent = 110,
    kUserOpaque = 111,
    kUserAccent = 32000,
};

// Link spans: begins 4, 14 ... 64, ends one above.
bool islinkbegin(int32_t code);
bool islinkend(int32_t code);
// The hot-spot kind of a link span begin (1, 4, 5, 6, 8, 10, 16), 0 for others.
int32_t linkspankind(int32_t beginCode);
bool isiconcode(int32_t code);    // 6, 16, 26
bool isbitmapcode(int32_t code);  // 7, 17, 27, 37, 47, 57

// Data records; the formatter keeps a copy of each in its item's data.
struct SgmlBoxRecord {
    int32_t x, y, lineHeight, charWidth;
};
struct SgmlLinkRecord {
    int32_t x, y, lineHeight, charWidth;
    GlobalBlock* linkText;  // begins only; freed with the control
};
// A picture: a Windows metafile with its extents, or an enhanced metafile
// (bZol, a ZOL drawing) owned by this control. Without either, a framed
// placeholder with `name` is drawn.
struct SgmlPictureRecord {
    int32_t mm, xExt, yExt;
    void* hMF;
    void* hEmf;
    int32_t bZol;
    int32_t bFailed;  // playing failed once (logged): the placeholder is drawn
    char name[200];
};
struct SgmlIconRecord {
    void* hIcon;
    char caption[100];
};
struct SgmlBitmapRecord {
    void* hBitmap;
    GlobalBlock* caption;
};
struct SgmlAccentRecord {
    char base;
    SgmlGlyph glyph;
    int32_t offset;  // of the accent, right of the item's x
};

// --- Portable rules ---------------------------------------------------------

// Code 24: the characters of `source` the control of `code` takes.
int32_t UserControlSourceLength(int32_t code, const char* source);
// The link text of a span begin: the source up to its first control that is
// not "<high>" or "</high>" (those stay in it), or to its end.
std::string SgmlLinkText(const char* source);

struct SgmlPoint {
    int32_t x, y;
};
// The outline a box end or link span (at cx, cy) draws for a box begin
// (record b, its item's flag bit 0 in `beginExtra`) with the text area's
// left and right edges: a rectangle (one closed polyline from its top
// left), two open brackets, or a nine-point outline.
std::vector<std::vector<SgmlPoint>> SgmlBoxOutline(const SgmlBoxRecord& b, bool beginExtra,
                                                   int32_t cx, int32_t cy, int32_t left,
                                                   int32_t right);

// Fits a picture of w x h into `width` (and, when `height` is above 0, that
// height): scaled down keeping its proportions by the larger ratio, else
// kept. Guarded against empty areas.
void SgmlFitPicture(int32_t* w, int32_t* h, int32_t width, int32_t height);
// x of an object of width w centred between two edges.
inline int32_t SgmlCentred(int32_t left, int32_t right, int32_t w) {
    return left + ((right - left) - w) / 2;
}
// Device pixels of a metafile extent in hundredths of a millimetre
// (res pixels over size millimetres); 0 when size is 0.
int32_t SgmlHimetricToPixels(int32_t ext, int32_t res, int32_t sizeMm);

// The picture file of code 9 or 19 for picture number n, in `dir` (the
// picture directory) with ".WMF": code 9 in edition 1 "%05ld", code 19
// "pic%ld" of n - 1. False for other editions (edition 3 has no pictures;
// edition 2's picture is the loaded block's, display/picturestore.h) and
// for a path over 259 characters.
bool SgmlPicturePath(int32_t code, long n, int edition, const char* dir, std::string* path);

// --- The platform ----------------------------------------------------------------

struct SgmlDeviceCaps {
    int32_t horzRes = 0, vertRes = 0;    // pixels
    int32_t horzSize = 0, vertSize = 0;  // millimetres
    bool display = true;                 // a raster display (else a printer)
    int32_t clientLeft = 0, clientRight = 0;  // the window's client area
};

// Size of an enhanced metafile: its reference device's width in pixels and
// its bounds.
struct SgmlEmfInfo {
    int32_t refWidth = 0;
    int32_t boundsWidth = 0, boundsHeight = 0;
};

class SgmlUserPlatform {
public:
    virtual ~SgmlUserPlatform() = default;
    // Icon 451 and the chevron bitmap 659 of the program's resources.
    virtual void* LoadIcon451() { return nullptr; }
    virtual void DestroyIcon(void* icon) {}
    virtual void IconSize(int32_t* cx, int32_t* cy) {
        *cx = 32;
        *cy = 32;
    }
    virtual void* LoadChevron(int32_t* width) { return nullptr; }
    virtual void FreeBitmap(void* bitmap) {}
    // Code 1: the structure's drawing. Answers 1 with the metafile, 0 when
    // it cannot be had, -1 when there is no structure link to ask.
    virtual int StructurePicture(SgmlFormatContext* X, const char* name, SgmlPictureRecord* pict) {
        return -1;
    }
    // Codes 9 and 19: the picture file sized for X's device.
    virtual bool RecordPicture(SgmlFormatContext* X, const char* path, SgmlPictureRecord* pict) {
        return false;
    }
    virtual void DeletePicture(SgmlPictureRecord* pict) {}
    virtual SgmlEmfInfo EmfInfo(void* hEmf) { return {}; }
    virtual SgmlDeviceCaps Caps(SgmlFormatContext* X) { return {}; }
    // The size of a text on X's DC.
    virtual void TextExtent(SgmlFormatContext* X, const char* text, size_t n, int32_t* cx,
                            int32_t* cy) {
        *cx = int32_t(8 * n);
        *cy = 16;
    }
    // Drawing on X's DC in document pixels.
    virtual void DrawFrameRect(SgmlFormatContext* X, int32_t top, int32_t left, int32_t bottom,
                               int32_t right) {}
    virtual void Polyline(SgmlFormatContext* X, const std::vector<SgmlPoint>& points) {}
    virtual void DrawIcon(SgmlFormatContext* X, int32_t x, int32_t y, void* icon) {}
    virtual void DrawTextAt(SgmlFormatContext* X, int32_t x, int32_t y, const char* text, size_t n) {}
    virtual void DrawStretchedBitmap(SgmlFormatContext* X, void* bitmap, int32_t x, int32_t y,
                                     int32_t w, int32_t h) {}
    // Plays the metafile (or the enhanced metafile) into w x h at (x, y);
    // false when it failed.
    virtual bool PlayPicture(SgmlFormatContext* X, const SgmlPictureRecord& pict, int32_t x,
                             int32_t y, int32_t w, int32_t h) {
        return true;
    }
    // Sets the background mode (1 transparent, 2 opaque); the previous mode.
    virtual int SetBkMode(SgmlFormatContext* X, int mode) { return 2; }
};

// The installed platform (one that makes and draws nothing until set).
SgmlUserPlatform& sgmluserplatform();
// Installs `p` (not owned; nullptr restores the default); the previous one.
SgmlUserPlatform* SetSgmlUserPlatform(SgmlUserPlatform* p);

// The background mode kept by control 110 for the next 111 (0 none).
extern int nSavedBkMode;

// The formatter's callback for every context (view windows and printing).
// 1 for codes 2 to 6, 9, 10 and 21 to 28, else 0. The page codes 3 to 6 and
// 10 go to pfnSgmlPageCallback when printing has installed it.
int SgmlUserCallback(SgmlFormatContext* X, int code, void* params);
extern int (*pfnSgmlPageCallback)(SgmlFormatContext* X, int code, void* params);

// The handlers, as the callback calls them.
int32_t UserControl(SgmlFormatContext* X, SgmlLine* line, int32_t code, const char* source);
void FitUserControl(SgmlFormatContext* X, SgmlItem* item, int32_t* result);
void PlaceUserControl(SgmlFormatContext* X, SgmlItem* item, double extraOffset, double lineOffset);
void PaintUser(SgmlFormatContext* X, SgmlLine* line, int32_t index, SgmlItem* item);
void FreeUserControl(SgmlFormatContext* X, SgmlItem* item);

}  // namespace qvx
