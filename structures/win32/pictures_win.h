// Record pictures for a device: the placeable metafile files of the
// picture directory, sized for the device context; pictures of the stores
// and ZOL drawings come from the picture store (display/picturestore.h).
#pragma once

#include <windows.h>

namespace qvx {

// The current picture for drawing on hDC: the file szPath (edition 1, and
// the combined edition without the stores) as a memory metafile with xExt
// and yExt in hDC's pixels (mm is left to the caller), or the store's
// picture. *pbZol is set in the combined edition; *phEmf with a ZOL
// drawing. FALSE when there is no picture: a file that cannot be read, or
// one that is not a sound placeable metafile.
BOOL getprintmetafile(const char* szPath, HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol,
                      HENHMETAFILE* phEmf);

}  // namespace qvx
