// Switches of the search that the commands set and the search reads.
#pragma once

#include <cstdint>

namespace qvx {

// 1 while the search screen is offered (the front screen or a start without
// it sets it), 0 when the front screen ended without one.
extern uint32_t bSearchScreenOn;
// Commands 57 and 58: an edition-2 search covers main entries only.
extern uint32_t bEntryLevelSearch;

}  // namespace qvx
