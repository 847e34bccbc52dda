// Structure cells of reports: the structure record read into the current
// structure, its bounding box and the picture's place in a column.
#pragma once

#include "structures/cttable.h"
#include "structures/labelgeom.h"

namespace qvx {

// Structure record lStruc into the current structure; 1 when it was read
// and holds objects, else 0 (-1: no structure).
int loadreportstructure(long lStruc);
// The union of the label rectangles of the objects that are neither group
// blocks nor deleted (measured for a printer with bPrint); false when there
// is none.
bool reportstructurebounds(const ConnectionTable& ct, int bPrint, StrucRect* out);

struct StructureCell {
    StrucRect picture;  // device units
    int height = 0;     // the cell: the picture and a line
};
// The picture of a structure of `bounds` (screen pixels) in the column
// xLeft..xRight at y: its natural size on the device (devDpi / screenDpi),
// scaled down to the column when wider, centred; at least a line tall.
StructureCell placestructurecell(const StrucRect& bounds, int xLeft, int xRight, int y, int lineHeight,
                                 int devDpi, int screenDpi);

}  // namespace qvx
