// The engine side of opening a data set: the text engine's part of the
// shell's opening, without windows. Closes what was open, reads the
// description and masks of every database slot, the title and master
// indexes, the record count and the bit lists, and probes the browse lists.
// A failed opening leaves no data set open.
#pragma once

#include <cstdint>

namespace qvx {

extern int32_t lRecordCount;
extern int32_t lStrucCount;
extern uint32_t bMappingFile;
extern int32_t nTitleIndex;   // [INDEX] "title", 1-based
extern int32_t nMasterIndex;  // [INDEX] "master", -1 none
// A data set is open in the engine.
extern uint32_t bDataSetOpen;

int readtitleindex();
int readmasterindex();

// Bit lists 0, 1, 2, 5, 6 and 11 for lRecordCount records (and 4 for
// lStrucCount structures when there are any): 1, 2 and 5 hold every record,
// 0 and its copy 11 every record of the data set, 6 none. 0 on failure, with
// every list freed.
int allocdatasetbitlists();
// Counts the structures of the open data set (the structure database's index
// records) for lStrucCount when the bit lists are made; installed by the
// structure side, null: no structures.
extern long (*pfnCountStructures)();
// Frees bit lists 0, 1, 2, 4, 5, 6 and 11.
void freedatasetbitlists();

// Opens the data set of the current database (the INIT settings must have
// been read); 1 when it can be used, 0 after its message.
int opentextdataset();
// Closes the engine state of the open data set.
void closetextdataset();

}  // namespace qvx
