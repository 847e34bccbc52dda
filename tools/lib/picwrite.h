// Writers of the picture formats the reader takes (structures/picformat.h):
// placeable metafiles from a few drawing calls, 24-bit bitmap files from
// pixel rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "structures/wmfwrite.h"

namespace qvxtools {

using PicBytes = std::vector<uint8_t>;

// Placeable metafiles: structures/wmfwrite.h.
using WmfWriter = qvx::WmfWriter;

// A 24-bit bottom-up bitmap file of `width` x rows.size() pixels, rows from
// the top, each `width` colours 0xRRGGBB.
PicBytes WriteBitmap24(int width, const std::vector<std::vector<uint32_t>>& rows);

}  // namespace qvxtools
