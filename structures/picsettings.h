// The picture source of the open data set, from the INIT settings, the
// edition and the "002MONO" / "ENTR" indexes.
#pragma once

namespace qvx {

// Fills CurrentPictureLookup() (keeping its files, makeZol and owner) from
// InitSettings, cDataType, nCurrentDatabase and DbSpec; blockstart 0.
void LoadPictureLookup();

// Installs the record composer's picture port: a record's picture found by
// isimageavailable (blockstart from the loaded block), its name as the
// composer prints it; and the combined edition's picture file for the view's
// picture control (display/picturestore.h). Keeps the other ports.
void InstallComposerPictures();

}  // namespace qvx
