// Record and print options that the commands toggle and the record
// composers and the print page callback read.
#pragma once

#include <cstdint>

namespace qvx {

// Pictures and structures go into displayed and printed records.
extern uint32_t bIncludePictures;
// With bIncludePictures set and this cleared, a record prints as its structure alone.
extern uint32_t bIncludeText;
// Records print one after another on a page with a separator; 0: each on its own page.
extern uint32_t bPrintContinuous;

}  // namespace qvx
