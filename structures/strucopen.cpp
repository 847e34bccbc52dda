/*
 * Connects the structure library to the rest of the program. OpenStructureLibrary rebuilds
 * strucLibrary from the settings and counts its records; InstallStructureSide registers that
 * function and the shared drawing, metrics and picture objects.
 */
#include "structures/strucopen.h"

#include "config/ini.h"
#include "display/composer.h"
#include "structures/cttable.h"
#include "structures/painter.h"
#include "structures/recstrucs.h"
#include "structures/strucdb.h"
#include "structures/strucview.h"
#include "structures/vugbitlist.h"
#include "textdb/dbopen.h"

namespace qvx {

long OpenStructureLibrary() {
    strucLibrary = StrucLibrary();
    strucLibrary.szStructures = StrucLibraryBase(CurrentDb().szStructures, szIniFile);
    strucLibrary.cStrucsCompressed = InitSettings.cStrucsCompressed;
    strucLibrary.bVugPaintStructures = InitSettings.bVugPaintStructures;
    szStrucMappingFile = InitSettings.szMappingFile;
    // The hook runs after the settings are copied and before the count, which needs the library
    // name to find the index file.
    if (pfnOpenVugLibrary) pfnOpenVugLibrary();
    return CountIdxRecords();
}

void InstallStructureSide() {
    pfnCountStructures = OpenStructureLibrary;
    InstallNameRecordText();
    setdiagramstructure(&CurrentDiagram());
    SetStrucMetrics(&DeviceStrucMetrics());
    composerports().pictures = &CurrentStructurePictures();
}

}  // namespace qvx
