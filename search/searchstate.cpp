#include "search/searchstate.h"

namespace qvx {

uint32_t bSearchScreenOn = 0;
uint32_t bEntryLevelSearch = 0;

}  // namespace qvx
