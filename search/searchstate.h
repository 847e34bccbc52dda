// State of the search screen that other subsystems read or set, and the
// commands refused while a search runs (ids in support/cmdids.h).
#pragma once

#include <cstdint>

#include "support/cmdids.h"
#include "support/globalblock.h"

namespace qvx {

// Connector codes, wherever a connector is stored (mask rows, the
// structure connector, history records).
enum Connector : int { kConnAnd = 0, kConnOr = 1, kConnNot = 2 };

// One connector code per search-mask row (byte r for row r), allocated with
// the data set's bit lists.
constexpr int kMaskOpsSize = 102;
extern BlockHandle ghMaskOps;
// Rows of the current search mask (set when the screen is built).
extern int nMaskRows;
constexpr int kMaxMaskRows = 100;

// 1 while the search screen is offered (the front screen or a start without
// it sets it), 0 when the front screen ended without one.
extern uint32_t bSearchScreenOn;

// Flags of the search commands.
extern uint32_t bSearchRunning;     // a search runs
extern uint32_t bRestrictToHits;    // 41: start from the previous hits (list 11)
extern uint32_t bEntryLevelSearch;  // 57 on, 58 off: edition 2 searches main entries
extern uint32_t bStructureFirst;    // 449: the structure query runs before the rows
extern uint32_t bExactSearch;       // 419 substructure (0), 420 exact (1)
extern uint8_t cSearchOrder;        // 422: structure result to text result, a Connector

// The connector code of mask row r (AND for a row outside the block).
int maskconnector(int nRow);

// True for a row notification id: 900 <= id < 900 + nRows.
bool isrowcommand(unsigned id, int nRows);

// Commands refused while a search runs: every command that changes the bit
// lists or the current list, the rows, the masks, the data set or the
// history, and exit; the structure program's Stop (423) stays live.
bool refusedwhilesearching(unsigned id);

}  // namespace qvx
