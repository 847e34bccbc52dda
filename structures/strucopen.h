// The structure side of opening a data set: the library and its framing from
// the INIT settings, and the structure count.
#pragma once

namespace qvx {

// strucLibrary (and the mapping file) from InitSettings and the current
// database's "Structures"; then CountIdxRecords. The structure count.
long OpenStructureLibrary();
// Makes the engine count structures with OpenStructureLibrary whenever it
// makes the data set's bit lists, `AtomTypeString` read the current
// drawing's name records, the text view's diagrams the current drawing and
// label geometry the device's measures (DrawMetrics), and the record
// composer load the shown record's structures (StructurePictures).
void InstallStructureSide();

}  // namespace qvx
