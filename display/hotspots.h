// Hot spots of an SGML view: the clickable rectangles that link spans,
// icons and bitmaps register while the formatter places them. A span is
// registered at its start and closed at its end; after each format the
// spans are split into one rectangle per screen line. Rectangles are in
// document pixels and include their edges; of overlapping hot spots the one
// made first wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {

// Hot-spot kinds (what a click does is the view's).
enum SgmlHotSpotKind : int32_t {
    kHotLink1 = 1,        // link span 4
    kHotStructure = 2,    // icon 6: the record's structure windows
    kHotLink4 = 4,        // link span 14
    kHotReturn = 5,       // link span 24: back from a hypertext jump
    kHotLink6 = 6,        // link span 34
    kHotLink8 = 8,        // link span 44
    kHotLink10 = 10,      // link span 54
    kHotPicture14 = 14,   // icon 16: a picture of the record
    kHotPicture15 = 15,   // icon 26
    kHotJump = 16,        // link span 64: a hypertext jump
    kHotBitmap = 17,      // bitmaps 7, 27, 37, 47, 57
};

// Flags.
enum : uint32_t {
    kHotPiece = 1u << 0,  // a piece added by the split (never closed again)
    kHotFinal = 1u << 1,  // final rectangle: single objects, and spans once split
};

struct SgmlHotSpot {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom 0 until closed
    int32_t lineHeight = 0;  // the context's when it was made (0 for single objects)
    int32_t charWidth = 0;
    int32_t id = 0;          // 1, 2, 3 ... per kind
    int32_t kind = 0;
    uint32_t flags = 0;
    std::vector<unsigned char> data;  // a copy of the control's data record (one zero byte for none)
};

using SgmlHotSpotList = std::vector<SgmlHotSpot>;

// Appends a hot spot with its top left at (x, y); an id of 0 or less
// becomes MaxSgmlHotSpotId(kind) + 1. `single` marks it final. Returns its index.
size_t AddSgmlHotSpot(SgmlHotSpotList& list, int32_t y, int32_t x, int32_t lineHeight,
                      int32_t charWidth, int32_t kind, int32_t id, bool single, size_t size,
                      const void* data);
int32_t MaxSgmlHotSpotId(const SgmlHotSpotList& list, int32_t kind);
// Closes the last hot spot of that kind that is not a split piece: bottom y,
// right x. Its index, or -1 when there is none.
long EndSgmlHotSpot(SgmlHotSpotList& list, int32_t y, int32_t x, int32_t kind);
// Splits every span not yet final into line pieces between the format
// rectangle's left and right edges: a span ending on its own line gets its
// line height; one ending on the next line becomes its first line to the
// right edge and a piece from the left edge to its end; one ending further
// down also gets a piece for the whole lines between.
void SplitSgmlHotSpots(SgmlHotSpotList& list, int32_t leftEdge, int32_t rightEdge);
// The index of the first hot spot holding the document point
// (x + horzPos, y + vertPos), or -1.
long FindSgmlHotSpot(const SgmlHotSpotList& list, int32_t x, int32_t y, int32_t horzPos,
                     int32_t vertPos);

}  // namespace qvx
