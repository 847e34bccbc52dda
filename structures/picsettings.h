// The picture source of the open data set, from the INIT settings, the
// edition and the "002MONO" / "ENTR" indexes.
#pragma once

namespace qvx {

// Fills CurrentPictureLookup() (keeping its files, makeZol and owner) from
// InitSettings, cDataType, nCurrentDatabase and DbSpec; blockstart 0.
void LoadPictureLookup();

}  // namespace qvx
