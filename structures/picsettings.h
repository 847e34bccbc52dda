// The picture source of the open data set, from the INIT settings, the
// edition and the "002MONO" / "ENTR" indexes.
#pragma once

namespace qvx {

// Fills CurrentPictureSource() (keeping its files, makeZol and owner) from
// InitSettings, cDataType, nCurrentDatabase and DbSpec; blockstart 0.
void LoadPictureSource();

}  // namespace qvx
