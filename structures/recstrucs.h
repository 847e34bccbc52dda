// The structure records of the shown text record: bit list 5 holds the text
// record, list 4 its structures (through the record mapping file when the
// data set has one, else the structure of the same number).
#pragma once

#include <string>

namespace qvx {

// The record mapping file of the open data set ([INIT] "MappingFile"),
// empty for none.
extern std::string szStrucMappingFile;

// Sets lists 4 and 5 for text record lText; the first structure record, or
// -1 when it has none.
long getrecordsstruc(long lText);
// The same without logging; without a mapping file the answer is lText.
long recordtostruc(long lText);
// The record window shows lText: lists 4 and 5 are set for it unless they
// hold the records the structure program sent (bVugView). The first
// structure record of list 4, or -1.
long setrecordstrucs(long lText);

}  // namespace qvx
